/* chatsock: the chat-socket component. Reference-counted socket, channel,
 * member and property-set objects called through fixed interface tables,
 * speaking IRC (RFC 2812) to a chat server. Binary data travels base64-coded
 * in CTCP-framed PRIVMSG lines (see data_framing.h); a member's user id is
 * asked of the member's own component by a CTCP request and answered by a
 * NOTICE. Results are 0 on success and a negative failure code otherwise.
 *
 * Sending never waits on the network: data and protocol lines go into a
 * bounded send queue that the socket's writer thread drains at a pace within
 * common servers' flood limits (settings.h says how to change it). A block
 * is queued whole or refused at once with CS_E_FLOODING; a queued block that
 * cannot be written whole because the connection failed, or because the
 * server put the local member out of the channel, is reported with one
 * CHATMSG_ERROR CS_E_SEND on the channel. Closing or leaving on the caller's
 * own request drops what waits without a report.
 *
 * Threads: every call may be made from any thread. Each socket runs a reader
 * and a writer thread of its own from Connect until Close. */
#ifndef CHATSOCK_CHATSOCK_H
#define CHATSOCK_CHATSOCK_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define CHATSOCK_API __attribute__((visibility("default")))

typedef int32_t ChatResult;

typedef struct ChatGuid {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
} ChatGuid;

/* The component's class and the socket's interface, handed to HrCreateChatSocket. */
static const ChatGuid CHATSOCK_CLSID = {0xFA395610u, 0x7C9D, 0x11CF, {0x82, 0xE9, 0x00, 0xAA, 0x00, 0xB8, 0x97, 0x4E}};
static const ChatGuid CHATSOCK_IID_SOCKET = {
    0x83605F80u, 0x75F3, 0x11CF, {0x82, 0xDD, 0x00, 0xAA, 0x00, 0xB8, 0x97, 0x4E}};

