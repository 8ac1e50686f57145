// What the server sends, turned into messages for the socket's and the
// channel's waiters, and the answers the component gives by itself (PONG,
// its user id). Every line is untrusted: names are looked up, never assumed,
// and data is checked piece by piece.
#include <charconv>

#include "chat/chatsock/irc_names.h"
#include "chat/chatsock/objects.h"

namespace chatsock {

namespace {

// NAMES lists a member's channel status in front of the nickname.
constexpr std::string_view kStatusPrefixes = "~&@%+";

// Returns 0 for a numeric that is no registration error. 437 appears here and in JoinError with
// different codes; HandleNumeric decides which table applies by whether the line names the channel
// being joined.
ChatResult RegistrationError(int numeric) {
    switch (numeric) {
        case 431:
        case 432:
            return CS_E_BAD_NICK;
        case 433:
            return CS_E_ALIAS_IN_USE;
        case 436:
        case 437:
            return CS_E_NICK_IN_USE;
        case 451:
            return CS_E_NOT_LOGGED_IN;
        case 462:
            return CS_E_ALREADY_LOGGED_IN;
        case 464:
            return CS_E_BAD_PASSWORD;
        case 465:
            return CS_E_BANNED;
        default:
            return 0;
    }
}

// While a join is pending, an error numeric without a case of its own still fails the join: 477
// gives CS_E_CHANNEL_JOIN, while 332 gives 0 and leaves the join pending.
ChatResult JoinError(int numeric) {
    switch (numeric) {
        case 403:
            return CS_E_BOGUS_CHANNEL;
        case 405:
            return CS_E_CHANNEL_LIMIT;
        case 437:
            return CS_E_CHANNEL_CREATE;
        case 471:
            return CS_E_ROOM_FULL;
        case 473:
            return CS_E_NOT_INVITED;
        case 474:
            return CS_E_BANNED;
        case 475:
            return CS_E_CHANNEL_PASSWORD;
        case 476:
        case 479:
            return CS_E_BAD_CHANNEL_NAME;
        default:
            return numeric >= 400 && numeric < 600 ? CS_E_CHANNEL_JOIN : 0;
    }
}

// Consulted last, after the join and registration tables have had no code for the numeric.
ChatResult ChannelError(int numeric) {
    switch (numeric) {
        case 401:
            return CS_E_UNKNOWN_RECIPIENT;
        case 404:
            return CS_E_SPECTATOR;
        case 442:
            return CS_E_NOT_ON_CHANNEL;
        case 482:
            return CS_E_NEED_HOST;
        default:
            return 0;
    }
}

// The whole text has to be one decimal number that fits 32 bits: "12" passes, while "12x", "-1",
// an empty text and 4294967296 are refused.
bool ParseUserId(std::string_view text, uint32_t& id) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Text as it may go back to the server inside one line.
std::string_view OneLine(std::string_view text) { return text.substr(0, text.find_first_of("\r\n")); }

}  // namespace

// Handlers fill this while they hold the locks, and HandleLine sends it once they have returned.
// Push may wait on a full queue, and waiting there under mutex_ or the channel's mutex would block
// the other threads that need them.
struct SocketObject::Outbox {
    std::vector<MessagePtr> toSocket;
    Ref<ChannelObject> channel;  // where toChannel goes
    std::vector<MessagePtr> toChannel;
    std::vector<std::string> replies;
    std::vector<std::string> urgent;  // answers to the server's PING
    bool shutChannel = false;         // the local member is out of the channel

