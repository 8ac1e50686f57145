// The game-message layer on the in-process session service: receipts and
// resends, repeats and damaged messages refused, a peer that falls silent or
// never answers, joins answered from the join stack, and plays held while an
// attack is sent.
#include "engine/game_modes.h"
#include "net/messages.h"
#include "net/multiplayer_setup.h"
#include "net/multiplayer_start.h"
#include "net/senders.h"
#include "net/session.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "tests/net/net_fixture.h"
#include "tests/support/log_check.h"
#include "world/turns.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// Zeroes the whole payload first, so the bytes after the text are the same in each message built
// here, and snprintf cuts a long text so that it still ends within its field.
ChatPayload Chat(const char* text, uint8_t sender) {
    ChatPayload m{};
    std::snprintf(m.text, sizeof m.text, "%s", text);
    m.mode = GAME_MULTIPLAYER;
    m.sender = sender;
    return m;
}

// Packed fields are copied before a matcher takes them by reference.
uint32_t IdOf(int slot) { return gMultiPlayerTable[slot].playerID; }

using MessageLayer = NetTest;

TEST_F(MessageLayer, JoinsFillTheTableOnEveryMachineAndEachSendWaitsForEveryReceipt) {
    HostGame(3);
    FakePeer* a = Join("Alice");
    EXPECT_EQ(int{gMultiPlayerTable[1].used}, 1);
    EXPECT_EQ(IdOf(1), a->id());
    EXPECT_STREQ(gMultiPlayerTable[1].name, "Alice");
    // Alice was told of the host's slot and her own, with the options and description.
    std::vector<GotMessage> setPlayer = a->Of(MSG_SET_PLAYER);
    // Two entries are expected although the table has room for three: slot 2 is still empty when
    // Alice joins, so only slots 0 and 1 are sent.
    ASSERT_EQ(setPlayer.size(), 2u);
    SetPlayerPayload first;
    std::memcpy(&first, setPlayer[0].payload.data(), sizeof first);
    EXPECT_EQ(first.slot, 0);
    EXPECT_EQ(first.host, 1);
    EXPECT_EQ(a->Of(MSG_MULTI_SETUP).size(), 1u);
    EXPECT_EQ(a->Of(MSG_GAME_DESCRIPTION).size(), 1u);

    FakePeer* b = Join("Bob");
    EXPECT_EQ(IdOf(2), b->id());
    a->Clear();
    b->Clear();
    const int32_t before = gMessageCounter;
    MessageChat("hello", 0, GAME_MULTIPLAYER, 0);
    // One message to two peers takes one counter number, not one for each receiver.
    EXPECT_EQ(gMessageCounter, before + 1);
    ASSERT_EQ(a->Of(MSG_CHAT).size(), 1u);
    ASSERT_EQ(b->Of(MSG_CHAT).size(), 1u);
    // MessageChat returns only when its wait is over, so no receipt entry may still be in use
    // here. The braces copy the field, as in IdOf.
    for (const ReceiptSlot& r : gReceipts) EXPECT_EQ(int32_t{r.inUse}, 0) << "every wait ended";
}

TEST_F(MessageLayer, AMessageToAllWithNobodyElseNeedsNoWait) {
    HostGame(2);
    const DWORD before = plat::headless::Clock();
    MessageChat("alone", 0, GAME_MULTIPLAYER, 0);
    EXPECT_LT(plat::headless::Clock() - before, 50u) << "nothing to wait for";
}