/* Failure codes this component returns or reports in error messages. */
#define CS_E_WRONG_VERSION       ((ChatResult)0x80046002u) /* unknown class/interface, record size or version */
#define CS_E_WAIT                ((ChatResult)0x80046003u) /* no place for the message */
#define CS_E_STRING_TOO_LONG     ((ChatResult)0x80046005u)
#define CS_E_DATA_TOO_LONG       ((ChatResult)0x80046009u) /* more than CHATSOCK_MAX_DATA bytes */
#define CS_E_ILLEGAL_CHARS       ((ChatResult)0x8004600Au)
#define CS_E_FIRST_CHAR          ((ChatResult)0x8004600Bu) /* a channel name must begin with # & + or ! */
#define CS_E_NOT_FOUND           ((ChatResult)0x8004600Du)
#define CS_E_OFFLINE             ((ChatResult)0x8004600Fu) /* no connection to the server */
#define CS_E_NO_HOST             ((ChatResult)0x80046011u) /* the server name did not resolve */
#define CS_E_SOCKET              ((ChatResult)0x80046012u)
#define CS_E_CANT_CONNECT        ((ChatResult)0x80046013u)
#define CS_E_SEND                ((ChatResult)0x80046014u) /* a block accepted for sending was lost */
#define CS_E_TIMEOUT             ((ChatResult)0x80046015u)
#define CS_E_NO_DATA             ((ChatResult)0x80046016u) /* a null pointer where data or a result goes */
#define CS_E_BAD_SOCKET          ((ChatResult)0x80046018u) /* connect on a socket already used */
#define CS_E_CONNECTION_LOST     ((ChatResult)0x80046019u)
#define CS_E_SOCKET_CLOSED       ((ChatResult)0x8004601Au)
#define CS_E_SERVER_DROPPED      ((ChatResult)0x8004601Cu) /* the server sent ERROR */
#define CS_E_NOT_LOGGED_IN       ((ChatResult)0x8004601Du)
#define CS_E_ALIAS_IN_USE        ((ChatResult)0x8004601Fu)
#define CS_E_CHANNEL_CANCEL      ((ChatResult)0x80046021u) /* the server put the local member out of the channel */
#define CS_E_CHANNEL_CREATE      ((ChatResult)0x80046022u)
#define CS_E_CHANNEL_JOIN        ((ChatResult)0x80046023u)
#define CS_E_BOGUS_CHANNEL       ((ChatResult)0x80046026u)
#define CS_E_ROOM_FULL           ((ChatResult)0x80046028u)
#define CS_E_ALREADY_ON_CHANNEL  ((ChatResult)0x80046029u)
#define CS_E_NOT_ON_CHANNEL      ((ChatResult)0x8004602Bu)
#define CS_E_CHANNEL_LIMIT       ((ChatResult)0x8004602Cu)
#define CS_E_NOT_INVITED         ((ChatResult)0x8004602Du)
#define CS_E_CHANNEL_PASSWORD    ((ChatResult)0x8004602Eu)
#define CS_E_BAD_FRAMING         ((ChatResult)0x8004602Fu) /* a member's data pieces do not add up */
#define CS_E_NEED_HOST           ((ChatResult)0x80046034u)
#define CS_E_SPECTATOR           ((ChatResult)0x80046037u)
#define CS_E_NO_MORE_PROPERTIES  ((ChatResult)0x8004603Bu)
#define CS_E_MAX_PROPERTIES      ((ChatResult)0x8004603Cu)
#define CS_E_NOT_MEMBER_PROPERTY ((ChatResult)0x8004603Fu)
#define CS_E_BANNED              ((ChatResult)0x80046043u)
#define CS_E_BAD_PASSWORD        ((ChatResult)0x80046045u)
#define CS_E_BAD_CHANNEL_NAME    ((ChatResult)0x80046047u)
#define CS_E_NICK_IN_USE         ((ChatResult)0x80046048u)
#define CS_E_UNKNOWN_RECIPIENT   ((ChatResult)0x8004604Bu)
#define CS_E_ALREADY_LOGGED_IN   ((ChatResult)0x8004604Cu)
#define CS_E_BAD_NICK            ((ChatResult)0x8004604Eu)
#define CS_E_BAD_USER            ((ChatResult)0x80046050u)
#define CS_E_FLOODING            ((ChatResult)0x8004605Bu) /* the send queue is full: nothing was queued */

/* The largest block of data one send carries. */
#define CHATSOCK_MAX_DATA 8192u

/* Member properties a member can be asked for. */
#define CHATPROP_USER_ID 0x1000u /* value: a u32 (little-endian) user id, chosen by the member's component */
#define CHATPROP_NAME    0x3302u /* value: the member's nickname text */

/* Message types. */
enum {
    CHATMSG_ERROR = 1,        /* code; member, when that member's data caused it */
    CHATMSG_LOGIN = 2,        /* registration with the server completed */
    CHATMSG_TEXT = 3,         /* member; data, length: a plain text line */
    CHATMSG_DATA = 5,         /* member; data, length */
    CHATMSG_ADD_CHANNEL = 6,  /* channel: the channel asked for was joined */
    CHATMSG_ADD_MEMBER = 7,   /* member (also the local member and every member already there) */
    CHATMSG_MEMBER_LIST = 8,  /* channel: every member present at the join has been announced */
    CHATMSG_DEL_MEMBER = 9,   /* member */
    CHATMSG_DEL_CHANNEL = 10, /* channel; code: CS_E_CHANNEL_CANCEL when the server put the local
                                 member out (kicked, or the channel went), 0 when the connection ended */
    CHATMSG_PROPERTY = 17,    /* member, properties */
    CHATMSG_QUERY_DATA = 18,  /* never sent by this component */
    CHATMSG_INVITE = 21       /* data, length: the channel name */
};

typedef struct ChatSocket ChatSocket;
typedef struct ChatChannel ChatChannel;
typedef struct ChatMember ChatMember;
typedef struct ChatPropertySet ChatPropertySet;

