// Sending with receipts and resends, receiving, the checks before a message
// is played, and the session's system messages.
#include "net/messages.h"

#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "engine/message_boxes.h"
#include "foundation/debug.h"
#include "foundation/program.h"
#include "foundation/text_tables.h"
#include "net/comm.h"
#include "net/multiplayer_setup.h"
#include "net/multiplayer_start.h"
#include "net/play_handlers.h"
#include "net/senders.h"
#include "net/session.h"
#include "net/validate.h"
#include "platform/clock.h"
#include "world/scenario_list.h"
#include "foundation/scenario_text.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

// The number the next counted message will carry; receipts and INC_COUNTER carry it without using
// it up.
int32_t gMessageCounter = 0;
// The highest counter played from each slot. It starts at -1 so that a first message numbered 0
// counts as new.
int32_t gLastCounter[4] = {-1, -1, -1, -1};
// Bit n is set when counter gLastCounter - 1 - n has been played, which lets a late message in
// while its repeats stay out.
uint64_t gSeenCounters[4] = {};
ReceiptSlot gReceipts[kReceiptSlots];
// Shared by nested receives, so its contents last only until the next CommReceive.
uint8_t gReceiveBuffer[kReceiveBufferSize];
uint8_t gIsHost = 0;
// Set while Play runs a handler, and put back to its former value afterwards.
uint8_t gInMessage = 0;

namespace {

constexpr int kHeaderSize = static_cast<int>(sizeof(GameMessageHeader));
constexpr int kMaxPayload = kMessageBufferSize - kHeaderSize;
constexpr int16_t kPlayerLostText = 112;
constexpr int16_t kSessionLostText = 113;
// Past this many, a message is left without a receipt, so the sender's retry brings it back later.
constexpr size_t kMaxHeldMessages = 64;

// Who joined, kept while the host answers it (each answer may take others' joins).
struct JoinEntry {
    int32_t id;
    int16_t slot;
    char name[30];
};
JoinEntry sJoinStack[4];
// Index of the newest join being answered; -1 when there is none.
int16_t sJoinTop = -1;

// Messages taken while plays are held (an attack being sent): played in order afterwards.
struct HeldMessage {
    // Header and payload together, because PlayHeldMessages reads the type and size back from
    // here.
    std::vector<uint8_t> bytes;
    int32_t slot;
};
std::deque<HeldMessage> sHeld;
// A count, not a flag, so that holds can nest and only the last release lets plays go on.
int32_t sHoldDepth = 0;
// Plays under way, each inside the send of the one before: a peer's flood of
// messages that each answer must not nest them without end.
constexpr int32_t kMaxPlayDepth = 8;
int32_t sPlayDepth = 0;
uint32_t sTaken = 0;  // messages taken from the queue, for the waits

// Players who are not awaited are entered as already received, so every entry can be tested alike.
bool Complete(const ReceiptSlot& r) {
    for (int32_t v : r.received) {
        if (!v) return false;
    }
    return true;
}

// Clamped because the value bounds walks over per-player tables: -1 gives 0, and anything above
// kMaxPlayers gives kMaxPlayers.
int32_t NumPlayersInGame() {
    const int32_t n = gMultiOptions.numPlayers;
    return n < 0 ? 0 : (n > kMaxPlayers ? kMaxPlayers : n);
}

// Messages taken now wait to be played: an attack is being sent, or plays
// are nested as deep as they may go.
bool PlaysWait() { return sHoldDepth > 0 || sPlayDepth >= kMaxPlayDepth; }

// Runs one checked message. The guard object undoes the depth and the flag on every way out; it
// restores the outer flag instead of clearing it, since a play may run inside another play. A type
// with no handler does nothing.
void Play(int32_t type, int32_t size, const uint8_t* payload) {
    struct Depth {
        Depth() : outer(gInMessage) {
            gInMessage = 1;
            ++sPlayDepth;
        }
        ~Depth() {
            --sPlayDepth;
            gInMessage = outer;
        }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
        uint8_t outer;
    } depth;
    if (type == MSG_END_OF_TURN) {
        PlayEndTurn(1, 1);
    } else if (PlayHandler handler = GetPlayHandler(type)) {
        handler(size, payload, 1);
    }
}

// The wait test is repeated for each message, because a handler may start a hold and the rest must
// then stay queued.
void PlayHeldMessages() {
    while (!PlaysWait() && !sHeld.empty()) {
        // Taken out of the queue before it is played: the handler can receive again and come back
        // here, and would otherwise find the same message at the front.
        HeldMessage held = std::move(sHeld.front());
        sHeld.pop_front();
        GameMessageHeader header;
        std::memcpy(&header, held.bytes.data(), sizeof header);
        Play(header.type, header.size, held.bytes.data() + kHeaderSize);
        gScreenDirty = 1;
    }
}

// A message longer than any of the game's: taken whole so it cannot block
// the queue, and dropped.
void DropOversized(DWORD size) {
    std::vector<uint8_t> scratch(size);
    uint32_t from = 0, to = 0;
    DWORD n = size;
    if (SUCCEEDED(CommReceive(&from, &to, DPRECEIVE_ALL, scratch.data(), &n))) {
        DebugLog(kLogErrors, "dropped a message of %u bytes from %u: longer than any game message\n",
                 static_cast<unsigned>(n), from);
    }
}

}  // namespace

