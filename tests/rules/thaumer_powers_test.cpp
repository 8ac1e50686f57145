// Thaumer powers: the table, the power buttons, the targeting test, each
// power's effect, the end of a cast and the replay of a received one. The
// caster is player 0's unit 0, the active unit; player 1 is the enemy,
// player 2 an ally. The dice are worked from the generator (DiceAfterSeed).
#include "engine/buttons.h"
#include "engine/game_modes.h"
#include "foundation/settings.h"
#include "rules/combatants.h"
#include "rules/power_scoring.h"
#include "rules/specials.h"
#include "rules/thaumer_powers.h"
#include "screens/battle_screen.h"
#include "tests/rules/combat_fixture.h"
#include "world/hex.h"
#include "world/move_grid.h"
#include "world/turns.h"
#include "world/unit_actions.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// These are indexes into the equipment table, filled by SetUp before each test. A test may write
// one again to change the rules for itself: one raises kSage to 4 powers, and the Horror test
// gives kBrood 25 men.
constexpr uint16_t kSage = 1;    // Sylhari thaumer commanding 2 powers
constexpr uint16_t kMage = 2;    // Imperial thaumer commanding 4 powers
constexpr uint16_t kShaman = 3;  // Vrakkan thaumer commanding 4 powers
constexpr uint16_t kFoot = 4;    // Imperial tactical, 10 men
constexpr uint16_t kBrood = 5;   // Vrakkan tactical, 10 men
constexpr uint16_t kMarked = 6;  // Vrakkan tactical with the power mark
constexpr int kEnemy = 1;
constexpr int kAlly = 2;

// The cast state lives in globals that outlast a test, so the fixture sets the game modes, the
// chosen power and the target callback before each one. Tests then either press a button, call a
// handler directly, or play a received cast.
class ThaumerPowerTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        MakeThaumer(kSage, RACE_SYLHARI, 2);
        MakeThaumer(kMage, RACE_IMPERIAL, 4);
        MakeThaumer(kShaman, RACE_VRAKKAN, 4);
        // The numbers are melee 3, ranged 4, defence 0 and 10 men. Defence 0 matters: it lets the
        // damage tests reach a certain hit with a damage of 25.
        MakeEquip(kFoot, CLASS_TACTICAL, 3, 4, 0, 10);
        MakeEquip(kBrood, CLASS_TACTICAL, 3, 0, 0, 10).race = RACE_VRAKKAN;
        EquipRecord& marked = MakeEquip(kMarked, CLASS_TACTICAL, 3, 0, 0, 10);
        marked.race = RACE_VRAKKAN;
        // The mark is what the powers with flaggedTargetOnly ask for. kBrood has the same race and
        // values without it, so a difference between the two units comes from the mark alone.
        marked.unitFlags |= EQUIP_POWER_MARK;
        gGameMode = GAME_MAIN;
        gPrevGameMode = GAME_MAIN;
        gPowerReturnMode = GAME_MAIN;
        gCastPower = 0;
        gTargetCallback = nullptr;
        gAllPowersDebug = 0;
    }
    // A test can end in the middle of targeting, with GAME_POWER_TARGET and a chosen power still
    // set. Both are put back before the base fixture is torn down.
    void TearDown() override {
        gGameMode = GAME_MAIN;
        gCastPower = 0;
        CombatTest::TearDown();
    }
    // A thaumer has 5 men and defence 0; the Psychic Scream test compares strengths with that 5.
    // The count in powers takes the race's powers from the first one on, so 2 for a Sylhari means
    // Fortune and Executioner.
    void MakeThaumer(uint16_t ix, uint8_t race, uint8_t powers) {
        EquipRecord& equipment = MakeEquip(ix, CLASS_THAUMER, 4, 4, 0, 5);
        equipment.race = race;
        equipment.thaumerPower = powers;
    }
    // The active unit: player 0's unit 0 at (x, y).
    UnitRecord* Caster(uint16_t equip, int x = 5, int y = 5) {
        // Unit 0 is set up anew on every call, so a loop can call this once per case and start
        // with fresh flags, even after the previous case has spent the caster's action.
        UnitRecord* caster = AddUnit(0, 0, equip, x, y);
        // At thaumer level 0 the power buttons stay hidden, so a caster needs at least 1.
        caster->thaumerLevel = 1;
        gActivePlayer = 0;
        gActiveUnit = 0;
        return caster;
    }
    // This looks at the flag alone. A button can show its power's shape and still be disabled, so
    // the shape has to be checked separately.
    static bool Enabled(int16_t button) { return (gMainButtons[button].flags & BTN_ENABLED) != 0; }
};