TEST_F(MessageLayer, ALostMessageIsSentAgainAfterTwoSecondsAndPlayedOnce) {
    HostGame(2);
    FakePeer* a = Join("Alice");
    a->Clear();
    // The loss hits the first copy of the chat, because Alice has already joined and nothing else
    // is sent in between. The send must then last at least one full receipt wait before the second
    // copy goes out.
    net_.LoseNext(1);
    const DWORD before = plat::headless::Clock();
    MessageChat("again", 0, GAME_MULTIPLAYER, 0);
    EXPECT_GE(plat::headless::Clock() - before, kReceiptWaitMs);
    const std::vector<GotMessage> chats = a->Of(MSG_CHAT);
    ASSERT_EQ(chats.size(), 1u) << "the first went astray, the second arrived";
    EXPECT_EQ(a->Of(MSG_RESEND).size(), 0u) << "no copy that could be acknowledged in its place";

    // A receipt lost instead: the message arrives twice, the same counter both times.
    a->Clear();
    // Switches off the peer's own receipts, so that the idle hook below decides when the answer
    // goes out.
    a->acknowledge = false;
    int answered = 0;
    // The hook runs while the program waits inside MessageChat. It holds its answer until two
    // copies have come, then sends one receipt for slot 1; since both copies carry the same
    // counter, that single receipt ends the wait.
    net_.SetIdleHook([&] {
        a->Pump();
        const std::vector<GotMessage> got = a->Of(MSG_CHAT);
        if (got.size() == 2 && answered == 0) {
            answered = 1;
            const ReceiptPayload r{1, got[1].header.counter};
            a->Send(MSG_RECEIPT, r);
        }
    });
    MessageChat("twice", 0, GAME_MULTIPLAYER, 0);
    const std::vector<GotMessage> twice = a->Of(MSG_CHAT);
    ASSERT_EQ(twice.size(), 2u);
    EXPECT_EQ(twice[0].header.counter, twice[1].header.counter);
}

TEST_F(MessageLayer, UnderEveryFaultEachMessageArrivesAndIsPlayedOnce) {
    const AllowLogErrors corrupted{"disagrees with the"};  // a damaged size, as the faults may make
    HostGame(3);
    FakePeer* a = Join("Alice");
    FakePeer* b = Join("Bob");
    a->Clear();
    b->Clear();
    plat::fake::Faults faults;
    faults.loss = 0.2;
    faults.duplicate = 0.2;
    faults.reorder = 0.2;
    faults.corrupt = 0.1;
    faults.maxDelay = 300;
    net_.SetFaults(faults, 7);
    constexpr int kSent = 40;
    {
        ExpectLogErrors corrupted({"checksum fails"});
        for (int i = 0; i < kSent; ++i) MessageChat(("m" + std::to_string(i)).c_str(), 0, GAME_MULTIPLAYER, 0);
    }
    for (FakePeer* p : {a, b}) {
        // A set, because under duplication and resending a peer may get the same chat more than
        // once. The texts m0 to m39 are all different, so 40 distinct ones mean that none is
        // missing.
        std::set<std::string> texts;
        for (const GotMessage& m : p->Of(MSG_CHAT)) texts.insert(reinterpret_cast<const char*>(m.payload.data()));
        EXPECT_EQ(texts.size(), static_cast<size_t>(kSent)) << "every message reached peer " << p->id();
    }
    // Without these checks the test could pass in a run where a kind of fault never struck, and
    // would then prove nothing about it.
    const auto counts = net_.counts();
    EXPECT_GT(counts.lost, 0);
    EXPECT_GT(counts.duplicated, 0);
    EXPECT_GT(counts.reordered, 0);
    EXPECT_GT(counts.corrupted, 0);

    // The other way (the test's peers do not resend, so nothing is lost or
    // damaged): repeats and overtaking messages are each played once.
    plat::fake::Faults shuffled;
    shuffled.duplicate = 0.4;
    shuffled.reorder = 0.4;
    shuffled.maxDelay = 200;
    net_.SetFaults(shuffled, 11);
    std::set<std::string> sent;
    for (int i = 0; i < 12; ++i) {
        for (FakePeer* p : {a, b}) {
            const std::string text = (p == a ? "a" : "b") + std::to_string(i);
            p->Send(MSG_CHAT, Chat(text.c_str(), p == a ? 1 : 2));
            sent.insert(text);
        }
    }
    // Waits a full second of the program's clock, well beyond the longest delay of 200, so that
    // overtaken and repeated messages have arrived before anything is counted.
    const DWORD start = plat::timeGetTime();
    while (plat::timeGetTime() - start < 1000) ReceiveMessagesAndWait();
    // Twelve rounds from two peers make 24 chats. A repeat that was played would push the count
    // above 24, and the comparison of the sets below shows that no text is missing, so together
    // they prove that each was played exactly once.
    ASSERT_EQ(gChatIx, 24);
    std::set<std::string> played;
    for (int i = 0; i < gChatIx; ++i) played.insert(gChatLines[i].text);
    EXPECT_EQ(played, sent);
}