// Adds the bytes as signed values, so 01 FF 02 gives 1 - 1 + 2 = 2, where unsigned bytes would
// give 258. Both ends must add the same way. An empty payload gives 0.
int32_t ComputeMessageChecksum(int32_t size, const void* payload) {
    if (payload == nullptr || size <= 0) return 0;
    const auto* p = static_cast<const int8_t*>(payload);
    int32_t sum = 0;
    for (int32_t i = 0; i < size; ++i) sum += p[i];
    return sum;
}

// A failure is only logged: SendGameMessage notices it by the receipt that does not come. The
// message must begin with a whole header, which the log line reads.
void SendRaw(uint32_t to, int32_t length, const void* message) {
    if (!gDirectPlay || message == nullptr || length <= 0) return;
    const HRESULT hr =
        CommSend(static_cast<uint32_t>(gPlayerID), to, DPSEND_GUARANTEED, message, static_cast<DWORD>(length));
    if (FAILED(hr)) {
        GameMessageHeader header;
        std::memcpy(&header, message, sizeof header);
        DebugLog(kLogErrors, "******* SEND FAILED ******* msg ID = %d, error = %08X \n", header.type,
                 static_cast<unsigned>(hr));
    }
}

// Returns only when the awaited players have acknowledged the message, the session is gone or the
// resends have run out. Incoming messages are handled during the wait, so game state, the player
// table and the session may have changed when it returns.
void SendGameMessage(uint32_t to, int16_t type, int16_t size, const void* payload) {
    if (size < 0 || size > kMaxPayload) {
        DebugLog(kLogErrors, "refused to send %s: payload of %d bytes\n", GameMessageName(type), size);
        return;
    }
    // Kept in a local because sends made by handlers during the wait advance the global counter;
    // the retries and the receipt lookup need this message's own number.
    const int32_t counter = gMessageCounter;
    // With the counter at 7, INC_COUNTER goes out as 7 and so does the next ordinary message. The
    // receiver therefore must not mark INC_COUNTER as played. The count also advances when no
    // session is open.
    if (type != MSG_RECEIPT && type != MSG_INC_COUNTER) ++gMessageCounter;
    // Without a session nothing goes out and nothing is waited for.
    if (gDirectPlay == nullptr) return;
    SetWaitCursor();

    // On the stack, so a nested send cannot overwrite the bytes that a retry still needs.
    uint8_t buffer[kMessageBufferSize] = {};
    GameMessageHeader header{type, size, ComputeMessageChecksum(size, payload), counter, gWhichPlayerAmI};
    std::memcpy(buffer, &header, sizeof header);
    if (payload != nullptr && size > 0) std::memcpy(buffer + kHeaderSize, payload, static_cast<size_t>(size));
    SendRaw(to, kHeaderSize + size, buffer);

    // A receipt is not itself acknowledged; otherwise each one would call for another.
    if (type != MSG_RECEIPT) {
        int attempts = 0;
        // The session can go while a handler runs inside the wait: nothing is
        // then left to wait for.
        while (gDirectPlay != nullptr && !WaitForReceipt(to, counter)) {
            // Tested before the resend, so the message goes out at most kMaxResends + 1 times,
            // with a full wait after each.
            if (attempts >= kMaxResends) {
                DebugLog(kLogErrors, "ERROR We could not communicate with user \n");
                ExitError("We Can Not Get a Receipt \n");
            }
            ++attempts;
            // The transport delivers in order and whole, so the message
            // itself goes again; a copy marked as resent could be
            // acknowledged in place of a message that never arrived.
            SendRaw(to, kHeaderSize + size, buffer);
        }
    }
    SetCursorShape(0);
}