TEST_F(ThaumerPowerTest, TableRowsAsTheRulesGiveThem) {
    struct Row {
        const char* name;
        uint8_t activation, targetKind, keepsAttack, flagged;
        TargetCallback handler;
        PowerScorer scorer;
        uint16_t sound;
    };
    // The array is sized by kPowerRows, so a power added to the table without a row here leaves a
    // null name and fails the name check. Activation 2 goes with target kind 0, the powers cast on
    // the caster's own hex; kind 1 takes a hex, 4 an own unit and 5 another player's unit. Sounds
    // are 4000 plus the power's id.
    const Row rows[kPowerRows] = {
        {"None", 0, 0, 0, 0, nullptr, nullptr, 0},
        {"Fortune", 2, 0, 0, 0, SylhariFortune, ScoreFortune, 4001},
        {"Executioner", 3, 5, 0, 0, SylhariExecutioner, ScoreExecutioner, 4002},
        {"Doom", 3, 5, 0, 0, SylhariDoom, ScoreDoom, 4003},
        {"Eldritch Storm", 3, 5, 0, 0, SylhariEldritchStorm, ScoreEldritchStorm, 4004},
        {"Aura of Fire", 2, 0, 1, 0, ImperialFireAura, ScoreFireAura, 4005},
        {"Wind Storm", 3, 5, 0, 0, ImperialWindStorm, ScoreWindStorm, 4006},
        {"Lightning Arc", 3, 5, 0, 0, ImperialLightningArc, ScoreLightningArc, 4007},
        {"Holocaust", 3, 1, 0, 0, ImperialHolocaust, ScoreHolocaust, 4008},
        {"Hypnotic Gaze", 3, 4, 1, 1, VrakkanHypnoticGaze, ScoreHypnoticGaze, 4009},
        {"The Horror", 3, 5, 0, 1, VrakkanHorror, ScoreHorror, 4010},
        {"Psychic Scream", 3, 1, 0, 0, VrakkanPsychicScream, ScorePsychicScream, 4011},
        {"Catalyst", 3, 1, 0, 0, VrakkanCatalyst, ScoreCatalyst, 4012},
    };
    for (int power = 0; power < kPowerRows; ++power) {
        const PowerDef& def = gThaumerPowers[power];
        // gCastPower is used directly as an index into this table, so each id must equal its row.
        EXPECT_EQ(def.id, static_cast<uint32_t>(power));
        EXPECT_STREQ(def.name, rows[power].name);
        EXPECT_EQ(def.activation, rows[power].activation) << def.name;
        EXPECT_EQ(def.targetKind, rows[power].targetKind) << def.name;
        EXPECT_EQ(def.keepsAttack, rows[power].keepsAttack) << def.name;
        EXPECT_EQ(def.flaggedTargetOnly, rows[power].flagged) << def.name;
        EXPECT_EQ(def.handler, rows[power].handler) << def.name;
        EXPECT_EQ(def.scorer, rows[power].scorer) << def.name;
        EXPECT_EQ(def.sound, rows[power].sound) << def.name;
    }
    // The columns are width, height, hotX and hotY. The hot point is often the middle, as 170 / 2
    // = 85 and 169 / 2 = 84, but it cannot be worked out from the size: Fortune's lies at 400,
    // 300, outside its 80 by 80 box.
    const int16_t boxes[kPowerRows][4] = {
        {0, 0, 0, 0},       {80, 80, 400, 300}, {96, 206, 48, 206}, {170, 169, 85, 84},  {90, 90, 45, 45},
        {170, 169, 85, 84}, {170, 169, 85, 84}, {81, 600, 40, 555}, {178, 185, 89, 140}, {170, 169, 85, 84},
        {170, 169, 85, 84}, {170, 169, 85, 84}, {170, 169, 85, 84},
    };
    for (int power = 0; power < kPowerRows; ++power) {
        const PowerAnimBox& box = gPowerAnimBoxes[power];
        EXPECT_EQ(box.width, boxes[power][0]) << power;
        EXPECT_EQ(box.height, boxes[power][1]) << power;
        EXPECT_EQ(box.hotX, boxes[power][2]) << power;
        EXPECT_EQ(box.hotY, boxes[power][3]) << power;
    }
}