TEST_F(MessageLayer, ARepeatIsAcknowledgedAgainButPlayedOnce) {
    HostGame(2);
    FakePeer* a = Join("Alice");
    a->Clear();
    const ChatPayload chat = Chat("once", 1);
    // The counter is given by hand, so the second send is a true repeat: same sender, same type,
    // same 500.
    a->Send(MSG_CHAT, &chat, sizeof chat, 500);
    a->Send(MSG_CHAT, &chat, sizeof chat, 500);
    Receive();
    a->Pump();
    EXPECT_EQ(gChatIx, 1) << "played once";
    EXPECT_STREQ(gChatLines[0].text, "once");
    // The repeat must be acknowledged too. If the first receipt had been lost, a sender that got
    // no second one would go on resending.
    EXPECT_EQ(a->Of(MSG_RECEIPT).size(), 2u) << "acknowledged both times";
    EXPECT_EQ(gLastCounter[1], 500);
}

TEST_F(MessageLayer, ADamagedMessageIsNeitherAcknowledgedNorPlayedNorCounted) {
    HostGame(2);
    FakePeer* a = Join("Alice");
    a->Clear();
    const ChatPayload chat = Chat("bent", 1);
    std::vector<uint8_t> bent = BuildMessage(MSG_CHAT, &chat, sizeof chat, 700, 1);
    // The bit is flipped after BuildMessage has finished the message, so the contents no longer
    // agree with its checksum while the size is still right.
    bent[20] ^= 0x40;  // a payload byte
    std::vector<uint8_t> shortened = BuildMessage(MSG_CHAT, &chat, sizeof chat, 701, 1);
    shortened.pop_back();  // the header promises one byte more
    {
        ExpectLogErrors expected({"checksum fails", "disagrees with the"});
        a->SendBytes(bent);
        a->SendBytes(shortened);
        Receive();
    }
    a->Pump();
    EXPECT_EQ(gChatIx, 0);
    EXPECT_TRUE(a->Of(MSG_RECEIPT).empty());
    // The counter must stay at -1, the value of a slot nothing has been counted for. Had the
    // damaged message been counted as 700, the whole copy sent next would be taken for a repeat
    // and never played.
    EXPECT_EQ(gLastCounter[1], -1);
    // Sent again whole, the same counter is played.
    a->Send(MSG_CHAT, &chat, sizeof chat, 700);
    Receive();
    EXPECT_EQ(gChatIx, 1);

    // The fault injection of the service does the same to a send of the program.
    a->Clear();
    net_.CorruptNext(1);
    // The damage is found by the receiving peer, so the program itself is expected to log no error
    // for it.
    ExpectLogErrors none({});
    MessageChat("through", 0, GAME_MULTIPLAYER, 0);
    EXPECT_EQ(a->damaged, 1) << "the damaged copy was dropped there";
    EXPECT_EQ(a->Of(MSG_CHAT).size(), 1u) << "the resend arrived whole";
}

