// Attack resolution: who may attack, the volleys of an attack (worked as
// predictions, which draw no dice), the supporting fire, and whole attacks
// from a seed to the copy-back, the removal of a destroyed unit and the end
// of the battle. The dice are worked from the generator: s = s x 214013 +
// 2531011, value (s >> 16) & 0x7FFF. Seed 1001 gives the d4s 4 3, then the
// d100s 46 35 25 94 70 36 81 13 40 56 | 90 14 89 11 65 51 40 84 65 47 |
// 86 99 8 48 70 | 97 42 (the same values as d100s from the start: 8 71 ...).
#include "engine/buttons.h"
#include "foundation/dice.h"
#include "foundation/settings.h"
#include "rules/attack.h"
#include "rules/specials.h"
#include "rules/attack_panel.h"
#include "rules/combatants.h"
#include "screens/battle_screen.h"
#include "tests/rules/combat_fixture.h"
#include "world/map_file.h"
#include "world/objects.h"
#include "world/scenario_file.h"
#include "world/service_record.h"
#include "world/turns.h"
#include "world/unit_actions.h"
#include "world/victory.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint16_t kTactical = 1;    // melee 2, long 4, defence 3, 10 men
constexpr uint16_t kAssault = 2;     // melee 5, long 3, defence 3, 10 men
constexpr uint16_t kDevastator = 3;  // melee 2, long 6, defence 2, 5 men
constexpr uint16_t kScout = 4;       // melee 2, long 3, defence 2, 10 men
constexpr uint16_t kWarMachine = 5;  // melee 30, long 29, defence 6, 3 men
constexpr uint16_t kAerial = 6;      // melee 2, long 4, defence 3, 10 men
constexpr uint16_t kBrawler = 7;     // tactical, melee 4, no ranged attack
constexpr uint16_t kOneMan = 8;      // tactical, long 4, defence 0, 1 man
constexpr uint16_t kRam = 9;         // war machine without a ranged attack

class AttackTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        MakeEquip(kTactical, CLASS_TACTICAL, 2, 4, 3, 10);
        MakeEquip(kAssault, CLASS_ASSAULT, 5, 3, 3, 10);
        MakeEquip(kDevastator, CLASS_DEVASTATOR, 2, 6, 2, 5);
        MakeEquip(kScout, CLASS_SCOUT, 2, 3, 2, 10);
        MakeEquip(kWarMachine, CLASS_WAR_MACHINE, 30, 29, 6, 3);
        MakeEquip(kAerial, CLASS_AERIAL, 2, 4, 3, 10);
        MakeEquip(kBrawler, CLASS_TACTICAL, 4, 0, 3, 10);
        MakeEquip(kOneMan, CLASS_TACTICAL, 2, 4, 0, 1);
        MakeEquip(kRam, CLASS_WAR_MACHINE, 4, 0, 6, 3);
        gPlayers[3].active = 1;
        gPlayers[3].side = 1;  // an ally of player 1
    }
    // Attacker: player 0's unit 0 at (5, 4); defender: player 1's unit 0 at
    // (5 + range, 4).
    void SetUpPair(uint16_t attackerEquip, uint16_t defenderEquip, int range = 1) {
        attacker_ = AddUnit(0, 0, attackerEquip, 5, 4);
        defender_ = AddUnit(1, 0, defenderEquip, 5 + range, 4);
    }
    CombatantSlot& A() { return gCombatants[kCombatAttacker]; }
    CombatantSlot& D() { return gCombatants[kCombatDefender]; }
    static std::vector<uint8_t> UnitBytes() {
        const auto* bytes = reinterpret_cast<const uint8_t*>(gUnits);
        return std::vector<uint8_t>(bytes, bytes + sizeof gUnits);
    }
    UnitRecord* attacker_ = nullptr;
    UnitRecord* defender_ = nullptr;
};

struct CanAttackCase {
    const char* name;
    uint16_t attackerEquip;
    uint16_t defenderEquip;
    int defenderPlayer;
    bool mayAttack;
    uint16_t range;
    bool allowed;
};

