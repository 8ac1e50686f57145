// Squad maneuvers: the table, the selection and its deposit, the button and
// the targeting, and each maneuver's target rule and effect. Player 0 is
// the active player (side 0), player 1 the enemy, player 2 an ally.
#include "engine/game_modes.h"
#include "foundation/dice.h"
#include "foundation/settings.h"
#include "rules/maneuvers.h"
#include "rules/specials.h"
#include "screens/battle_screen.h"
#include "engine/buttons.h"
#include "tests/rules/combat_fixture.h"
#include "world/hex.h"
#include "world/move_grid.h"
#include "world/objects.h"
#include "world/scenario_file.h"
#include "world/service_record.h"
#include "world/turns.h"

#include <string>

namespace {

constexpr uint16_t kFoot = 1;    // tactical, 10 men, defence 0
constexpr uint16_t kGuns = 2;    // artillery
constexpr uint16_t kTank = 3;    // a vehicle
// The identifier of a special, not an equipment row like the three constants above.
constexpr uint16_t kHeroic = 8;  // special
constexpr int kEnemy = 1;
constexpr int kAlly = 2;

// The three equipment rows cover the kinds of target that the handlers tell apart: foot, artillery
// and vehicle. Mode, callback and active unit are globals that outlive a test, so SetUp puts them
// back to a known state.
class ManeuverTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        MakeEquip(kFoot, CLASS_TACTICAL, 3, 4, 0, 10);
        MakeEquip(kGuns, CLASS_ARTILLERY, 1, 6, 0, 6);
        MakeEquip(kTank, CLASS_WAR_MACHINE, 6, 5, 0, 4).unitFlags |= EQUIP_VEHICLE;
        gActivePlayer = 0;
        gActiveUnit = -1;
        gGameMode = GAME_MAIN;
        gPrevGameMode = GAME_MAIN;
        gTargetCallback = nullptr;
    }
    void TearDown() override {
        // The mode is restored before the base class tears down, because a test may end while
        // still targeting.
        gGameMode = GAME_MAIN;
        CombatTest::TearDown();
    }
    // A battlefield where every targeted maneuver finds a hex: the battle
    // screen's targeting mode leaves at once when none is offered.
    void Targets() {
        AddUnit(0, 0, kFoot, 4, 4);
        // This enemy stands next to the own unit at (4, 4), which gives the maneuvers limited to
        // adjacent hexes a target.
        AddUnit(1, 0, kFoot, 5, 4);
        AddUnit(1, 1, kTank, 7, 6);
        AddUnit(1, 2, kGuns, 8, 3);
    }
    // Writes the selection directly and takes no deposit, so the glory passed in is what the
    // player has left after paying.
    static void Select(int16_t maneuver, int16_t glory) {
        gPlayerRecords[0].selectedManeuver = maneuver;
        gPlayerRecords[0].glory = glory;
    }
};

TEST_F(ManeuverTest, TableRowsAsTheRulesGiveThem) {
    struct Row {
        int16_t cost;
        uint8_t activation, targetKind, adjacentOnly;
        TargetCallback handler;
    };
    // The position in the list is the maneuver number. Rows 0, 2 and 5 have no handler, so code
    // that calls one must check for null first.
    const Row rows[kManeuverCount] = {
        {0, 0, 0, 0, nullptr},
        {50, 3, 2, 1, ManeuverBoobyTrap},
        {200, 0, 0, 0, nullptr},
        {75, 3, 4, 0, ManeuverCrackShot},
        {100, 3, 5, 0, ManeuverCravenCowardice},
        {75, 3, 4, 0, nullptr},
        {75, 3, 5, 1, HaywireBomb},
        {125, 3, 4, 0, ManeuverInsaneCourage},
        {50, 2, 1, 0, ManeuverBarrage},
        {100, 2, 5, 0, ManeuverSabotage},
        {100, 3, 5, 1, VirusBomb},
        {350, 3, 5, 1, ManeuverVortexBomb},
    };
    for (int n = 0; n < kManeuverCount; ++n) {
        const ManeuverDef& def = gManeuvers[n];
        // The id must equal the index, since maneuvers are looked up by using their number as the
        // index into gManeuvers.
        EXPECT_EQ(def.id, static_cast<uint32_t>(n));
        EXPECT_EQ(def.cost, rows[n].cost) << "row " << n;
        EXPECT_EQ(def.activation, rows[n].activation) << "row " << n;
        EXPECT_EQ(def.targetKind, rows[n].targetKind) << "row " << n;
        EXPECT_EQ(def.adjacentOnly, rows[n].adjacentOnly) << "row " << n;
        EXPECT_EQ(def.handler, rows[n].handler) << "row " << n;
    }
}

