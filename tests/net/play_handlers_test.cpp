// The play handlers against the game's own rules: an attack replayed from its
// message comes out as the sender's, the last player's end of turn starts the
// next game turn, declarations go in slot order, and a player who leaves or
// is lost is let go without the game waiting for it.
#include "engine/game_modes.h"
#include "foundation/dice.h"
#include "net/comm.h"
#include "net/messages.h"
#include "net/multiplayer_setup.h"
#include "net/multiplayer_start.h"
#include "net/play_handlers.h"
#include "net/senders.h"
#include "net/session.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "rules/attack.h"
#include "rules/combatants.h"
#include "rules/thaumer_powers.h"
#include "world/move_grid.h"
#include "world/objects.h"
#include "world/spotting.h"
#include "world/unit_actions.h"
#include "tests/net/net_fixture.h"
#include "tests/rules/combat_fixture.h"
#include "tests/support/log_check.h"
#include "world/equipment.h"
#include "world/hex_events.h"
#include "world/scenario_file.h"
#include "world/turns.h"
#include "world/units.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

uint32_t IdOf(int slot) { return gMultiPlayerTable[slot].playerID; }

// The combat rules' small battlefield, in a network game with one peer (slot 1).
class PlayTest : public CombatTest, public NetHarness {
    // A peer still joining sends receipts before it holds a slot: refused.
    const AllowLogErrors joining_{"sender holds no slot"};

protected:
    void SetUp() override {
        // Start zeroes gPlayers and gUnits, so it comes before the combat set-up, whose values it
        // would otherwise wipe.
        Start();
        CombatTest::SetUp();
        HostGame(3);
        peer_ = Join("Alice");
        gGameMode = GAME_MAIN;
        // The session has room for three but only two are present. Tests that want a third player
        // join Bob and set slot 2 active again.
        gPlayers[2].active = 0;
    }
    void TearDown() override {
        Stop();
        CombatTest::TearDown();
    }
    // Two units in contact, as new; the peer's (player 1) attacks at its turn.
    void Battlefield() {
        // Everything an attack could read or leave behind is cleared, so that two calls give the
        // same starting position and their results can be compared.
        ClearHexObjectLists();
        for (int16_t i = 0; i < kMaxObjects; ++i) FreeObject(i);
        std::memset(gUnits, 0, sizeof gUnits);
        std::memset(gCombatants, 0, sizeof gCombatants);
        std::memset(gSpotGrid, 0, sizeof gSpotGrid);
        std::memset(&gUndo, 0, sizeof gUndo);
        ClearUnitLocationMap();
        MakeEquip(1, CLASS_ASSAULT, 8, 0, 4, 10);
        AddUnit(1, 0, 1, 3, 3);
        AddUnit(0, 0, 1, 4, 3);
        // Each call puts player 1 on turn and returns to the main mode, so a test that needs
        // another active player must set it after this call.
        gActivePlayer = 1;
        gGameMode = GAME_MAIN;
    }

    FakePeer* peer_ = nullptr;
};

// The parts of a unit that an attack or a stats message changes, gathered so that two runs can be
// compared in one expression. The defaulted comparison covers all six fields; unit flags are not
// among them.
struct Numbers {
    int16_t x, y, experience;
    uint8_t wounds, casualties, strength;
    bool operator==(const Numbers&) const = default;
};
Numbers NumbersOf(const UnitRecord& u) { return {u.x, u.y, u.experience, u.wounds, u.casualties, u.curStrength}; }