// The sage commands two of the four Sylhari powers, so buttons 6 and 7 carry a power while 8 and 9
// fall back to the blank shapes.
TEST_F(ThaumerPowerTest, ButtonsShowTheCommandedPowers) {
    UnitRecord* sage = Caster(kSage);
    ActivateThaumerPowerButtons(sage);
    // A power's shape is 384 plus its id and its help text 393 plus its id: Fortune, id 1, gives
    // 385 and 394. A blank button has shape 370 plus its place in the row, so the third is 372,
    // and no help text, -1.
    const int16_t shapes[4] = {385, 386, 372, 373};
    const int16_t help[4] = {394, 395, -1, -1};
    for (int16_t i = 0; i < 4; ++i) {
        EXPECT_EQ(gMainButtons[6 + i].shape, shapes[i]) << "button " << 6 + i;
        EXPECT_EQ(gMainButtons[6 + i].helpText, help[i]) << "button " << 6 + i;
        EXPECT_EQ(Enabled(6 + i), i < 2) << "button " << 6 + i;
    }

    // After an attack (or a rest or a cast) the powers show, disabled.
    sage->flags |= UF_ATTACKED;
    ActivateThaumerPowerButtons(sage);
    EXPECT_EQ(gMainButtons[6].shape, 385);
    EXPECT_FALSE(Enabled(6));
    EXPECT_FALSE(Enabled(7));

    struct Case {
        const char* name;
        int8_t localPlayer;
        uint8_t computer;  // player 0 is computer-controlled
        uint8_t thaumerLevel;
        bool shown;
    };
    // A localPlayer of -1 stands for a machine shared by several humans. There the active player's
    // thaumer is shown unless the computer plays that side.
    const Case cases[] = {
        {"the local player's thaumer", 0, 0, 1, true},
        {"another player's", 1, 0, 1, false},
        {"no thaumer level", 0, 0, 0, false},
        {"several humans at this machine", -1, 0, 1, true},
        {"a computer player's at a shared machine", -1, 1, 1, false},
    };
    for (const Case& c : cases) {
        UnitRecord* unit = Caster(kMage);
        unit->thaumerLevel = c.thaumerLevel;
        gWhichPlayerAmI = c.localPlayer;
        gPlayers[0].computer = c.computer;
        // A leftover choice is planted here, so that the hidden cases can show that hiding the
        // buttons also clears the chosen power.
        gCastPower = 3;
        ActivateThaumerPowerButtons(unit);
        // The mage's powers have the ids 5 to 8, so button 6 shows 384 + 5 = 389 and button 9
        // shows 384 + 8 = 392 with help 393 + 8 = 401. Hidden, they return to 370 and 373.
        EXPECT_EQ(gMainButtons[6].shape, c.shown ? 389 : 370) << c.name;
        EXPECT_EQ(gMainButtons[9].shape, c.shown ? 392 : 373) << c.name;
        EXPECT_EQ(gMainButtons[9].helpText, c.shown ? 401 : -1) << c.name;
        EXPECT_EQ(Enabled(9), c.shown) << c.name;
        if (!c.shown) {
            EXPECT_EQ(gCastPower, 0) << c.name;
        }
    }
}

// A targeted power stops after the press and waits for a hex; a self power runs its effect and
// finishes the cast within the same call.
TEST_F(ThaumerPowerTest, AButtonCastsASelfPowerOrStartsTheTargeting) {
    UnitRecord* sage = Caster(kSage);
    AddUnit(kEnemy, 0, kFoot, 7, 5);  // a target, so that the targeting mode stays
    // Button 7 is the second place in the row, which for the sage is Executioner, id 2.
    UseThaumerPowerButton(7);
    EXPECT_EQ(gCastPower, POWER_EXECUTIONER);
    EXPECT_EQ(gTargetCallback, SylhariExecutioner);
    EXPECT_EQ(gGameMode, GAME_POWER_TARGET);
    EXPECT_EQ(gPowerReturnMode, GAME_MAIN);
    // Cancelling goes back to the mode kept in gPowerReturnMode and drops the chosen power,
    // without spending the caster's action.
    CancelPowerTargeting();
    EXPECT_EQ(gGameMode, GAME_MAIN);
    EXPECT_EQ(gCastPower, 0);

    UseThaumerPowerButton(6);  // Fortune, on the caster's own hex
    EXPECT_EQ(HasSpecial(sage, SPECIAL_P_FORTUNE), 1);
    EXPECT_TRUE(sage->flags & UF_REST_OR_CAST) << "the cast was finished";
    EXPECT_EQ(gCastPower, 0);

    // Outside the four power buttons nothing is cast.
    sage->flags = UF_MAY_ATTACK | UF_MAY_MOVE;
    // The flags were reset just above because Fortune has spent the action; otherwise a press
    // could be refused for that reason instead of its number. 5 and 10 lie directly beside the
    // valid 6 to 9, and 65535 would be -1 if read as a signed 16-bit number.
    for (uint16_t button : {5, 10, 65535}) {
        UseThaumerPowerButton(button);
        EXPECT_EQ(gCastPower, 0) << "button " << button;
        EXPECT_EQ(gGameMode, GAME_MAIN) << "button " << button;
    }
}

