// The library's six entry points.
#include "chat/parlix/error_table.h"
#include "chat/parlix/message_block.h"
#include "chat/parlix/parlix.h"
#include "chat/parlix/session.h"

extern "C" {

// Passes its arguments on unchanged; the version and pointer checks are left to ChatConnect.
PLX_API int32_t PLX_Connect(const uint8_t* apiVersion, const uint8_t* protocolVersion, const char* server,
                            const char* login1, const char* login2, const char* channelName,
                            const PlxPostTarget* window, uint32_t message) {
    return ChatConnect(apiVersion, protocolVersion, server, login1, login2, channelName, window, message);
}

PLX_API int32_t PLX_Disconnect(void) { return ChatDisconnect(); }

// The last parameter is unnamed and ignored, so its value has no effect; the same holds for
// PLX_ChanSendData.
PLX_API int32_t PLX_UserSendData(uint32_t count, const uint32_t* userIds, const void* data, uint32_t length, uint32_t) {
    return ChatUserSendData(count, userIds, data, length);
}

PLX_API int32_t PLX_ChanSendData(const void* data, uint32_t length, uint32_t) { return ChatChanSendData(data, length); }

// Blocks are allocated with the library's calloc, so the application must return them here rather
// than use its own deallocator. Null is accepted, as free ignores it.
PLX_API void PLX_ReleaseData(ChatMessageBlock* block) { FreeAppMessage(block); }

PLX_API const char* PLX_GetErrorString(int32_t code) { return ErrorText(code); }
}
