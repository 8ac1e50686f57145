/*
 * Turns what arrives on the chat socket and its channel into blocks for the application. The
 * socket thread creates the channel after login, takes it up when it is announced and starts the
 * channel thread on it. There a joining member waits in gPropWaitQueue until its properties
 * arrive, then moves to gMembers with its user id attached as the user pointer; data it sends in
 * between waits in gWaitDataQueue. A leaving member is taken out of whichever of these holds it.
 * References on members move along with the entries, so an early return has to settle which ones
 * it still owes.
 */
#include "chat/parlix/receive_threads.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <system_error>

#include "chat/parlix/debug_output.h"
#include "chat/parlix/error_table.h"
#include "chat/parlix/message_block.h"
#include "chat/parlix/session.h"

namespace {

// rcvpropertydata takes value 1 as the user id and value 2 as the name, the order of this array;
// change them together.
constexpr uint16_t kMemberProperties[2] = {CHATPROP_USER_ID, CHATPROP_NAME};
constexpr char kEmptyText[] = "";

// Frees every block held back for member; gWaitDataLock must not be held.
void DropWaitingData(ChatMember* member) {
    std::lock_guard lock(gWaitDataLock);
    for (void* item = gWaitDataQueue.First(); item != nullptr;) {
        auto* entry = static_cast<WaitDataEntry*>(item);
        if (entry->member != member) {
            item = gWaitDataQueue.Next();
            continue;
        }
        // RemoveAtCursor already gives the following entry, so Next is called just for entries
        // that stay. With A and B from this member and C from another, removing A gives B, and
        // removing B gives C.
        item = gWaitDataQueue.RemoveAtCursor();
        FreeAppMessage(entry->block);
        // Gives back the reference rcvdata took when it queued the entry.
        entry->member->vtbl->Release(entry->member);
        delete entry;
        DebugOut("delmember: removed wait msg list entry\n");
    }
}

// A listed member holding this user id, or null; gMemberLock is held.
ChatMember* FindListedMember(uint32_t userId) {
    // Even a lookup moves the list's one cursor, so two walks at once would disturb each other;
    // that is why the lock is needed here.
    for (void* item = gMembers.First(); item != nullptr; item = gMembers.Next()) {
        ChatMember* member = static_cast<ChatMember*>(item);
        void* idBlock = nullptr;
        if (member->vtbl->GetUserPointer(member, &idBlock) == 0 && idBlock != nullptr &&
            *static_cast<const uint32_t*>(idBlock) == userId) {
            return member;
        }
    }
    return nullptr;
}

// Whether member's properties were asked for and have not come yet.
bool AwaitsProperties(ChatMember* member) {
    // The answer still holds after the lock is released: the queue is changed by the channel
    // thread, which is the caller, and by CloseChatSession after it has joined that thread.
    std::lock_guard lock(gPropWaitLock);
    for (void* item = gPropWaitQueue.First(); item != nullptr; item = gPropWaitQueue.Next()) {
        if (static_cast<PropWaitEntry*>(item)->member == member) return true;
    }
    return false;
}

// Compares member pointers, not user ids; a failed or empty answer from the channel counts as no.
// The member OwnMember hands out is released here again.
bool IsOwnMember(ChatMember* member) {
    ChatChannel* channel = gChatChannel;
    ChatMember* own = nullptr;
    if (channel == nullptr || channel->vtbl->OwnMember(channel, &own) < 0 || own == nullptr) return false;
    const bool same = own == member;
    own->vtbl->Release(own);
    return same;
}

// Error events that members' data causes are rate-limited, each member's
// and all of them together, so that no member (nor a server inventing many)
// can flood the application with them. The channel thread's own.
constexpr double kMemberErrorBurst = 3;
// One report in ten seconds once the burst of 3 is used up.
constexpr double kMemberErrorsPerSecond = 0.1;
constexpr double kAllErrorBurst = 20;
constexpr double kAllErrorsPerSecond = 1;

// A token bucket: time fills it up to the burst, and each report takes out one whole token.
struct ErrorAllowance {
    double tokens;
    std::chrono::steady_clock::time_point last;