// Caster and targets share row 4, so the distance is the target's x minus 3: x 7 is 4 away and
// allowed, x 8 is 5 away and refused. The shaman may test powers of other races here, because this
// check does not ask who commands the power; CheckReceivedCast does.
TEST_F(ThaumerPowerTest, WhereAPowerMayBeCast) {
    Caster(kShaman, 3, 4);
    struct Case {
        const char* name;
        uint8_t power;
        int player;  // -1: no unit
        uint16_t equip;
        int x;
        uint32_t flags;
        bool hidden;
        bool allowed;
    };
    const Case cases[] = {
        {"enemy 4 away", POWER_EXECUTIONER, kEnemy, kFoot, 7, 0, false, true},
        {"enemy 5 away", POWER_EXECUTIONER, kEnemy, kFoot, 8, 0, false, false},
        {"own unit", POWER_EXECUTIONER, 0, kFoot, 5, 0, false, false},
        {"ally (another player)", POWER_EXECUTIONER, kAlly, kFoot, 5, 0, false, true},
        {"immune enemy", POWER_DOOM, kEnemy, kFoot, 5, UF_POWER_IMMUNE, false, false},
        {"hidden enemy", POWER_WIND_STORM, kEnemy, kFoot, 5, 0, true, false},
        {"empty hex", POWER_LIGHTNING_ARC, -1, kFoot, 5, 0, false, false},
        {"horror, marked enemy", POWER_HORROR, kEnemy, kMarked, 5, 0, false, true},
        {"horror, unmarked enemy", POWER_HORROR, kEnemy, kBrood, 5, 0, false, false},
        {"gaze, marked own unit", POWER_HYPNOTIC_GAZE, 0, kMarked, 5, 0, false, true},
        {"gaze, unmarked own unit", POWER_HYPNOTIC_GAZE, 0, kBrood, 5, 0, false, false},
        {"gaze, marked enemy", POWER_HYPNOTIC_GAZE, kEnemy, kMarked, 5, 0, false, false},
        {"holocaust, any hex at any distance", POWER_HOLOCAUST, -1, kFoot, 10, 0, false, true},
    };
    for (const Case& c : cases) {
        // Hiding a unit takes both fog of war and a spotState of 0, so the fog is switched on for
        // that case alone.
        gFogOfWar = c.hidden ? 1 : 0;
        UnitRecord* unit = nullptr;
        if (c.player >= 0) {
            // Index 5 keeps the case's unit apart from the caster, which is unit 0 of player 0,
            // when the target is an own unit.
            unit = AddUnit(c.player, 5, c.equip, c.x, 4);
            unit->flags |= c.flags;
            if (c.hidden) unit->spotState = 0;
        }
        gCastPower = c.power;
        EXPECT_EQ(CanCastPowerAt(static_cast<int16_t>(c.x), 4), c.allowed) << c.name;
        // Several cases use the same hex, among them the one that needs it empty. Writing the
        // status does not update the location map, so the map is rebuilt before the next case.
        if (unit != nullptr) unit->status = UNIT_FREE;
        BuildUnitLocationMap();
    }
}

TEST_F(ThaumerPowerTest, ATargetInRange) {
    Caster(kSage, 3, 4);
    gCastPower = POWER_EXECUTIONER;
    EXPECT_FALSE(HasPowerTargetInRange());
    AddUnit(kEnemy, 0, kFoot, 9, 4);  // 6 away
    EXPECT_FALSE(HasPowerTargetInRange());
    // Two columns and two rows away is at most 4 steps, so this unit is within reach while the one
    // at x 9 is not.
    AddUnit(kEnemy, 1, kFoot, 5, 6);
    EXPECT_TRUE(HasPowerTargetInRange());
    gCastPower = POWER_FORTUNE;  // nothing to choose
    EXPECT_TRUE(HasPowerTargetInRange());
}

TEST_F(ThaumerPowerTest, SpecialPowersGiveTheirEffect) {
    struct Case {
        uint8_t power;
        uint16_t caster;
        int targetPlayer;
        uint16_t special;
    };
    const Case cases[] = {
        {POWER_DOOM, kSage, kEnemy, SPECIAL_P_DOOM},
        {POWER_FIRE_AURA, kMage, 0, SPECIAL_P_FIRE_AURA},
        {POWER_WIND_STORM, kMage, kEnemy, SPECIAL_P_WIND_STORM},
        {POWER_HYPNOTIC_GAZE, kShaman, 0, SPECIAL_P_HYPNOTIC_GAZE},
    };
    for (const Case& c : cases) {
        UnitRecord* caster = Caster(c.caster, 4, 4);
        // The self cases aim at the caster's own hex. The shaman has no power mark, yet the
        // Hypnotic Gaze handler accepts it: the mark is tested when a target is chosen, not when
        // the effect is applied.
        UnitRecord* target = c.targetPlayer == 0 ? caster : AddUnit(c.targetPlayer, 0, kFoot, 5, 4);
        // Calling a handler directly skips the button that would choose the power, so the test
        // sets it.
        gCastPower = c.power;
        EXPECT_TRUE(gThaumerPowers[c.power].handler(target->x, target->y, 0)) << gThaumerPowers[c.power].name;
        EXPECT_NE(HasSpecial(target, c.special), 0) << gThaumerPowers[c.power].name;
        // Given again: already held, it is still reported as added.
        EXPECT_TRUE(ApplyPowerEffect(c.power, caster, target->x, target->y, nullptr));
        // No unit on the hex: nothing happens.
        EXPECT_FALSE(ApplyPowerEffect(c.power, caster, 8, 8, nullptr)) << gThaumerPowers[c.power].name;
    }
}