    void ForChannel(ChannelObject* c, MessagePtr msg) {
        // The reference keeps the channel alive until SendOut is done, even when the handler has
        // already emptied channel_.
        if (!channel) channel = Ref<ChannelObject>::Retain(c);
        toChannel.push_back(std::move(msg));
    }
};

namespace {

// An error that a member's data caused, naming the member.
MessagePtr MemberError(ChatResult code, MemberObject* member) {
    auto msg = MakeError(code);
    msg->Hold(member);
    return msg;
}

// Adds a member unless the channel has it already or is at its bound (said
// once each time the bound is reached); channel->mutex is held.
void AddMemberLocked(ChannelObject* channel, const std::shared_ptr<Connection>& connection, std::string_view nick,
                     std::vector<MessagePtr>& out) {
    // The server may name the same user in both a JOIN and a NAMES reply, so a nickname already
    // listed is passed over without a message.
    if (!UsableNick(nick) || channel->Find(nick)) return;
    if (channel->members.size() >= ChannelObject::kMaxMembers) {
        if (!channel->memberCapReported) out.push_back(MakeError(CS_E_ROOM_FULL));
        channel->memberCapReported = true;
        return;
    }
    // A new object starts with a count of one, which Adopt takes over and the member list then
    // keeps; the message adds its own reference through Hold.
    auto member = Ref<MemberObject>::Adopt(new MemberObject(connection, std::string(nick)));
    auto msg = MakeMessage(CHATMSG_ADD_MEMBER);
    msg->Hold(member.get());
    channel->members.push_back(std::move(member));
    out.push_back(std::move(msg));
}

}  // namespace

// Parses one line, lets the handler for its command fill an Outbox, and sends the result at the
// end. A line that does not parse, or whose command has no branch here, has no effect.
void SocketObject::HandleLine(std::string_view line) {
    IrcMessage m;
    if (!ParseIrcLine(line, m)) return;
    Outbox out;
    const int numeric = m.Numeric();
    if (m.command == "PING") {
        out.urgent.push_back("PONG :" + std::string(OneLine(m.Param(0))));
    } else if (numeric >= 0) {
        HandleNumeric(numeric, m, out);
    } else if (m.command == "JOIN") {
        HandleJoin(m, out);
    } else if (m.command == "PART") {
        HandleMemberGone(m.Param(0), m.Nick(), out);
    } else if (m.command == "KICK") {
        HandleMemberGone(m.Param(0), m.Param(1), out);
    } else if (m.command == "QUIT") {
        HandleQuit(m.Nick(), out);
    } else if (m.command == "NICK") {
        HandleNick(m.Nick(), m.Param(0), out);
    } else if (m.command == "PRIVMSG" || m.command == "NOTICE") {
        HandleText(m, m.command == "NOTICE", out);
    } else if (m.command == "INVITE") {
        const std::string_view channel = m.Param(1);
        auto msg = MakeMessage(CHATMSG_INVITE);
        msg->SetData(reinterpret_cast<const uint8_t*>(channel.data()), channel.size());
        out.toSocket.push_back(std::move(msg));
    } else if (m.command == "ERROR") {
        std::lock_guard lock(mutex_);
        dropped_ = true;
        out.toSocket.push_back(MakeError(CS_E_SERVER_DROPPED));
    }
    SendOut(out);
}

// Runs without the socket's or the channel's lock. The socket's messages go first, so a new
// channel is announced before its own queue fills. Shutting comes last because a finished or
// closed queue frees whatever is pushed to it, and the CHATMSG_DEL_CHANNEL message has to be in
// before that.
void SocketObject::SendOut(Outbox& out) {
    for (auto& msg : out.toSocket) queue_.Push(std::move(msg));
    for (auto& msg : out.toChannel) out.channel->queue.Push(std::move(msg));
    for (auto& reply : out.urgent) connection_->SendUrgent(std::move(reply));
    for (auto& reply : out.replies) connection_->SendControl(std::move(reply));
    if (out.shutChannel) out.channel->Shut(/*discard=*/false);
}

// The order of the tests matters, since a numeric can mean different things: first the welcome and
// the name lists, then anything about the channel being joined, and only then the general error
// tables. mutex_ is held throughout, as HandleNames and CurrentChannelLocked need.
void SocketObject::HandleNumeric(int numeric, const IrcMessage& m, Outbox& out) {
    std::lock_guard lock(mutex_);
    if (numeric == 1) {
        // A welcome before the login was sent, or a second one, is ignored, so a login is
        // announced at most once.
        if (!loginSent_ || registered_) return;
        registered_ = true;
        const std::string_view nick = m.Param(0);  // the nickname the server gave us
        if (UsableNick(nick)) connection_->SetNick(std::string(nick));
        out.toSocket.push_back(MakeMessage(CHATMSG_LOGIN));
        return;
    }
    if (numeric == 353) {
        HandleNames(m, out);
        return;
    }
    const Ref<ChannelObject> channel = CurrentChannelLocked();
    // This ends a list of names. The listed flag lets only the first such end announce the member
    // list; later ones for the same channel are passed over.
    if (numeric == 366) {
        if (!channel || !IrcEqual(m.Param(1), channel->name)) return;
        std::lock_guard channelLock(channel->mutex);
        if (channel->listed) return;
        channel->listed = true;
        auto msg = MakeMessage(CHATMSG_MEMBER_LIST);
        msg->Name(channel.get());
        out.ForChannel(channel.get(), std::move(msg));
        return;
    }
    // A numeric naming the pending channel ends here even when JoinError gives 0. With "#room"
    // pending, 437 for "#room" becomes CS_E_CHANNEL_CREATE; 437 naming anything else goes on to
    // RegistrationError and becomes CS_E_NICK_IN_USE.
    if (!pendingChannel_.empty() && IrcEqual(m.Param(1), pendingChannel_)) {
        if (const ChatResult code = JoinError(numeric)) {
            // Clearing the name ends the attempt, so a JOIN arriving afterwards no longer creates
            // a channel.
            pendingChannel_.clear();
            out.toSocket.push_back(MakeError(code));
        }
        return;
    }
    if (const ChatResult code = RegistrationError(numeric)) {
        out.toSocket.push_back(MakeError(code));
    } else if (const ChatResult channelCode = ChannelError(numeric)) {
        // With no channel to tell, the error goes to the socket's waiter instead.
        if (channel) {
            out.ForChannel(channel.get(), MakeError(channelCode));
        } else {
            out.toSocket.push_back(MakeError(channelCode));
        }
    }
}

// A JOIN of the local user confirms the pending request and creates the channel object; a JOIN of
// another user only adds a member to the current channel.
void SocketObject::HandleJoin(const IrcMessage& m, Outbox& out) {
    const std::string_view nick = m.Nick();
    const std::string_view name = m.Param(0);
    std::lock_guard lock(mutex_);
    if (IrcEqual(nick, connection_->Nick())) {
        if (pendingChannel_.empty() || !IrcEqual(name, pendingChannel_)) return;  // not asked for
        auto channel = Ref<ChannelObject>::Adopt(new ChannelObject(connection_, std::string(name)));
        auto me = Ref<MemberObject>::Adopt(new MemberObject(connection_, std::string(nick)));
        {
            std::lock_guard channelLock(channel->mutex);
            // The local user is in the list as well as in own, so a NAMES reply that includes it
            // adds no second member.
            channel->members.push_back(me);
            channel->own = me;
        }
        channel_ = channel;
        pendingChannel_.clear();
        // The topic can be set only once the server has confirmed the join, so it was kept until
        // now.
        if (!pendingTopic_.empty()) out.replies.push_back("TOPIC " + channel->name + " :" + pendingTopic_);
        pendingTopic_.clear();
        auto added = MakeMessage(CHATMSG_ADD_CHANNEL);
        added->Hold(channel.get());
        out.toSocket.push_back(std::move(added));
        auto self = MakeMessage(CHATMSG_ADD_MEMBER);
        self->Hold(me.get());
        out.ForChannel(channel.get(), std::move(self));
        return;
    }
    const Ref<ChannelObject> channel = CurrentChannelLocked();
    if (!channel || !IrcEqual(name, channel->name)) return;
    std::vector<MessagePtr> added;
    {
        std::lock_guard channelLock(channel->mutex);
        // The messages are gathered in added and moved to the outbox after the channel's lock is
        // released.
        AddMemberLocked(channel.get(), connection_, nick, added);
    }
    for (auto& msg : added) out.ForChannel(channel.get(), std::move(msg));
}

// mutex_ is held.
void SocketObject::HandleNames(const IrcMessage& m, Outbox& out) {
    // The channel is the last parameter but one and the names are the last. In "353 me = #room
    // :@ann +bob" there are four parameters, so Param(2) is "#room" and Param(3) the list.
    if (m.paramCount < 3) return;
    const Ref<ChannelObject> channel = CurrentChannelLocked();
    if (!channel || !IrcEqual(m.Param(m.paramCount - 2), channel->name)) return;
    std::string_view names = m.Param(m.paramCount - 1);
    std::vector<MessagePtr> added;
    {
        std::lock_guard channelLock(channel->mutex);
        while (!names.empty()) {
            const size_t space = names.find(' ');
            std::string_view nick = names.substr(0, space);
            // Cuts off the name just read and its space. From "@ann +bob" the first round takes
            // "@ann" and leaves "+bob"; the second finds no space, takes the rest and leaves
            // nothing, which ends the loop.
            names.remove_prefix(space == std::string_view::npos ? names.size() : space + 1);
            while (!nick.empty() && kStatusPrefixes.find(nick.front()) != std::string_view::npos) nick.remove_prefix(1);
            AddMemberLocked(channel.get(), connection_, nick, added);
        }
    }
    for (auto& msg : added) out.ForChannel(channel.get(), std::move(msg));
}

// Serves both PART, where the sender is the one leaving, and KICK, where the second parameter
// names who was put out.
void SocketObject::HandleMemberGone(std::string_view channelName, std::string_view nick, Outbox& out) {
    std::lock_guard lock(mutex_);
    const Ref<ChannelObject> channel = CurrentChannelLocked();
    if (!channel || !IrcEqual(channelName, channel->name)) return;
    if (IrcEqual(nick, connection_->Nick())) {
        // Put out by the server: what waits to be sent is lost, and said so;
        // the channel refuses sends first, so that nothing joins what is dropped.
        channel->MarkLeft();
        const size_t lost = connection_->DropBlocks();
        // Each lost block gets its own error, ahead of the closing message: two lost blocks give
        // two CS_E_SEND errors and then CHATMSG_DEL_CHANNEL.
        for (size_t i = 0; i < lost; ++i) out.ForChannel(channel.get(), MakeError(CS_E_SEND));
        auto msg = MakeMessage(CHATMSG_DEL_CHANNEL);
        msg->Name(channel.get());
        msg->code = CS_E_CHANNEL_CANCEL;
        out.ForChannel(channel.get(), std::move(msg));
        // Only noted here; SendOut shuts the channel after the messages above are in its queue.
        out.shutChannel = true;
        channel_ = Ref<ChannelObject>();
        return;
    }
    RemoveMember(channel, nick, out);
}

// QUIT names no channel, so the current one is meant. The local user's own QUIT changes nothing
// here.
void SocketObject::HandleQuit(std::string_view nick, Outbox& out) {
    std::lock_guard lock(mutex_);
    const Ref<ChannelObject> channel = CurrentChannelLocked();
    if (!channel || IrcEqual(nick, connection_->Nick())) return;
    RemoveMember(channel, nick, out);
}

void SocketObject::RemoveMember(const Ref<ChannelObject>& channel, std::string_view nick, Outbox& out) {
    Ref<MemberObject> gone;
    {
        std::lock_guard channelLock(channel->mutex);
        // The list's reference moves to gone, which keeps the member alive until the message has
        // taken its own. A nickname not on the list gives an empty Ref and no message.
        gone = channel->Remove(nick);
    }
    if (!gone) return;
    auto msg = MakeMessage(CHATMSG_DEL_MEMBER);
    msg->Hold(gone.get());
    out.ForChannel(channel.get(), std::move(msg));
}

// Another member's new nickname is a new member: the old name may be taken
// by someone else at once, and what the member said under either name must
// not be mixed. The local user stays the same member across its own renames
// (the server may force one), so that its identity and id stay.
void SocketObject::HandleNick(std::string_view from, std::string_view to, Outbox& out) {
    if (!UsableNick(to)) return;
    std::lock_guard lock(mutex_);
    // Has to be worked out before SetNick, after which the old nickname would no longer match. The
    // connection's nickname is then updated even when there is no channel.
    const bool self = IrcEqual(from, connection_->Nick());
    if (self) connection_->SetNick(std::string(to));
    const Ref<ChannelObject> channel = CurrentChannelLocked();
    if (!channel) return;
    std::vector<MessagePtr> changed;
    {
        std::lock_guard channelLock(channel->mutex);
        if (self) {
            if (!channel->own) return;
            const MemberObject* holder = channel->Find(to);
            // The holder can be the local member itself, which must stay in the list.
            if (holder != nullptr && holder != channel->own.get()) {
                // A member the server never said left holds the name: stale.
                const Ref<MemberObject> stale = channel->Remove(to);
                auto msg = MakeMessage(CHATMSG_DEL_MEMBER);
                msg->Hold(stale.get());
                changed.push_back(std::move(msg));
            }
            // Comes after the stale holder is removed, so that two listed members do not share the
            // name.
            channel->own->Rename(std::string(to));
        } else {
            if (channel->Find(to)) return;
            const Ref<MemberObject> gone = channel->Remove(from);
            if (!gone) return;
            auto msg = MakeMessage(CHATMSG_DEL_MEMBER);
            msg->Hold(gone.get());
            changed.push_back(std::move(msg));
            // The old member is out of the list by now, so its place is free even in a full
            // channel, and the waiter sees the departure before the arrival.
            AddMemberLocked(channel.get(), connection_, to, changed);
        }
    }
    for (auto& msg : changed) out.ForChannel(channel.get(), std::move(msg));
}

// Sorts a PRIVMSG or NOTICE into plain text, a piece of data, or a property question or answer.
// Lines addressed to neither the channel nor the local user are ignored, and so is everything
// while there is no channel.
void SocketObject::HandleText(const IrcMessage& m, bool notice, Outbox& out) {
    const std::string_view target = m.Param(0);
    const std::string_view text = m.Param(1);
    std::lock_guard lock(mutex_);
    const Ref<ChannelObject> channel = CurrentChannelLocked();
    if (!channel) return;
    const bool toChannel = IrcEqual(target, channel->name);
    const bool toMe = IrcEqual(target, connection_->Nick());
    if (!toChannel && !toMe) return;
    // Held to the end of the method: member is a bare pointer whose reference belongs to the
    // channel's list, and HandleData relies on this lock.
    std::lock_guard channelLock(channel->mutex);
    MemberObject* member = channel->Find(m.Nick());
    if (member == nullptr) return;  // only the channel's members are heard

    std::string_view tag, argument;
    if (!SplitCtcp(text, tag, argument)) {
        // Plain text counts only as a PRIVMSG; a plain NOTICE is dropped.
        if (notice) return;
        auto msg = MakeMessage(CHATMSG_TEXT);
        msg->Hold(member);
        msg->SetData(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        out.ForChannel(channel.get(), std::move(msg));
        return;
    }
    if (!notice && (tag == kDataTag || tag == kMoreTag)) {
        HandleData(*channel.get(), *member, toChannel, tag, argument, out);
        return;
    }
    // Properties are exchanged between two users alone, so a tag sent to the whole channel is
    // ignored. From here on a PRIVMSG is the question and a NOTICE the answer.
    if (tag != kPropertyTag || !toMe) return;
    if (!notice) {
        // Answering with a NOTICE keeps two clients from answering each other without end, since a
        // NOTICE is never itself replied to here.
        out.replies.push_back("NOTICE " + member->Name() + " :\x01" + std::string(kPropertyTag) + " " +
                              std::to_string(connection_->UserId()) + "\x01");
        return;
    }
    uint32_t userId = 0;
    std::vector<uint16_t> ids;
    std::string askedName;
    // The id is parsed first, so an unreadable answer leaves the request open for a proper one. An
    // answer nobody asked for finds no open request and is dropped.
    if (!ParseUserId(argument, userId) || !member->TakeRequest(ids, askedName)) return;
    // The local user's id is ours alone: another member claiming it gets no id.
    if (userId == connection_->UserId() && member != channel->own.get()) userId = 0;
    auto set = Ref<PropertySetObject>::Adopt(new PropertySetObject(std::move(ids), userId, std::move(askedName)));
    auto msg = MakeMessage(CHATMSG_PROPERTY);
    msg->Hold(member);
    msg->Hold(set.get());
    out.ForChannel(channel.get(), std::move(msg));
}

namespace {

// Drops the oldest blocks under way, other than keep's, until need more
// bytes fit within the channel's bound; the channel's mutex is held.
void MakeRoom(ChannelObject& channel, const DataAssembler& keep, size_t need, SocketObject::Outbox& out) {
    // The bytes of keep are left out of the sum because a new block is about to start in it. With
    // 1,040,000 bytes held, 10,000 of them in keep, and 20,000 needed, the sum is 1,050,000; that
    // is over the bound of 1,048,576, so the oldest other block goes.
    while (channel.reassemblyBytes - keep.Held() + need > ChannelObject::kMaxReassemblyBytes) {
        DataAssembler* oldest = nullptr;
        MemberObject* owner = nullptr;
        for (const auto& m : channel.members) {
            for (DataAssembler* pieces : {&m->channelData, &m->privateData}) {
                if (pieces == &keep || pieces->Held() == 0) continue;
                // Started compares the running numbers handed out from blocksStarted, so the
                // smallest is the oldest.
                if (oldest == nullptr || pieces->Started() < oldest->Started()) {
                    oldest = pieces;
                    owner = m.get();
                }
            }
        }
        // With nothing left to drop the loop has to end here, or it would never stop.
        if (oldest == nullptr) return;
        // Held is read while the block is still there, before Drop gives it up.
        channel.reassemblyBytes -= oldest->Held();
        oldest->Drop();
        out.ForChannel(&channel, MemberError(CS_E_DATA_TOO_LONG, owner));
    }
}

}  // namespace

// The channel's mutex is held.
void SocketObject::HandleData(ChannelObject& channel, MemberObject& member, bool toChannel, std::string_view tag,
                              std::string_view argument, Outbox& out) {
    // A member may have one block under way to the channel and another to the local user; separate
    // assemblers keep their pieces apart.
    DataAssembler& pieces = toChannel ? member.channelData : member.privateData;
    const size_t heldBefore = pieces.Held();
    bool abandoned = false;
    DataAssembler::Result result;
    if (tag == kDataTag) {
        uint64_t total = 0;
        // Room is made only for a total that can be read and is within the limit, so an impossible
        // announcement does not push out other members' blocks. The check also comes before the
        // cast to size_t.
        if (DataAssembler::AnnouncedTotal(argument, total) && total <= CHATSOCK_MAX_DATA) {
            MakeRoom(channel, pieces, size_t(total), out);
        }
        // The counter goes up for each block begun, which gives MakeRoom its order of age.
        result = pieces.Begin(argument, abandoned, ++channel.blocksStarted);
    } else {
        result = pieces.Continue(argument);
    }
    // Swaps this assembler's old share for its new one: with 5000 bytes in all, a share going from
    // 1000 to 3000 makes 7000. MakeRoom left this assembler alone, so heldBefore is still its old
    // share.
    channel.reassemblyBytes = channel.reassemblyBytes - heldBefore + pieces.Held();
    // A new block that displaces an unfinished one reports the loss first, apart from its own
    // result, so one line can give two messages.
    if (abandoned) out.ForChannel(&channel, MemberError(CS_E_BAD_FRAMING, &member));
    switch (result) {
        // More pieces are to come, so the waiter hears nothing yet.
        case DataAssembler::Result::kPending:
            break;
        case DataAssembler::Result::kComplete: {
            const std::vector<uint8_t> data = pieces.TakeData();
            auto msg = MakeMessage(CHATMSG_DATA);
            msg->Hold(&member);
            msg->SetData(data.data(), data.size());
            out.ForChannel(&channel, std::move(msg));
            break;
        }
        case DataAssembler::Result::kOversized:
            out.ForChannel(&channel, MemberError(CS_E_DATA_TOO_LONG, &member));
            break;
        case DataAssembler::Result::kMalformed:
            out.ForChannel(&channel, MemberError(CS_E_BAD_FRAMING, &member));
            break;
    }
}

}  // namespace chatsock