// The attack is first played locally to capture its message and outcome, then the board is rebuilt
// and the captured payload is sent back in from the peer. Equal numbers on both runs show that the
// replay depends on the message and not on local dice.
TEST_F(PlayTest, AnAttackReplaysWithTheSendersSeedAndSendsNothingBack) {
    Battlefield();
    peer_->Clear();
    ASSERT_TRUE(performAttack(&gUnits[1][0], &gUnits[0][0], 1, 0, 0, 0, 0));
    const std::vector<GotMessage> attacks = peer_->Of(MSG_ATTACK_UNIT);
    ASSERT_EQ(attacks.size(), 1u);
    ASSERT_EQ(peer_->Of(MSG_UNIT_STATS).size(), 1u) << "the numbers follow the attack";
    const Numbers attacker = NumbersOf(gUnits[1][0]);
    const Numbers defender = NumbersOf(gUnits[0][0]);
    // Three further rolls fingerprint the generator's position after the attack. They are drawn
    // before the board is rebuilt, and braces guarantee left to right order.
    const std::vector<int> diceAfter = {NextDie(100), NextDie(100), NextDie(100)};
    ASSERT_NE(defender, NumbersOf(UnitRecord{})) << "the attack did something";

    // The same battlefield on the receiving machine.
    Battlefield();
    // Without this the generator would simply carry on from the first run; an unrelated seed shows
    // that the handler sets its own from the message.
    Seed(987654);  // whatever this machine's dice were
    peer_->Clear();
    peer_->Send(MSG_ATTACK_UNIT, attacks[0].payload.data(), static_cast<int16_t>(attacks[0].payload.size()));
    Receive();
    EXPECT_EQ(NumbersOf(gUnits[1][0]), attacker);
    EXPECT_EQ(NumbersOf(gUnits[0][0]), defender);
    // The same three rolls must come out again, which needs both the same seed and the same number
    // of dice used by the replay.
    EXPECT_EQ((std::vector<int>{NextDie(100), NextDie(100), NextDie(100)}), diceAfter)
        << "no seed of its own was drawn";
    peer_->Pump();
    for (const GotMessage& m : peer_->got()) EXPECT_EQ(m.header.type, MSG_RECEIPT) << "nothing sent but the receipt";

    // The UNIT STATS that follows overwrites both units' numbers.
    UnitStatsPayload stats{};
    // Positions match the board, but the strengths 7 and 2 are set by hand, so they can be seen to
    // come from this message.
    stats.playerA = 1;
    stats.playerB = 0;
    stats.xA = 3;
    stats.yA = 3;
    stats.xB = 4;
    stats.yB = 3;
    stats.strengthA = 7;
    stats.strengthB = 2;
    stats.woundsB = 1;
    peer_->Send(MSG_UNIT_STATS, stats);
    Receive();
    EXPECT_EQ(gUnits[1][0].curStrength, 7);
    EXPECT_EQ(gUnits[0][0].curStrength, 2);
    EXPECT_EQ(gUnits[0][0].wounds, 1);
}

TEST_F(PlayTest, TheLastPlayersEndOfTurnStartsTheNextGameTurnWithoutSendingIt) {
    Battlefield();
    // Player 0 has already moved and slot 2 is inactive, so player 1 is the last to finish. The
    // turn therefore goes from 3 to 4 and play returns to player 0.
    gPlayers[0].hadTurn = 1;
    gGameTurn = 3;
    peer_->Clear();
    peer_->Send(MSG_END_OF_TURN, nullptr, 0);
    Receive();
    EXPECT_EQ(gGameTurn, 4);
    EXPECT_EQ(gActivePlayer, 0);
    // Pumping first collects anything the program sent while handling the message; an empty list
    // before that would prove nothing.
    peer_->Pump();
    EXPECT_TRUE(peer_->Of(MSG_END_OF_TURN).empty());
}