TEST_F(AttackTest, WhoMayAttack) {
    const CanAttackCase cases[] = {
        {"enemy in reach", kTactical, kTactical, 1, true, 1, true},
        {"same side (an ally)", kTactical, kTactical, 2, true, 1, false},
        {"no attack left", kTactical, kTactical, 1, false, 1, false},
        {"beyond the weapon's range", kTactical, kTactical, 1, true, 2, false},
        {"devastator at 2", kDevastator, kTactical, 1, true, 2, true},
        {"devastator at 3", kDevastator, kTactical, 1, true, 3, false},
        {"ranged attack on an aerial unit", kTactical, kAerial, 1, true, 1, true},
        {"hand to hand on an aerial unit", kBrawler, kAerial, 1, true, 1, false},
        {"hand to hand", kBrawler, kTactical, 1, true, 1, true},
        {"hand to hand from an ambush", kBrawler, kTactical, 1, true, 0, true},
        {"no ranged attack at 2, within the weapon's range", kRam, kTactical, 1, true, 2, false},
    };
    for (const CanAttackCase& c : cases) {
        UnitRecord* attacker = AddUnit(0, 0, c.attackerEquip, 5, 4, false);
        UnitRecord* defender = AddUnit(c.defenderPlayer, 1, c.defenderEquip, 6, 4, false);
        if (!c.mayAttack) attacker->flags &= ~UF_MAY_ATTACK;
        defender->status = UNIT_ARMY;  // neither status nor visibility is looked at
        EXPECT_EQ(CanAttackTarget(attacker, defender, c.range), c.allowed) << c.name;
    }
    EXPECT_FALSE(CanAttackTarget(nullptr, &gUnits[1][1], 1));
}

TEST_F(AttackTest, LinesOfFire) {
    // From (5, 4) east to (6, 4): what stands on or covers the hex decides.
    struct Case {
        const char* name;
        int16_t terrain;
        int player;  // of a unit on (6, 4), -1 none
        uint16_t equip;
        bool blocked;
    };
    const Case cases[] = {
        {"open ground", TERRAIN_CLEAR, -1, 0, false},
        {"forest", TERRAIN_FOREST, -1, 0, true},
        {"mountain", TERRAIN_MOUNTAIN, -1, 0, true},
        {"hill", TERRAIN_HILL, -1, 0, false},
        {"an enemy unit", TERRAIN_CLEAR, 1, kTactical, true},
        {"an enemy aerial unit", TERRAIN_CLEAR, 1, kAerial, false},
        {"an allied unit", TERRAIN_CLEAR, 2, kTactical, false},
    };
    for (const Case& c : cases) {
        SetTerrain(6, 4, c.terrain);
        UnitRecord* unit = c.player >= 0 ? AddUnit(c.player, 9, c.equip, 6, 4, false) : nullptr;
        EXPECT_EQ(IsStepBlocked(5, 4, 2, 0), c.blocked) << c.name;
        EXPECT_EQ(IsLineOpen(5, 4, 8, 4, 0), !c.blocked) << c.name;
        if (unit != nullptr) unit->status = UNIT_FREE;
    }
    EXPECT_FALSE(IsNotAerial(nullptr, AddUnit(1, 1, kAerial, 2, 2, false)));
    EXPECT_TRUE(IsNotAerial(nullptr, AddUnit(1, 1, kTactical, 2, 2, false)));
}

struct PredictCase {
    const char* name;
    uint16_t attackerEquip;
    uint16_t defenderEquip;
    int range;
    uint8_t ambush;
    uint8_t attackerInitiative;
    uint8_t defenderInitiative;
    int attackerLeft;  // predicted men of each side
    int defenderLeft;
};

