/*
 * Implements a joined channel: sending data to it, leaving it and keeping its member list. The
 * left flag, the members and the local member's reference change together under the mutex, and
 * once left is set, sending is refused. The ways out of a channel share one step that empties the
 * member list, and differ in what they do with the message queue and the connection.
 */
#include "chat/chatsock/objects.h"

namespace chatsock {

ChannelObject::ChannelObject(std::shared_ptr<Connection> connection, std::string channelName)
    : name(std::move(channelName)), queue(CS_E_NOT_ON_CHANNEL), connection_(std::move(connection)) {
    vtbl = &kChannelVtbl;
}

ChannelObject::~ChannelObject() { queue.Close(); }

// The caller gets a reference of its own to release. Once the channel is left there is no local
// member, so out is set to null and the result is CS_E_NOT_FOUND.
ChatResult ChannelObject::OwnMember(ChatMember** out) {
    if (out == nullptr) return CS_E_NO_DATA;
    std::lock_guard lock(mutex);
    *out = own.get();
    if (!own) return CS_E_NOT_FOUND;
    own->AddRef();
    return 0;
}

ChatResult ChannelObject::SendData(const void* data, uint32_t length) {
    {
        // This early look only spares the work of building lines, which is done without the lock.
        // The check after it is the one that decides.
        std::lock_guard lock(mutex);
        if (left) return CS_E_NOT_ON_CHANNEL;
    }
    std::vector<std::string> lines;
    const ChatResult r =
        BuildDataLines("PRIVMSG", name, connection_->PrefixReserve(), static_cast<const uint8_t*>(data), length, lines);
    if (r != 0) return r;
    // Queued under the lock: once the channel is marked left, the blocks
    // waiting are dropped and reported, and no block may slip in after them.
    std::lock_guard lock(mutex);
    if (left) return CS_E_NOT_ON_CHANNEL;
    return connection_->SendBlock(std::move(lines));
}

// The caller must hold the mutex. The members are handed back rather than released here, so that
// the caller can let go of them after unlocking. A second call returns an empty list.
std::vector<Ref<MemberObject>> ChannelObject::TakeMembersLocked() {
    left = true;
    own = Ref<MemberObject>();
    reassemblyBytes = 0;
    for (auto& m : members) m->MarkGone();
    std::vector<Ref<MemberObject>> taken;
    taken.swap(members);
    return taken;
}

ChatResult ChannelObject::Leave(const char* reason) {
    std::vector<Ref<MemberObject>> gone;
    bool wasLeft;
    {
        std::lock_guard lock(mutex);
        wasLeft = left;
        if (!wasLeft) gone = TakeMembersLocked();
    }
    if (wasLeft) {
        queue.Close();  // put out by the server: what is still unread goes now
        return CS_E_NOT_ON_CHANNEL;
    }
    std::string part = "PART " + name;
    // A line break in the reason would start a new protocol line, so such a reason is left out and
    // the PART goes without it.
    if (reason && *reason && std::string_view(reason).find_first_of("\r\n") == std::string_view::npos) {
        part.append(" :").append(reason);
    }
    // What still waits to be sent was meant for this channel's members.
    connection_->DropBlocks();
    if (connection_->IsOpen()) connection_->SendControl(std::move(part));
    queue.Close();
    return 0;
}

void ChannelObject::MarkLeft() {
    // Declared before the lock, and so destroyed after it: the references are released with the
    // mutex already free.
    std::vector<Ref<MemberObject>> gone;
    std::lock_guard lock(mutex);
    gone = TakeMembersLocked();
}

void ChannelObject::Shut(bool discard) {
    std::vector<Ref<MemberObject>> gone;
    {
        std::lock_guard lock(mutex);
        gone = TakeMembersLocked();
    }
    if (discard) {
        queue.Close();
    } else {
        queue.Finish();
    }
}

// Takes no lock and adds no reference, so the pointer is good only while the caller keeps the
// member in the list.
MemberObject* ChannelObject::Find(std::string_view nick) const {
    for (const auto& m : members) {
        if (m->NameIs(nick)) return m.get();
    }
    return nullptr;
}

Ref<MemberObject> ChannelObject::Remove(std::string_view nick) {
    for (auto it = members.begin(); it != members.end(); ++it) {
        if ((*it)->NameIs(nick)) {
            Ref<MemberObject> m = std::move(*it);
            members.erase(it);
            m->MarkGone();
            // The held sizes are subtracted before the drops below: with 5000 bytes counted and
            // 1200 + 300 held by this member, 3500 remain.
            reassemblyBytes -= m->channelData.Held() + m->privateData.Held();
            m->channelData.Drop();
            m->privateData.Drop();
            if (members.size() < kMaxMembers) memberCapReported = false;
            // If the local member is the one removed, OwnMember must stop handing it out.
            if (own.get() == m.get()) own = Ref<MemberObject>();
            return m;
        }
    }
    return Ref<MemberObject>();
}

}  // namespace chatsock