// Finds or makes the record of who still has to acknowledge a counter. A retry must find the
// record of its first attempt, or the receipts already in would be lost. Returns -1 when every
// record is in use.
int32_t GetReceiptIndex(uint32_t to, int32_t counter) {
    for (int32_t i = 0; i < kReceiptSlots; ++i) {
        if (gReceipts[i].inUse && gReceipts[i].counter == counter) return i;
    }
    for (int32_t i = 0; i < kReceiptSlots; ++i) {
        ReceiptSlot& r = gReceipts[i];
        if (r.inUse) continue;
        r = ReceiptSlot{};
        r.inUse = 1;
        r.counter = counter;
        const int32_t players = NumPlayersInGame();
        for (int32_t j = 0; j < kMaxPlayers; ++j) {
            if (to == DPID_ALLPLAYERS) {
                // For a broadcast, waits for occupied seats within the player count, leaving out
                // our own.
                const bool awaited = j != gWhichPlayerAmI && j < players && gMultiPlayerTable[j].used;
                r.received[j] = awaited ? 0 : 1;
                // Stamped for broadcasts only, so only their receipts update the ping.
                if (awaited) r.sendTime[j] = static_cast<int32_t>(plat::timeGetTime());
            } else {
                // Awaits just the seat with that id. If no seat has it, every entry is 1 and the
                // wait ends at once, as no receipt could be credited.
                r.received[j] = gMultiPlayerTable[j].playerID == to ? 0 : 1;
            }
        }
        r.allReceived = Complete(r) ? 1 : 0;
        return i;
    }
    return -1;
}

// Returns 1 when everyone awaited has answered or the session is gone, and 0 on a timeout. After a
// timeout the record stays in use, so the next attempt goes on with the players still missing.
int32_t WaitForReceipt(uint32_t to, int32_t counter) {
    const DWORD deadline = plat::timeGetTime() + kReceiptWaitMs;
    const int32_t ix = GetReceiptIndex(to, counter);
    // The signed difference stays right when the millisecond clock wraps: a deadline of 0x10 seen
    // at 0xFFFFFFF0 gives 0x20, 32 ms left, where a plain comparison would call it past.
    const auto pending = [deadline] { return static_cast<int32_t>(deadline - plat::timeGetTime()) > 0; };
    // With no free record the receipts cannot be tracked. The time is still spent receiving, then
    // failure is reported so that the caller sends again and looks for a record once more.
    if (ix < 0) {
        while (pending() && gDirectPlay != nullptr) ReceiveMessagesAndWait();
        return 0;
    }
    while (!gReceipts[ix].allReceived && gDirectPlay != nullptr && pending()) ReceiveMessagesAndWait();
    if (!gReceipts[ix].allReceived && gDirectPlay != nullptr) return 0;
    gReceipts[ix].inUse = 0;
    return 1;
}

// Marks the slot as having answered in every record in use, which ends waits that only this player
// was holding up.
void ForgetReceiptsOf(int32_t slot) {
    if (slot < 0 || slot >= kMaxPlayers) return;
    for (ReceiptSlot& r : gReceipts) {
        if (!r.inUse) continue;
        r.received[slot] = 1;
        if (Complete(r)) r.allReceived = 1;
    }
}