TEST_F(ThaumerPowerTest, FortuneReachesTheTargetsPlayerAroundIt) {
    // The caster is player 0's unit 3; its unit of index 0 stands beside it
    // and counts like any other.
    UnitRecord* caster = AddUnit(0, 3, kSage, 5, 5);
    // The active unit is set by hand because Caster always uses index 0, and here that index must
    // belong to a neighbour. A loop that took index 0 for an empty hex would miss it.
    caster->thaumerLevel = 1;
    gActivePlayer = 0;
    gActiveUnit = 3;
    // StepHex changes the coordinates in place, so each call starts from its own copy of the
    // centre, 5, 5.
    const auto beside = [](uint8_t direction) {
        int16_t x = 5;
        int16_t y = 5;
        StepHex(direction, &x, &y);
        return std::pair<int16_t, int16_t>(x, y);
    };
    UnitRecord* first = AddUnit(0, 0, kFoot, beside(2).first, beside(2).second);
    UnitRecord* ally = AddUnit(kAlly, 0, kFoot, beside(6).first, beside(6).second);
    UnitRecord* enemy = AddUnit(kEnemy, 0, kFoot, beside(3).first, beside(3).second);
    gCastPower = POWER_FORTUNE;
    EXPECT_TRUE(SylhariFortune(5, 5, 0));
    EXPECT_NE(HasSpecial(caster, SPECIAL_P_FORTUNE), 0);
    EXPECT_NE(HasSpecial(first, SPECIAL_P_FORTUNE), 0);
    EXPECT_EQ(HasSpecial(ally, SPECIAL_P_FORTUNE), 0) << "another player's";
    EXPECT_EQ(HasSpecial(enemy, SPECIAL_P_FORTUNE), 0);
}

TEST_F(ThaumerPowerTest, DamagePowers) {
    const ExpectLogErrors expected{"Lightning Arc: no unit of another player there"};
    // A damage of 25 or more against defence 0 hits every man (chance 100+).
    UnitRecord* caster = Caster(kSage, 4, 4);
    // Executioner's damage is the caster's melee, so 40 is well over the 25 that makes every hit
    // certain and the result does not depend on the seed.
    caster->melee = 40;
    UnitRecord* enemy = AddUnit(kEnemy, 0, kFoot, 5, 4);
    AddUnit(kEnemy, 9, kFoot, 9, 8);  // the enemy side keeps a unit
    gCastPower = POWER_EXECUTIONER;
    Seed(3);
    EXPECT_TRUE(SylhariExecutioner(5, 4, 0));
    EXPECT_EQ(enemy->status, UNIT_FREE) << "damage = the caster's melee";

    // Lightning Arc: level + 16.
    caster = Caster(kMage, 4, 4);
    // 9 + 16 gives exactly 25, just enough to hit all ten men whatever the dice show.
    caster->level = 9;
    enemy = AddUnit(kEnemy, 0, kFoot, 5, 4);
    gCastPower = POWER_LIGHTNING_ARC;
    EXPECT_TRUE(ImperialLightningArc(5, 4, 0));
    EXPECT_EQ(enemy->status, UNIT_FREE);

    // Refused targets change nothing.
    UnitRecord* own = AddUnit(0, 3, kFoot, 5, 4);
    // An own unit is refused before any damage is dealt. The refusal writes the log error
    // announced at the top of the test, and the unit keeps all 10 men.
    EXPECT_FALSE(ImperialLightningArc(5, 4, 0));
    EXPECT_EQ(own->curStrength, 10);
}

TEST_F(ThaumerPowerTest, EldritchStormDamagesMarksAndTestsMorale) {
    UnitRecord* caster = Caster(kSage, 4, 4);
    AddUnit(kEnemy, 9, kFoot, 9, 8);
    // Against defence 30 the storm's 14 hits nobody, but takes effect.
    UnitRecord* target = AddUnit(kEnemy, 0, kFoot, 5, 4);
    // The defence is raised in both the unit and its equipment, so the storm meets 30 whichever of
    // the two is read. The target has to survive, since the morale test is run for survivors.
    target->defense = 30;
    gEquipment[kFoot].defense = 30;
    gCastPower = POWER_ELDRITCH_STORM;
    // The slots are cleared so that a morale test leaves a visible trace. The player field is the
    // telling one: it changes from 0 to 1, while a unit index of 0 looks the same as a cleared
    // slot.
    std::memset(gCombatants, 0, sizeof gCombatants);
    Seed(11);
    EXPECT_TRUE(SylhariEldritchStorm(5, 4, 0));
    EXPECT_NE(HasSpecial(target, SPECIAL_P_ELDRITCH_STORM), 0);
    EXPECT_EQ(gCombatants[kCombatDefender].unit.unitIx, 0) << "the target's morale test ran";
    EXPECT_EQ(gCombatants[kCombatDefender].unit.player, kEnemy);
    EXPECT_EQ(caster->flags & UF_ATTACKED, 0u) << "the caster's record is not changed by the test";

    // A storm that destroys its target runs no test.
    gEquipment[kFoot].defense = 0;
    target = AddUnit(kEnemy, 0, kFoot, 5, 4);
    // Half the level plus 14 is the storm's damage, 30 / 2 + 14 = 29. Against defence 0 that is
    // over 25, so the target is surely destroyed.
    caster->level = 30;  // 15 + 14
    // The first storm left the enemy in the defender slot; without clearing it again the last
    // check would see that old entry.
    std::memset(gCombatants, 0, sizeof gCombatants);
    EXPECT_TRUE(SylhariEldritchStorm(5, 4, 0));
    EXPECT_EQ(target->status, UNIT_FREE);
    EXPECT_EQ(gCombatants[kCombatDefender].unit.player, 0) << "no slot was set up";
}