TEST_F(MessageLayer, AReceiptIsNeverAcknowledgedNorCountedAndABadOneIsIgnored) {
    const ExpectLogErrors expected{"size is not the type's", "Receipt Message size is bad"};
    HostGame(2);
    FakePeer* a = Join("Alice");
    a->Clear();
    const int32_t counter = gMessageCounter;
    // No send of the program is waiting for 12345, so this receipt matches no entry. It must still
    // pass quietly, without an answer and without moving either counter.
    ReceiptPayload r{1, 12345};
    a->Send(MSG_RECEIPT, r);
    Receive();
    a->Pump();
    EXPECT_TRUE(a->got().empty()) << "no receipt for a receipt";
    EXPECT_EQ(gMessageCounter, counter);
    EXPECT_EQ(gLastCounter[1], -1);
    // Wrong size, or a slot of 4: nothing marked.
    gReceipts[0] = ReceiptSlot{1, 0, {1, 0, 1, 1}, 9, {}};
    {
        ExpectLogErrors expected({"slot outside 0..3"});
        // The entry set up above waits for counter 9 and lacks the receipt of slot 1 alone. Both
        // bad receipts carry that 9, and the short one names slot 1 as well, so if either were let
        // through the missing mark could be set.
        ReceiptPayload four{4, 9};
        a->Send(MSG_RECEIPT, four);
        uint8_t small[4] = {1, 9, 0, 0};
        a->Send(MSG_RECEIPT, small, sizeof small);
        Receive();
    }
    EXPECT_EQ(int32_t{gReceipts[0].received[1]}, 0);
    EXPECT_EQ(PlayReceipt(4, reinterpret_cast<const uint8_t*>(&r), 1), 0);
}

TEST_F(MessageLayer, IncCounterAndResentCopiesDoNotHideTheMessageAfterThem) {
    HostGame(2);
    FakePeer* a = Join("Alice");
    const SlotPayload inc{1};
    a->Send(MSG_INC_COUNTER, &inc, sizeof inc, 800);
    const ChatPayload chat = Chat("after", 1);
    a->Send(MSG_RESEND, &chat, sizeof chat, 801);
    // Counters 800 and 801 have by now arrived on an INC_COUNTER and a RESEND. If those types
    // counted as the last message from slot 1, both chats would look like repeats and gChatIx
    // would stay at 0 instead of reaching 2.
    a->Send(MSG_CHAT, &chat, sizeof chat, 800);
    a->Send(MSG_CHAT, &chat, sizeof chat, 801);
    Receive();
    EXPECT_EQ(gChatIx, 2) << "both chats played, though their counters came first with other types";
}

TEST_F(MessageLayer, APeerThatNeverAnswersEndsTheProgramAfterEveryResend) {
    const ExpectLogErrors expected{"ExitError : We Can Not Get a Receipt"};
    HostGame(2);
    FakePeer* a = Join("Alice");
    a->acknowledge = false;
    bool ended = false;
    const DWORD before = plat::headless::Clock();
    {
        ExpectLogErrors expected({"We could not communicate"});
        // In the headless platform the program's exit arrives as an exception, which lets the test
        // catch it and go on to examine what was sent.
        try {
            MessageChat("anyone?", 0, GAME_MULTIPLAYER, 0);
        } catch (const plat::headless::ExitCalled&) {
            ended = true;
        }
    }
    EXPECT_TRUE(ended);
    // The first send and each of the kMaxResends resends has its own full wait, hence the plus one
    // here and in the count of copies below.
    EXPECT_GE(plat::headless::Clock() - before, (kMaxResends + 1) * kReceiptWaitMs);
    a->Pump();
    EXPECT_EQ(a->Of(MSG_CHAT).size(), static_cast<size_t>(kMaxResends + 1));
}

// Differs from a peer that stays in the session without answering, which ends the program. Here
// the player's slot is cleared during the wait, so its receipt is no longer needed and the send
// returns.
TEST_F(MessageLayer, APeerThatFallsSilentIsLetGoInsteadOfWaitedFor) {
    HostGame(3);
    FakePeer* a = Join("Alice");
    FakePeer* b = Join("Bob");
    net_.Silence(b->id(), 3000);
    const DWORD before = plat::headless::Clock();
    MessageChat("still there?", 0, GAME_MULTIPLAYER, 0);
    EXPECT_LT(plat::headless::Clock() - before, 6000u) << "the wait ended with the player";
    EXPECT_EQ(int{gMultiPlayerTable[2].used}, 0) << "its slot is free again";
    // Alice kept answering, so letting Bob go must leave her entry alone.
    EXPECT_EQ(IdOf(1), a->id());
}