// Expected losses: shots x kill band / 100 killed and shots x (chance - band)
// / 100 suppressed, each rounded half up.
TEST_F(AttackTest, PredictedVolleys) {
    const PredictCase cases[] = {
        // 3 vs 3: 25/5, 10 shots kill 1 and suppress 2; 4 vs 3: 28/5, the same.
        // Melee: 5 vs 3 (31/6), 7 shots suppress 2; 2 vs 3 (23/4), 7 shots suppress 1.
        {"range 1, assault: ranged volley, then melee", kAssault, kTactical, 1, 0, 0, 0, 6, 5},
        {"range 1 without close assault: ranged only", kTactical, kTactical, 1, 0, 0, 0, 7, 7},
        // 6 vs 3 (34/6): 5 shots suppress 1; the tactical unit cannot reach back.
        {"range 2: no melee, no return fire", kDevastator, kTactical, 2, 0, 0, 0, 5, 9},
        // 6 vs 2 (37/7): 5 shots suppress 2 either way.
        {"range 2 between devastators: returned", kDevastator, kDevastator, 2, 0, 0, 0, 3, 3},
        // Difference 5 (+3): 6 vs 3 (31/6), 1 killed and 3 suppressed; no return fire.
        {"faster scout", kScout, kTactical, 1, 0, 5, 0, 10, 6},
        // Difference 0: 3 vs 3 (25/5) 1 + 2; back 4 vs 2 (31/6) 1 + 3.
        {"equally fast scout", kScout, kTactical, 1, 0, 0, 0, 6, 7},
        // Difference -2: 3 vs 5 (21/4) suppress 2; back 6 vs 2 (37/7) 1 + 3.
        {"slower scout", kScout, kTactical, 1, 0, 0, 2, 6, 8},
        // Difference 4 (+3), no initiative: 7 vs 3 (37/7) 1 + 3; back 4 vs 6 (21/4) suppress 2.
        {"ambush", kTactical, kTactical, 0, 1, 0, 0, 8, 6},
        {"ambush by a scout: no return fire", kScout, kTactical, 0, 1, 0, 0, 10, 6},
    };
    for (const PredictCase& c : cases) {
        gEquipment[c.attackerEquip].initiative = c.attackerInitiative;
        gEquipment[c.defenderEquip].initiative = c.defenderInitiative;
        SetUpPair(c.attackerEquip, c.defenderEquip, c.range);
        Seed(1001);
        // Values the initiative step would overwrite.
        attacker_->specialValue = 77;
        defender_->specialValue = 55;
        const std::vector<uint8_t> before = UnitBytes();
        ASSERT_TRUE(performAttack(attacker_, defender_, static_cast<uint16_t>(c.range), c.ambush, 1, 1, 0)) << c.name;
        EXPECT_EQ(A().unit.curStrength, c.attackerLeft) << c.name;
        EXPECT_EQ(D().unit.curStrength, c.defenderLeft) << c.name;
        EXPECT_EQ(A().strength, c.attackerLeft) << c.name;
        EXPECT_EQ(D().strength, c.defenderLeft) << c.name;
        EXPECT_EQ(NextDie(4), 4) << c.name << ": no die was drawn";
        EXPECT_EQ(UnitBytes(), before) << c.name << ": a prediction changes no unit";
        gEquipment[c.attackerEquip].initiative = 0;
        gEquipment[c.defenderEquip].initiative = 0;
    }
}