// The caster stands well away from the blast at 6, 5. An own unit beside the hex is hit like an
// enemy's would be, and only the immunity flag protects.
TEST_F(ThaumerPowerTest, HolocaustStrikesEveryoneAroundButTheImmune) {
    Caster(kMage, 2, 2);
    int16_t x = 6;
    int16_t y = 5;
    StepHex(1, &x, &y);
    UnitRecord* own = AddUnit(0, 1, kFoot, x, y);
    x = 6;
    y = 5;
    StepHex(5, &x, &y);
    UnitRecord* immune = AddUnit(kEnemy, 0, kFoot, x, y);
    immune->flags |= UF_POWER_IMMUNE;
    gCastPower = POWER_HOLOCAUST;
    Seed(21);
    EXPECT_TRUE(ImperialHolocaust(6, 5, 0)) << "on an empty hex";
    // A damage of 12 is below the 25 that hits every man, so the test asks for some loss under the
    // fixed seed and not for a destroyed unit.
    EXPECT_LT(own->curStrength, 10) << "an own unit beside takes 12";
    EXPECT_EQ(immune->curStrength, 10);
}

// Unlike Holocaust, this power picks its victims by class and by owner. The three units cover a
// soldier on the hex itself, an enemy thaumer beside it and an own thaumer beside it.
TEST_F(ThaumerPowerTest, PsychicScreamHurtsOnlyThaumers) {
    Caster(kShaman, 2, 2);
    UnitRecord* soldier = AddUnit(kEnemy, 0, kFoot, 6, 5);
    int16_t x = 6;
    int16_t y = 5;
    StepHex(2, &x, &y);
    UnitRecord* enemySage = AddUnit(kEnemy, 1, kSage, x, y);
    x = 6;
    y = 5;
    StepHex(6, &x, &y);
    UnitRecord* ownSage = AddUnit(0, 1, kSage, x, y);
    gCastPower = POWER_PSYCHIC_SCREAM;
    Seed(8);
    EXPECT_TRUE(VrakkanPsychicScream(6, 5, 0));
    EXPECT_EQ(soldier->curStrength, 10) << "no thaumer on the hex";
    EXPECT_LT(enemySage->curStrength, 5) << "an enemy thaumer beside takes 16";
    EXPECT_EQ(ownSage->curStrength, 5) << "the caster's own thaumers are spared";

    // With the enemy thaumer gone, a soldier and an own thaumer remain, neither of which can be
    // hurt. The handler then reports failure, which keeps a cast without effect from being
    // finished.
    enemySage->status = UNIT_FREE;
    BuildUnitLocationMap();
    EXPECT_FALSE(VrakkanPsychicScream(6, 5, 0)) << "no damage anywhere";
}

// A neighbour must belong to the caster's player, be Vrakkan and not be immune. The last three
// neighbours each break one of these rules; the power mark makes no difference.
TEST_F(ThaumerPowerTest, CatalystReachesOwnVrakkanUnitsAround) {
    Caster(kShaman, 2, 2);
    UnitRecord* centre = AddUnit(kEnemy, 0, kBrood, 6, 5);
    std::vector<UnitRecord*> around;
    const struct {
        int player;
        uint16_t equip;
        uint32_t flags;
        bool gets;
    } neighbours[6] = {{0, kBrood, 0, true}, {0, kBrood, 0, true},       {0, kMarked, 0, true},
                       {0, kFoot, 0, false}, {kEnemy, kBrood, 0, false}, {0, kBrood, UF_POWER_IMMUNE, false}};
    int i = 0;
    // The six directions are paired in order with the rows of neighbours, so the Imperial unit
    // stands in direction 5. Directions 0 and 4 are left out, as in the other tests here.
    for (uint8_t direction : {1, 2, 3, 5, 6, 7}) {
        int16_t x = 6;
        int16_t y = 5;
        StepHex(direction, &x, &y);
        // Indexes from 10 up keep these units clear of the caster and of the enemy on the centre
        // hex, which both use index 0.
        UnitRecord* unit = AddUnit(neighbours[i].player, 10 + i, neighbours[i].equip, x, y);
        unit->flags |= neighbours[i].flags;
        around.push_back(unit);
        ++i;
    }
    gCastPower = POWER_CATALYST;
    EXPECT_TRUE(VrakkanCatalyst(6, 5, 0));
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(HasSpecial(around[n], SPECIAL_P_CATALYST) != 0, neighbours[n].gets) << "neighbour " << n;
    }
    EXPECT_EQ(HasSpecial(centre, SPECIAL_P_CATALYST), 0) << "the hex's own unit gets nothing";
}