TEST_F(ManeuverTest, SelectionTakesTheDepositAndGivesTheOldOneBack) {
    struct Case {
        const char* name;
        int16_t selected, glory;
        uint16_t choice;
        int16_t wantSelected, wantGlory;
    };
    // The old deposit is returned before the new price is compared. Going from 4 (cost 100) to 11
    // (cost 350) with 300 glory gives 300 + 100 - 350 = 50. With nothing selected, the same 300 is
    // too little and the selection stays as it was.
    const Case cases[] = {
        {"too dear", 0, 300, 11, 0, 300},
        {"the old deposit makes up the price", 4, 300, 11, 11, 50},
        {"exactly the price", 0, 75, 3, 3, 0},
        {"one short", 0, 74, 3, 0, 74},
        {"back to none", 8, 10, 0, 0, 60},
        {"no such maneuver", 4, 300, 12, 4, 300},
        {"a selection without a row holds no deposit", 40, 100, 1, 1, 50},
    };
    for (const Case& c : cases) {
        Select(c.selected, c.glory);
        gActivePlayer = 1;  // the campaign's choice is always player 0's
        SelectManeuver(c.choice);
        EXPECT_EQ(gPlayerRecords[0].selectedManeuver, c.wantSelected) << c.name;
        EXPECT_EQ(gPlayerRecords[0].glory, c.wantGlory) << c.name;
    }
}

TEST_F(ManeuverTest, TheButtonCancelsTargetsOrLeavesAPassiveManeuverSelected) {
    struct Case {
        int16_t selected;
        bool targeting;  // the targeting mode with the row's handler
        int16_t wantSelected, wantGlory;
    };
    const Case cases[] = {
        {0, false, 0, 100},  // nothing to play
        {2, false, 0, 300},  // cannot be played: cancelled, 200 back
        {5, false, 5, 100},  // acts while selected; nothing to target
        {1, true, 1, 100},   {3, true, 3, 100},   {8, true, 8, 100},
        {9, true, 9, 100},   {11, true, 11, 100}, {12, false, 0, 100},  // no such row: cleared, nothing given back
        {-3, false, 0, 100},
    };
    // Without units to aim at, the targeting mode would end at once and the rows that expect it
    // would fail.
    Targets();
    for (const Case& c : cases) {
        // A case that entered targeting leaves the mode and the callback set, so both are reset
        // before the next one.
        gGameMode = GAME_MAIN;
        gTargetCallback = nullptr;
        Select(c.selected, 100);
        ActivateManeuver();
        EXPECT_EQ(gGameMode == GAME_MANEUVER_TARGET, c.targeting) << "maneuver " << c.selected;
        // Numbers such as 12 and -3 have no row, and gManeuvers must not be indexed with them.
        const bool hasRow = c.selected >= 0 && c.selected < kManeuverCount;
        EXPECT_EQ(gTargetCallback, c.targeting && hasRow ? gManeuvers[c.selected].handler : nullptr)
            << "maneuver " << c.selected;
        // Entering the targeting mode neither clears the selection nor returns the deposit; that
        // is left to CancelManeuver.
        EXPECT_EQ(gPlayerRecords[0].selectedManeuver, c.wantSelected) << "maneuver " << c.selected;
        EXPECT_EQ(gPlayerRecords[0].glory, c.wantGlory) << "maneuver " << c.selected;
    }
}