TEST_F(AttackTest, PredictedSupportingFire) {
    // Tactical against tactical at range 1 leaves the attacker 7 men; a
    // devastator of the defender's player that may support adds 5 shots of
    // 6 vs 3 (34/6) before the melee step: 1 more suppressed.
    struct Case {
        const char* name;
        int player;
        uint16_t equip;
        int x, y;
        bool hidden;
        bool maySupport;
        int attackerLeft;
    };
    const Case cases[] = {
        {"devastator of the defender's player", 1, kDevastator, 7, 4, false, true, 6},
        {"hidden under fog of war", 1, kDevastator, 7, 4, true, true, 7},
        {"support already spent", 1, kDevastator, 7, 4, false, false, 7},
        {"out of range of the attacker", 1, kDevastator, 8, 4, false, true, 7},
        {"an ally's devastator", 3, kDevastator, 7, 4, false, true, 7},
        {"not a devastator", 1, kTactical, 7, 4, false, true, 7},
    };
    gFogOfWar = 1;
    for (const Case& c : cases) {
        SetUpPair(kTactical, kTactical);
        UnitRecord* supporter = AddUnit(c.player, 5, c.equip, c.x, c.y);
        if (c.hidden) supporter->spotState = 0;
        if (!c.maySupport) supporter->flags &= ~UF_MAY_SUPPORT;
        const UnitRecord before = *supporter;
        ASSERT_TRUE(performAttack(attacker_, defender_, 1, 0, 1, 0, 0)) << c.name;
        EXPECT_EQ(A().unit.curStrength, c.attackerLeft) << c.name;
        EXPECT_EQ(D().unit.curStrength, 7) << c.name;
        EXPECT_EQ(std::memcmp(supporter, &before, sizeof before), 0) << c.name << ": a prediction changes no supporter";
        supporter->status = UNIT_FREE;
    }
}

TEST_F(AttackTest, ARangeBeyondReachChangesNothing) {
    SetUpPair(kDevastator, kTactical, 3);
    gUnitCanUndo = 1;
    std::memset(gCombatants, 0x5A, sizeof gCombatants);
    const std::vector<uint8_t> units = UnitBytes();
    Seed(1001);
    EXPECT_FALSE(performAttack(attacker_, defender_, 3, 0, 0, 1, 0));
    EXPECT_EQ(NextDie(4), 4) << "no seed drawn";
    EXPECT_EQ(gUnitCanUndo, 1);
    EXPECT_EQ(UnitBytes(), units);
    for (const CombatantSlot& slot : gCombatants) {
        EXPECT_EQ(slot.morale, 0x5A) << "the slots are not touched";
    }
}

TEST_F(AttackTest, UnitsOffTheMapOrWithoutObjectsCannotFight) {
    SetUpPair(kTactical, kTactical);
    defender_->status = UNIT_ARMY;  // a replay naming a unit no longer on the map
    const std::vector<uint8_t> units = UnitBytes();
    Seed(1001);
    EXPECT_FALSE(performAttack(attacker_, defender_, 1, 0, 0, 1, 1));
    EXPECT_EQ(UnitBytes(), units);

    defender_->status = UNIT_ON_MAP;
    FreeObject(defender_->objectIx);
    const std::vector<uint8_t> again = UnitBytes();
    EXPECT_FALSE(performAttack(attacker_, defender_, 1, 0, 0, 1, 1));
    EXPECT_EQ(UnitBytes(), again);
    EXPECT_FALSE(performAttack(nullptr, defender_, 1, 0, 0, 1, 1));
}