TEST_F(ThaumerPowerTest, HorrorBreaksOnARollAboveItsMorale) {
    // 11 of 15 men: 11 / 15 x 75 is 55 exactly (54 in double arithmetic,
    // truncated); 21 of 25 is 63 exactly (62 in float).
    MakeEquip(kBrood, CLASS_TACTICAL, 3, 0, 0, 25).race = RACE_VRAKKAN;
    struct Case {
        uint8_t cur, max, leadership;
        int32_t morale;
    };
    // The strength part is 75 x men / full strength: 825 / 15 = 55 and 1575 / 25 = 63. Leadership
    // adds to it, in line with 2.5 a point rounded down: 3 points make 75 + 7 = 82, and 1 point
    // with no men left makes 2.
    for (const Case& c : {Case{11, 15, 0, 55}, Case{21, 25, 0, 63}, Case{10, 10, 3, 82}, Case{0, 10, 1, 2}}) {
        for (int32_t seed : {4, 9, 31}) {
            // A new unit is added for each seed, because a break sets UF_BROKEN and would spoil
            // the flag check of the next round.
            UnitRecord* target = AddUnit(kEnemy, 0, kBrood, 5, 5);
            target->maxStrength = c.max;
            target->curStrength = c.cur;
            target->leadership = c.leadership;
            Seed(seed);
            const bool broken = HorrorMoraleTest(target);
            // The morale worked out by the test is left in the unit's specialValue, which lets it
            // be checked apart from the roll.
            EXPECT_EQ(target->specialValue, c.morale) << c.cur << " of " << int(c.max);
            // The first d100 after the seed decides, and it must be strictly above the morale: at
            // 55 a roll of 55 holds and 56 breaks.
            EXPECT_EQ(broken, DiceAfterSeed(seed, 1, 100)[0] > c.morale) << "seed " << seed;
            EXPECT_EQ((target->flags & UF_BROKEN) != 0, broken);
        }
    }
}

TEST_F(ThaumerPowerTest, FinishingACastSpendsTheActionAndEarnsExperience) {
    struct Case {
        uint8_t power;
        uint16_t equip;
        uint8_t level;
        int16_t experience;  // earned
        bool keepsAttack;
    };
    // The award depends on the power's place within its race, 45, 30, 15 and 60 from first to
    // fourth, divided by the caster's level with the fraction dropped. Level 0 divides by 1. Fire
    // Aura is the case that leaves the attack, matching keepsAttack in the table.
    const Case cases[] = {
        {POWER_ELDRITCH_STORM, kSage, 3, 20, false},  // the fourth power: 60 / 3
        {POWER_FORTUNE, kSage, 0, 45, false},         // the first, at level 0: 45 / 1
        {POWER_WIND_STORM, kMage, 1, 30, false},       {POWER_FIRE_AURA, kMage, 2, 22, true},  // 45 / 2
        {POWER_PSYCHIC_SCREAM, kShaman, 1, 15, false},
    };
    for (const Case& c : cases) {
        UnitRecord* caster = Caster(c.equip);
        caster->level = c.level;
        // The caster starts with 100 points per level, and the check below subtracts them again to
        // get what the cast earned.
        caster->experience = static_cast<int16_t>(c.level * 100);
        // Undo is switched on first so that the cast can be seen to end it; a finished cast cannot
        // be taken back.
        gUnitCanUndo = 1;
        gCastPower = c.power;
        // The state of a cast in progress is set by hand, since FinishPowerCast is called here
        // without a button press or a handler.
        gGameMode = GAME_POWER_TARGET;
        gPowerReturnMode = GAME_MAIN;
        FinishPowerCast(caster);
        EXPECT_EQ(caster->experience - c.level * 100, c.experience) << gThaumerPowers[c.power].name;
        const uint32_t spent = UF_REST_OR_CAST | UF_SEEN_FIRING | UF_ACTED;
        EXPECT_EQ(caster->flags & spent, spent);
        EXPECT_EQ((caster->flags & UF_MAY_ATTACK) != 0, c.keepsAttack) << gThaumerPowers[c.power].name;
        EXPECT_EQ(gUnitCanUndo, 0);
        EXPECT_EQ(gCastPower, 0);
        EXPECT_EQ(gGameMode, GAME_MAIN);
        for (int16_t button = 6; button <= 9; ++button) EXPECT_FALSE(Enabled(button));
    }
}

