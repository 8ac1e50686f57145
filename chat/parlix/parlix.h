/* Parlix: takes part in one channel of a chat server. Connect with
 * PLX_Connect; everything that happens afterwards (login done, data from a
 * member, a member leaving, errors) arrives as a ChatMessageBlock handed to
 * the application's post target, which owns the block until it gives it back
 * with PLX_ReleaseData.
 *
 * One session per loaded library. The exports are called on the
 * application's thread, never two at once; the post target is called on the
 * library's own receiving threads, must return promptly and must not call
 * PLX_Connect or PLX_Disconnect. Once PLX_Disconnect (or a new PLX_Connect)
 * has begun, nothing more of the old session is posted.
 *
 * Sending never waits on the network: a block is queued whole for the chat
 * socket's paced sending, or refused at once (0x8004605B, the queue is
 * full). A queued block arrives whole, or its loss is posted as an error
 * 0x80046014; blocks still queued when the application disconnects are
 * dropped without one. The pacing and time-outs are the chat socket's
 * settings (CHATSOCK_PACING, CHATSOCK_TIMEOUTS; see the README). */
#ifndef PARLIX_PARLIX_H
#define PARLIX_PARLIX_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PLX_API __attribute__((visibility("default")))

/* Where the library posts its blocks: the "window" of PLX_Connect. post is
 * called with (context, message number, 0, block) from the library's threads
 * and returns non-zero when it took the block; a refused block is freed. */
typedef struct PlxPostTarget {
    int (*post)(void* context, uint32_t message, uintptr_t wParam, void* lParam);
    void* context;
} PlxPostTarget;

/* Block kinds. */
#define PLX_KIND_LOGGED_IN   0x95 /* userId: the local member's user id */
#define PLX_KIND_MEMBER_LEFT 0x97 /* value: the user id of the member who left */
#define PLX_KIND_DATA        0x99 /* userId: the sender; length bytes of data follow, then a zero byte */
/* value: the failure code; isError is 1; userId: the member whose data caused it, else 0 */
#define PLX_KIND_ERROR       0x9A

#pragma pack(push, 1)
typedef struct ChatMessageBlock {
    uint32_t userId;
    uint8_t kind;
    uint8_t reserved;
    uint16_t isError;
    uint32_t value;
    uint32_t length; /* of the data, without its closing zero byte */
    /* data blocks: the data follows here (offset 16) */
} ChatMessageBlock;
#pragma pack(pop)

static inline const uint8_t* PlxBlockData(const ChatMessageBlock* block) { return (const uint8_t*)(block + 1); }

/* The library's own result codes; any other non-zero result is a failure
 * code of the chat socket, with its text in PLX_GetErrorString. */
#define PLX_OK                 0
#define PLX_E_API_VERSION      1
#define PLX_E_PROTOCOL_VERSION 2
#define PLX_E_NULL_POINTER     3
#define PLX_E_THREAD           4
#define PLX_E_NO_CHANNEL       5
#define PLX_E_MEMORY           6
#define PLX_E_MEMBER_DELETED   7

/* The longest channel name PLX_Connect takes. */
#define PLX_MAX_CHANNEL_NAME 62

/* apiVersion and protocolVersion point to the two bytes {0, 1}. The login
 * values are the chat socket's: the nickname and the user name. Closes any
 * session first; 0 means connected with the receiving thread running, and
 * the login result follows as a block. */
PLX_API int32_t PLX_Connect(const uint8_t* apiVersion, const uint8_t* protocolVersion, const char* server,
                            const char* login1, const char* login2, const char* channelName,
                            const PlxPostTarget* window, uint32_t message);
PLX_API int32_t PLX_Disconnect(void);
/* Sends data (at most 8192 bytes) to the members with the given user ids
 * (unknown ids are skipped); the result of the last send made. */
PLX_API int32_t PLX_UserSendData(uint32_t count, const uint32_t* userIds, const void* data, uint32_t length,
                                 uint32_t reserved);
/* Sends data (at most 8192 bytes) to every other member of the channel. */
PLX_API int32_t PLX_ChanSendData(const void* data, uint32_t length, uint32_t reserved);
PLX_API void PLX_ReleaseData(ChatMessageBlock* block);
PLX_API const char* PLX_GetErrorString(int32_t code);

#ifdef __cplusplus
}
#include <cstddef>
static_assert(sizeof(ChatMessageBlock) == 16);
static_assert(offsetof(ChatMessageBlock, kind) == 4);
static_assert(offsetof(ChatMessageBlock, isError) == 6);
static_assert(offsetof(ChatMessageBlock, value) == 8);
static_assert(offsetof(ChatMessageBlock, length) == 12);
#endif

#endif