TEST_F(AttackTest, WholeAttackFromSeedToCopyBack) {
    // Initiative 4 - 3: the attacker gets +1 (attack 5, armour 4).
    // Volley 1: 5 vs 3 (31/6): 25 and 13 suppress; back 4 vs 4 (25/5): 14 and
    // 11 suppress. No melee (melee 2 below long range 4). Morale of 8 of 10
    // men: 60; 86 fails, 99 breaks; the d2 is 2 (order 1), and the unit
    // steps straight away, east to (7, 4). Both earn 100 / 100 x 10 = 10.
    SetUpPair(kTactical, kTactical);
    gUnitCanUndo = 1;
    Seed(1001);
    ASSERT_TRUE(performAttack(attacker_, defender_, 1, 0, 0, 1, 1));
    EXPECT_EQ(NextDie(100), 48) << "26 dice were drawn";
    EXPECT_EQ(gUnitCanUndo, 0);
    EXPECT_EQ(gAttackPredicted, 0);

    EXPECT_EQ(gResultWounds[0], 2);
    EXPECT_EQ(gResultWounds[1], 2);
    EXPECT_EQ(gResultCasualties[0], 0);
    EXPECT_EQ(gResultCasualties[1], 0);
    EXPECT_EQ(gResultBadges[0], 0) << "outside a campaign the player";
    EXPECT_EQ(gResultBadges[1], 1);
    EXPECT_EQ(gHotSpotList, gMainButtons) << "the result panel was closed";

    EXPECT_EQ(attacker_->curStrength, 8);
    EXPECT_EQ(attacker_->wounds, 2);
    EXPECT_EQ(int(attacker_->experience), 10);
    EXPECT_EQ(attacker_->flags, UF_MAY_MOVE | UF_MAY_SUPPORT | UF_SEEN_FIRING | UF_ATTACKED | UF_ACTED);
    EXPECT_EQ(defender_->curStrength, 8);
    EXPECT_EQ(defender_->wounds, 2);
    EXPECT_EQ(defender_->casualties, 0);
    EXPECT_EQ(int(defender_->experience), 10);
    EXPECT_EQ(defender_->timesAttacked, 1);
    EXPECT_EQ(defender_->flags, UF_MAY_MOVE | UF_MAY_ATTACK | UF_MAY_SUPPORT | UF_BROKEN);
    EXPECT_EQ(int(defender_->x), 7);
    EXPECT_EQ(int(defender_->y), 4);
    EXPECT_TRUE(D().combatFlags & COMBAT_RETREAT);
    EXPECT_EQ(defender_->status, UNIT_ON_MAP);
}

TEST_F(AttackTest, ExperienceIsAwardedInTurn) {
    // The attack above: the attacker's 10 points lift it from 95 to level 1,
    // worth 100 + 100 / 10 = 110 glory, before the defender's award is
    // worked out: 110 / 100 x 10 = 11.
    SetUpPair(kTactical, kTactical);
    attacker_->experience = 95;
    Seed(1001);
    ASSERT_TRUE(performAttack(attacker_, defender_, 1, 0, 0, 1, 1));
    EXPECT_EQ(attacker_->level, 1);
    EXPECT_EQ(int(attacker_->gloryValue), 110);
    EXPECT_EQ(int(defender_->experience), 11);
}

TEST_F(AttackTest, SupportingFireBetweenTheVolleys) {
    // As the whole attack above, then before the melee step a devastator of
    // the defender's player at (7, 4), 2 hexes from the attacker, fires 5
    // shots of 6 vs 3 (34/6): 86 99 8 48 70, one suppressed. Morale 60: 97
    // fails, 42 holds; the d2 is 1 (order 0): east is taken by the
    // devastator, so north-east, (6, 3).
    SetUpPair(kTactical, kTactical);
    UnitRecord* supporter = AddUnit(1, 3, kDevastator, 7, 4);
    supporter->spotState = 0;
    Seed(1001);
    ASSERT_TRUE(performAttack(attacker_, defender_, 1, 0, 0, 1, 1));
    EXPECT_EQ(attacker_->curStrength, 7);
    EXPECT_EQ(attacker_->wounds, 3);
    EXPECT_EQ(defender_->curStrength, 8);
    EXPECT_EQ(int(defender_->x), 6);
    EXPECT_EQ(int(defender_->y), 3);
    EXPECT_FALSE(defender_->flags & UF_BROKEN);

    EXPECT_TRUE(supporter->flags & UF_GAVE_SUPPORT_FIRE);
    EXPECT_FALSE(supporter->flags & UF_MAY_SUPPORT);
    EXPECT_EQ(supporter->spotState & 0x0F, 1) << "firing reveals it";
    EXPECT_EQ(int(supporter->experience), 5) << "half of 10";
    EXPECT_TRUE(supporter->flags & UF_SEEN_FIRING);
    EXPECT_TRUE(supporter->flags & UF_ACTED);
}