// CheckReceivedCast returns null for an acceptable cast and otherwise a reason. PlayReceivedCast
// goes through the same refusal before it touches the caster, and logs it.
TEST_F(ThaumerPowerTest, AReceivedCastIsCheckedBeforeItIsPlayed) {
    const ExpectLogErrors expected{"was refused: the active unit does not command that power"};
    UnitRecord* sage = Caster(kSage, 4, 4);  // commands Fortune and Executioner
    AddUnit(kEnemy, 0, kFoot, 6, 4);
    struct Case {
        const char* name;
        uint8_t power;
        int16_t x, y;
        bool accepted;
    };
    // 13 is the first index past the table, whose last row is 12. The caster stands at 4, 4, so x
    // 9 is 5 away, one too far, while the enemy at x 6 is within reach. Fortune is accepted on the
    // caster's own hex alone.
    const Case cases[] = {
        {"no power", 0, 6, 4, false},
        {"beyond the table", 13, 6, 4, false},
        {"not commanded", POWER_DOOM, 6, 4, false},
        {"another race's", POWER_WIND_STORM, 6, 4, false},
        {"off the map", POWER_EXECUTIONER, 40, 4, false},
        {"negative hex", POWER_EXECUTIONER, -1, 4, false},
        {"beyond 4", POWER_EXECUTIONER, 9, 4, false},
        {"a self power away from the caster", POWER_FORTUNE, 5, 4, false},
        {"a self power", POWER_FORTUNE, 4, 4, true},
        {"a targeted power", POWER_EXECUTIONER, 6, 4, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckReceivedCast(c.power, c.x, c.y) == nullptr, c.accepted) << c.name;
    }
    // Player 0 has no unit 5. A message can arrive when the active unit or player does not fit, so
    // both indexes must be checked before the caster is used.
    gActiveUnit = 5;
    EXPECT_NE(CheckReceivedCast(POWER_FORTUNE, 4, 4), nullptr) << "no active unit";
    gActiveUnit = 0;
    gActivePlayer = 7;
    EXPECT_NE(CheckReceivedCast(POWER_FORTUNE, 4, 4), nullptr) << "no active player";
    gActivePlayer = 0;
    // Doom is the third Sylhari power and this sage commands two, so the cast is refused, with the
    // expected log error, and the action stays unspent.
    EXPECT_FALSE(PlayReceivedCast(POWER_DOOM, 6, 4));
    EXPECT_FALSE(sage->flags & UF_REST_OR_CAST);
}

TEST_F(ThaumerPowerTest, APeerFinishesOnlyACastThatTookEffect) {
    // Doom on a unit whose ten slots hold abilities of higher priority: the
    // special finds no room, the cast fails here as it did for the sender.
    MakeThaumer(kSage, RACE_SYLHARI, 4);
    // The equipment now commands all four powers, so Doom passes the command check and the failure
    // below comes from the effect itself.
    UnitRecord* sage = Caster(kSage, 4, 4);
    UnitRecord* full = AddUnit(kEnemy, 0, kFoot, 6, 4);
    // ASSERT stops the test if a slot cannot be filled, since one free slot would let Doom in and
    // make the next check meaningless.
    for (uint16_t special : {9, 11, 12, 13, 16, 22, 24, 25, 26, 28}) ASSERT_TRUE(AddSpecial(full, special));
    EXPECT_FALSE(PlayReceivedCast(POWER_DOOM, 6, 4));
    // If the peer spent the action for a cast that failed at the sender, the two machines would no
    // longer agree on what the unit may still do. The chosen power is cleared in either case.
    EXPECT_FALSE(sage->flags & UF_REST_OR_CAST) << "not finished";
    EXPECT_EQ(gCastPower, 0);

    UnitRecord* open = AddUnit(kEnemy, 1, kFoot, 5, 5);
    // The same sage can cast again at once, because the failed attempt did not spend its action.
    // This target has free slots, so the cast takes effect and is finished.
    EXPECT_TRUE(PlayReceivedCast(POWER_DOOM, 5, 5));
    EXPECT_NE(HasSpecial(open, SPECIAL_P_DOOM), 0);
    EXPECT_TRUE(sage->flags & UF_REST_OR_CAST) << "finished";
    EXPECT_EQ(gCastPower, 0);
}

TEST_F(ThaumerPowerTest, AReplayFindsTheUnitsTheCastersSideSees) {
    // At the peer's machine (player 1 is local) the caster's units are not
    // the local player's; the cast still finds the caster's own Vrakkan
    // units, as it did at the caster's machine.
    gFogOfWar = 1;
    UnitRecord* shaman = Caster(kShaman, 4, 4);
    shaman->spotState = 0;
    int16_t x = 6;
    int16_t y = 5;
    StepHex(2, &x, &y);
    UnitRecord* brood = AddUnit(0, 1, kBrood, x, y);
    brood->spotState = 0;  // not spotted by the other side
    // The enemy on the target hex is spotted; the shaman and its brood are the units kept
    // unspotted, so the second pass fails if the search uses the local player's view.
    AddUnit(kEnemy, 0, kFoot, 6, 5)->spotState = 1;
    for (int8_t local : {0, 1}) {
        // The second pass must not find the effect left by the first, so it is removed here. In
        // the first pass there is nothing to remove, which the second half of the condition
        // allows.
        ASSERT_TRUE(RemoveSpecial(brood, SPECIAL_P_CATALYST) || HasSpecial(brood, SPECIAL_P_CATALYST) == 0);
        gWhichPlayerAmI = local;
        EXPECT_TRUE(PlayReceivedCast(POWER_CATALYST, 6, 5)) << "local player " << int(local);
        EXPECT_NE(HasSpecial(brood, SPECIAL_P_CATALYST), 0) << "local player " << int(local);
        // The finished cast spent the shaman's action. Restoring the flags lets the second pass
        // start from the same state, with the local player as the difference.
        shaman->flags = UF_MAY_ATTACK | UF_MAY_MOVE;
    }
}

}  // namespace