uint8_t PlayReceipt(int32_t size, const uint8_t* payload, uint8_t) {
    if (payload == nullptr || size != kGameMessageSizes[MSG_RECEIPT]) {
        DebugLog(kLogErrors, "ERROR in PlayReceipt : Receipt Message size is bad \n");
        return 0;
    }
    ReceiptPayload m;
    std::memcpy(&m, payload, sizeof m);
    if (m.slot >= kMaxPlayers) {
        DebugLog(kLogErrors, "ERROR in PlayReceipt : player is greater than max players %d \n", m.slot);
        return 0;
    }
    const DWORD now = plat::timeGetTime();
    // A receipt that matches no record in use, such as a second one for a message already settled,
    // changes nothing.
    for (ReceiptSlot& r : gReceipts) {
        if (!r.inUse || r.counter != m.counter) continue;
        r.received[m.slot] = 1;
        // Sent at 5000 and acknowledged at 5040 gives a ping of 40. A stamp of 0 means that no
        // time was taken.
        if (r.sendTime[m.slot] != 0) gMultiOptions.ping[m.slot] = static_cast<int32_t>(now) - r.sendTime[m.slot];
        if (Complete(r)) r.allReceived = 1;
    }
    return 1;
}

// With the last counter at 10, counter 8 gives back = 1, so bit 1 decides. Anything 65 or more
// behind is beyond the 64 bits and is taken as a repeat. A sender without a slot has no history
// and is not tested.
bool IsRepeat(int32_t slot, int32_t counter) {
    if (slot < 0 || slot >= kMaxPlayers || counter > gLastCounter[slot]) return false;
    if (counter == gLastCounter[slot]) return true;
    // Widened to 64 bits because the counter comes from the wire, and the subtraction could
    // overflow 32 bits.
    const int64_t back = static_cast<int64_t>(gLastCounter[slot]) - counter - 1;
    return back >= 64 || ((gSeenCounters[slot] >> back) & 1u) != 0;
}

// Moving from 10 to 13 shifts the history by 3 and sets bit 2 for the old 10. Bits 0 and 1 stay
// clear for 12 and 11, which can still arrive and be played.
void MarkPlayed(int32_t slot, int32_t counter) {
    if (slot < 0 || slot >= kMaxPlayers) return;
    if (counter > gLastCounter[slot]) {
        const int64_t shift = static_cast<int64_t>(counter) - gLastCounter[slot];
        // Shifting a 64-bit value by 64 or more is undefined, so such a jump empties the history
        // instead.
        uint64_t seen = shift >= 64 ? 0 : gSeenCounters[slot] << shift;
        // The starting value -1 is no message and gets no bit. At a shift of exactly 64 the old
        // last counter still fits, in bit 63.
        if (gLastCounter[slot] >= 0 && shift <= 64) seen |= uint64_t{1} << (shift - 1);
        gSeenCounters[slot] = seen;
        gLastCounter[slot] = counter;
    } else if (counter < gLastCounter[slot]) {
        const int64_t back = static_cast<int64_t>(gLastCounter[slot]) - counter - 1;
        if (back < 64) gSeenCounters[slot] |= uint64_t{1} << back;
    }
}

// Needed when a slot changes hands: a new player's low counters would otherwise be taken for
// repeats of the old one's.
void ResetCounterOf(int32_t slot) {
    if (slot < 0 || slot >= kMaxPlayers) return;
    gLastCounter[slot] = -1;
    gSeenCounters[slot] = 0;
}

// Id 0 is turned away first, so it cannot match a table entry that holds no id.
int32_t SlotOfPlayerId(uint32_t id) {
    if (id == 0) return -1;
    for (int32_t i = 0; i < kMaxPlayers; ++i) {
        if (gMultiPlayerTable[i].playerID == id) return i;
    }
    return -1;
}