TEST_F(ManeuverTest, CancelAndEndLeaveTheTargetingMode) {
    Targets();
    Select(3, 10);
    ActivateManeuver();
    ASSERT_EQ(gGameMode, GAME_MANEUVER_TARGET);
    EndManeuverTargeting();
    EXPECT_EQ(gGameMode, GAME_MAIN);
    EXPECT_EQ(gTargetCallback, nullptr);
    EXPECT_EQ(gPlayerRecords[0].selectedManeuver, 3) << "the selection stays";

    // Targeting can start again without a new choice because ending it kept the selection.
    ActivateManeuver();
    // The button is enabled by hand so that the check below sees CancelManeuver switch it off.
    gMainButtons[10].flags |= BTN_ENABLED;
    CancelManeuver();
    EXPECT_EQ(gGameMode, GAME_MAIN);
    EXPECT_EQ(gPlayerRecords[0].selectedManeuver, 0);
    // The 10 glory left plus the 75 deposit for maneuver 3.
    EXPECT_EQ(gPlayerRecords[0].glory, 85);
    EXPECT_FALSE(gMainButtons[10].flags & BTN_ENABLED) << "the maneuver button";
}

TEST_F(ManeuverTest, PlayingCrackShotTurnAfterTurnMakesNoGlory) {
    // Played, its deposit comes back; at the end of the turn it stands
    // selected again for a new deposit. The glory never grows.
    UnitRecord* shooter = AddUnit(0, 0, kFoot, 4, 4);
    Select(0, 100);
    // Choosing goes through SelectManeuver here, so the price is really taken: 100 - 75 = 25.
    SelectManeuver(MANEUVER_CRACK_SHOT);
    ASSERT_EQ(gPlayerRecords[0].glory, 25);
    for (int turn = 0; turn < 3; ++turn) {
        ASSERT_EQ(gPlayerRecords[0].selectedManeuver, MANEUVER_CRACK_SHOT) << "turn " << turn;
        // The target has to be accepted again on each turn, so playing the maneuver must not leave
        // the shooter marked as having attacked.
        ASSERT_TRUE(CheckManeuverTarget(4, 4)) << "turn " << turn;
        ASSERT_TRUE(ManeuverCrackShot(4, 4, 0)) << "turn " << turn;
        CancelManeuver();  // as the map click does after a played maneuver
        EXPECT_EQ(gPlayerRecords[0].glory, 100) << "turn " << turn;
        // The end-of-turn run selects the maneuver again and takes the 75 once more, 100 down to
        // 25. If it selected without paying, each turn would gain the player 75 glory.
        RunSpecials(END_TURN, 0, shooter, 255, 0);
        EXPECT_EQ(gPlayerRecords[0].glory, 25) << "turn " << turn;
    }
}

// The target rule of each handler, asked as CheckManeuverTarget and the
// hover ask it (checkOnly), on a unit at (5, 5).
struct TargetCase {
    const char* name;
    uint16_t maneuver;
    int player;  // of the unit on the hex, -1 none
    uint16_t equip = kFoot;
    uint8_t curStrength = 10;
    uint32_t flags = 0;
    uint16_t special = 0;
    bool allowed = false;
};

