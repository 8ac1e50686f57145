// The check of every message type: a well-formed message passes, and one of
// the wrong size, with a field outside its table, or from the wrong sender is
// refused with its reason.
#include "net/messages.h"
#include "net/multiplayer_start.h"
#include "net/validate.h"
#include "world/equipment.h"
#include "world/map_file.h"
#include "world/turns.h"
#include "world/units.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Copies the object representation of a payload, so the result is exactly sizeof payload bytes,
// any padding included. The table leans on this for the right size in its well-formed rows and in
// those that spoil one field. memcpy needs a trivially copyable type: a payload that held a
// pointer or a string object would yield bytes with no meaning to the check.
template <class T>
std::vector<uint8_t> Bytes(const T& payload) {
    std::vector<uint8_t> b(sizeof payload);
    std::memcpy(b.data(), &payload, sizeof payload);
    return b;
}

// A start message is a fixed head followed by the file name, without a terminating null, so the
// name's length follows from the message size alone. Start("Ford.scn") is sizeof(StartPayload) + 8
// bytes, and Start("") is the bare head. isSave decides which extension is expected: "Mine.msv"
// passes with 1, while "Ford.msv" with 0 is refused.
std::vector<uint8_t> Start(const char* name, uint8_t isSave = 0) {
    StartPayload head{};
    head.isSave = isSave;
    head.players[0].active = 1;
    std::vector<uint8_t> b = Bytes(head);
    b.insert(b.end(), name, name + std::strlen(name));
    return b;
}

// A declaration that breaks no rule by itself: equipment 2 is one of the types SetUp marks in use,
// and the strength is 10 of 10. Callers choose the player and index, or change one field of the
// result, so that a refusal has one cause. The rows use index 5, a slot that SetUp leaves empty,
// so declaring doesn't require an existing unit.
UnitDeclarationPayload Declared(uint8_t player, int16_t unitIx) {
    UnitDeclarationPayload m{};
    m.unit.equipIx = 2;
    m.unit.status = UNIT_ARMY;
    m.unit.maxStrength = 10;
    m.unit.curStrength = 10;
    m.unitIx = unitIx;
    m.player = player;
    return m;
}

// A fight between the two units SetUp puts on the map. The hexes are the other way round from the
// fixture, where player 1 stands on 4,4 and player 0 on 3,3, and the Stats row still expects
// acceptance. The coordinates must therefore lie on the map but needn't match where the units
// stand now.
UnitStatsPayload Stats() {
    UnitStatsPayload m{};
    m.playerA = 1;
    m.unitA = 0;
    m.playerB = 0;
    m.unitB = 0;
    m.xA = 3;
    m.yA = 3;
    m.xB = 4;
    m.yB = 4;
    m.strengthA = 10;
    m.strengthB = 10;
    return m;
}

// Two players and zero everywhere else, so every hostile flag is a valid 0. The table copies this
// and spoils one field at a time.
MultiOptions Options() {
    MultiOptions m{};
    m.numPlayers = 2;
    return m;
}

// A sender is its slot followed by whether it is the host. Slot 1 has the turn just because SetUp
// sets gActivePlayer to 1, so the two must change together.
constexpr MessageSender kActive{1, false};  // the player whose turn it is
constexpr MessageSender kOther{0, false};   // another player
// Same slot as kOther, with only the host flag different. A pair such as StartScenario and
// StartFromGuest, with equal payloads, thus tests the host's right and nothing else.
constexpr MessageSender kHost{0, true};
constexpr MessageSender kNobody{-1, false};  // holds no slot

// One row of the table: a message, who sends it and the expected answer. The name serves only to
// identify the row in a failure. An empty payload is a valid row, as for EndTurn, and reaches the
// check with size 0.
struct Case {
    const char* name;
    int32_t type;
    std::vector<uint8_t> payload;
    MessageSender sender;
    const char* refusal;  // null: accepted; else part of the reason
};