typedef struct ChatMsg {
    uint8_t type;
    ChatResult code; /* CHATMSG_ERROR, CHATMSG_DEL_CHANNEL */
    union {
        void* object;
        ChatChannel* channel; /* CHATMSG_ADD_CHANNEL; also CHATMSG_MEMBER_LIST and CHATMSG_DEL_CHANNEL,
                                 which come from the channel's own queue and hold no reference */
        ChatMember* member;   /* CHATMSG_TEXT, _DATA, _ADD_MEMBER, _DEL_MEMBER, _PROPERTY; also _ERROR
                                 on a channel, or null */
    };
    const uint8_t* data; /* followed by a zero byte that length does not count */
    uint32_t length;
    ChatPropertySet* properties; /* CHATMSG_PROPERTY */
} ChatMsg;

/* Login: NICK nickname, USER userName 0 * :realName. A null or empty user or
 * real name stands for the nickname. */
typedef struct ChatLoginRecord {
    uint32_t size;   /* sizeof(ChatLoginRecord) */
    uint8_t version; /* 1 */
    const char* nickname;
    const char* userName;
    const char* realName;
} ChatLoginRecord;

/* Create or join a channel: JOIN name [key]; a non-empty topic is set once joined. */
typedef struct ChatChannelRecord {
    uint32_t size;     /* sizeof(ChatChannelRecord) */
    uint32_t reserved; /* 0 */
    uint32_t options;  /* the caller's channel options; IRC has none to carry them */
    uint8_t version;   /* 1 */
    const char* name;  /* begins with # & + or ! */
    const char* topic; /* null or empty: none */
    const char* key;   /* null or empty: none */
} ChatChannelRecord;

/* Interface tables. Slots marked reserved are not offered (null). */
typedef struct ChatSocketVtbl {
    ChatResult (*QueryInterface)(ChatSocket* self, const ChatGuid* iid, void** out);
    uint32_t (*AddRef)(ChatSocket* self);
    uint32_t (*Release)(ChatSocket* self);
    /* 3: connects to "host", "host:port" or "[v6-address]:port" (port 6667 by default) */
    ChatResult (*Connect)(ChatSocket* self, const char* server);
    /* 4: sends QUIT, drops the connection and wakes every waiter */
    ChatResult (*Close)(ChatSocket* self);
    void* reserved5[4];
    /* 9: registration; completion arrives as CHATMSG_LOGIN */
    ChatResult (*Login)(ChatSocket* self, const ChatLoginRecord* record);
    void* reserved10[3];
    /* 13: after CHATMSG_LOGIN; the channel arrives as CHATMSG_ADD_CHANNEL */
    ChatResult (*CreateChannel)(ChatSocket* self, const ChatChannelRecord* record);
    void* reserved14[39];
    /* 53: timeoutMs -1 waits for ever; a negative result once the socket is closed */
    ChatResult (*WaitMessage)(ChatSocket* self, ChatMsg** out, int32_t timeoutMs);
} ChatSocketVtbl;

typedef struct ChatChannelVtbl {
    ChatResult (*QueryInterface)(ChatChannel* self, const ChatGuid* iid, void** out);
    uint32_t (*AddRef)(ChatChannel* self);
    uint32_t (*Release)(ChatChannel* self);
    void* reserved3[3];
    /* 6: the local member, with a reference for the caller */
    ChatResult (*OwnMember)(ChatChannel* self, ChatMember** out);
    void* reserved7[18];
    /* 25: data to every other member of the channel (the sender gets no copy); queued, see above */
    ChatResult (*SendData)(ChatChannel* self, const void* data, uint32_t length);
    void* reserved26[16];
    /* 42: PART with an optional reason; wakes every waiter */
    ChatResult (*Leave)(ChatChannel* self, const char* reason);
    /* 43: as the socket's */
    ChatResult (*WaitMessage)(ChatChannel* self, ChatMsg** out, int32_t timeoutMs);
} ChatChannelVtbl;