TEST_F(ManeuverTest, TargetRules) {
    // Crack shot and vortex are also asked about an empty hex, where they log an error besides
    // returning false. Those messages are announced here as expected.
    const ExpectLogErrors expected{"ManeuverCrackShot was not passed a valid unit",
                                   "ManeuverVortexBomb was not passed a valid unit"};
    // Cowardice takes a unit at half strength or less: 5 of 10 passes and 6 of 10 does not, unless
    // the unit is broken. A heroic unit is refused even when it is broken and down to 2 men.
    const TargetCase cases[] = {
        {"booby trap, empty hex", MANEUVER_BOOBY_TRAP, -1, kFoot, 10, 0, 0, true},
        {"barrage, empty hex", MANEUVER_BARRAGE, -1, kFoot, 10, 0, 0, true},
        {"barrage, own unit", MANEUVER_BARRAGE, 0, kFoot, 10, 0, 0, true},
        {"crack shot, own unit", MANEUVER_CRACK_SHOT, 0, kFoot, 10, 0, 0, true},
        {"crack shot, own unit that attacked", MANEUVER_CRACK_SHOT, 0, kFoot, 10, UF_ATTACKED, 0, false},
        {"crack shot, ally", MANEUVER_CRACK_SHOT, kAlly, kFoot, 10, 0, 0, false},
        {"crack shot, no unit", MANEUVER_CRACK_SHOT, -1, kFoot, 10, 0, 0, false},
        {"cowardice, 5 of 10 fit", MANEUVER_CRAVEN_COWARDICE, kEnemy, kFoot, 5, 0, 0, true},
        {"cowardice, 6 of 10 fit", MANEUVER_CRAVEN_COWARDICE, kEnemy, kFoot, 6, 0, 0, false},
        {"cowardice, 6 of 10 fit and broken", MANEUVER_CRAVEN_COWARDICE, kEnemy, kFoot, 6, UF_BROKEN, 0, true},
        {"cowardice, heroic", MANEUVER_CRAVEN_COWARDICE, kEnemy, kFoot, 2, UF_BROKEN, kHeroic, false},
        {"cowardice, own unit", MANEUVER_CRAVEN_COWARDICE, 0, kFoot, 2, 0, 0, false},
        {"cowardice, ally", MANEUVER_CRAVEN_COWARDICE, kAlly, kFoot, 2, 0, 0, true},
        {"sabotage, enemy artillery", MANEUVER_SABOTAGE, kEnemy, kGuns, 6, 0, 0, true},
        {"sabotage, enemy foot", MANEUVER_SABOTAGE, kEnemy, kFoot, 10, 0, 0, false},
        {"sabotage, own artillery", MANEUVER_SABOTAGE, 0, kGuns, 6, 0, 0, false},
        {"virus, foot", MANEUVER_VIRUS_BOMB, kEnemy, kFoot, 10, 0, 0, true},
        {"virus, vehicle", MANEUVER_VIRUS_BOMB, kEnemy, kTank, 4, 0, 0, false},
        {"haywire, vehicle", MANEUVER_HAYWIRE_BOMB, kEnemy, kTank, 4, 0, 0, true},
        {"haywire, foot", MANEUVER_HAYWIRE_BOMB, kEnemy, kFoot, 10, 0, 0, false},
        {"courage, own unit", MANEUVER_INSANE_COURAGE, 0, kFoot, 10, 0, 0, true},
        {"courage, enemy", MANEUVER_INSANE_COURAGE, kEnemy, kFoot, 10, 0, 0, false},
        {"vortex, enemy", MANEUVER_VORTEX_BOMB, kEnemy, kFoot, 10, 0, 0, true},
        {"vortex, no unit", MANEUVER_VORTEX_BOMB, -1, kFoot, 10, 0, 0, false},
    };
    for (const TargetCase& c : cases) {
        if (c.player >= 0) {
            UnitRecord* unit = AddUnit(c.player, 0, c.equip, 5, 5);
            unit->curStrength = c.curStrength;
            unit->flags |= c.flags;
            if (c.special != 0) {
                ASSERT_TRUE(AddSpecial(unit, c.special)) << c.name;
            }
        }
        // The handler is called without a null check, which works because the maneuvers listed
        // above all have one.
        EXPECT_EQ(gManeuvers[c.maneuver].handler(5, 5, 1), c.allowed) << c.name;
        // A check must leave the unit as it was, since the same question is put a second time
        // through ResolveManeuver.
        EXPECT_EQ(ResolveManeuver(c.maneuver, 5, 5, 1, nullptr), c.allowed) << c.name;
        // The unit is freed and the location map rebuilt, or it would still be found on (5, 5) by
        // the next case, which may need that hex empty or held by another player.
        if (c.player >= 0) gUnits[c.player][0].status = UNIT_FREE;
        BuildUnitLocationMap();
    }
}