// The first run records the attack undisturbed. The second repeats it from the same seed while a
// peer's attack arrives in the middle, and must give the same numbers before the held attack is
// played.
TEST_F(PlayTest, AnAttackArrivingWhileOneIsSentLeavesItsCombatSlotsAlone) {
    Battlefield();
    // Both runs need this seed, since the comparison only means something if the dice fall alike.
    Seed(1234);
    ASSERT_TRUE(performAttack(&gUnits[1][0], &gUnits[0][0], 1, 0, 0, 0, 0));
    const Numbers alone[2] = {NumbersOf(gUnits[1][0]), NumbersOf(gUnits[0][0])};

    Battlefield();
    Seed(1234);
    // The peer's own attack comes in while the program is sending its attack.
    bool sent = false;
    // This replaces the harness's hook, so it has to pump the peer itself or the program's
    // messages would get no receipts. The attack message showing up at the peer marks the moment
    // when the program is in the middle of sending.
    net_.SetIdleHook([&] {
        peer_->Pump();
        if (!sent && !peer_->Of(MSG_ATTACK_UNIT).empty()) {
            // The flag is set before the send so that later idle calls do not inject a second
            // attack.
            sent = true;
            peer_->Send(MSG_ATTACK_UNIT, AttackPayload{1, 0, 0, 0, 1, 0, 4242, 0});
        }
    });
    ASSERT_TRUE(performAttack(&gUnits[1][0], &gUnits[0][0], 1, 0, 0, 0, 0));
    // Guards against a silent pass: if the hook never fired, the numbers would match without any
    // interruption.
    ASSERT_TRUE(sent);
    EXPECT_EQ(NumbersOf(gUnits[1][0]), alone[0]) << "the attack came out as without the interruption";
    EXPECT_EQ(NumbersOf(gUnits[0][0]), alone[1]);
    const uint8_t strengthBefore = gUnits[0][0].curStrength;
    Receive();  // the held attack is played now
    // Strength may stay the same if the attack only wounds, so this bound is loose and the
    // inequality below shows that something changed.
    EXPECT_LE(gUnits[0][0].curStrength, strengthBefore);
    EXPECT_NE(NumbersOf(gUnits[0][0]), alone[1]) << "and then it was played";
}

TEST_F(PlayTest, APowerCastFromAPeerIsCastByItsActiveThaumerAndEndsItsAction) {
    Battlefield();
    MakeEquip(2, CLASS_THAUMER, 2, 0, 2, 5);
    UnitRecord* caster = AddUnit(1, 1, 2, 6, 6);
    caster->level = 1;
    // The message carries a power and a hex but no caster, so the handler takes the active unit,
    // here unit 1 of the active player 1.
    gActiveUnit = 1;
    peer_->Send(MSG_CAST_THAUMER, CastThaumerPayload{POWER_FORTUNE, 6, 6});
    Receive();
    EXPECT_TRUE(caster->flags & UF_REST_OR_CAST);
    EXPECT_FALSE(caster->flags & UF_MAY_ATTACK);
    EXPECT_EQ(int{caster->experience}, 45) << "the first power of its race, at level 1";
    EXPECT_EQ(gCastPower, 0);
}

TEST_F(PlayTest, AChatLineOfTheBattleJoinsTheRing) {
    Battlefield();
    ChatPayload chat{};
    std::strcpy(chat.text, "well fought");
    chat.mode = GAME_MAIN;
    chat.sender = 1;
    peer_->Send(MSG_CHAT, chat);
    Receive();
    // gChatIx is the next free place, so the newest line sits one below it.
    ASSERT_GE(gChatIx, 1);
    EXPECT_STREQ(gChatLines[gChatIx - 1].text, "well fought");
    EXPECT_EQ(gChatLines[gChatIx - 1].value, 1);
}

// Losing the player whose turn it is must free its units and slot and pass the turn to slot 2, as
// player 0 has already moved.
TEST_F(PlayTest, APlayerLostInItsOwnTurnHandsTheTurnOn) {
    // Three players: the peer (slot 1) is lost during its turn.
    FakePeer* bob = Join("Bob");
    gPlayers[2].active = 1;
    gPlayers[2].side = 2;  // its own side: no alliance decides the game
    gMaxPlayers = 3;
    // This clears all units and makes player 1 active again, so Bob's unit is added only
    // afterwards.
    Battlefield();
    AddUnit(2, 0, 1, 8, 8);
    gPlayers[0].hadTurn = 1;
    gNetworkGameStarted = 1;
    plat::headless::Click(400, 300);  // the player dismisses the notice of the loss
    net_.Silence(peer_->id(), 3000);
    // An empty list means that no logged error is expected while the loss is handled.
    ExpectLogErrors none({});
    // The loss is noticed only through repeated receives, so the test loops until the turn moves
    // on and gives up after 10000 ms rather than hanging.
    const DWORD start = plat::timeGetTime();
    while (gActivePlayer == 1 && plat::timeGetTime() - start < 10000) ReceiveMessagesAndWait();
    EXPECT_EQ(gActivePlayer, 2) << "the next player moves";
    EXPECT_EQ(gUnits[1][0].status, UNIT_FREE) << "the lost player's units are gone";
    EXPECT_EQ(gPlayers[1].active, 0);
    EXPECT_EQ(int{gMultiPlayerTable[1].used}, 0);
    // A send to all no longer waits for it.
    bob->Clear();
    // If the lost peer were still counted, this send would wait for a receipt that can no longer
    // come.
    MessageChat("on we go", 0, GAME_MULTIPLAYER, 0);
    EXPECT_EQ(bob->Of(MSG_CHAT).size(), 1u);
}