void ReceiveMessages() {
    if (!gDirectPlay) return;
    // Older messages go first, before anything new is taken from the queue.
    PlayHeldMessages();
    // Tested on every pass because a handler may close the session.
    while (gDirectPlay != nullptr) {
        uint32_t from = 0, to = 0;
        // Set anew on each pass: the call takes the capacity in it and gives back the message's
        // length.
        DWORD size = kReceiveBufferSize;
        const HRESULT hr = CommReceive(&from, &to, DPRECEIVE_ALL, gReceiveBuffer, &size);
        if (hr == DP_OK) {
            ++sTaken;
            if (from == DPID_SYSMSG) {
                HandleSystemMessage(gReceiveBuffer, static_cast<int32_t>(size), from, to);
            } else {
                EvaluateGameMessage(gReceiveBuffer, static_cast<int32_t>(size), from, to);
            }
            continue;
        }
        if (hr == DPERR_NOMESSAGES) return;
        if (hr == DPERR_BUFFERTOOSMALL) {
            DebugLog(kLogErrors, "buffer is too small (%d bytes, need %d)\n", kReceiveBufferSize,
                     static_cast<int>(size));
            DropOversized(size);
            continue;
        }
        if (hr == DPERR_INVALIDPARAMS) DebugLog(kLogErrors, "invalid params \n");
        if (hr == DPERR_GENERIC) DebugLog(kLogErrors, "generic error \n");
        if (hr == DPERR_INVALIDOBJECT) DebugLog(kLogErrors, "invalid object \n");
        if (hr == DPERR_INVALIDPLAYER) DebugLog(kLogErrors, "invalid player \n");
        return;
    }
}

// Waits only when nothing was taken, so a busy queue is drained at full speed and an idle wait
// loop does not spin.
void ReceiveMessagesAndWait() {
    const uint32_t before = sTaken;
    ReceiveMessages();
    if (sTaken == before) CommWait(1);
}