TEST_F(ManeuverTest, CheckManeuverTargetAppliesTheKindAndTheHandler) {
    // Maneuver 12 lies past the end of the table: the check logs this error and answers false.
    const ExpectLogErrors expected{"the selected maneuver has no row"};
    AddUnit(0, 0, kFoot, 4, 4);
    UnitRecord* enemy = AddUnit(kEnemy, 0, kFoot, 6, 4);
    struct Case {
        int16_t maneuver;
        int16_t x, y;
        bool want;
    };
    // Distance from an own unit is not part of this check. The virus bomb's row is for adjacent
    // hexes, yet (6, 4) is accepted although the own unit stands two hexes away at (4, 4).
    const Case cases[] = {
        {MANEUVER_BARRAGE, 4, 4, true},     {MANEUVER_BARRAGE, 8, 8, true},
        {MANEUVER_BARRAGE, 12, 4, false},   {MANEUVER_BOOBY_TRAP, 5, 5, true},
        {MANEUVER_BOOBY_TRAP, 4, 4, false}, {MANEUVER_CRACK_SHOT, 4, 4, true},
        {MANEUVER_CRACK_SHOT, 6, 4, false}, {MANEUVER_HAYWIRE_BOMB, 6, 4, false},  // a unit, but no vehicle
        {MANEUVER_VIRUS_BOMB, 6, 4, true},  {MANEUVER_VIRUS_BOMB, 4, 4, false},
        {MANEUVER_LEADERSHIP, 4, 4, true},  {12, 4, 4, false},
    };
    for (const Case& c : cases) {
        Select(c.maneuver, 0);
        EXPECT_EQ(CheckManeuverTarget(c.x, c.y), c.want) << "maneuver " << c.maneuver << " at " << c.x << "," << c.y;
    }

    // An enemy hidden by fog of war is no unit: the hex counts as empty.
    gFogOfWar = 1;
    // Hiding takes both the fog setting and an enemy that has not been spotted.
    enemy->spotState = 0;
    Select(MANEUVER_VIRUS_BOMB, 0);
    EXPECT_FALSE(CheckManeuverTarget(6, 4));
    Select(MANEUVER_BOOBY_TRAP, 0);
    // The booby trap needs an empty hex and was refused on the occupied (4, 4). Here it is
    // accepted although a unit is present, because the player cannot see it.
    EXPECT_TRUE(CheckManeuverTarget(6, 4));
}