TEST_F(AttackTest, MoraleAfterSupportingFireIsBetweenAttackerAndDefender) {
    // The attack above with a Heroic defender: the supporting fire left the
    // attacker's slot facing the supporter, yet the defender's fearlessness
    // still sets its own morale to 100, so 97 holds and it stays put.
    SetUpPair(kTactical, kTactical);
    const int16_t startX = defender_->x;
    const int16_t startY = defender_->y;
    ASSERT_TRUE(AddSpecial(defender_, 8));
    UnitRecord* supporter = AddUnit(1, 3, kDevastator, 7, 4);
    supporter->spotState = 0;
    Seed(1001);
    ASSERT_TRUE(performAttack(attacker_, defender_, 1, 0, 0, 1, 1));
    EXPECT_EQ(defender_->x, startX);
    EXPECT_EQ(defender_->y, startY);
    EXPECT_FALSE(D().combatFlags & COMBAT_RETREAT);
    EXPECT_FALSE(defender_->flags & UF_BROKEN);
}

TEST_F(AttackTest, AmbushSkipsTheInitiativeRoll) {
    // Difference 4 (+3): 7 vs 3 (37/7) on the first ten dice 8 71 46 35 25
    // 94 70 36 81 13: 5 suppressed; back 4 vs 6 (21/4) on 40 56 90 14 89 11
    // 65 51 40 84: 2 suppressed. Morale 5 of 10 men: 37; 65 fails, 47 breaks.
    SetUpPair(kTactical, kTactical);
    Seed(1001);
    ASSERT_TRUE(performAttack(attacker_, defender_, 0, 1, 0, 1, 1));
    EXPECT_EQ(attacker_->curStrength, 8);
    EXPECT_EQ(defender_->curStrength, 5);
    EXPECT_EQ(defender_->wounds, 5);
    EXPECT_TRUE(defender_->flags & UF_BROKEN);
    EXPECT_EQ(int(defender_->x), 7);
}

TEST_F(AttackTest, ASabotagedAttackerHitsItself) {
    // Its long range 4 against no defence: 37/7 on 8 71 46 35 25 94 70 36 81
    // 13: 5 men suppressed.
    SetUpPair(kTactical, kTactical);
    attacker_->flags |= UF_SABOTAGED;
    const UnitRecord defender = *defender_;
    std::memset(gCombatants, 0, sizeof gCombatants);
    Seed(1001);
    EXPECT_TRUE(performAttack(attacker_, defender_, 1, 0, 0, 1, 1));
    EXPECT_EQ(attacker_->curStrength, 5);
    EXPECT_EQ(attacker_->wounds, 5);
    EXPECT_EQ(std::memcmp(defender_, &defender, sizeof defender), 0);
    EXPECT_EQ(gCombatants[kCombatAttacker].unit.status, 0) << "no slot was set up";

    // A prediction ignores the sabotage.
    ASSERT_TRUE(performAttack(attacker_, defender_, 1, 0, 1, 0, 0));
    EXPECT_EQ(A().unit.status, UNIT_ON_MAP);
    EXPECT_EQ(D().unit.curStrength, 9) << "5 shots of 4 vs 3 (28/5): 1 suppressed";
}

struct FollowUpCase {
    const char* name;
    int range;
    bool moved;
    bool mayAttackAgain;
};

TEST_F(AttackTest, DestroyedDefenderIsRemovedAndTheBattleEnds) {
    // Initiative 4 - 3 (+1): 30 vs 1 (95/19): 46, 35 and 25 suppress the only
    // man; at range 1 the defender's shot (4 vs 7, 19/3) is 94: a miss.
    const FollowUpCase cases[] = {
        {"adjacent, unmoved", 1, false, true},
        {"adjacent, moved", 1, true, false},
        {"at range 2", 2, false, false},
    };
    gActivePlayer = 0;
    gGameTurn = 2;
    for (const FollowUpCase& c : cases) {
        gPlayerRecords[1].glory = 0;
        SetUpPair(kWarMachine, kOneMan, c.range);
        if (c.moved) attacker_->flags |= UF_MOVED;
        Seed(1001);
        ASSERT_TRUE(performAttack(attacker_, defender_, static_cast<uint16_t>(c.range), 0, 0, 1, 1)) << c.name;
        EXPECT_EQ(NextDie(100), c.range == 1 ? 70 : 94) << c.name << ": the dice of the volley";
        EXPECT_EQ(defender_->status, UNIT_FREE) << c.name;
        EXPECT_EQ(defender_->objectIx, -1) << c.name;
        EXPECT_EQ(defender_->wounds, 3) << c.name << ": the full count";
        EXPECT_EQ(gPlayerRecords[1].glory, 100) << c.name << ": removed once";
        EXPECT_EQ(int(attacker_->experience), 20) << c.name << ": a destroyed opponent counts double";
        EXPECT_EQ(attacker_->curStrength, 3) << c.name;
        EXPECT_EQ((attacker_->flags & UF_MAY_ATTACK) != 0, c.mayAttackAgain) << c.name;
        EXPECT_NE(CheckVictoryConditions(), -1) << c.name << ": side 1 has no unit left";
        gVictoryResult = -1;
    }
}