// During the start gActivePlayer is stale: Battlefield leaves it at 1, the very player who quits.
// The quit must remove the player and its units without treating that value as a turn to be ended.
TEST_F(PlayTest, APlayerLostDuringTheStartHandsOnNoTurn) {
    // Three players declaring their armies; gActivePlayer still names the
    // peer from an earlier battle.
    Join("Bob");
    gPlayers[2].active = 1;
    gPlayers[2].side = 2;
    gMaxPlayers = 3;
    Battlefield();
    AddUnit(2, 0, 1, 8, 8);
    gNetworkGameStarted = 1;
    // This flag is what separates the case from a quit in mid-game, as gNetworkGameStarted is set
    // in both.
    gStartingNetworkGame = 1;
    plat::headless::Click(400, 300);  // the player dismisses the notice of the quit
    peer_->Send(MSG_PLAYER_QUIT, PlayerQuitPayload{1, GAME_MAIN});
    Receive();
    EXPECT_EQ(gPlayers[1].active, 0) << "the player is out of the game";
    EXPECT_EQ(gUnits[1][0].status, UNIT_FREE);
    // A player who is gone counts as having declared, or the slot-ordered declarations would stall
    // at slot 1.
    EXPECT_EQ(int{gDeclared[1]}, 1) << "nobody waits for its declarations";
    EXPECT_EQ(gActivePlayer, 1) << "no turn was ended: none has begun";
    EXPECT_EQ(gPlayers[1].hadTurn, 0);
    EXPECT_EQ(gPlayers[2].hadTurn, 0);
}

TEST_F(PlayTest, APlayerWhoLeavesIsNoLongerWaitedForAtTheEndOfTurn) {
    Join("Bob");
    gPlayers[2].active = 1;
    gPlayers[2].side = 2;
    gMaxPlayers = 3;
    Battlefield();
    // Battlefield made player 1 active; the program must be the one whose turn just ended.
    gActivePlayer = 0;
    gNetworkGameStarted = 1;
    // The program ended its turn and waits for both peers' verdicts; Bob's came.
    InitChecksumFlags();
    // Only slot 1's verdict is still missing, so gChecksumValid stays 0 until the quit settles it.
    gChecksumReceived[2] = 1;
    gChecksumOk[2] = 1;
    ASSERT_EQ(gChecksumValid, 0);
    plat::headless::Click(400, 300);
    peer_->Send(MSG_PLAYER_QUIT, PlayerQuitPayload{1, GAME_MAIN});
    Receive();
    EXPECT_EQ(gChecksumValid, 1) << "the wait ends at once";
    EXPECT_EQ(gChecksumOk[1], 1) << "and no resynchronisation is asked of a player who left";
}

// One pass sends the right sums and expects verdict 1; the other changes player 1's sum and
// expects 0.
TEST_F(PlayTest, TheEndOfTurnChecksumsAreComparedWithThisMachinesUnits) {
    Battlefield();
    for (const bool same : {true, false}) {
        ChecksumPayload sums{4, {}};
        for (int32_t p = 0; p < 4; ++p) sums.sums[p] = static_cast<int32_t>(PlayerUnitsCrc(p));
        // Flipping a single bit guarantees a different value whatever the sum was.
        if (!same) sums.sums[1] ^= 0x100;
        peer_->Clear();
        peer_->Send(MSG_CHECKSUM, sums);
        Receive();
        peer_->Pump();
        const std::vector<GotMessage> verdicts = peer_->Of(MSG_CHECKSUM_VALID);
        // The latest verdict is read, since earlier copies may have been resent.
        ASSERT_FALSE(verdicts.empty());
        ChecksumValidPayload verdict;
        std::memcpy(&verdict, verdicts.back().payload.data(), sizeof verdict);
        EXPECT_EQ(verdict.slot, 0);
        EXPECT_EQ(verdict.verdict, same ? 1 : 0);
    }
}