TEST_F(ManeuverTest, EffectsOnTheUnits) {
    // Booby trap: the hex's bit.
    EXPECT_TRUE(ResolveManeuver(MANEUVER_BOOBY_TRAP, 5, 5, 0, nullptr));
    EXPECT_TRUE(gScenario.cells[5][5].boobyTrap());

    // Crack shot: the effect special, stats worked out.
    UnitRecord* own = AddUnit(0, 0, kFoot, 4, 4);
    EXPECT_TRUE(ResolveManeuver(MANEUVER_CRACK_SHOT, 4, 4, 0, nullptr));
    EXPECT_EQ(HasSpecial(own, SPECIAL_M_CRACK_SHOT), 1);

    // Sabotage and haywire: flags.
    UnitRecord* guns = AddUnit(kEnemy, 1, kGuns, 7, 6);
    EXPECT_TRUE(ResolveManeuver(MANEUVER_SABOTAGE, 7, 6, 0, nullptr));
    EXPECT_TRUE(guns->flags & UF_SABOTAGED);
    UnitRecord* tank = AddUnit(kEnemy, 2, kTank, 8, 6);
    EXPECT_TRUE(ResolveManeuver(MANEUVER_HAYWIRE_BOMB, 8, 6, 0, nullptr));
    EXPECT_TRUE(tank->flags & UF_BROKEN);

    // Cowardice: the unit leaves the battle, and its owner's tally is credited.
    UnitRecord* beaten = AddUnit(kEnemy, 0, kFoot, 6, 4);
    // 5 of 10 men is the highest strength at which an unbroken unit can be chosen.
    beaten->curStrength = 5;
    EXPECT_TRUE(ResolveManeuver(MANEUVER_CRAVEN_COWARDICE, 6, 4, 0, nullptr));
    EXPECT_EQ(beaten->status, UNIT_FREE);
    EXPECT_EQ(gPlayerRecords[kEnemy].glory, 100) << "its glory value";

    // Virus: direct damage 10 with the defence not counted (chance 55).
    UnitRecord* foot = AddUnit(kEnemy, 3, kFoot, 8, 2);
    gEquipment[kFoot].defense = 40;  // would stop any damage if it counted
    // The unit's cached defence is raised along with the equipment's, so the test holds whichever
    // of the two the damage code reads.
    foot->defense = 40;
    Seed(77);
    EXPECT_TRUE(ResolveManeuver(MANEUVER_VIRUS_BOMB, 8, 2, 0, nullptr));
    EXPECT_LT(foot->curStrength, 10);
    // Men lost from the fighting strength must turn up as wounded or dead; the three numbers still
    // add up to the original 10.
    EXPECT_EQ(foot->curStrength + foot->wounds + foot->casualties, 10);
}

TEST_F(ManeuverTest, InsaneCourageRalliesAnOwnUnit) {
    UnitRecord* unit = AddUnit(0, 0, kFoot, 4, 4);
    unit->flags = UF_BROKEN | UF_MOVED | UF_ACTED | UF_ATTACKED;
    unit->movesLeft = 0;
    unit->curStrength = 5;
    unit->wounds = 3;
    unit->casualties = 2;
    unit->spotState = 0x20;
    gViewSide = 0;
    ASSERT_TRUE(ResolveManeuver(MANEUVER_INSANE_COURAGE, 4, 4, 0, nullptr));
    // The whole flag word is compared: broken, moved and acted are cleared, the rights to attack
    // and move are given back, and the attacked mark stays.
    EXPECT_EQ(unit->flags, static_cast<uint32_t>(UF_ATTACKED | UF_MAY_ATTACK | UF_MAY_MOVE));
    EXPECT_EQ(unit->movesLeft, gEquipment[kFoot].maxMove);
    EXPECT_EQ(unit->spotState, 0x21) << "spotted, its visibility level kept";
    // The 3 wounded return to the 5 still fighting, which makes 8.
    EXPECT_EQ(unit->curStrength, 8);
    EXPECT_EQ(unit->wounds, 0);
    EXPECT_EQ(unit->casualties, 2) << "the dead stay dead";

    // Seen from another side, the spotted state is left alone.
    gViewSide = 1;
    // Back to the unspotted value, so a spotted bit set by the second play would show.
    unit->spotState = 0x20;
    ASSERT_TRUE(ResolveManeuver(MANEUVER_INSANE_COURAGE, 4, 4, 0, nullptr));
    EXPECT_EQ(unit->spotState, 0x20);
}