// The check judges messages against global game state, so this fixture builds a small known world
// before each test. Many rows depend on its exact numbers, and a change here can turn a refusal
// into an acceptance or give it another reason.
class CheckGameMessageTest : public ::testing::Test {
protected:
    // Zeroing both tables first leaves every slot not filled below free, which rows such as
    // AttackFreeSlot and DestroyFree need when they name unit 9.
    void SetUp() override {
        std::memset(gUnits, 0, sizeof gUnits);
        std::memset(gEquipment, 0, sizeof gEquipment);
        // Four entries with only 1 and 2 in use give three different refusals for a purchase: 0 is
        // no valid choice, 3 is inside the table but not in use, and 4 is past its end.
        gNumEquipment = 4;
        for (int i = 1; i < 3; ++i) gEquipment[i].unitFlags = EQUIP_IN_USE;
        // The width is an exclusive limit: MoveOffMap goes to x = 20 and must be refused, so
        // columns run from 0 to 19.
        gGameMap.max.x = 20;
        gGameMap.max.y = 16;
        for (int p = 0; p < 2; ++p) {
            UnitRecord& u = gUnits[p][0];
            u.status = UNIT_ON_MAP;
            // Player 0's unit stands on 3,3 and player 1's on 4,4.
            u.x = static_cast<int16_t>(3 + p);
            u.y = static_cast<int16_t>(3 + p);
            u.equipIx = 2;
            u.maxStrength = 10;
            u.curStrength = 10;
        }
        // A unit that exists but isn't on the map. MoveNotOnMap names it, to show that an occupied
        // slot isn't enough for a move.
        gUnits[1][1].status = UNIT_ARMY;
        gActivePlayer = 1;
        // The messages are judged as on a guest's machine. SetPlayerBootstrap depends on this: a
        // sender without a slot may set a player entry here, but not once gIsHost is 1.
        gIsHost = 0;
        // Declarations are accepted only while this is set. With 0, the Declare row would be
        // refused whatever its contents.
        gDeclaringUnits = 1;
    }
    // Clears the units and returns the turn and declaration state to idle, so that tests outside
    // this fixture don't meet them. The remaining globals are set afresh by SetUp before the next
    // test here.
    void TearDown() override {
        std::memset(gUnits, 0, sizeof gUnits);
        gDeclaringUnits = 0;
        gActivePlayer = -1;
    }
};