// Each machine plays the move and so triggers the event itself. A placing message on top of that
// would make the unit twice.
TEST_F(PlayTest, AUnitAHexEventMakesIsPlacedByEachMachineWithoutAMessage) {
    Battlefield();
    ClearHexEvents();
    gScenario.cells[3][3].setEvent(4);
    HexEventRecord& depot = gHexEvents[4];
    depot.x = 3;
    depot.y = 3;
    depot.equipIx = 1;
    depot.unitOwner = 255;  // the finder's
    peer_->Clear();
    TriggerHexEvent(&gUnits[1][0], 4);  // as the peer's move onto the hex is played here
    int placed = 0;
    // The finder that was already there counts too, so one new unit makes two.
    for (const UnitRecord& u : gUnits[1]) placed += u.status == UNIT_ON_MAP ? 1 : 0;
    EXPECT_EQ(placed, 2) << "the finder's new unit stands beside the hex";
    peer_->Pump();
    EXPECT_TRUE(peer_->Of(MSG_PLACE_UNIT).empty()) << "the finder's machine places it too";
}

// The counterpart of losing the active player: the turn must stay with player 1, and with two
// sides left the game must not be declared won.
TEST_F(PlayTest, APlayerLostOutOfItsTurnLeavesTheOthersPlaying) {
    // Three players on three sides: the one lost (slot 2) is not the one to move.
    FakePeer* bob = Join("Bob");
    gPlayers[2].active = 1;
    gPlayers[2].side = 2;
    gMaxPlayers = 3;
    Battlefield();
    AddUnit(2, 0, 1, 8, 8);
    gNetworkGameStarted = 1;
    plat::headless::Click(400, 300);  // the player dismisses the notice of the loss
    net_.Silence(bob->id(), 3000);
    const DWORD start = plat::timeGetTime();
    while (gPlayers[2].active && plat::timeGetTime() - start < 10000) ReceiveMessagesAndWait();
    EXPECT_EQ(gPlayers[2].active, 0);
    EXPECT_EQ(gUnits[2][0].status, UNIT_FREE) << "the lost player's units are gone";
    EXPECT_NE(gGameMode, GAME_WINNER) << "the others play on";
    EXPECT_EQ(gActivePlayer, 1);
}

using SetUpMessages = NetTest;

// Declarations run in slot order, so the program in slot 2 has to hold its own back until slots 0
// and 1 have ended theirs. The peers' messages are sent from the idle hook, because DeclareUnits
// does not return while it waits.
TEST_F(SetUpMessages, DeclarationsGoInSlotOrderAndAnEmptySlotHoldsNobodyUp) {
    HostGame(3);
    FakePeer* a = Join("Alice");
    FakePeer* b = Join("Bob");
    // The program plays slot 2: it must wait for slots 0 and 1.
    SwapMultiPlayer(0, 2, 1);
    // The program hosted in slot 0 and Bob joined in slot 2. The swap exchanges them, so Bob
    // declares first, Alice second and the program last.
    ASSERT_EQ(gWhichPlayerAmI, 2);
    ASSERT_EQ(IdOf(0), b->id());
    gNumEquipment = 4;
    gEquipment[2].unitFlags = EQUIP_IN_USE;
    for (int p = 0; p < 3; ++p) gPlayers[p].active = 1;
    CheckDeclarations();
    UnitRecord kept[kUnitsPerPlayer] = {};
    // Zero is a valid unit index, so the unused entries are marked with -1; only entry 5 holds a
    // unit.
    for (UnitRecord& u : kept) u.unitIx = -1;
    kept[5] = UnitRecord{};
    kept[5].unitIx = 5;
    kept[5].equipIx = 2;
    kept[5].status = UNIT_ARMY;
    kept[5].maxStrength = kept[5].curStrength = 10;

    bool othersDoneWhenProgramDeclared = false;
    bool peersSent = false;
    net_.SetIdleHook([&] {
        a->Pump();
        b->Pump();
        if (!peersSent) {
            peersSent = true;
            UnitDeclarationPayload d{};
            d.unit = kept[5];
            // The record still says index 5 while the message says 3. The unit is expected at
            // gUnits[0][3], so the message's index decides.
            d.unitIx = 3;
            d.player = 0;
            b->Send(MSG_UNIT_DECLARATION, d);
            b->Send(MSG_END_DECLARATION, EndDeclarationPayload{0, 1});
            // Alice declares no units; her end message with count 0 is enough to finish her slot.
            a->Send(MSG_END_DECLARATION, EndDeclarationPayload{1, 0});
        }
        if (!a->Of(MSG_UNIT_DECLARATION).empty() && !othersDoneWhenProgramDeclared) {
            // Sampled when the program's first declaration reaches Alice. Checking after
            // DeclareUnits returns would not show the order, as all would be done by then.
            othersDoneWhenProgramDeclared = gDeclared[0] && gDeclared[1];
        }
    });
    DeclareUnits(kept);
    EXPECT_TRUE(othersDoneWhenProgramDeclared);
    EXPECT_EQ(gDeclaringUnits, 0);
    EXPECT_EQ(gUnits[0][3].status, UNIT_ARMY) << "the peer's unit, declared to every machine";
    EXPECT_EQ(gUnits[2][5].status, UNIT_ARMY) << "the program's own unit in its own slot";
    const std::vector<GotMessage> ends = a->Of(MSG_END_DECLARATION);
    ASSERT_EQ(ends.size(), 1u);
    EndDeclarationPayload end;
    std::memcpy(&end, ends[0].payload.data(), sizeof end);
    EXPECT_EQ(int{end.player}, 2);
    // One unit was kept, so the count that closes the declaration is 1.
    EXPECT_EQ(int{end.count}, 1);
}