TEST_F(ManeuverTest, BarrageStrikesTheHexAndItsNeighboursOnTheMap) {
    // The corner hex (0, 0): its neighbours inside the map, friend and foe.
    std::vector<UnitRecord*> struck;
    int unitIx = 0;
    struck.push_back(AddUnit(kEnemy, unitIx++, kFoot, 0, 0));
    // A hex has six neighbours, and the numbers 0 and 4 are not among the directions used.
    for (uint8_t direction : {1, 2, 3, 5, 6, 7}) {
        // StepHex moves the coordinates in place, so each direction starts again from the corner.
        int16_t x = 0;
        int16_t y = 0;
        if (!StepHex(direction, &x, &y) || !IsMapHex(x, y)) continue;
        // Odd unit numbers go to player 0 and even ones to the enemy, so the barrage is seen to
        // hit both sides. The running number also keeps the units in separate slots.
        struck.push_back(AddUnit(unitIx % 2 == 0 ? kEnemy : 0, unitIx, kFoot, x, y));
        ++unitIx;
    }
    // Guards against a loop that found no neighbours, in which case the checks below would prove
    // almost nothing.
    ASSERT_GE(struck.size(), 3u) << "a corner has two or three neighbours on the map";
    UnitRecord* beyond = AddUnit(0, 20, kFoot, 3, 3);
    // A fixed seed makes the damage repeatable, as the test expects each struck unit to lose at
    // least one man.
    Seed(5);
    EXPECT_TRUE(ResolveManeuver(MANEUVER_BARRAGE, 0, 0, 0, nullptr));
    for (const UnitRecord* unit : struck) {
        EXPECT_LT(unit->curStrength, 10) << "unit at " << unit->x << "," << unit->y;
    }
    EXPECT_EQ(beyond->curStrength, 10);
}

TEST_F(ManeuverTest, VortexHalvesAUnitAndMaySweepAwayASingleCreature) {
    UnitRecord* squad = AddUnit(kEnemy, 0, kFoot, 5, 5);
    squad->curStrength = 7;
    ASSERT_TRUE(ResolveManeuver(MANEUVER_VORTEX_BOMB, 5, 5, 0, nullptr));
    // Half of 7 is rounded down for the loss: 3 men die and 4 remain. None of them are counted as
    // wounded.
    EXPECT_EQ(squad->curStrength, 4);
    EXPECT_EQ(squad->casualties, 3);

    for (int32_t seed = 1; seed <= 12; ++seed) {
        // Works out in advance the first d100 the maneuver will roll for this seed; 50 or less
        // sweeps the creature away.
        const bool sweeps = DiceAfterSeed(seed, 1, 100)[0] <= 50;
        for (bool key : {false, true}) {
            // The unit is set up anew in each round because the previous one may have been removed
            // from the map.
            UnitRecord* creature = AddUnit(kEnemy, 1, kFoot, 6, 6);
            creature->flags |= UF_SINGLE_ENTITY | (key ? static_cast<uint32_t>(UF_KEY_UNIT) : 0u);
            // Seeding comes directly before the maneuver, so that no other roll can use up the die
            // predicted above.
            Seed(seed);
            EXPECT_TRUE(ResolveManeuver(MANEUVER_VORTEX_BOMB, 6, 6, 0, nullptr));
            const bool removed = creature->status == UNIT_FREE;
            // A key unit stays even when the roll would sweep it away, so both kinds are tried
            // with the same seed.
            EXPECT_EQ(removed, sweeps && !key) << "seed " << seed << (key ? ", key unit" : "");
            EXPECT_EQ(creature->curStrength, 10) << "a single creature is not halved";
        }
    }
}

TEST_F(ManeuverTest, TheAnimationGivesBackTheModeAndItsObject) {
    Select(MANEUVER_BARRAGE, 0);
    // A mode other than the one SetUp chose, so that a fixed reset to GAME_MAIN would not pass for
    // restoring it.
    gPrevGameMode = GAME_FILE_OPTIONS;
    int inUse = 0;
    // Objects in use are counted before and after the animation, so one that was not released
    // would show as a higher count.
    for (const ObjectRecord& object : gObject) inUse += (object.flags & OBJ_IN_USE) ? 1 : 0;
    PlayManeuverAnimation(5, 5);
    int after = 0;
    for (const ObjectRecord& object : gObject) after += (object.flags & OBJ_IN_USE) ? 1 : 0;
    EXPECT_EQ(after, inUse);
    EXPECT_EQ(gPrevGameMode, GAME_FILE_OPTIONS);
}

}  // namespace