// Checks, acknowledges and plays one message, and the order matters. Damaged messages get no
// receipt, so they are sent again. Whole ones are acknowledged even if they are then refused or
// already played, because otherwise the sender would go on resending.
void EvaluateGameMessage(const uint8_t* message, int32_t length, uint32_t from, uint32_t) {
    if (message == nullptr) return;
    // The message is copied out of the shared receive buffer, which the
    // receives nested in its play overwrite.
    uint8_t copy[kReceiveBufferSize];
    if (length < kHeaderSize || length > kReceiveBufferSize) {
        DebugLog(kLogErrors, "refused a message of %d bytes from %u: no whole header\n", length, from);
        return;
    }
    std::memcpy(copy, message, static_cast<size_t>(length));
    GameMessageHeader header;
    std::memcpy(&header, copy, sizeof header);
    const uint8_t* payload = copy + kHeaderSize;
    if (header.size < 0 || kHeaderSize + header.size != length) {
        DebugLog(kLogErrors, "refused %s from %u: size %d disagrees with the %d bytes received\n",
                 GameMessageName(header.type), from, header.size, length);
        return;
    }
    const int32_t sum = ComputeMessageChecksum(header.size, payload);
    if (sum != header.checksum) {
        DebugLog(kLogErrors, "***** ERROR recieve message checksum fails %d %d vs %d \n", header.type, sum,
                 header.checksum);
        return;
    }
    if (header.type >= kGameMessageTypes) DebugLog(kLogErrors, "we got a confusing message %d \n", header.type);

    const int32_t slot = SlotOfPlayerId(from);
    // Receipts are handled before the hold test and are not queued: the send that is holding plays
    // back may be waiting for this very receipt.
    if (header.type == MSG_RECEIPT) {
        // A player joining, or one just gone, acknowledges messages of a slot
        // it does not hold: nobody waits for those receipts.
        if (slot < 0) {
            DebugLog(kLogNotes, "passed over a receipt from %u, which holds no slot\n", from);
            return;
        }
        // Whose receipt it is: the sender's slot.
        const MessageSender sender{slot, slot >= 0 && gMultiPlayerTable[slot].host != 0};
        if (const char* reason = CheckGameMessage(header.type, header.size, payload, sender)) {
            DebugLog(kLogErrors, "refused %s from %u: %s\n", GameMessageName(header.type), from, reason);
            return;
        }
        ReceiptPayload receipt;
        std::memcpy(&receipt, payload, sizeof receipt);
        receipt.slot = static_cast<uint8_t>(slot);
        PlayReceipt(header.size, reinterpret_cast<const uint8_t*>(&receipt), 1);
        gScreenDirty = 1;
        return;
    }

    // A message that would have to wait, with no room left to keep it, is
    // not acknowledged: its sender sends it again.
    if ((PlaysWait() || !sHeld.empty()) && sHeld.size() >= kMaxHeldMessages) {
        DebugLog(kLogErrors, "left %s from %u unacknowledged: too many messages wait to be played\n",
                 GameMessageName(header.type), from);
        return;
    }
    MessageReceipt(static_cast<uint8_t>(gWhichPlayerAmI), header.counter, from);
    // Comes after the receipt on purpose: a repeat can mean that the sender has not had our first
    // receipt.
    if (IsRepeat(slot, header.counter)) return;
    if (header.type < 0 || header.type >= kGameMessageTypes) {
        gScreenDirty = 1;
        return;
    }
    if (header.type == MSG_RESEND) {
        // A resent copy carries the payload of whatever it copies; it is never
        // played, and its counter must not hide the message sent after it.
        DebugLog(kLogNotes, "passed over a resent copy from %u: never played\n", from);
        gScreenDirty = 1;
        return;
    }
    const MessageSender sender{slot, slot >= 0 && gMultiPlayerTable[slot].host != 0};
    const char* reason = CheckGameMessage(header.type, header.size, payload, sender);
    // A sender without a slot has nothing to compare with, so its header is taken as it stands.
    if (reason == nullptr && slot >= 0 && header.sender != slot) reason = "the header names another sender";
    if (reason != nullptr) {
        DebugLog(kLogErrors, "refused %s from %u: %s\n", GameMessageName(header.type), from, reason);
        return;
    }
    if (header.type == MSG_INC_COUNTER) {
        // Nothing to play, and a counter that must not hide the message it stands beside.
        gScreenDirty = 1;
        return;
    }
    // Marked before it is played or queued, so a retry arriving during a nested receive or while
    // the message waits is not played twice. Refused messages do not get this far and leave the
    // history alone.
    MarkPlayed(slot, header.counter);
    gScreenDirty = 1;
    // Played in the order they came: after those already waiting.
    if (PlaysWait() || !sHeld.empty()) {
        sHeld.push_back({std::vector<uint8_t>(copy, copy + length), slot});
        return;
    }
    Play(header.type, header.size, payload);
}

// Calls must come in pairs, true then false; a surplus release is ignored. Releasing plays nothing
// itself: the held messages run at the next ReceiveMessages.
void HoldMessagePlays(bool hold) {
    sHoldDepth += hold ? 1 : -1;
    if (sHoldDepth < 0) sHoldDepth = 0;
}

