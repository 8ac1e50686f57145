// The library's one chat session: the chat socket and channel, the two
// receiving threads, the application's post target, and the member list and
// wait queues the threads keep.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "chat/chatsock/chatsock.h"
#include "chat/parlix/parlix.h"
#include "chat/parlix/ptr_chain.h"

// A member whose properties were asked for; the entry holds a reference.
struct PropWaitEntry {
    ChatMember* member;
    const char* name;  // the member's own name text, the key of the wait
};

// Data that came before its sender's user id; the entry holds a reference.
struct WaitDataEntry {
    ChatMember* member;
    ChatMessageBlock* block;
};

// Bounds on what members can make the library hold: a member that never
// answers for its properties cannot grow the queues without end.
inline constexpr size_t kMaxPropWaitEntries = 1024;
inline constexpr size_t kMaxWaitDataEntries = 256;

extern ChatSocket* gChatSocket;
extern std::thread gSocketThread;
extern std::atomic<int32_t> gSocketRunning;
extern std::atomic<ChatChannel*> gChatChannel;
extern std::thread gChannelThread;
extern std::atomic<int32_t> gChannelRunning;
extern std::atomic<int32_t> gChatLoggedIn;
extern char gChannelName[63];
extern const PlxPostTarget* gAppWindow;
extern uint32_t gAppMessageId;

// Members whose user id is known, each with a reference; shared by the
// channel thread and PLX_UserSendData.
extern PtrChain gMembers;
extern std::mutex gMemberLock;
// The channel thread's own queues.
extern PtrChain gPropWaitQueue;
extern std::mutex gPropWaitLock;
extern PtrChain gWaitDataQueue;
extern std::mutex gWaitDataLock;
// Taken while the socket thread takes up a new channel and while closing
// stops that, so that no channel thread starts behind CloseChatSession.
extern std::mutex gSessionLock;

int32_t ChatConnect(const uint8_t* apiVersion, const uint8_t* protocolVersion, const char* server, const char* login1,
                    const char* login2, const char* channelName, const PlxPostTarget* window, uint32_t message);
int32_t ChatDisconnect();
int32_t ChatUserSendData(uint32_t count, const uint32_t* userIds, const void* data, uint32_t length);
int32_t ChatChanSendData(const void* data, uint32_t length);
void CloseChatSession();