    bool Spend(double burst, double perSecond, std::chrono::steady_clock::time_point now) {
        // With burst 3 and 0.1 a second, a bucket at 0.4 tokens has 0.9 after 5 seconds and
        // refuses; 2 seconds later it has 1.1, lets the report through and keeps 0.1.
        tokens = std::min(burst, tokens + std::chrono::duration<double>(now - last).count() * perSecond);
        // Moved on even when the report is refused, because the time up to now has been credited;
        // otherwise it would count twice.
        last = now;
        if (tokens < 1) return false;
        tokens -= 1;
        return true;
    }
};

// Keyed by user id; handledelmember erases a member's bucket and ResetErrorAllowances clears them
// all.
std::map<uint32_t, ErrorAllowance> gMemberErrors;
ErrorAllowance gAllMemberErrors{kAllErrorBurst, std::chrono::steady_clock::now()};

bool MayReportMemberError(uint32_t userId) {
    const auto now = std::chrono::steady_clock::now();
    // A user id seen for the first time starts with a full bucket of 3; for a known one
    // try_emplace leaves the bucket as it is.
    auto [it, added] = gMemberErrors.try_emplace(userId, ErrorAllowance{kMemberErrorBurst, now});
    // The member's own bucket is asked first, and its refusal ends the test, so a member over its
    // limit uses up nothing of the shared allowance.
    return it->second.Spend(kMemberErrorBurst, kMemberErrorsPerSecond, now) &&
           gAllMemberErrors.Spend(kAllErrorBurst, kAllErrorsPerSecond, now);
}

}  // namespace

// The buckets have no lock: CloseChatSession calls this after joining the channel thread, which is
// their user.
void ResetErrorAllowances() {
    gMemberErrors.clear();
    gAllMemberErrors = ErrorAllowance{kAllErrorBurst, std::chrono::steady_clock::now()};
}

int SocketThread(ChatSocket* socket) {
    for (;;) {
        ChatMsg* msg = nullptr;
        // CloseChatSession clears gSocketRunning, closes the socket and then joins this thread, so
        // a wait in progress has to return for the join to finish; a negative result leaves the
        // loop.
        if (socket->vtbl->WaitMessage(socket, &msg, -1) < 0) break;
        switch (msg->type) {
            case CHATMSG_ERROR:
                DebugOut("sock rcv error\n");
                senderrormessage(msg->code);
                break;
            case CHATMSG_LOGIN:
                rcvlogin(msg);
                break;
            case CHATMSG_ADD_CHANNEL:
                rcvaddchan(msg);
                break;
            case CHATMSG_PROPERTY:
                DebugOut("sock rcv property data\n");
                break;
            case CHATMSG_QUERY_DATA:
                DebugOut("sock rcv query data\n");
                break;
            case CHATMSG_INVITE:
                DebugOut("sock rcv invite\n");
                break;
            default:
                DebugOut("sock rcv unknown msg type\n");
                break;
        }
        // The message goes away after its handler returns, so a handler takes its own reference on
        // whatever it keeps, as rcvaddchan does with the channel.
        HrFreeMsg(msg);
        if (!gSocketRunning) break;
    }
    socket->vtbl->Release(socket);
    return 1;
}