// Builds payloads with one spoiled field, lists them beside the good ones, then runs every row
// through CheckGameMessage. To add a message type, give it at least one row, or the last loop
// fails. A new refusal row should be valid in all other respects, since an earlier check could
// otherwise answer with a different reason.
TEST_F(CheckGameMessageTest, EveryTypeTakesWhatIsWellFormedAndRefusesTheRest) {
    UndoRecord undo{};
    undo.x = 5;
    undo.y = 5;
    undo.equipIx = 2;
    // Equipment 1 is in use, so it passes as a type. The refusal comes from the mismatch with the
    // unit on the map, which has equipment 2.
    UndoRecord otherEquip = undo;
    otherEquip.equipIx = 1;
    UnitDeclarationPayload badRecord = Declared(1, 5);
    // One more than the record's own maximum of 10.
    badRecord.unit.curStrength = 11;
    UnitDeclarationPayload badSpecial = Declared(1, 5);
    badSpecial.unit.special_IX[3] = 200;
    UnitStatsPayload offMap = Stats();
    // Past the map's width of 20, while the other three coordinates stay valid.
    offMap.xA = 30;
    UnitStatsPayload tooStrong = Stats();
    // The limit here comes from the fixture's unit, which has 10, as the message carries no
    // maximum of its own.
    tooStrong.strengthB = 11;
    MultiOptions fivePlayers = Options();
    fivePlayers.numPlayers = 5;
    MultiOptions notAFlag = Options();
    notAFlag.hostile[1][2] = 7;
    // The three entries separate who may set what. A player may set its own slot (1 for kActive),
    // but neither slot 2 nor its own slot with the host flag raised; both give the same reason.
    // The host may set slot 2.
    SetPlayerPayload selfEntry{1, 2, 77, "me", 2, 0};
    SetPlayerPayload otherEntry{2, 2, 77, "me", 0, 0};
    SetPlayerPayload hostFlag{1, 2, 77, "me", 0, 1};
    ChatPayload chat{};
    chat.sender = 1;
    chat.mode = 14;
    // Slot 2 is a possible slot but not the sender's, whereas 9 below is no slot at all. The
    // second is sent by kNobody and must still be refused for the slot number in the message, not
    // for the sender's lack of one.
    ChatPayload chatForOther = chat;
    chatForOther.sender = 2;
    ChatPayload chatSlot9 = chat;
    chatSlot9.sender = 9;
    SetScenarioPayload scenario{};
    std::strcpy(scenario.name, "Ford.scn");
    SetScenarioPayload traversal{};
    std::strcpy(traversal.name, "..\\kst.int");
    SaveGamePayload save{};
    std::strcpy(save.name, "ours.msv");
    // The extension is right, so only the folder separator can cause the refusal. Its row is sent
    // by kOther, like the accepted SaveGame row, because saving needs neither the turn nor the
    // host.
    SaveGamePayload saveDir{};
    std::strcpy(saveDir.name, "armies/x.msv");

    // Neighbouring rows often differ in one respect. MoveOthersUnit and MoveOutOfTurn carry the
    // same bytes: from kActive the unit belongs to someone else, from kOther the unit is its own
    // but the turn isn't. StartNameTooLong has a 25-character name and is refused for the message
    // size, before its name is judged.
    const Case cases[] = {
        {"StartScenario", MSG_START, Start("Ford.scn"), kHost, nullptr},
        {"StartSave", MSG_START, Start("Mine.msv", 1), kHost, nullptr},
        {"StartFromGuest", MSG_START, Start("Ford.scn"), kOther, "only the host"},
        {"StartPath", MSG_START, Start("..\\Ford.scn"), kHost, "plain file name"},
        {"StartWrongExtension", MSG_START, Start("Ford.msv"), kHost, "plain file name"},
        {"StartNameTooLong", MSG_START, Start("AVeryLongScenarioName.scn"), kHost, "size outside"},
        {"StartNoName", MSG_START, Start(""), kHost, "plain file name"},
        {"Move", MSG_MOVE_UNIT, Bytes(MoveUnitPayload{1, 0, 5, 5}), kActive, nullptr},
        {"MoveOffMap", MSG_MOVE_UNIT, Bytes(MoveUnitPayload{1, 0, 20, 5}), kActive, "hex outside"},
        {"MoveUnit170", MSG_MOVE_UNIT, Bytes(MoveUnitPayload{1, 170, 5, 5}), kActive, "unit index"},
        {"MovePlayer4", MSG_MOVE_UNIT, Bytes(MoveUnitPayload{4, 0, 5, 5}), kActive, "player outside"},
        {"MoveNotOnMap", MSG_MOVE_UNIT, Bytes(MoveUnitPayload{1, 1, 5, 5}), kActive, "not on the map"},
        {"MoveOthersUnit", MSG_MOVE_UNIT, Bytes(MoveUnitPayload{0, 0, 5, 5}), kActive, "another player"},
        {"MoveOutOfTurn", MSG_MOVE_UNIT, Bytes(MoveUnitPayload{0, 0, 5, 5}), kOther, "not the sender's turn"},
        {"MoveShort", MSG_MOVE_UNIT, std::vector<uint8_t>(7), kActive, "size"},
        {"EndTurn", MSG_END_OF_TURN, {}, kActive, nullptr},
        {"EndTurnOutOfTurn", MSG_END_OF_TURN, {}, kOther, "not the sender's turn"},
        {"EndTurnWithPayload", MSG_END_OF_TURN, std::vector<uint8_t>(1), kActive, "size"},
        {"Attack", MSG_ATTACK_UNIT, Bytes(AttackPayload{1, 0, 0, 0, 1, 0, 42, 1}), kActive, nullptr},
        {"AttackFreeSlot", MSG_ATTACK_UNIT, Bytes(AttackPayload{1, 0, 0, 9, 1, 0, 42, 1}), kActive, "not on the map"},
        {"AttackRange", MSG_ATTACK_UNIT, Bytes(AttackPayload{1, 0, 0, 0, 99, 0, 42, 1}), kActive, "range"},
        {"AttackFlag", MSG_ATTACK_UNIT, Bytes(AttackPayload{1, 0, 0, 0, 1, 3, 42, 1}), kActive, "flag"},
        {"AttackOutOfTurn", MSG_ATTACK_UNIT, Bytes(AttackPayload{1, 0, 0, 0, 1, 0, 42, 1}), kOther, "turn"},
        {"SetSeed", MSG_SET_SEED, Bytes(SetSeedPayload{5}), kHost, nullptr},
        {"SetSeedFromGuest", MSG_SET_SEED, Bytes(SetSeedPayload{5}), kOther, "only the host"},
        {"ChangeMount", MSG_CHANGE_MOUNT, Bytes(ChangeMountPayload{1, 0, 0, 0}), kActive, nullptr},
        {"ChangeMountFree", MSG_CHANGE_MOUNT, Bytes(ChangeMountPayload{1, 50, 0, 0}), kActive, "not on the map"},
        {"Disembark", MSG_DISEMBARK, Bytes(DisembarkPayload{1, 0, 0, 0}), kActive, nullptr},
        {"DisembarkBadPlayer", MSG_DISEMBARK, Bytes(DisembarkPayload{7, 0, 0, 0}), kActive, "player"},
        {"Embark", MSG_EMBARK, Bytes(UnitRefPayload{1, 0}), kActive, nullptr},
        {"EmbarkNegative", MSG_EMBARK, Bytes(UnitRefPayload{1, -1}), kActive, "unit index"},
        {"Purchase", MSG_PURCHASE, Bytes(PurchasePayload{-1, 2, 1, 0}), kActive, nullptr},
        {"PurchaseEquip0", MSG_PURCHASE, Bytes(PurchasePayload{-1, 0, 1, 0}), kActive, "equipment"},
        {"PurchasePastTable", MSG_PURCHASE, Bytes(PurchasePayload{-1, 4, 1, 0}), kActive, "equipment"},
        {"PurchaseUnused", MSG_PURCHASE, Bytes(PurchasePayload{-1, 3, 1, 0}), kActive, "not in use"},
        {"PurchaseForOther", MSG_PURCHASE, Bytes(PurchasePayload{-1, 2, 0, 0}), kActive, "other than the sender"},
        {"Place", MSG_PLACE_UNIT, Bytes(PlaceUnitPayload{6, 6, 1, 1, 0}), kActive, nullptr},
        {"PlaceOffMap", MSG_PLACE_UNIT, Bytes(PlaceUnitPayload{-1, 6, 1, 1, 0}), kActive, "hex"},
        {"PlaceOthers", MSG_PLACE_UNIT, Bytes(PlaceUnitPayload{6, 6, 0, 0, 0}), kActive, "another player"},
        {"PickUp", MSG_PICKUP_UNIT, Bytes(UnitRefPayload{1, 0}), kActive, nullptr},
        {"PickUpOthers", MSG_PICKUP_UNIT, Bytes(UnitRefPayload{0, 0}), kActive, "another player"},
        {"Replacements", MSG_REPLACEMENTS, Bytes(ReplacementsPayload{1, 3, 120, 0, 40}), kActive, nullptr},
        {"ReplacementsNegative", MSG_REPLACEMENTS, Bytes(ReplacementsPayload{1, 3, -5, 0, 40}), kActive, "negative"},
        {"Destroy", MSG_DESTROY_UNIT, Bytes(DestroyUnitPayload{0, 0, 0}), kActive, nullptr},
        {"DestroyFree", MSG_DESTROY_UNIT, Bytes(DestroyUnitPayload{0, 9, 0}), kActive, "no unit"},
        {"SetActive", MSG_SET_ACTIVE_UNIT, Bytes(SetActivePayload{1, 0, 1, 1}), kActive, nullptr},
        {"SetActiveFlag", MSG_SET_ACTIVE_UNIT, Bytes(SetActivePayload{1, 0, 2, 1}), kActive, "flag"},
        {"SetActiveFree", MSG_SET_ACTIVE_UNIT, Bytes(SetActivePayload{1, 9, 1, 1}), kActive, "not on the map"},
        {"Abort", MSG_ABORT_MOVE, Bytes(AbortMovePayload{1, 0, undo}), kActive, nullptr},
        {"AbortOtherEquipment", MSG_ABORT_MOVE, Bytes(AbortMovePayload{1, 0, otherEquip}), kActive, "other equipment"},
        {"SetPlayerHost", MSG_SET_PLAYER, Bytes(otherEntry), kHost, nullptr},
        {"SetPlayerOwn", MSG_SET_PLAYER, Bytes(selfEntry), kActive, nullptr},
        {"SetPlayerOtherSlot", MSG_SET_PLAYER, Bytes(otherEntry), kActive, "another slot"},
        {"SetPlayerClaimsHost", MSG_SET_PLAYER, Bytes(hostFlag), kActive, "another slot"},
        {"SetPlayerSlot4", MSG_SET_PLAYER, Bytes(SetPlayerPayload{4, 2, 77, "x", 0, 0}), kHost, "slot"},
        {"SetPlayerFivePlayers", MSG_SET_PLAYER, Bytes(SetPlayerPayload{1, 5, 77, "x", 0, 0}), kHost, "count"},
        {"SetPlayerNoId", MSG_SET_PLAYER, Bytes(SetPlayerPayload{1, 2, 0, "x", 0, 0}), kHost, "no player id"},
        {"SetPlayerBootstrap", MSG_SET_PLAYER, Bytes(otherEntry), kNobody, nullptr},
        {"SetScenario", MSG_SET_SCENARIO, Bytes(scenario), kHost, nullptr},
        {"SetScenarioTraversal", MSG_SET_SCENARIO, Bytes(traversal), kHost, "plain file name"},
        {"Chat", MSG_CHAT, Bytes(chat), kActive, nullptr},
        {"ChatForAnother", MSG_CHAT, Bytes(chatForOther), kActive, "another slot"},
        {"ChatSlot9", MSG_CHAT, Bytes(chatSlot9), kNobody, "sender slot"},
        {"IncCounter", MSG_INC_COUNTER, Bytes(SlotPayload{1}), kActive, nullptr},
        {"IncCounterSlot4", MSG_INC_COUNTER, Bytes(SlotPayload{4}), kActive, "slot outside"},
        {"IncCounterForAnother", MSG_INC_COUNTER, Bytes(SlotPayload{0}), kActive, "other than the sender"},
        {"Resend", MSG_RESEND, Bytes(ResendPayload{3, 1}), kActive, nullptr},
        {"ResendValue42", MSG_RESEND, Bytes(ResendPayload{42, 1}), kActive, "value"},
        {"ResendForAnother", MSG_RESEND, Bytes(ResendPayload{3, 0}), kActive, "other than the sender"},
        {"Sell", MSG_SELL_UNIT, Bytes(SellUnitPayload{1, 0, 30}), kActive, nullptr},
        {"SellOthers", MSG_SELL_UNIT, Bytes(SellUnitPayload{0, 0, 30}), kActive, "other than the sender"},
        {"SellNegative", MSG_SELL_UNIT, Bytes(SellUnitPayload{1, 0, -30}), kActive, "negative"},
        {"Swap", MSG_SWAP_PLAYERS, Bytes(SwapPayload{0, 1}), kHost, nullptr},
        {"SwapSlot5", MSG_SWAP_PLAYERS, Bytes(SwapPayload{0, 5}), kHost, "slot"},
        {"SwapFromGuest", MSG_SWAP_PLAYERS, Bytes(SwapPayload{0, 1}), kOther, "only the host"},
        {"Prestige", MSG_SET_PRESTIGE, Bytes(SetPrestigePayload{1, 1500}), kHost, nullptr},
        {"PrestigeTooHigh", MSG_SET_PRESTIGE, Bytes(SetPrestigePayload{1, 90000}), kHost, "prestige"},
        {"PrestigeSlot4", MSG_SET_PRESTIGE, Bytes(SetPrestigePayload{4, 1000}), kHost, "slot"},
        {"Quit", MSG_PLAYER_QUIT, Bytes(PlayerQuitPayload{1, 4}), kActive, nullptr},
        {"QuitForAnother", MSG_PLAYER_QUIT, Bytes(PlayerQuitPayload{0, 4}), kActive, "other than the sender"},
        {"QuitMode99", MSG_PLAYER_QUIT, Bytes(PlayerQuitPayload{1, 99}), kActive, "game mode"},
        {"TimeLimit", MSG_TIME_LIMIT, Bytes(TimeLimitPayload{90}), kHost, nullptr},
        {"TimeLimitNegative", MSG_TIME_LIMIT, Bytes(TimeLimitPayload{-30}), kHost, "time limit"},
        {"Receipt", MSG_RECEIPT, Bytes(ReceiptPayload{0, 12}), kActive, nullptr},
        {"ReceiptSlot4", MSG_RECEIPT, Bytes(ReceiptPayload{4, 12}), kActive, "slot"},
        {"ReceiptFromNobody", MSG_RECEIPT, Bytes(ReceiptPayload{1, 12}), kNobody, "holds no slot"},
        {"Declare", MSG_UNIT_DECLARATION, Bytes(Declared(1, 5)), kActive, nullptr},
        {"DeclareForOther", MSG_UNIT_DECLARATION, Bytes(Declared(0, 5)), kActive, "other than the sender"},
        {"DeclareUnit170", MSG_UNIT_DECLARATION, Bytes(Declared(1, 170)), kActive, "unit index"},
        {"DeclareStrength", MSG_UNIT_DECLARATION, Bytes(badRecord), kActive, "strength"},
        {"DeclareSpecial", MSG_UNIT_DECLARATION, Bytes(badSpecial), kActive, "special"},
        {"EndDeclaration", MSG_END_DECLARATION, Bytes(EndDeclarationPayload{1, 3}), kActive, nullptr},
        {"EndDeclarationCount", MSG_END_DECLARATION, Bytes(EndDeclarationPayload{1, 171}), kActive, "count"},
        {"MultiSetup", MSG_MULTI_SETUP, Bytes(Options()), kHost, nullptr},
        {"MultiSetupFive", MSG_MULTI_SETUP, Bytes(fivePlayers), kHost, "player count"},
        {"MultiSetupFlag", MSG_MULTI_SETUP, Bytes(notAFlag), kHost, "flag"},
        {"RaceRestriction", MSG_RACE_RESTRICTION, Bytes(RaceRestrictionPayload{1}), kHost, nullptr},
        {"RaceRestrictionTwo", MSG_RACE_RESTRICTION, Bytes(RaceRestrictionPayload{2}), kHost, "flag"},
        {"Boot", MSG_BOOT, Bytes(BootPayload{1}), kHost, nullptr},
        {"BootSlot300", MSG_BOOT, Bytes(BootPayload{300}), kHost, "slot"},
        {"BootFromGuest", MSG_BOOT, Bytes(BootPayload{0}), kOther, "only the host"},
        {"Description", MSG_GAME_DESCRIPTION, std::vector<uint8_t>(200, 'x'), kHost, nullptr},
        {"DescriptionFromGuest", MSG_GAME_DESCRIPTION, std::vector<uint8_t>(200, 'x'), kOther, "only the host"},
        {"Rest", MSG_UNIT_REST, Bytes(UnitRefPayload{1, 0}), kActive, nullptr},
        {"RestOthers", MSG_UNIT_REST, Bytes(UnitRefPayload{0, 0}), kActive, "another player"},
        {"Cast", MSG_CAST_THAUMER, Bytes(CastThaumerPayload{3, 5, 5}), kActive, nullptr},
        {"CastPower0", MSG_CAST_THAUMER, Bytes(CastThaumerPayload{0, 5, 5}), kActive, "power"},
        {"CastPower13", MSG_CAST_THAUMER, Bytes(CastThaumerPayload{13, 5, 5}), kActive, "power"},
        {"CastOffMap", MSG_CAST_THAUMER, Bytes(CastThaumerPayload{3, 5, 40}), kActive, "hex"},
        {"SaveGame", MSG_SAVE_GAME, Bytes(save), kOther, nullptr},
        {"SaveGameFolder", MSG_SAVE_GAME, Bytes(saveDir), kOther, "plain file name"},
        {"SaveDone", MSG_SAVE_GAME_DONE, Bytes(SlotPayload{0}), kOther, nullptr},
        {"SaveDoneForAnother", MSG_SAVE_GAME_DONE, Bytes(SlotPayload{1}), kOther, "other than the sender"},
        {"SaveDesc", MSG_SAVE_GAME_DESC, std::vector<uint8_t>(200, 'y'), kOther, nullptr},
        {"Stats", MSG_UNIT_STATS, Bytes(Stats()), kActive, nullptr},
        {"StatsOffMap", MSG_UNIT_STATS, Bytes(offMap), kActive, "hex outside"},
        {"StatsStrength", MSG_UNIT_STATS, Bytes(tooStrong), kActive, "more men"},
        {"Checksum", MSG_CHECKSUM, Bytes(ChecksumPayload{4, {1, 2, 3, 4}}), kActive, nullptr},
        {"ChecksumOutOfTurn", MSG_CHECKSUM, Bytes(ChecksumPayload{4, {1, 2, 3, 4}}), kOther, "turn"},
        {"Verdict", MSG_CHECKSUM_VALID, Bytes(ChecksumValidPayload{0, 1}), kOther, nullptr},
        {"VerdictForAnother", MSG_CHECKSUM_VALID, Bytes(ChecksumValidPayload{1, 1}), kOther, "other than"},
        {"VerdictTwo", MSG_CHECKSUM_VALID, Bytes(ChecksumValidPayload{0, 2}), kOther, "verdict"},
        {"Resync", MSG_RESYNC, Bytes(ResyncPayload{1, 0, 0}), kActive, nullptr},
        {"ResyncDone", MSG_RESYNC, Bytes(ResyncPayload{255, 255, 1}), kActive, nullptr},
        {"ResyncPlayer7", MSG_RESYNC, Bytes(ResyncPayload{1, 7, 0}), kActive, "player"},
        {"TypeOutside", 41, {}, kActive, "no such message type"},
        {"GuestActionFromNobody", MSG_MOVE_UNIT, Bytes(MoveUnitPayload{1, 0, 5, 5}), kNobody, "holds no slot"},
    };
    // Any row marks its type, whether it expects acceptance or refusal.
    bool typesSeen[kGameMessageTypes] = {};
    for (const Case& c : cases) {
        // The TypeOutside row carries 41, which must be refused as no type. The bounds test keeps
        // such a number from writing past the array.
        if (c.type >= 0 && c.type < kGameMessageTypes) typesSeen[c.type] = true;
        const char* reason =
            CheckGameMessage(c.type, static_cast<int32_t>(c.payload.size()), c.payload.data(), c.sender);
        if (c.refusal == nullptr) {
            // The streamed text is evaluated only when the expectation fails, and then reason
            // isn't null, so printing it is sound.
            EXPECT_EQ(reason, nullptr) << c.name << ": " << reason;
        } else {
            // This has to stop the test instead of only recording a failure, because building a
            // std::string from null below is undefined. Rows after the failing one are then not
            // run.
            ASSERT_NE(reason, nullptr) << c.name;
            // A substring match lets a row hold just the telling words, so the full wording can
            // change around them. A very short fragment such as "size" or "turn" also matches more
            // reasons, so choose one that tells the refusal apart from its neighbours.
            EXPECT_NE(std::string(reason).find(c.refusal), std::string::npos) << c.name << ": " << reason;
        }
    }
    for (int t = 0; t < kGameMessageTypes; ++t) EXPECT_TRUE(typesSeen[t]) << "type " << t << " has a case";
}