typedef struct ChatMemberVtbl {
    ChatResult (*QueryInterface)(ChatMember* self, const ChatGuid* iid, void** out);
    uint32_t (*AddRef)(ChatMember* self);
    uint32_t (*Release)(ChatMember* self);
    /* 3: the nickname (valid while the member is held) and its length */
    ChatResult (*GetName)(ChatMember* self, const char** name, uint32_t* length);
    void* reserved4[11];
    /* 15: data to this member alone; queued, see above */
    ChatResult (*SendData)(ChatMember* self, const void* data, uint32_t length);
    void* reserved16[9];
    /* 25, 26: a pointer the caller keeps with the member */
    ChatResult (*SetUserPointer)(ChatMember* self, void* pointer);
    ChatResult (*GetUserPointer)(ChatMember* self, void** out);
    void* reserved27[2];
    /* 29: asks the member for CHATPROP_ values; they arrive as CHATMSG_PROPERTY */
    ChatResult (*RequestProperties)(ChatMember* self, const uint16_t* ids, uint32_t count);
} ChatMemberVtbl;

typedef struct ChatPropertySetVtbl {
    ChatResult (*QueryInterface)(ChatPropertySet* self, const ChatGuid* iid, void** out);
    uint32_t (*AddRef)(ChatPropertySet* self);
    uint32_t (*Release)(ChatPropertySet* self);
    void* reserved3;
    /* 4: the value of the index-th property asked for (1-based), valid while the set is held */
    ChatResult (*GetValue)(ChatPropertySet* self, const void** value, uint32_t index);
} ChatPropertySetVtbl;

struct ChatSocket {
    const ChatSocketVtbl* vtbl;
};
struct ChatChannel {
    const ChatChannelVtbl* vtbl;
};
struct ChatMember {
    const ChatMemberVtbl* vtbl;
};
struct ChatPropertySet {
    const ChatPropertySetVtbl* vtbl;
};

/* A new socket with one reference; clsid and iid must be the two above. */
CHATSOCK_API ChatResult HrCreateChatSocket(const ChatGuid* clsid, const ChatGuid* iid, ChatSocket** out);
/* Frees a message from either WaitMessage, releasing what it holds; null is ignored. */
CHATSOCK_API ChatResult HrFreeMsg(ChatMsg* msg);

#ifdef __cplusplus
}

static_assert(offsetof(ChatSocketVtbl, Connect) == 3 * sizeof(void*));
static_assert(offsetof(ChatSocketVtbl, Close) == 4 * sizeof(void*));
static_assert(offsetof(ChatSocketVtbl, Login) == 9 * sizeof(void*));
static_assert(offsetof(ChatSocketVtbl, CreateChannel) == 13 * sizeof(void*));
static_assert(offsetof(ChatSocketVtbl, WaitMessage) == 53 * sizeof(void*));
static_assert(offsetof(ChatChannelVtbl, OwnMember) == 6 * sizeof(void*));
static_assert(offsetof(ChatChannelVtbl, SendData) == 25 * sizeof(void*));
static_assert(offsetof(ChatChannelVtbl, Leave) == 42 * sizeof(void*));
static_assert(offsetof(ChatChannelVtbl, WaitMessage) == 43 * sizeof(void*));
static_assert(offsetof(ChatMemberVtbl, GetName) == 3 * sizeof(void*));
static_assert(offsetof(ChatMemberVtbl, SendData) == 15 * sizeof(void*));
static_assert(offsetof(ChatMemberVtbl, SetUserPointer) == 25 * sizeof(void*));
static_assert(offsetof(ChatMemberVtbl, GetUserPointer) == 26 * sizeof(void*));
static_assert(offsetof(ChatMemberVtbl, RequestProperties) == 29 * sizeof(void*));
static_assert(offsetof(ChatPropertySetVtbl, GetValue) == 4 * sizeof(void*));
#endif

#endif