void HandleSystemMessage(const uint8_t* message, int32_t length, uint32_t, uint32_t) {
    if (message == nullptr || length < static_cast<int32_t>(sizeof(uint32_t))) return;
    SessionSystemMessage m{};
    // A short message leaves the remaining fields zero. The cases that use the player id or name
    // therefore ask for a whole one, while the others need only the type.
    std::memcpy(&m, message, std::min<size_t>(static_cast<size_t>(length), sizeof m));
    m.shortName[sizeof m.shortName - 1] = '\0';
    const bool whole = length >= static_cast<int32_t>(sizeof m);
    switch (m.type) {
        case DPSYS_CREATEPLAYER: {
            // Only the host gives out slots; other machines pass over the join.
            if (!gIsHost || !whole) return;
            if (gNetworkGameStarted) {
                DebugLog(kLogErrors, "player %u joined a game already started: not given a slot\n", m.playerId);
                return;
            }
            const int32_t slot = FindFreePlayerSlot();
            if (slot >= kMaxPlayers || sJoinTop >= 3) {
                DebugLog(kLogErrors, "player %u joined but every slot is taken\n", m.playerId);
                return;
            }
            // The sends below can wait for receipts, and another join may be handled inside that
            // wait. Each join therefore keeps its own stack entry, which top remembers.
            JoinEntry& entry = sJoinStack[++sJoinTop];
            entry.id = static_cast<int32_t>(m.playerId);
            entry.slot = static_cast<int16_t>(slot);
            std::memcpy(entry.name, m.shortName, sizeof entry.name - 1);
            entry.name[sizeof entry.name - 1] = '\0';
            const int16_t top = sJoinTop;
            for (int32_t i = 0; i < kMaxPlayers; ++i) {
                // A copy, because the table may change while the first of the two sends waits.
                const MultiPlayerEntry e = gMultiPlayerTable[i];
                if (!e.used) continue;
                MessageSetPlayer(static_cast<uint8_t>(i), e.playerID, e.name, e.army, e.host);
                MessageSetPrestige(static_cast<uint8_t>(i), gPrestigeMod[i]);
            }
            // The selection may be out of range, and then neither the scenario nor the time limit
            // is sent.
            if (gSelectedScenario >= 0 && gSelectedScenario < gScenarioCount) {
                MessageSetScenario(gFileList[gSelectedScenario].fileName);
                MessageTimeLimit(static_cast<int16_t>(gMultiOptions.timeLimit));
            }
            const JoinEntry mine = sJoinStack[top];
            SetMultiPlayerEntry(mine.slot, static_cast<uint32_t>(mine.id), mine.name, 0, 0, 0);
            MessageSetPrestige(static_cast<uint8_t>(mine.slot), gPrestigeMod[mine.slot]);
            MessageSetMultiInfo(static_cast<uint32_t>(mine.id), &gMultiOptions);
            MessageGameDescription(gScenarioDescription);
            SetStartButtonEnabled(AllPlayersPresent());
            ForceRedraw(1);
            // Guarded because a reset during the sends may already have put the top back to -1.
            if (sJoinTop >= 0) --sJoinTop;
            return;
        }
        case DPSYS_DESTROYPLAYER: {
            if (!whole) return;
            const int32_t slot = SlotOfPlayerId(m.playerId);
            if (slot < 0) return;
            // Nobody waits for a receipt from a player that is gone.
            ForgetReceiptsOf(slot);
            // After the start an active player counts as lost, with a notice numbered from 1;
            // before it, an occupied seat is simply given up.
            if (gNetworkGameStarted && gPlayers[slot].active) {
                const char* text = gGuiText[kPlayerLostText] != nullptr ? gGuiText[kPlayerLostText] : "";
                ShowNoticeBox(0, 12, "%s %d ", text, slot + 1);
                PlayerLost(slot);
            } else if (gMultiPlayerTable[slot].used) {
                QuitPlayer(slot, GAME_MULTIPLAYER);
            }
            return;
        }
        case DPSYS_SESSIONLOST: {
            SetGameMode(GAME_WAR_ROOM, 1);
            ShowNoticeBox(0, 12, "%s", gGuiText[kSessionLostText] != nullptr ? gGuiText[kSessionLostText] : "");
            LeaveSession();
            return;
        }
        case DPSYS_HOST:
            gIsHost = 1;
            return;
        default:
            return;
    }
}

// Starts counters, histories, receipts and queues afresh. Held messages are dropped although they
// were acknowledged. It also clears gIsHost, so the host flag must be set after this call, not
// before.
void ResetMessageLayer() {
    gMessageCounter = 0;
    for (int32_t slot = 0; slot < kMaxPlayers; ++slot) ResetCounterOf(slot);
    std::memset(gReceipts, 0, sizeof gReceipts);
    std::memset(gReceiveBuffer, 0, sizeof gReceiveBuffer);
    gIsHost = 0;
    sJoinTop = -1;
    sHeld.clear();
    sHoldDepth = 0;
    sPlayDepth = 0;
}
