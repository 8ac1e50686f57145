/*
 * Opens, uses and closes the one chat session kept in the globals below. ChatConnect closes an
 * earlier session, then creates, connects and logs in the socket and starts the socket thread. The
 * channel comes later, through that thread, and until then both send functions return
 * PLX_E_NO_CHANNEL. CloseChatSession copes with a session that is open only in part, so the
 * failure paths call it once a socket exists. It joins the channel thread first, empties the lists
 * that thread filled, and then ends the socket thread.
 */
#include "chat/parlix/session.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>

#include "chat/parlix/debug_output.h"
#include "chat/parlix/message_block.h"
#include "chat/parlix/receive_threads.h"

ChatSocket* gChatSocket = nullptr;
std::thread gSocketThread;
std::atomic<int32_t> gSocketRunning{0};
std::atomic<ChatChannel*> gChatChannel{nullptr};
std::thread gChannelThread;
std::atomic<int32_t> gChannelRunning{0};
std::atomic<int32_t> gChatLoggedIn{0};
// Room for 62 characters and the terminating null.
char gChannelName[63];
const PlxPostTarget* gAppWindow = nullptr;
uint32_t gAppMessageId = 0;
PtrChain gMembers;
std::mutex gMemberLock;
PtrChain gPropWaitQueue;
std::mutex gPropWaitLock;
PtrChain gWaitDataQueue;
std::mutex gWaitDataLock;
std::mutex gSessionLock;

namespace {

// The high byte comes first: {0, 1} passes, while {1, 0} and a null pointer do not.
bool IsVersionOne(const uint8_t* version) { return version != nullptr && version[0] == 0 && version[1] == 1; }

// Unloading the library closes the session. Defined after the globals, so
// that it runs before their destructors.
struct SessionCloser {
    // A std::thread destroyed while still joinable ends the program; closing joins both threads
    // before that can happen.
    ~SessionCloser() { CloseChatSession(); }
} gSessionCloser;

}  // namespace

int32_t ChatConnect(const uint8_t* apiVersion, const uint8_t* protocolVersion, const char* server, const char* login1,
                    const char* login2, const char* channelName, const PlxPostTarget* window, uint32_t message) {
    // Comes before the arguments are looked at, so even a call refused for a bad argument ends the
    // earlier session.
    CloseChatSession();
    if (channelName == nullptr) return PLX_E_NULL_POINTER;
    // strnlen stops at 63. A name of 62 characters gives 62 and passes; one of 63 or more gives 63
    // and is refused, as its null would not fit.
    if (strnlen(channelName, sizeof gChannelName) == sizeof gChannelName) return CS_E_STRING_TOO_LONG;
    if (!IsVersionOne(apiVersion)) return PLX_E_API_VERSION;
    if (!IsVersionOne(protocolVersion)) return PLX_E_PROTOCOL_VERSION;
    if (window == nullptr || window->post == nullptr) return PLX_E_NULL_POINTER;

    ChatSocket* socket = nullptr;
    int32_t result = HrCreateChatSocket(&CHATSOCK_CLSID, &CHATSOCK_IID_SOCKET, &socket);
    if (result < 0) return result;
    // Stored at once, so that CloseChatSession finds the socket to close and release if a later
    // step fails.
    gChatSocket = socket;
    result = socket->vtbl->Connect(socket, server);
    if (result != 0) {
        CloseChatSession();
        return result;
    }
    ChatLoginRecord login{};
    login.size = sizeof login;
    login.version = 1;
    login.nickname = login1;
    login.userName = login2;
    login.realName = login1;
    result = socket->vtbl->Login(socket, &login);
    if (result != 0) {
        CloseChatSession();
        return result;
    }

    gAppWindow = window;
    gAppMessageId = message;
    // CloseChatSession above shut posting; it is opened again before the socket thread starts and
    // can have something to post.
    OpenPosting(window, message);
    std::snprintf(gChannelName, sizeof gChannelName, "%s", channelName);
    // The thread's reference and run flag are set before it starts, so that
    // a close right after this returns finds both in place.
    socket->vtbl->AddRef(socket);
    gSocketRunning = 1;
    try {
        gSocketThread = std::thread(SocketThread, socket);
    } catch (const std::system_error&) {
        // The thread that would have given this reference back never ran; CloseChatSession
        // releases the session's own.
        socket->vtbl->Release(socket);
        CloseChatSession();
        return PLX_E_THREAD;
    }
    return PLX_OK;
}