// The handlers run one after another on this thread. They rely on that where they test a queue
// under its lock, let go, and change the queue under the lock later.
int ChannelThread(ChatChannel* channel) {
    for (;;) {
        ChatMsg* msg = nullptr;
        if (channel->vtbl->WaitMessage(channel, &msg, -1) < 0) break;
        switch (msg->type) {
            case CHATMSG_ERROR:
                rcvchanerror(msg);
                break;
            case CHATMSG_TEXT:
                DebugOut("rcvtext\n");
                break;
            case CHATMSG_DATA:
                rcvdata(msg);
                break;
            case CHATMSG_ADD_MEMBER:
                handleaddmember(msg);
                break;
            case CHATMSG_MEMBER_LIST:
                DebugOut("chan rcv: got member list\n");
                break;
            case CHATMSG_DEL_MEMBER:
                handledelmember(msg);
                break;
            case CHATMSG_DEL_CHANNEL:
                DebugOut("rcvdelchan: \n");
                // Put out by the server (kicked, or the channel went): the
                // application hears of it; a lost connection says so itself.
                if (msg->code != 0) senderrormessage(msg->code);
                break;
            case CHATMSG_PROPERTY:
                rcvpropertydata(msg);
                break;
            default:
                DebugOut("chan rcv unknown msg type = %d\n", msg->type);
                break;
        }
        // Has to stay behind the handlers: handledelmember still uses the member after giving up
        // the list's reference, on the strength of the one the message holds.
        HrFreeMsg(msg);
        if (!gChannelRunning) break;
    }
    channel->vtbl->Release(channel);
    return 1;
}

void rcvlogin(const ChatMsg*) {
    // Zeroed first, so that fields not set below are zero.
    ChatChannelRecord record{};
    record.size = sizeof record;
    record.options = 16;
    record.version = 1;
    record.name = gChannelName;
    record.topic = kEmptyText;
    record.key = kEmptyText;
    // Success does not bring the channel itself; rcvaddchan takes it up when CHATMSG_ADD_CHANNEL
    // arrives.
    const int32_t result = gChatSocket->vtbl->CreateChannel(gChatSocket, &record);
    if (result < 0) {
        DebugOut("rcvlogin: create chan fail\n");
        senderrormessage(result);
        return;
    }
    DebugOut("rcvlogin: chan created\n");
}

void rcvaddchan(const ChatMsg* msg) {
    std::lock_guard lock(gSessionLock);
    // A second channel is refused as well: there is one gChannelThread, and assigning to a
    // std::thread that is still joinable ends the program.
    if (!gSocketRunning || gChatChannel != nullptr) {
        DebugOut("rcvaddchan: session closing, channel not taken\n");
        return;
    }
    ChatChannel* channel = msg->channel;
    channel->vtbl->AddRef(channel);  // the session's
    channel->vtbl->AddRef(channel);  // the channel thread's
    // Set before the thread starts, which tests it after its first message and would otherwise
    // stop there.
    gChannelRunning = 1;
    gChatChannel = channel;
    try {
        gChannelThread = std::thread(ChannelThread, channel);
    } catch (const std::system_error&) {
        // Just the reference meant for the thread goes back. The channel stays in gChatChannel,
        // and CloseChatSession leaves and releases it, skipping the join.
        channel->vtbl->Release(channel);
        DebugOut("rcvaddchan: thread create fail\n");
        senderrormessage(PLX_E_THREAD);
        return;
    }
    DebugOut("rcvaddchan: thread created\n");
}

void rcvchanerror(const ChatMsg* msg) {
    DebugOut("rcvchanerror: %s\n", ErrorText(msg->code));
    ChatMember* member = msg->member;
    if (member == nullptr) {
        senderrormessage(msg->code);
        return;
    }
    // A member's bad data: reported with its id, unless it is no library
    // member (no id) or has said too much already.
    void* idBlock = nullptr;
    if (member->vtbl->GetUserPointer(member, &idBlock) < 0 || idBlock == nullptr) {
        DebugOut("rcvchanerror: sender has no user id, not reported\n");
        return;
    }
    const uint32_t userId = *static_cast<const uint32_t*>(idBlock);
    // Asked last, so that errors from senders without a user id use up no allowance.
    if (!MayReportMemberError(userId)) {
        DebugOut("rcvchanerror: too many errors from user %u, not reported\n", userId);
        return;
    }
    senderrormessage(msg->code, userId);
}