TEST_F(SetUpMessages, AQuitInTheSetUpFreesTheSlotAndADeclinedSaveStillAnswers) {
    HostGame(3);
    FakePeer* a = Join("Alice");
    Join("Bob");
    // The set-up mode goes with the quit, where the battle tests send the main mode; here only the
    // slot has to be freed.
    a->Send(MSG_PLAYER_QUIT, PlayerQuitPayload{1, GAME_MULTIPLAYER});
    Receive();
    EXPECT_EQ(int{gMultiPlayerTable[1].used}, 0);
    EXPECT_EQ(int{gMultiPlayerTable[2].used}, 1);

    // Without a window nobody can say yes: the save is declined, and answered.
    FakePeer* b = peers_.back().get();
    b->Clear();
    SaveGamePayload save{};
    std::strcpy(save.name, "ours.msv");
    b->Send(MSG_SAVE_GAME, save);
    Receive();
    b->Pump();
    ASSERT_EQ(b->Of(MSG_SAVE_GAME_DONE).size(), 1u);
}

// A failed load must undo the start completely: the guest tells the host, leaves the session and
// returns to the set-up screen with both start flags cleared.
TEST_F(SetUpMessages, AGuestThatCannotLoadTheHostsGameLeavesItAndIsNotWaitedFor) {
    FakePeer* host = JoinPeerHost(2);
    SetPlayerPayload self{0, 2, host->id(), "PeerHost", 0, 1};
    // The peer host assigns the slots itself, putting itself in slot 0 and the program in slot 1,
    // which the program learns from these two messages.
    host->Send(MSG_SET_PLAYER, self);
    SetPlayerPayload guest{1, 2, static_cast<uint32_t>(gPlayerID), "Guest", 0, 0};
    host->Send(MSG_SET_PLAYER, guest);
    Receive();
    ASSERT_EQ(gWhichPlayerAmI, 1);
    // The host starts a scenario this machine does not have.
    StartPayload head{};
    head.players[0].active = 1;
    head.players[1].active = 1;
    head.players[1].side = 1;
    std::vector<uint8_t> start(sizeof head);
    std::memcpy(start.data(), &head, sizeof head);
    const std::string name = "nowhere.scn";
    // The file name follows the fixed part as bare characters without a terminator, so the
    // message's size marks its end.
    start.insert(start.end(), name.begin(), name.end());
    host->Clear();
    host->Send(MSG_START, start.data(), static_cast<int16_t>(start.size()));
    {
        // The expected errors are scoped to this block, so the receive has to happen inside it.
        ExpectLogErrors expected({"could not load nowhere.scn", "could not load the game the host started"});
        Receive();
    }
    host->Pump();
    const std::vector<GotMessage> quits = host->Of(MSG_PLAYER_QUIT);
    ASSERT_EQ(quits.size(), 1u) << "the host is told, and stops waiting for the guest";
    PlayerQuitPayload quit;
    std::memcpy(&quit, quits[0].payload.data(), sizeof quit);
    EXPECT_EQ(int{quit.slot}, 1);
    EXPECT_EQ(int32_t{quit.mode}, GAME_MAIN);
    EXPECT_EQ(CommIsOpen(), 0) << "the guest left the session";
    EXPECT_EQ(gGameMode, GAME_MULTIPLAYER) << "and is back on the set-up screen";
    EXPECT_EQ(gNetworkGameStarted, 0);
    EXPECT_EQ(gStartingNetworkGame, 0);
}