// Covers two refusals that depend on global state, not on the message. Each payload is well formed
// and of a kind the table accepts under SetUp's values, and one global is changed before each
// call. The reasons are compared in full here, so rewording them breaks this test.
TEST_F(CheckGameMessageTest, OnTheHostAPeerWithoutASlotMayOnlyAcknowledge) {
    gIsHost = 1;
    SetPlayerPayload entry{1, 2, 77, "me", 0, 0};
    const auto bytes = Bytes(entry);
    const char* reason = CheckGameMessage(MSG_SET_PLAYER, sizeof entry, bytes.data(), kNobody);
    ASSERT_NE(reason, nullptr);
    EXPECT_STREQ(reason, "sender holds no slot");
    // The same bytes and sender as the accepted Declare row. Only the closed declaration phase is
    // left to refuse them.
    gDeclaringUnits = 0;
    const auto declared = Bytes(Declared(1, 5));
    reason = CheckGameMessage(MSG_UNIT_DECLARATION, sizeof(UnitDeclarationPayload), declared.data(), kActive);
    ASSERT_NE(reason, nullptr);
    EXPECT_STREQ(reason, "no declarations are being made");
}

// The arguments are the name, a length limit and the required extension. No game state is
// involved, so this runs without the fixture.
TEST(PlainFileName, RefusesPathsAndOtherExtensions) {
    EXPECT_TRUE(IsPlainFileName("Ford.scn", 19, ".scn"));
    EXPECT_TRUE(IsPlainFileName("FORD.SCN", 19, ".scn"));
    // This and the next two names have the right extension and fit the limit, so each is refused
    // for its separator alone: slash, backslash, and the colon that names a drive on Windows.
    EXPECT_FALSE(IsPlainFileName("a/b.scn", 19, ".scn"));
    EXPECT_FALSE(IsPlainFileName("a\\b.scn", 19, ".scn"));
    EXPECT_FALSE(IsPlainFileName("c:b.scn", 19, ".scn"));
    // The last four characters do match the extension, leaving a lone dot as the name. The next
    // case leaves nothing at all before it.
    EXPECT_FALSE(IsPlainFileName("..scn", 19, ".scn"));
    EXPECT_FALSE(IsPlainFileName(".scn", 19, ".scn"));
    EXPECT_FALSE(IsPlainFileName("tab\t.scn", 19, ".scn"));
    // The name accepted above with a limit of 19 has 8 characters, which is too long for 7.
    EXPECT_FALSE(IsPlainFileName("Ford.scn", 7, ".scn"));
    // A null extension turns off that part of the check, so a name with no dot passes.
    EXPECT_TRUE(IsPlainFileName("anything", 19, nullptr));
}

}  // namespace