TEST_F(MessageLayer, TwoJoinsAtOnceEachGetTheirOwnSlotFromTheirOwnEntry) {
    HostGame(3);
    // Bob joins while the host is still answering Alice, inside the first answer's wait.
    FakePeer* bob = nullptr;
    // Runs inside the host's wait while it answers Alice, which is what makes the two joins
    // overlap. The peers are pumped so that they can acknowledge, and the null check lets Bob join
    // once although the hook is called many times.
    net_.SetIdleHook([&] {
        std::vector<FakePeer*> all;
        for (auto& p : peers_) all.push_back(p.get());
        for (FakePeer* p : all) p->Pump();
        if (bob == nullptr) bob = Join("Bob", /*receive=*/false);
    });
    FakePeer* alice = Join("Alice");
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(IdOf(1), alice->id());
    EXPECT_STREQ(gMultiPlayerTable[1].name, "Alice");
    EXPECT_EQ(IdOf(2), bob->id());
    EXPECT_STREQ(gMultiPlayerTable[2].name, "Bob");
    // Each was sent the whole table: both entries reached both players.
    for (FakePeer* p : {alice, bob}) {
        // Player id and slot are checked as a pair, so a table that gave Alice's id slot 2 and
        // Bob's slot 1 would fail even though both ids had arrived.
        bool sawAlice = false, sawBob = false;
        for (const GotMessage& m : p->Of(MSG_SET_PLAYER)) {
            SetPlayerPayload e;
            std::memcpy(&e, m.payload.data(), sizeof e);
            sawAlice |= e.playerID == alice->id() && e.slot == 1;
            sawBob |= e.playerID == bob->id() && e.slot == 2;
        }
        EXPECT_TRUE(sawAlice && sawBob) << p->id();
    }
}

TEST_F(MessageLayer, AGuestTakesTheHostsSetUpBeforeItKnowsTheHost) {
    FakePeer* host = JoinPeerHost(2);
    // The peer's table arrives first: from an id that holds no slot yet, with an old counter.
    SetPlayerPayload self{0, 2, host->id(), "PeerHost", 0, 1};
    host->Send(MSG_SET_PLAYER, &self, sizeof self, 3);
    // This entry carries the guest's own gPlayerID with slot 1, and that match is how the program
    // learns which player it is. It comes from the host under counter 4, right after the host's
    // own entry under 3.
    SetPlayerPayload guest{1, 2, static_cast<uint32_t>(gPlayerID), "Guest", 0, 0};
    host->Send(MSG_SET_PLAYER, &guest, sizeof guest, 4);
    Receive();
    EXPECT_EQ(IdOf(0), host->id());
    EXPECT_EQ(gWhichPlayerAmI, 1) << "the guest found its own slot";
    EXPECT_EQ(gMaxPlayers, 2);
}

TEST_F(MessageLayer, PlaysHeldDuringAnAttackSendComeAfterItInOrder) {
    HostGame(2);
    FakePeer* a = Join("Alice");
    HoldMessagePlays(/*hold=*/true);
    const ChatPayload one = Chat("one", 1);
    const ChatPayload two = Chat("two", 1);
    a->Send(MSG_CHAT, one);
    a->Send(MSG_CHAT, two);
    // Empties the peer's record before the program takes in the two chats, so the receipts counted
    // below belong to them and not to the join.
    a->Clear();
    Receive();
    a->Pump();
    EXPECT_EQ(gChatIx, 0) << "not played while held";
    EXPECT_EQ(a->Of(MSG_RECEIPT).size(), 2u) << "but acknowledged at once";
    HoldMessagePlays(/*hold=*/false);
    // Nothing new has been sent since the hold ended, so the two chats played now are the ones
    // kept back earlier.
    Receive();
    ASSERT_EQ(gChatIx, 2);
    EXPECT_STREQ(gChatLines[0].text, "one");
    EXPECT_STREQ(gChatLines[1].text, "two");
}