TEST_F(SetUpMessages, ChatOfAnotherScreenIsNotShown) {
    HostGame(2);
    FakePeer* a = Join("Alice");
    ChatPayload chat{};
    std::strcpy(chat.text, "from the editor");
    chat.mode = GAME_SCENARIO_EDIT;
    chat.sender = 1;
    a->Send(MSG_CHAT, chat);
    Receive();
    EXPECT_EQ(gChatIx, 0);
    // The handler is also called directly and returns 0 for a line it does not show.
    EXPECT_EQ(PlayChat(sizeof chat, reinterpret_cast<const uint8_t*>(&chat), 1), 0);
}

// The unit has 8 of 10 and receives 250. The sum, 258, must be held at 10, and since strength is a
// byte it would wrap to 2 if it were stored before the limit is applied. The handler is called
// directly, so no session is needed.
TEST(PlayReplacement, NeverTakesAUnitPastItsFullStrength) {
    std::memset(gUnits, 0, sizeof gUnits);
    UnitRecord& u = gUnits[1][4];
    u.status = UNIT_ON_MAP;
    u.player = 1;
    u.maxStrength = 10;
    u.curStrength = 8;
    const ReplacementsPayload m{1, 250, 345, 4, 0};
    ASSERT_EQ(PlayReplacement(sizeof m, reinterpret_cast<const uint8_t*>(&m), 0), 1);
    EXPECT_EQ(u.curStrength, 10);
    EXPECT_EQ(u.level, 3);
    EXPECT_EQ(int{u.experience}, 345);
    std::memset(gUnits, 0, sizeof gUnits);
}

// Units 0 to 2 cost 100, 250 and 100, together 450, and unit 3 in reserve is left out. A limit of
// 449 drops unit 0 and leaves 350; a limit of 200 also drops unit 1 and leaves 100. Units that
// stay go from army to on-map status.
TEST(AdjustForGlory, DropsTheFirstUnitsInSlotOrderUntilTheArmyFits) {
    std::memset(gEquipment, 0, sizeof gEquipment);
    gEquipment[1].gloryCost = 100;
    gEquipment[2].gloryCost = 250;
    struct Case {
        const char* name;
        int32_t glory;
        std::vector<uint8_t> statusAfter;  // of units 0..3 (3 is in reserve and never counted)
    } cases[] = {
        {"AtTheLimitKeepsAll", 450, {UNIT_ON_MAP, UNIT_ON_MAP, UNIT_ON_MAP, UNIT_RESERVE}},
        {"OneOverDropsTheFirst", 449, {UNIT_FREE, UNIT_ON_MAP, UNIT_ON_MAP, UNIT_RESERVE}},
        {"FarOverDropsMore", 200, {UNIT_FREE, UNIT_FREE, UNIT_ON_MAP, UNIT_RESERVE}},
    };
    for (const Case& c : cases) {
        UnitRecord units[kUnitsPerPlayer] = {};
        const uint16_t equip[4] = {1, 2, 1, 2};
        const uint8_t status[4] = {UNIT_ARMY, UNIT_ARMY, UNIT_ARMY, UNIT_RESERVE};
        for (int i = 0; i < 4; ++i) {
            units[i].equipIx = equip[i];
            units[i].status = status[i];
        }
        AdjustForGlory(units, c.glory);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(units[i].status, c.statusAfter[i]) << c.name << " unit " << i;
    }
    std::memset(gEquipment, 0, sizeof gEquipment);
}