void handleaddmember(const ChatMsg* msg) {
    ChatMember* member = msg->member;
    const char* name = nullptr;
    uint32_t nameLength = 0;
    if (member->vtbl->GetName(member, &name, &nameLength) < 0 || name == nullptr) {
        DebugOut("handleaddmember: get name failed\n");
        return;
    }
    {
        std::lock_guard lock(gPropWaitLock);
        // Tested before the request goes out, since an answer that finds no entry is thrown away.
        // The count cannot grow before the Append below, because this thread alone appends.
        if (gPropWaitQueue.Count() >= kMaxPropWaitEntries) {
            DebugOut("handleaddmember: prop wait q full, member ignored\n");
            return;
        }
    }
    const int32_t result = member->vtbl->RequestProperties(member, kMemberProperties, 2);
    if (result < 0) {
        DebugOut("handleaddmember: get properties failed\n");
        senderrormessage(result);
        return;
    }
    // The name is not copied: the entry points at the member's own text and relies on its
    // reference to keep that in place.
    auto* entry = new (std::nothrow) PropWaitEntry{member, name};
    bool queued = false;
    if (entry != nullptr) {
        std::lock_guard lock(gPropWaitLock);
        queued = gPropWaitQueue.Append(entry);
    }
    if (!queued) {
        // The entry may be null here, which delete accepts.
        delete entry;
        DebugOut("handleaddmember: q entry mem alloc failed\n");
        return;
    }
    // Taken after queueing, so that the failure paths above have nothing to give back. Until then
    // the message holds the member, and no other thread takes entries out.
    member->vtbl->AddRef(member);
    DebugOut("handleaddmember: added prop request\n");
}