TEST_F(MessageLayer, AMessageTooLongForTheBufferIsDroppedAndTheQueueGoesOn) {
    HostGame(2);
    FakePeer* a = Join("Alice");
    std::vector<uint8_t> huge(600, 0x41);
    const ChatPayload chat = Chat("behind it", 1);
    {
        ExpectLogErrors expected({"buffer is too small", "dropped a message of 600 bytes"});
        // These raw bytes do not come from BuildMessage. What matters is that they stand in the
        // queue ahead of a good chat: if the oversized message were refused but not removed, the
        // chat behind it would never be reached.
        a->SendBytes(huge);
        a->Send(MSG_CHAT, chat);
        Receive();
    }
    EXPECT_EQ(gChatIx, 1);
}

TEST_F(MessageLayer, ANewPlayerInASlotStartsFromItsOwnCounter) {
    HostGame(3);
    FakePeer* a = Join("Alice");
    const ChatPayload chat = Chat("hi", 1);
    a->Send(MSG_CHAT, &chat, sizeof chat, 9000);
    Receive();
    EXPECT_EQ(gLastCounter[1], 9000);
    // The id differs from Alice's, so slot 1 now belongs to someone else. Her 9000 must not carry
    // over, or it would be held against the new player's low numbers.
    SetMultiPlayerEntry(1, a->id() + 77, "Carol", 0, 0, 1);
    EXPECT_EQ(gLastCounter[1], -1) << "a restarted program numbers its messages from 0 again";
}

}  // namespace

namespace {

TEST_F(MessageLayer, AFloodOfMessagesThatEachSendIsPlayedWithoutEndlessNesting) {
    // Every end-of-turn check from the player to move is answered with a
    // verdict, a send that takes in further messages while it waits: a flood
    // of them must not nest one play inside another without end.
    HostGame(2);
    FakePeer* a = Join("Alice");
    gNetworkGameStarted = 1;
    gPlayers[0].active = 1;
    gPlayers[1].active = 1;
    // The checks come from slot 1, so that slot must be the one to move for them to be answered
    // with verdicts.
    gActivePlayer = 1;
    gGameMode = GAME_MAIN;
    a->Clear();
    constexpr int kFlood = 4000;
    const ChecksumPayload check{4, {0, 0, 0, 0}};
    for (int i = 0; i < kFlood; ++i) a->Send(MSG_CHECKSUM, check);
    {
        ExpectLogErrors expected({"wait to be played"});
        // One pass need not play everything that was taken in, so later passes give the waiting
        // messages their turn.
        for (int pass = 0; pass < 50; ++pass) Receive();
    }
    a->Pump();
    std::set<int32_t> acknowledged;
    for (const GotMessage& m : a->Of(MSG_RECEIPT)) {
        ReceiptPayload r;
        std::memcpy(&r, m.payload.data(), sizeof r);
        // Copied to a plain local first, because the set takes its argument by reference and a
        // packed field cannot be bound to one.
        const int32_t counter = r.counter;
        acknowledged.insert(counter);
    }
    EXPECT_GT(acknowledged.size(), 0u);
    // The fake peer does not resend, so messages the program left unacknowledged stay that way and
    // the count ends below 4000.
    EXPECT_LT(acknowledged.size(), static_cast<size_t>(kFlood)) << "the rest wait for their resending";
    std::set<int32_t> verdicts;  // a verdict sent again is one verdict
    for (const GotMessage& m : a->Of(MSG_CHECKSUM_VALID)) {
        const int32_t counter = m.header.counter;
        verdicts.insert(counter);
    }
    // The two sets hold different numberings, Alice's counters in the receipts and the host's own
    // in the verdicts, so their sizes are compared and not their contents. A message acknowledged
    // but never played would leave fewer verdicts than receipts.
    EXPECT_EQ(verdicts.size(), acknowledged.size()) << "every message acknowledged is played";
}

}  // namespace