TEST_F(AttackTest, AnAttackerThatLosesItsLastManIsRemoved) {
    // Initiative 4 - 3 (+1): the lone man's 5 vs 6 (23/4) rolls 46, a miss;
    // the war machine's 29 vs 1 (95/19) rolls 35 25 94: suppressed.
    gActivePlayer = 0;
    gGameTurn = 2;
    SetUpPair(kOneMan, kWarMachine);
    Seed(1001);
    ASSERT_TRUE(performAttack(attacker_, defender_, 1, 0, 0, 1, 1));
    EXPECT_EQ(attacker_->status, UNIT_FREE);
    EXPECT_EQ(attacker_->curStrength, 0);
    EXPECT_EQ(gPlayerRecords[0].glory, 100) << "removed once";
    EXPECT_EQ(int(defender_->experience), 20) << "it destroyed its attacker";
    EXPECT_EQ(defender_->curStrength, 3);
    EXPECT_NE(CheckVictoryConditions(), -1) << "side 0 has no unit left";
}

TEST_F(AttackTest, LosingAKeyUnitEndsTheBattle) {
    gActivePlayer = 0;
    gGameTurn = 2;
    for (bool key : {false, true}) {
        SetUpPair(kWarMachine, kOneMan);
        AddUnit(1, 8, kTactical, 9, 8);  // side 1 keeps a unit
        gPlayerRecords[1].keyUnitCount = key ? 1 : 0;
        if (key) defender_->flags |= UF_KEY_UNIT;
        Seed(1001);
        ASSERT_TRUE(performAttack(attacker_, defender_, 1, 0, 0, 1, 1));
        EXPECT_EQ(defender_->status, UNIT_FREE);
        EXPECT_EQ(CheckVictoryConditions() != -1, key) << (key ? "the key unit was lost" : "an ordinary loss");
        gVictoryResult = -1;
    }
}

TEST_F(AttackTest, RetreatIntoABoobyTrapRemovesTheDefenderOnce) {
    // As the whole attack: the defender retreats with 8 men into (7, 4). The
    // trap's damage draws the new seed 28347: 20 against defence 3 is 76/15,
    // and 72 32 35 4 33 14 59 1 hit all eight (4, 14 and 1 kill).
    SetUpPair(kTactical, kTactical);
    gScenario.cells[4][7].setBoobyTrap(true);
    Seed(1001);
    ASSERT_TRUE(performAttack(attacker_, defender_, 1, 0, 0, 1, 1));
    EXPECT_FALSE(gScenario.cells[4][7].boobyTrap());
    EXPECT_EQ(defender_->status, UNIT_FREE);
    EXPECT_EQ(defender_->curStrength, 0);
    EXPECT_EQ(defender_->casualties, 3);
    EXPECT_EQ(defender_->wounds, 7);
    EXPECT_EQ(int(defender_->x), 7);
    EXPECT_EQ(gPlayerRecords[1].glory, 100) << "removed once";
    EXPECT_EQ(int(attacker_->experience), 20) << "counted as destroyed";
}

}  // namespace