// Ends a member's wait: finds its entry by name, then either lists the member with its id or drops
// it along with the data held back for it, and finally posts what has become ready. The three
// locks are taken one after another, not nested.
void rcvpropertydata(const ChatMsg* msg) {
    ChatPropertySet* set = msg->properties;
    const void* idValue = nullptr;
    const void* nameValue = nullptr;
    if (set == nullptr || set->vtbl->GetValue(set, &idValue, 1) < 0 || set->vtbl->GetValue(set, &nameValue, 2) < 0 ||
        idValue == nullptr || nameValue == nullptr) {
        DebugOut("rcvpropdata: properties missing\n");
        return;
    }
    uint32_t userId;
    // Copied bytewise, as an untyped value pointer promises no alignment for a uint32_t.
    std::memcpy(&userId, idValue, sizeof userId);
    const char* name = static_cast<const char*>(nameValue);

    PropWaitEntry* entry = nullptr;
    {
        std::lock_guard lock(gPropWaitLock);
        for (void* item = gPropWaitQueue.First(); item != nullptr; item = gPropWaitQueue.Next()) {
            auto* candidate = static_cast<PropWaitEntry*>(item);
            // The answer is matched by name alone. If two waiting members share a name, the one
            // queued first gets the first answer.
            if (std::strcmp(candidate->name, name) == 0) {
                entry = candidate;
                gPropWaitQueue.RemoveAtCursor();
                break;
            }
        }
    }
    if (entry == nullptr) {
        DebugOut("rcvpropdata: no Q entry\n");
        return;
    }
    // The entry's reference on the member passes to the member list below.
    ChatMember* member = entry->member;
    delete entry;
    if (member == nullptr) {
        DebugOut("rcvpropertydata: que empty\n");
        return;
    }
    // Zero cannot serve as an id: in a block held back it marks a sender whose id is still
    // unknown.
    if (userId == 0) {
        DebugOut("rcvpropdata: user id = 0, name=%s\n", name);
        DropWaitingData(member);
        member->vtbl->Release(member);
        return;
    }

    // Once the member is listed, handledelmember or CloseChatSession frees this block with
    // std::free, so it has to come from calloc or malloc and not from new.
    auto* idBlock = static_cast<uint32_t*>(std::calloc(1, sizeof(uint32_t)));
    if (idBlock == nullptr) {
        DebugOut("rcvpropertydata: member entry alloc failed\n");
        DropWaitingData(member);
        member->vtbl->Release(member);
        return;
    }
    *idBlock = userId;
    bool listed = false;
    bool taken = false;
    {
        std::lock_guard lock(gMemberLock);
        // The first holder of an id keeps it. Ids in gMembers are thus unique, and
        // ChatUserSendData can stop at the first match. Search and Append share one lock.
        taken = FindListedMember(userId) != nullptr;
        if (!taken) {
            // Done under the lock, so that ChatUserSendData does not meet a listed member without
            // an id, at which it would end its walk.
            member->vtbl->SetUserPointer(member, idBlock);
            listed = gMembers.Append(member);
            // Undone before idBlock is freed below, or the member would keep a pointer to freed
            // memory.
            if (!listed) member->vtbl->SetUserPointer(member, nullptr);
        }
    }
    if (!listed) {
        DebugOut(taken ? "rcvpropertydata: user id already taken, member ignored\n"
                       : "rcvpropertydata: member entry alloc failed\n");
        std::free(idBlock);
        DropWaitingData(member);
        member->vtbl->Release(member);
        return;
    }

    // The session counts as logged in when its own member is listed. The flag is set and the login
    // block posted before the queue is gone through, so data held back follows the login.
    if (IsOwnMember(member)) {
        gChatLoggedIn = 1;
        ChatMessageBlock* login = AllocAppMessage(0);
        if (login == nullptr) {
            DebugOut("rcvpropertydata: login msg alloc fail\n");
            return;
        }
        login->userId = userId;
        login->kind = PLX_KIND_LOGGED_IN;
        PostAppMessage(login);
        DebugOut("rcvpropertydata: sent login msg\n");
    }

    std::lock_guard lock(gWaitDataLock);
    // Goes through the entries of all members, not just this one's. Say member 7 is listed before
    // our own: its data gets userId 7 here but stays. When our own member is listed, gChatLoggedIn
    // is 1 and the first branch posts that data. Entries whose sender is still unknown keep userId
    // 0 and stay.
    for (void* item = gWaitDataQueue.First(); item != nullptr;) {
        auto* waiting = static_cast<WaitDataEntry*>(item);
        bool post = false;
        if (waiting->block->userId != 0) {
            post = gChatLoggedIn != 0;
        } else if (waiting->member == member) {
            waiting->block->userId = userId;
            post = gChatLoggedIn != 0;
        }
        if (!post) {
            item = gWaitDataQueue.Next();
            continue;
        }
        item = gWaitDataQueue.RemoveAtCursor();
        // The block is not freed here: it is handed over with this call, and just the entry and
        // its reference on the member are given up.
        PostAppMessage(waiting->block);
        waiting->member->vtbl->Release(waiting->member);
        delete waiting;
    }
}