// Looks up each id in turn and sends to the member holding it. An id that is not listed is passed
// over, and the result is that of the last send made: for {5, 9, 7} with 9 not listed, it is 7's.
// With no send at all it is 0.
int32_t ChatUserSendData(uint32_t count, const uint32_t* userIds, const void* data, uint32_t length) {
    if (gChatChannel == nullptr) {
        DebugOut("plx_usersenddata: null channel\n");
        return PLX_E_NO_CHANNEL;
    }
    if (count > 0 && userIds == nullptr) {
        DebugOut("plx_usersenddata: null id list\n");
        return PLX_E_NULL_POINTER;
    }
    int32_t result = 0;
    // Held through the sends too, so that the channel thread cannot unlist and release a member
    // while it is being used.
    std::lock_guard lock(gMemberLock);
    for (uint32_t i = 0; i < count; ++i) {
        for (void* item = gMembers.First(); item != nullptr; item = gMembers.Next()) {
            ChatMember* member = static_cast<ChatMember*>(item);
            void* idBlock = nullptr;
            if (member->vtbl->GetUserPointer(member, &idBlock) < 0) {
                DebugOut("plx_usersenddata: get member data failed\n");
                break;
            }
            if (idBlock == nullptr) {
                DebugOut("plx_usersenddata: null member data\n");
                break;
            }
            if (*static_cast<const uint32_t*>(idBlock) == userIds[i]) {
                result = member->vtbl->SendData(member, data, length);
                DebugOut(result == 0 ? "plx_usersenddata: sent msg\n" : "plx_usersenddata: send fail\n");
                break;
            }
        }
    }
    return result;
}

int32_t ChatChanSendData(const void* data, uint32_t length) {
    // Read once, so that the test and the send work on the same pointer even if another thread
    // changes gChatChannel in between.
    ChatChannel* channel = gChatChannel;
    if (channel == nullptr) {
        DebugOut("plx_chansenddata: null channel\n");
        return PLX_E_NO_CHANNEL;
    }
    const int32_t result = channel->vtbl->SendData(channel, data, length);
    DebugOut(result == 0 ? "plx_chansenddata: msg sent\n" : "plx_chansenddata: send fail\n");
    return result;
}

int32_t ChatDisconnect() {
    DebugOut("plx_disconnect: start\n");
    CloseChatSession();
    return PLX_OK;
}

// Can be called with nothing open, and is at the start of each ChatConnect: each stage tests
// whether there is something to close.
void CloseChatSession() {
    // Whatever the threads still do from here on reaches the application no
    // more: it asked to leave (or to start afresh).
    ShutPosting();
    {
        std::lock_guard lock(gSessionLock);
        gSocketRunning = 0;  // from here on the socket thread takes up no channel
    }
    // After the lock above, rcvaddchan has either stored its channel, which is then seen here, or
    // will refuse it.
    if (ChatChannel* channel = gChatChannel.load()) {
        // Cleared before Leave, so that a thread woken by it finds the flag at 0 and stops.
        gChannelRunning = 0;
        channel->vtbl->Leave(channel, nullptr);
        // There is no thread to join if starting it failed in rcvaddchan, though the channel is
        // set.
        if (gChannelThread.joinable()) gChannelThread.join();
        channel->vtbl->Release(channel);

        // The channel thread has ended: nothing else touches the lists now.
        for (void* item = gMembers.First(); item != nullptr; item = gMembers.Next()) {
            ChatMember* member = static_cast<ChatMember*>(item);
            void* idBlock = nullptr;
            if (member->vtbl->GetUserPointer(member, &idBlock) == 0 && idBlock != nullptr) {
                member->vtbl->SetUserPointer(member, nullptr);
                std::free(idBlock);
            }
            member->vtbl->Release(member);
        }
        gMembers.FreeAll();
        for (void* item = gPropWaitQueue.First(); item != nullptr; item = gPropWaitQueue.Next()) {
            auto* entry = static_cast<PropWaitEntry*>(item);
            entry->member->vtbl->Release(entry->member);
            // The walk goes on from the node, not from the entry, so the entry can be deleted
            // before Next; FreeAll then frees the nodes.
            delete entry;
        }
        gPropWaitQueue.FreeAll();
        for (void* item = gWaitDataQueue.First(); item != nullptr; item = gWaitDataQueue.Next()) {
            auto* entry = static_cast<WaitDataEntry*>(item);
            FreeAppMessage(entry->block);
            entry->member->vtbl->Release(entry->member);
            delete entry;
        }
        gWaitDataQueue.FreeAll();
        ResetErrorAllowances();
    }
    gChatChannel = nullptr;
    gChannelThread = std::thread();
    gChatLoggedIn = 0;

    if (gChatSocket != nullptr) {
        // Closed before the join: the socket thread may be inside WaitMessage, where clearing
        // gSocketRunning does not wake it.
        gChatSocket->vtbl->Close(gChatSocket);
        if (gSocketThread.joinable()) gSocketThread.join();
        gChatSocket->vtbl->Release(gChatSocket);
    }
    gChatSocket = nullptr;
    gSocketThread = std::thread();
    // Emptied only now: the socket thread reads it when the login completes.
    gChannelName[0] = '\0';
    gAppWindow = nullptr;
    gAppMessageId = 0;
}