// With no allies each of the four players gets a side of its own. When 0 and 2 are allied, player
// 2 shares side 0 and player 3 takes the next unused side, 2, not 3.
TEST(AssignSides, AlliesShareASideAndOthersTakeTheNext) {
    const auto sidesFor = [](int alliedA, int alliedB) {
        MultiOptions options{};
        for (int a = 0; a < 4; ++a) {
            for (int b = 0; b < 4; ++b) options.hostile[a][b] = a == b ? 0 : 1;
        }
        // The alliance is cleared in both directions; -1 means that everyone stays hostile.
        if (alliedA >= 0) options.hostile[alliedA][alliedB] = options.hostile[alliedB][alliedA] = 0;
        gMultiOptions = options;
        AssignSides();
        return std::vector<int>{gPlayers[0].side, gPlayers[1].side, gPlayers[2].side, gPlayers[3].side};
    };
    EXPECT_EQ(sidesFor(-1, -1), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(sidesFor(0, 2), (std::vector<int>{0, 1, 0, 2}));
    gMultiOptions = MultiOptions{};
    std::memset(gPlayers, 0, sizeof gPlayers);
}

TEST(ChatRing, TheTwentySixthLinePushesOutTheOldestAndTheLastEightShow) {
    gGameMode = GAME_MULTIPLAYER;
    std::memset(gChatLines, 0, sizeof gChatLines);
    gChatIx = 0;
    for (int i = 0; i < 26; ++i) AddChatLine(("line " + std::to_string(i)).c_str(), static_cast<uint8_t>(i % 4));
    EXPECT_EQ(gChatIx, 25);
    EXPECT_STREQ(gChatLines[0].text, "line 1");
    EXPECT_STREQ(gChatLines[24].text, "line 25");
    EXPECT_EQ(gChatOffset, 17);
    gGameMode = GAME_NONE;
    AddChatLine("elsewhere", 0);
    EXPECT_EQ(gChatIx, 25) << "only the set-up screen's ring takes lines";
    gChatIx = 0;
    gChatOffset = 0;
}

// A swap must move the table entries, units and message counters together, or a player's next
// message would be checked against someone else's counter.
TEST(SwapMultiPlayer, ExchangesUnitsEntriesAndCountersButNeverWithAnEmptySlot) {
    std::memset(gMultiPlayerTable, 0, sizeof gMultiPlayerTable);
    std::memset(gUnits, 0, sizeof gUnits);
    gMultiPlayerTable[0] = MultiPlayerEntry{1, 1, 11, "Host", 0};
    gMultiPlayerTable[1] = MultiPlayerEntry{1, 0, 22, "Guest", 2};
    gUnits[0][0].equipIx = 5;
    gUnits[1][0].equipIx = 9;
    gLastCounter[0] = 3;
    gLastCounter[1] = 8;
    // The local player is the guest in slot 1, so after the swap it must be found in slot 0.
    gPlayerID = 22;
    {
        ExpectLogErrors refused({"SwapMultiPlayer refused"});
        // Slot 2 is empty and the second call names the same slot twice; both are refused and
        // logged.
        SwapMultiPlayer(1, 2, 1);
        SwapMultiPlayer(1, 1, 1);
    }
    EXPECT_EQ(IdOf(1), 22u) << "nothing changed";
    SwapMultiPlayer(0, 1, 1);
    EXPECT_EQ(IdOf(0), 22u);
    EXPECT_EQ(int{gUnits[0][0].equipIx}, 9);
    EXPECT_EQ(gLastCounter[0], 8);
    EXPECT_EQ(gWhichPlayerAmI, 0) << "the local player found again";
    // These tests use no fixture, so the globals they filled are cleared by hand for whatever runs
    // next.
    std::memset(gMultiPlayerTable, 0, sizeof gMultiPlayerTable);
    std::memset(gUnits, 0, sizeof gUnits);
    ResetMessageLayer();
    gPlayerID = 0;
}

}  // namespace