void rcvdata(const ChatMsg* msg) {
    ChatMember* member = msg->member;
    void* idBlock = nullptr;
    const int32_t result = member->vtbl->GetUserPointer(member, &idBlock);
    if (result < 0) {
        DebugOut("rcvdata: get member data fail\n");
        senderrormessage(result);
        return;
    }
    // Only a member whose id may still come is waited for: one whose answer
    // was refused (or never asked for) would hold its data for ever.
    if (idBlock == nullptr && !AwaitsProperties(member)) {
        DebugOut("rcvdata: sender has no user id - dropped msg\n");
        return;
    }
    // An empty message passes, even with a null data pointer; a null pointer with a length is
    // refused with the same error as too much data.
    if (msg->length > CHATSOCK_MAX_DATA || (msg->length > 0 && msg->data == nullptr)) {
        DebugOut("rcvdata: data too long - dropped msg\n");
        senderrormessage(CS_E_DATA_TOO_LONG);
        return;
    }
    // One byte more than the data, while block->length keeps the real count.
    ChatMessageBlock* block = AllocAppMessage(msg->length + 1);
    if (block == nullptr) {
        DebugOut("rcvdata: msg alloc fail\n");
        return;
    }
    block->kind = PLX_KIND_DATA;
    block->length = msg->length;
    // The data lies directly behind the block's header. An empty message may have a null pointer,
    // which must not reach memcpy.
    if (msg->length > 0) std::memcpy(block + 1, msg->data, msg->length);

    if (idBlock != nullptr) {
        block->userId = *static_cast<const uint32_t*>(idBlock);
        PostAppMessage(block);
        DebugOut("rcvdata: sent msg to app\n");
        return;
    }
    auto* entry = new (std::nothrow) WaitDataEntry{member, block};
    bool full = false;
    bool queued = false;
    if (entry != nullptr) {
        std::lock_guard lock(gWaitDataLock);
        // The bound covers all senders together: with 256 entries waiting, the next message is
        // dropped whoever sent it.
        full = gWaitDataQueue.Count() >= kMaxWaitDataEntries;
        queued = !full && gWaitDataQueue.Append(entry);
    }
    if (!queued) {
        delete entry;
        FreeAppMessage(block);
        DebugOut(full ? "rcvdata: wait msg q full - dropped msg\n" : "rcvdata: wait msg alloc fail - dropped msg\n");
        return;
    }
    member->vtbl->AddRef(member);
    DebugOut("rcvdata: no member data, adding to wait msg Q\n");
}

void handledelmember(const ChatMsg* msg) {
    ChatMember* member = msg->member;
    bool waitedForProperties = false;
    {
        std::lock_guard lock(gPropWaitLock);
        for (void* item = gPropWaitQueue.First(); item != nullptr; item = gPropWaitQueue.Next()) {
            auto* entry = static_cast<PropWaitEntry*>(item);
            if (entry->member == member) {
                gPropWaitQueue.RemoveAtCursor();
                // The walk ends right after this, so the removed node and entry are not touched
                // again.
                entry->member->vtbl->Release(entry->member);
                delete entry;
                waitedForProperties = true;
                break;
            }
        }
    }
    // Whatever it sent while unknown goes with it.
    DropWaitingData(member);
    // rcvpropertydata takes the entry out before it lists a member, so one found waiting has no id
    // block to free, and the application has not been told its id.
    if (waitedForProperties) {
        DebugOut("handledelmember: member is in prop wait q, removing\n");
        return;
    }

    bool listed;
    {
        std::lock_guard lock(gMemberLock);
        // Unlisted before its id block is freed: ChatUserSendData reads the ids through the list
        // under this lock and could otherwise read freed memory.
        listed = gMembers.Remove(member);
    }
    void* idBlock = nullptr;
    const int32_t result = member->vtbl->GetUserPointer(member, &idBlock);
    if (result == 0 && idBlock != nullptr) member->vtbl->SetUserPointer(member, nullptr);
    if (listed) member->vtbl->Release(member);  // the list's reference; the message still holds one
    if (result < 0) {
        DebugOut("handledelmember: get member data failed\n");
        return;
    }
    if (idBlock == nullptr) {
        DebugOut("handledelmember: member data null\n");
        return;
    }
    // Copied out before the block is freed, as the lines below still need it.
    const uint32_t userId = *static_cast<const uint32_t*>(idBlock);
    std::free(idBlock);
    // Keeps the map from growing with everyone who ever joined; whoever returns under the same id
    // starts with a full allowance.
    gMemberErrors.erase(userId);
    ChatMessageBlock* block = AllocAppMessage(0);
    if (block == nullptr) {
        DebugOut("handledelmember: msg alloc fail\n");
        return;
    }
    block->kind = PLX_KIND_MEMBER_LEFT;
    // The id of a member that left goes in value, whereas login and data blocks carry it in
    // userId.
    block->value = userId;
    PostAppMessage(block);
}
