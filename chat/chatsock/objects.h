// The component's objects behind the C interface tables: the socket with its
// reader thread, the channel, its members and the property sets they answer.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "chat/chatsock/chatsock.h"
#include "chat/chatsock/connection.h"
#include "chat/chatsock/data_framing.h"
#include "chat/chatsock/irc_message.h"
#include "chat/chatsock/message_queue.h"
#include "chat/chatsock/ref_object.h"

namespace chatsock {

extern const ChatSocketVtbl kSocketVtbl;
extern const ChatChannelVtbl kChannelVtbl;
extern const ChatMemberVtbl kMemberVtbl;
extern const ChatPropertySetVtbl kPropertySetVtbl;

class MemberObject final : public ChatMember, public RefObject {
public:
    MemberObject(std::shared_ptr<Connection> connection, std::string name);

    ChatResult GetName(const char** name, uint32_t* length) const;
    ChatResult SendData(const void* data, uint32_t length);
    ChatResult SetUserPointer(void* pointer);
    ChatResult GetUserPointer(void** out) const;
    ChatResult RequestProperties(const uint16_t* ids, uint32_t count);

    // The nickname now.
    std::string Name() const;
    bool NameIs(std::string_view nick) const;
    // The server renamed the local user: its member stays the same object,
    // with the same holders and the same user pointer.
    void Rename(std::string name);
    // The ids of the last request not yet answered, and the name the member
    // was asked under; false when none is open.
    bool TakeRequest(std::vector<uint16_t>& ids, std::string& askedName);
    // The member has left: its nickname may soon name someone else.
    void MarkGone() { gone_ = true; }

    // Pieces of blocks from this member, to the channel and to the local user
    // alone; used by the reader under the channel's lock.
    DataAssembler channelData;
    DataAssembler privateData;

private:
    ~MemberObject() override = default;

    const std::shared_ptr<Connection> connection_;
    std::atomic<void*> userPointer_{nullptr};
    std::atomic<bool> gone_{false};
    // Guarded by mutex_. Every name the member had stays, the current one
    // last, so that a text GetName handed out lives as long as the member.
    mutable std::mutex mutex_;
    std::deque<std::string> names_;
    std::vector<uint16_t> requested_;
    std::string askedName_;
    bool requestOpen_ = false;
};

class PropertySetObject final : public ChatPropertySet, public RefObject {
public:
    PropertySetObject(std::vector<uint16_t> ids, uint32_t userId, std::string name);
    ChatResult GetValue(const void** value, uint32_t index) const;

private:
    ~PropertySetObject() override = default;

    const std::vector<uint16_t> ids_;
    const uint32_t userId_;
    const std::string name_;
};

class ChannelObject final : public ChatChannel, public RefObject {
public:
    ChannelObject(std::shared_ptr<Connection> connection, std::string name);

    ChatResult OwnMember(ChatMember** out);
    ChatResult SendData(const void* data, uint32_t length);
    ChatResult Leave(const char* reason);
    ChatResult Wait(ChatMsg** out, int32_t timeoutMs) { return queue.Wait(out, timeoutMs); }

    // The local member is out of the channel: from here on sends are refused.
    // Done before the end is announced, so that whoever hears of it finds
    // the channel refusing.
    void MarkLeft();
    // Ends the channel from the socket's side: the local member was put out
    // or the connection ended (the queue still hands out what it holds), or
    // the socket was closed (the queue is emptied).
    void Shut(bool discard);

    const std::string name;
    MessageQueue queue;

    // Bounds on what a server can make the channel hold: members past the
    // first kMaxMembers are not taken up; the members' blocks under way hold
    // at most kMaxReassemblyBytes in all (each member at most one block to
    // the channel and one to the local user, 2 * CHATSOCK_MAX_DATA), and
    // past it the oldest block under way is dropped.
    static constexpr size_t kMaxMembers = 1024;
    static constexpr size_t kMaxReassemblyBytes = size_t{1024} * 1024;

    // Guarded by mutex; the member list holds a reference on each member.
    std::mutex mutex;
    std::vector<Ref<MemberObject>> members;
    Ref<MemberObject> own;
    bool left = false;
    bool listed = false;  // the member list at the join has been announced
    bool memberCapReported = false;
    size_t reassemblyBytes = 0;  // held by the members' blocks under way
    uint64_t blocksStarted = 0;

    MemberObject* Find(std::string_view nick) const;
    // Takes the member out of the list; the reference goes to the caller.
    Ref<MemberObject> Remove(std::string_view nick);

private:
    ~ChannelObject() override;
    std::vector<Ref<MemberObject>> TakeMembersLocked();

    const std::shared_ptr<Connection> connection_;
};

class SocketObject final : public ChatSocket, public RefObject {
public:
    SocketObject();

    ChatResult Connect(const char* server);
    ChatResult Close();
    ChatResult Login(const ChatLoginRecord* record);
    ChatResult CreateChannel(const ChatChannelRecord* record);
    ChatResult Wait(ChatMsg** out, int32_t timeoutMs) { return queue_.Wait(out, timeoutMs); }

    // Bytes from the server: whole or partial lines. The reader thread calls
    // it; tests and the fuzzer call it on a socket opened on a sink.
    void Input(const char* bytes, size_t size);
    void OpenOnSink(Connection::Sink sink);

    // The longest line kept; longer lines are dropped whole.
    static constexpr size_t kMaxInputLine = 4096;

    // What handling one server line makes: messages and lines to send.
    struct Outbox;

private:
    ~SocketObject() override;

    void ReaderLoop();
    void HandleLine(std::string_view line);
    void HandleNumeric(int numeric, const IrcMessage& m, Outbox& out);
    void HandleJoin(const IrcMessage& m, Outbox& out);
    void HandleNames(const IrcMessage& m, Outbox& out);
    void HandleMemberGone(std::string_view channelName, std::string_view nick, Outbox& out);
    void HandleQuit(std::string_view nick, Outbox& out);
    // Another user left the channel: takes the member out and tells the channel.
    void RemoveMember(const Ref<ChannelObject>& channel, std::string_view nick, Outbox& out);
    void HandleNick(std::string_view from, std::string_view to, Outbox& out);
    void HandleText(const IrcMessage& m, bool notice, Outbox& out);
    void HandleData(ChannelObject& channel, MemberObject& member, bool toChannel, std::string_view tag,
                    std::string_view argument, Outbox& out);
    void SendOut(Outbox& out);
    Ref<ChannelObject> CurrentChannelLocked();

    const std::shared_ptr<Connection> connection_;
    MessageQueue queue_;
    std::thread reader_;

    // Guarded by mutex_.
    std::mutex mutex_;
    bool connected_ = false;
    bool closed_ = false;
    bool loginSent_ = false;
    bool registered_ = false;
    bool dropped_ = false;  // the server said ERROR before it closed
    std::string pendingChannel_;
    std::string pendingTopic_;
    Ref<ChannelObject> channel_;

    // Used by the input side only.
    std::string lineBuffer_;
    bool skippingLine_ = false;
};

}  // namespace chatsock
