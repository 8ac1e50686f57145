// The special-ability table and its dispatch: request words, which specials
// a request reaches, the order they run in, removal during the walk, and the
// operations that add, find and remove a unit's specials.
#include "rules/special_handlers.h"
#include "rules/specials.h"
#include "tests/rules/specials_fixture.h"
#include "world/equipment.h"
#include "world/unit_stats.h"
#include "tests/support/log_check.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <utility>

namespace {

// ORs the live table's masks for the listed rows, giving the value specialEvents must hold for a
// unit with those specials. It tests only that the unit's mask is the union of its rows, since a
// wrong bit in the table would appear on both sides. The numbers index the table unchecked, so
// each must be below kSpecialCount.
uint32_t MaskOf(std::initializer_list<int> specials) {
    uint32_t mask = 0;
    for (int special : specials) mask |= gSpecialTable[special].eventMask;
    return mask;
}

// Expected rule: value 0 means melee and 1 means ranged, while attackerYN picks the attacker or
// defender bit. With ranged armour on the defending side, value 1 and side 0 add EVENT_RANGED and
// EVENT_DEFENDER. Stat, initiative and spotting requests come back unchanged, as does a morale
// request with value 255. If a stat number were read as a volley, specials without context bits
// would stop answering stat requests.
TEST(SpecialRequest, ContextBitsOnlyForCombatValues) {
    struct Case {
        uint32_t event;
        uint8_t value;
        uint8_t attackerYN;
        uint32_t want;
    };
    const Case cases[] = {
        {CALC_ARMOR, 1, 0, CALC_ARMOR | EVENT_DEFENDER | EVENT_RANGED},
        {CALC_ARMOR, 0, 1, CALC_ARMOR | EVENT_ATTACKER | EVENT_MELEE},
        {INFLICT_DAMAGE, 0, 0, INFLICT_DAMAGE | EVENT_DEFENDER | EVENT_MELEE},
        {CALC_MORALE_EFFECTS, 1, 0, CALC_MORALE_EFFECTS | EVENT_DEFENDER | EVENT_RANGED},  // Eldritch Storm
        {CALC_MORALE_EFFECTS, 255, 1, CALC_MORALE_EFFECTS},                                // after an attack
        {GET_STATS, STAT_MELEE, 1, GET_STATS},                                             // a stat number is no volley
        {GET_STATS, STAT_LONG_RANGE, 0, GET_STATS},
        {CALC_INITIATIVE, 9, 1, CALC_INITIATIVE},
        {CALC_SPOT_STRENGTH, 7, 0, CALC_SPOT_STRENGTH},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AddEventContextBits(c.event, c.value, c.attackerYN), c.want)
            << "event " << c.event << " value " << int(c.value) << " side " << int(c.attackerYN);
    }
}

// A row's position has to equal its number because special numbers index the table directly. A
// null handler and an empty mask must go together: a row with event bits but no handler would lead
// the dispatch to a null call.
TEST(SpecialTable, RowsAreTheirNumbersAndTwoAreEmpty) {
    for (int row = 0; row < kSpecialCount; ++row) {
        const SpecialDef& def = gSpecialTable[row];
        EXPECT_EQ(def.index, row);
        const bool empty = row == 0 || row == 64;
        EXPECT_EQ(def.handler == nullptr, empty) << "row " << row;
        EXPECT_EQ(def.eventMask == 0, empty) << "row " << row;
        EXPECT_GE(def.priority, empty ? 0 : 1) << "row " << row;
        EXPECT_LE(def.priority, 10) << "row " << row;
        // Events in the low 14 bits, context in bits 26..29.
        EXPECT_EQ(def.eventMask & ~0x3C003FFFu, 0u) << "row " << row;
    }
    EXPECT_EQ(gSpecialTable[0].priority, 0);
    // Row 64 has no handler but does have a priority, so a unit can hold it in a slot, where it
    // sorts with the other fives.
    EXPECT_EQ(gSpecialTable[64].priority, 5);
}

// The table as the rules define it, written out here row by row: number,
// handler, priority, events and context letters (A attacker, D defender,
// M melee, R ranged). Any change of a row's binding, priority or mask bit
// shows up against it.
struct TableRow {
    uint16_t number;
    SpecialHandler handler;
    uint8_t priority;
    // Names must match EventCode exactly, with no space around the commas, because the splitter
    // does not trim. An empty string stands for no events.
    const char* events;   // comma-separated event names
    const char* context;  // letters of the context bits
};

// The order matters, since each entry is compared with the live row at the same position. Row 14,
// for example, has CALC_ARMOR (0x4) with the letters A, D and R, which makes 0x2C000004.
const TableRow kTranscribedTable[] = {
    {0, nullptr, 0, "", ""},
    {1, ArmorPiercing, 8, "CALC_ATTACK_POWER", "ADMR"},
    {2, CloudAttack, 5, "CALC_ATTACK_POWER", "ADR"},
    {3, Lethal, 4, "INFLICT_DAMAGE", "ADMR"},
    {4, Disruption, 8, "SET_COMBAT_FLAGS,CALC_ARMOR,INFLICT_DAMAGE", "ADR"},
    {5, Explosive, 5, "CALC_ATTACK_POWER", "ADR"},
    {6, Fearsome, 5, "CALC_MORALE_EFFECTS", "AMR"},
    {7, Frenzy, 5, "SET_COMBAT_FLAGS,CALC_ARMOR,CALC_MORALE_EFFECTS,GET_STATS", "ADMR"},
    {8, Heroic, 10, "CALC_MORALE_EFFECTS", "DMR"},
    {9, Nimble, 5, "POST_MOVEMENT", ""},
    {10, Immortal, 1, "INFLICT_DAMAGE", "DMR"},
    {11, Invisibility, 5, "END_TURN", ""},
    {12, Leader, 5, "GET_STATS", ""},
    {13, LightningField, 5, "GET_STATS", ""},
    {14, PopUpAttack, 5, "CALC_ARMOR", "ADR"},
    {15, RapidFire, 5, "SET_COMBAT_FLAGS", "AMR"},
    {16, Regeneration, 5, "END_TURN", ""},
    {17, SeismicAttack, 8, "SET_COMBAT_FLAGS,CALC_ATTACK_POWER", "AR"},
    {18, SingleEntity, 4, "CALC_NUM_ATTACKS,INFLICT_DAMAGE,GET_STATS", "ADMR"},
    {19, HalveEnemyAttacks, 3, "CALC_NUM_ATTACKS", "AMR"},
    {20, Swarming, 5, "CALC_ATTACK_POWER", "AMR"},
    {21, Terrifying, 5, "CALC_MORALE_EFFECTS", "AMR"},
    {22, Warping, 5, "CALC_MOVE_BLOCKING", ""},
    {23, BattleFortune, 3, "INFLICT_DAMAGE", "ADMR"},
    {24, BoundingLeap, 5, "POST_MOVEMENT", ""},
    {25, CrackShot, 5, "GET_STATS", ""},
    {26, CrushingBlows, 5, "GET_STATS", ""},
    {27, FightingFury, 5, "CALC_ATTACK_POWER,CALC_ARMOR", "ADMR"},
    {28, MasterWarrior, 5, "GET_STATS", ""},
    {29, MightyStrike, 5, "SET_COMBAT_FLAGS", "AMR"},
    {30, Resolve, 10, "GET_STATS", ""},
    {31, HideAtEndOfTurn, 5, "END_TURN", ""},
    {32, Tough, 5, "GET_STATS", ""},
    {33, WarShout, 5, "CALC_MORALE_EFFECTS", "AM"},
    {34, AcidBlood, 5, "INFLICT_DAMAGE", "ADM"},
    {35, AdrenalineSack, 5, "POST_MOVEMENT", ""},
    {36, AuraOfTorment, 5, "GET_STATS", ""},
    {37, BioPlasmaAttack, 5, "GET_STATS", ""},
    {38, EnhancedSenses, 5, "GET_STATS", ""},
    {39, HardenedCarapace, 5, "GET_STATS", ""},
    {40, NullZone, 5, "GET_STATS", ""},
    {41, VrakkanRegeneration, 5, "END_TURN", ""},
    {42, SharpenedClaws, 8, "CALC_ATTACK_POWER", "ADM"},
    {43, VenomSacks, 4, "INFLICT_DAMAGE", "AMR"},
    {44, VoltageField, 5, "GET_STATS", ""},
    {45, WarpField, 3, "INFLICT_DAMAGE", "DMR"},
    {46, AegisSuit, 5, "GET_STATS", ""},
    {47, Mirrex, 5, "END_TURN", ""},
    {48, ConversionField, 3, "INFLICT_DAMAGE", "ADMR"},
    {49, FennicGrenades, 8, "CALC_ATTACK_POWER", "ADMR"},
    {50, MediPack, 5, "END_TURN", ""},
    {51, PowerField, 5, "CALC_ARMOR,GET_STATS", "ADMR"},
    {52, Scanners, 5, "GET_STATS", ""},
    {53, ArmorOfOrrenTal, 9, "INFLICT_DAMAGE,GET_STATS,EARN_EXPERIENCE", "ADMR"},
    {54, BloodMoonOfVorhal, 5, "SET_COMBAT_FLAGS,CALC_ARMOR,CALC_MORALE_EFFECTS,GET_STATS", "ADMR"},
    {55, BloodOfYmre, 5, "END_TURN", ""},
    {56, BookOfColwen, 5, "GET_STATS", ""},
    {57, ChaliceOfVorhal, 9, "INFLICT_DAMAGE,EARN_EXPERIENCE", "ADMR"},
    {58, CrucibleOfOstr, 5, "GET_STATS", ""},
    {59, EyesOfDaggoth, 5, "CALC_SPOT_STRENGTH", ""},
    {60, FistOfBlades, 4, "INFLICT_DAMAGE,GET_STATS", "AMR"},
    {61, ForceBarrier, 5, "GET_STATS", ""},
    {62, HeartOfThePhoenix, 5, "CALC_MORALE_EFFECTS,GET_STATS,EARN_EXPERIENCE", "DMR"},
    {63, HelmOfBelun, 9, "CALC_NUM_ATTACKS,CALC_MORALE_EFFECTS", "ADM"},
    {64, nullptr, 5, "", ""},
    {65, TessilorsMirror, 3, "INFLICT_DAMAGE,GET_STATS", "ADMR"},
    {66, ChronalJewels, 5, "GET_STATS", ""},
    {67, StormcrossSword, 5, "CALC_MORALE_EFFECTS,GET_STATS", "ADM"},
    {68, VisorOfBeyond, 5, "GET_STATS", ""},
    {69, WarpSkien, 5, "CALC_MOVE_BLOCKING", ""},
    {70, CrackShotEffect, 5, "CALC_ARMOR,END_TURN", "AMR"},
    {71, PowerFortune, 5, "GET_STATS,START_OWN_TURN", ""},
    {72, PowerDoom, 1, "INFLICT_DAMAGE,END_TURN", "DMR"},
    {73, PowerEldritchStorm, 2, "CALC_ATTACK_POWER,END_TURN", "ADMR"},
    {74, PowerFireAura, 5, "GET_STATS,START_OWN_TURN", ""},
    {75, PowerWindStorm, 5, "CALC_MORALE_EFFECTS,GET_STATS,START_OWN_TURN", ""},
    {76, PowerHypnoticGaze, 9, "CALC_NUM_ATTACKS,END_TURN", "ADM"},
    {77, PowerCatalyst, 5, "CALC_ATTACK_POWER,CALC_ARMOR,END_TURN,GET_STATS", "ADMR"},
    {78, InvisibleFeedback, 5, "START_OWN_TURN", ""},
};

// The codes are literal numbers, not the constants from the rules headers, so renumbering an event
// constant makes the table comparison fail instead of passing unnoticed. An unknown name records a
// failure and returns 0, which lets the remaining rows still be checked.
uint32_t EventCode(const std::string& name) {
    static const std::pair<const char*, uint32_t> kCodes[] = {
        {"SET_COMBAT_FLAGS", 0x1},   {"CALC_ATTACK_POWER", 0x2},     {"CALC_ARMOR", 0x4},
        {"CALC_NUM_ATTACKS", 0x8},   {"CALC_MORALE_EFFECTS", 0x10},  {"POST_MOVEMENT", 0x20},
        {"INFLICT_DAMAGE", 0x40},    {"CALC_MOVE_BLOCKING", 0x80},   {"END_TURN", 0x100},
        {"GET_STATS", 0x200},        {"START_OWN_TURN", 0x400},      {"EARN_EXPERIENCE", 0x800},
        {"CALC_INITIATIVE", 0x1000}, {"CALC_SPOT_STRENGTH", 0x2000},
    };
    for (const auto& [event, code] : kCodes) {
        if (name == event) return code;
    }
    ADD_FAILURE() << "no event named " << name;
    return 0;
}

uint32_t TranscribedMask(const TableRow& row) {
    uint32_t mask = 0;
    std::string events = row.events;
    for (size_t start = 0; start < events.size();) {
        // For the last name find returns npos, which min turns into the string's length. In
        // "CALC_ARMOR,END_TURN" the first comma is at 10 and start becomes 11. The second search
        // then yields 19, the name is the remaining 8 characters, and start becomes 20, which ends
        // the loop.
        const size_t comma = std::min(events.find(',', start), events.size());
        mask |= EventCode(events.substr(start, comma - start));
        start = comma + 1;
    }
    // The context bits are literals too, for the same reason as the event codes. Row 33's "AM"
    // gives 0x14000000, and an empty string adds nothing.
    for (const char* letter = row.context; *letter != 0; ++letter) {
        switch (*letter) {
            case 'A':
                mask |= 0x04000000;
                break;
            case 'D':
                mask |= 0x08000000;
                break;
            case 'M':
                mask |= 0x10000000;
                break;
            case 'R':
                mask |= 0x20000000;
                break;
            default:
                ADD_FAILURE() << "row " << row.number << ": no context letter " << *letter;
        }
    }
    return mask;
}

TEST(SpecialTable, EveryRowAsWrittenOut) {
    // This has to be an assertion that stops the test, because the loop below uses positions in
    // the written-out table as indexes into gSpecialTable.
    ASSERT_EQ(std::size(kTranscribedTable), static_cast<size_t>(kSpecialCount));
    for (size_t row = 0; row < std::size(kTranscribedTable); ++row) {
        const TableRow& want = kTranscribedTable[row];
        // Stopping here keeps one missing or doubled entry from being reported as a mismatch in
        // every row after it.
        ASSERT_EQ(want.number, row) << "the transcription is in order";
        const SpecialDef& def = gSpecialTable[row];
        EXPECT_EQ(def.index, want.number) << "row " << row;
        EXPECT_EQ(def.handler, want.handler) << "row " << row << ": handler";
        EXPECT_EQ(def.priority, want.priority) << "row " << row << ": priority";
        EXPECT_EQ(def.eventMask, TranscribedMask(want))
            << "row " << row << ": events " << want.events << ", context " << want.context;
    }
}

// Adds nothing to SpecialsTest; the separate type gives the dispatch tests a suite name of their
// own.
class SpecialDispatchTest : public SpecialsTest {};

TEST_F(SpecialDispatchTest, UnitsOffTheMapRunNothing) {
    UnitRecord* unit = MakeUnit(0, 0, demo::kTrooper, {32});  // Tough: defence + 4
    const uint8_t base = gEquipment[demo::kTrooper].defense;
    for (uint8_t status : {UNIT_RESERVE, UNIT_ARMY}) {
        // Only the status differs between these passes and the on-map check below, so the missing
        // + 4 can be due to nothing else. specialValue is loaded with the base first because stat
        // handlers work on that field.
        unit->status = status;
        unit->specialValue = base;
        EXPECT_FALSE(RunSpecials(GET_STATS, 0, unit, STAT_DEFENSE, 0)) << "status " << int(status);
        EXPECT_EQ(GetUnitDefense(unit, 1), base) << "status " << int(status);
    }
    unit->status = UNIT_ON_MAP;
    EXPECT_EQ(GetUnitDefense(unit, 1), base + 4);

    FillSlots(unit, MakeUnit(1, 0, demo::kTrooper));
    // The record itself was put back on the map above, so only the copy in slot 1 is off it. With
    // a null unit pointer, the dispatch has to judge by the status in the slot.
    gCombatants[1].unit.status = UNIT_ARMY;
    gCombatants[1].unit.specialValue = base;
    EXPECT_FALSE(RunSpecials(GET_STATS, 1, nullptr, STAT_DEFENSE, 0)) << "a slot copy off the map";
}

TEST_F(SpecialDispatchTest, BadIndexesRunNothing) {
    const ExpectLogErrors expected{"an invalid specials index was passed into Unlock Specials"};
    UnitRecord* unit = MakeUnit(0, 0, demo::kTrooper, {32});
    FillSlots(unit, unit);
    // Index 0 works on the unit passed in, while 1 and 2 stand for the combat slots. Indexes 4 and
    // 255 must be refused even with a good unit, and index 0 is refused without one.
    EXPECT_FALSE(RunSpecials(GET_STATS, 4, unit, STAT_DEFENSE, 0));
    EXPECT_FALSE(RunSpecials(GET_STATS, 255, unit, STAT_DEFENSE, 0));
    EXPECT_FALSE(RunSpecials(GET_STATS, 0, nullptr, STAT_DEFENSE, 0));
    // UnlockSpecials checks the index for itself. Its arguments come in another order than those
    // of RunSpecials: index, unit, value and then event.
    EXPECT_FALSE(UnlockSpecials(4, unit, STAT_DEFENSE, GET_STATS));

    // Numbers without a row (from a file or a peer) are passed over.
    unit->special_IX[0] = 200;
    unit->special_IX[1] = -7;
    unit->special_IX[2] = 32;
    unit->specialValue = 4;
    EXPECT_TRUE(RunSpecials(GET_STATS, 0, unit, STAT_DEFENSE, 0));
    EXPECT_EQ(unit->specialValue, 8);
}

TEST_F(SpecialDispatchTest, InitiativeReachesNoSpecial) {
    // ChronalJewels raises the initiative stat, not the initiative event.
    UnitRecord* unit = MakeUnit(0, 0, demo::kInitiate, {66, 7, 8, 30});
    // With every bit set, the unit's combined mask can no longer turn the request away, so it is
    // the rows' own masks that must do it. No row in the table lists CALC_INITIATIVE.
    unit->specialEvents = 0xFFFFFFFF;
    unit->specialValue = 6;
    EXPECT_FALSE(RunSpecials(CALC_INITIATIVE, 0, unit, 9, 1));
    EXPECT_FALSE(RunSpecials(CALC_INITIATIVE, 0, unit, 9, 0));
    EXPECT_EQ(unit->specialValue, 6);
}

// Context bits in a row's mask limit combat requests only. They must not be demanded of a request
// that carries none, or Frenzy would be lost here along with every other stat special whose mask
// has them.
TEST_F(SpecialDispatchTest, StatRequestsReachStatSpecialsWhateverTheirContext) {
    // Frenzy's mask carries all four context bits, LightningField's none;
    // STAT_MELEE is value 0 but a stat request never carries context.
    UnitRecord* unit = MakeUnit(0, 0, demo::kTrooper, {7, 13});
    unit->specialValue = 5;
    EXPECT_TRUE(RunSpecials(GET_STATS, 0, unit, STAT_MELEE, 1));
    EXPECT_EQ(unit->specialValue, 11);
}

TEST_F(SpecialDispatchTest, RangedArmourOfTheDefendingSideReachesOnlyMasksWithBoth) {
    // PopUpAttack (A D R) acts for slot 1 even when it is the side fired at
    // (supporting fire); CrackShotEffect (A M R) lacks EVENT_DEFENDER.
    UnitRecord* holder = MakeUnit(0, 0, demo::kTrooper, {14, SPECIAL_M_CRACK_SHOT});
    FillSlots(holder, MakeUnit(1, 0, demo::kTrooper));
    gCombatants[1].terrain = 8;
    gCombatants[1].armour = 4;
    gCombatants[2].armour = 6;
    // The request is CALC_ARMOR with the defender and ranged bits, and a mask must contain all of
    // them. Sharing just the event and the ranged bit, as CrackShotEffect does, is not enough; a
    // test for any common bit would let it run.
    RunSpecials(CALC_ARMOR, 1, nullptr, 1, 0);
    EXPECT_EQ(gCombatants[1].armour, 7) << "PopUpAttack ran";
    EXPECT_EQ(gCombatants[2].armour, 6) << "CrackShotEffect did not";

    // Now the request carries the defender and melee bits. PopUpAttack lacks the second and
    // CrackShotEffect the first, so neither runs. The 7 is left over from the call above, and a
    // second run of PopUpAttack would have to leave it unchanged to go unseen.
    RunSpecials(CALC_ARMOR, 1, nullptr, 0, 0);
    EXPECT_EQ(gCombatants[1].armour, 7) << "PopUpAttack's mask has no EVENT_MELEE";
    EXPECT_EQ(gCombatants[2].armour, 6);
}

TEST_F(SpecialDispatchTest, EmptyRowNeverRuns) {
    UnitRecord* unit = MakeUnit(0, 0, demo::kInitiate, {64});
    EXPECT_EQ(Specials(unit), std::vector<int>({64}));
    // Opens the unit's own filter to everything, leaving only the zero mask of row 64 between the
    // walk and a null handler.
    unit->specialEvents = 0xFFFFFFFF;
    // Event codes are single bits, so shifting left from 0x1 to 0x2000 visits all fourteen.
    for (uint32_t event = SET_COMBAT_FLAGS; event <= CALC_SPOT_STRENGTH; event <<= 1) {
        EXPECT_FALSE(RunSpecials(event, 0, unit, 255, 0)) << "event " << event;
    }
}

TEST_F(SpecialDispatchTest, HigherPriorityActsFirstAndLaterHandlersSeeItsResult) {
    // EldritchStorm (2) is added first but runs after FightingFury (5): the
    // fury's + 5 is wiped out.
    UnitRecord* holder = MakeUnit(0, 0, demo::kTrooper, {SPECIAL_P_ELDRITCH_STORM, 27});
    EXPECT_EQ(Specials(holder), std::vector<int>({27, SPECIAL_P_ELDRITCH_STORM}));
    FillSlots(holder, MakeUnit(1, 0, demo::kTrooper));
    gCombatants[1].strength = 5;  // at half strength: the fury applies
    gCombatants[1].attack = 6;
    gCombatants[1].armour = 4;
    RunSpecials(CALC_ATTACK_POWER, 1, nullptr, 1, 1);
    // Attack goes from 6 to 11 and then to 0. In the opposite order it would be cleared first and
    // end at 5.
    EXPECT_EQ(gCombatants[1].attack, 0);
    // An attack of 0 would also result if the fury had never run, so the armour, up from 4 to 6,
    // is what proves that it did.
    EXPECT_EQ(gCombatants[1].armour, 6) << "the fury did run";
}

TEST_F(SpecialDispatchTest, EqualPrioritiesRunInTheOrderTheyWereAdded) {
    // Terror and fear compose differently: morale 80, terror then fear
    // gives (100 - 80) x 2.5 = 50, then 100 - 50 x 1.5 = 25; fear then
    // terror gives 70, then 30 x 2.5 = 75.
    struct Case {
        std::initializer_list<uint16_t> specials;
        int wantMorale;
    };
    const Case cases[] = {{{21, 6}, 25}, {{6, 21}, 75}};
    for (const Case& c : cases) {
        UnitRecord* attacker = MakeUnit(0, 0, demo::kTrooper, c.specials);
        FillSlots(attacker, MakeUnit(1, 0, demo::kTrooper));
        // Slot 2 is the opponent of the holder in slot 1. Its morale has to be set again on each
        // pass because the handlers overwrite it.
        gCombatants[2].morale = 80;
        RunSpecials(CALC_MORALE_EFFECTS, 1, nullptr, 255, 1);
        EXPECT_EQ(gCombatants[2].morale, c.wantMorale) << "first special " << *c.specials.begin();
    }
}

TEST_F(SpecialDispatchTest, EffectsThatRemoveThemselvesLetTheNextOneRunInTheSameWalk) {
    // Four effects that end with the owner's turn, with Regeneration among
    // them: a walk that passed over the special moving up into a freed slot
    // would leave an effect for a whole extra turn.
    UnitRecord* unit = MakeUnit(0, 0, demo::kTrooper,
                                {SPECIAL_P_HYPNOTIC_GAZE, SPECIAL_P_CATALYST, 16,  // priorities 9, 5, 5
                                 SPECIAL_P_ELDRITCH_STORM, SPECIAL_P_DOOM});       // 2, 1
    // The order fixes which removals are tested. When 76 leaves, 77 moves into slot 0, and when
    // that leaves, 16 does, so slot 0 must be looked at three times. Regeneration stays, the walk
    // goes on to slot 1, and there 72 moves up as 73 leaves.
    ASSERT_EQ(Specials(unit), std::vector<int>({76, 77, 16, 73, 72}));
    const uint8_t baseMelee = gEquipment[demo::kTrooper].attackMelee;
    EXPECT_EQ(unit->melee, baseMelee + 3) << "Catalyst";
    // Six fit, three wounded and one lost make ten. Only the wounded return at the end of the
    // turn, so the strength expected below is 9.
    unit->curStrength = 6;
    unit->wounds = 3;
    unit->casualties = 1;

    RunSpecials(END_TURN, 0, unit, 255, 0);
    EXPECT_EQ(Specials(unit), std::vector<int>({16}));
    // The mask has to shrink with the slots; leftover bits would keep sending requests to a unit
    // that has nothing to answer them.
    EXPECT_EQ(unit->specialEvents, MaskOf({16}));
    EXPECT_EQ(unit->melee, baseMelee) << "stats recalculated without Catalyst";
    EXPECT_EQ(unit->curStrength, 9) << "Regeneration ran once: every wounded man back";
    EXPECT_EQ(unit->wounds, 0);
}

// A special goes in front of the first one with a lower priority, and the one it displaces is then
// inserted by the same rule, further back. Equals can therefore change places: adding 1 to 13, 32
// gives 1, 32, 13. As equals run in slot order, this affects results and not just the layout.
TEST_F(SpecialDispatchTest, AddKeepsPriorityOrderAndTheMask) {
    UnitRecord* unit = MakeUnit(0, 0, demo::kTrooper, {13, 32});  // both priority 5
    EXPECT_TRUE(AddSpecial(unit, 1));                             // priority 8 displaces
    EXPECT_EQ(Specials(unit), std::vector<int>({1, 32, 13})) << "the displaced one goes behind its equals";
    EXPECT_TRUE(AddSpecial(unit, 28));
    EXPECT_EQ(Specials(unit), std::vector<int>({1, 32, 13, 28})) << "a newcomer goes behind its equals";
    EXPECT_TRUE(AddSpecial(unit, 10));  // priority 1
    EXPECT_TRUE(AddSpecial(unit, 30));  // priority 10
    // 30 pushes 1 on, 1 pushes 32, and 32 goes behind 13 and 28.
    EXPECT_EQ(Specials(unit), std::vector<int>({30, 1, 13, 28, 32, 10}));
    EXPECT_EQ(unit->specialEvents, MaskOf({30, 1, 13, 28, 32, 10}));

    UnitRecord before = *unit;
    // True means that the unit is in the requested state, not that something changed: adding 0 or
    // a special already held succeeds and does nothing. False is kept for requests that cannot be
    // met. The byte comparison below covers the whole record after all four calls.
    EXPECT_TRUE(AddSpecial(unit, 0));
    EXPECT_TRUE(AddSpecial(unit, 13)) << "already held";
    EXPECT_FALSE(AddSpecial(unit, 79)) << "no such row";
    EXPECT_FALSE(AddSpecial(nullptr, 13));
    EXPECT_EQ(std::memcmp(&before, unit, sizeof before), 0);
}

TEST_F(SpecialDispatchTest, RaceLimitsOfWargearAndArtefacts) {
    struct Case {
        uint16_t equipIx;
        uint16_t special;
        bool added;
    };
    // The cases sit at the edges of the ranges. 46 and 52 are accepted for the Imperial type only,
    // 53 and 69 for the Sylhari one, while 45 and 70 just outside are open to types that the
    // neighbouring range refuses. Row 64 is refused to the Broodlings although it has no handler.
    const Case cases[] = {
        {demo::kTrooper, 46, true},     {demo::kTrooper, 52, true},     {demo::kInitiate, 46, false},
        {demo::kBroodlings, 52, false}, {demo::kInitiate, 53, true},    {demo::kInitiate, 69, true},
        {demo::kTrooper, 53, false},    {demo::kBroodlings, 64, false}, {demo::kTrooper, 45, true},
        {demo::kTrooper, 70, true},     {demo::kBroodlings, 78, true},  {demo::kInitiate, 74, true},
    };
    for (const Case& c : cases) {
        UnitRecord* unit = MakeUnit(0, 0, c.equipIx);
        EXPECT_EQ(AddSpecial(unit, c.special), c.added) << "special " << c.special << " on type " << c.equipIx;
        EXPECT_EQ(HasSpecial(unit, c.special) != 0, c.added) << "special " << c.special << " on type " << c.equipIx;
        // A refusal must leave the mask empty as well, or the unit would claim events that no slot
        // of its handles.
        EXPECT_EQ(unit->specialEvents, c.added ? gSpecialTable[c.special].eventMask : 0u);
    }
}

TEST_F(SpecialDispatchTest, AFullUnitRefusesANewSpecialAndLosesNone) {
    const std::vector<int> ten = {2, 5, 6, 7, 11, 12, 13, 14, 15, 16};  // all priority 5
    UnitRecord* unit = MakeUnit(0, 0, demo::kTrooper, {2, 5, 6, 7, 11, 12, 13, 14, 15, 16});
    ASSERT_EQ(Specials(unit), ten);
    const UnitRecord before = *unit;
    EXPECT_FALSE(AddSpecial(unit, 9)) << "priority 5: no slot of lower priority";
    // Inserting at the front would shift all ten and drop the last one. The lack of room must
    // therefore be found before any slot is written, which the byte comparison confirms.
    EXPECT_FALSE(AddSpecial(unit, 8)) << "priority 10 would push a held special out";
    EXPECT_EQ(std::memcmp(&before, unit, sizeof before), 0);
    // Whether the special is already held has to be checked before whether there is room;
    // otherwise a full unit would report failure for something it has.
    EXPECT_TRUE(AddSpecial(unit, 16)) << "already held";
}

TEST_F(SpecialDispatchTest, RemoveClosesTheSlotsAndRebuildsTheMask) {
    UnitRecord* unit = MakeUnit(0, 0, demo::kTrooper, {1, 13, 28, 32, 10});
    ASSERT_EQ(Specials(unit), std::vector<int>({1, 13, 28, 32, 10}));
    const uint8_t base = gEquipment[demo::kTrooper].defense;
    EXPECT_EQ(unit->defense, base + 3 + 2 + 4);
    // HasSpecial returns the slot number plus one, so 32 in slot 3 gives 4 and 0 is left to mean
    // not held. Subtract one before using the result as an index.
    EXPECT_EQ(HasSpecial(unit, 32), 4);
    EXPECT_EQ(HasSpecial(unit, 1), 1);
    EXPECT_EQ(HasSpecial(unit, 9), 0);

    EXPECT_TRUE(RemoveSpecial(unit, 32));
    EXPECT_EQ(Specials(unit), std::vector<int>({1, 13, 28, 10}));
    // Closing the gap moves 10 from slot 4 to slot 3. The old last slot must then be cleared, or
    // 10 would be held twice.
    EXPECT_EQ(unit->special_IX[4], 0);
    EXPECT_EQ(unit->specialEvents, MaskOf({1, 13, 28, 10}));
    // Tough's 4 is gone and the 5 from the other specials stays, so removal also has to refresh
    // the stored stats and not just the slots.
    EXPECT_EQ(unit->defense, base + 3 + 2) << "stats recalculated";

    const UnitRecord before = *unit;
    EXPECT_FALSE(RemoveSpecial(unit, 32));
    // Unlike AddSpecial, which accepts 0 as nothing to do, RemoveSpecial returns false for it, as
    // it does for a special the unit does not hold.
    EXPECT_FALSE(RemoveSpecial(unit, 0));
    EXPECT_FALSE(RemoveSpecial(nullptr, 1));
    EXPECT_EQ(std::memcmp(&before, unit, sizeof before), 0);
}

TEST_F(SpecialDispatchTest, EquipmentSpecialsGoInByPriorityWithoutRaceLimits) {
    EquipRecord& type = gEquipment[demo::kTrooper];
    type.specials[0] = 32;
    type.specials[1] = 53;  // a Sylhari artefact on an Imperial type
    // An empty entry in the middle must be skipped and not taken as the end of the list, or 10
    // behind it would never be inserted.
    type.specials[2] = 0;
    type.specials[3] = 10;
    UnitRecord* unit = MakeUnit(0, 0, demo::kTrooper);
    // AddSpecial refuses 53 on this type, so the insertion cannot apply the same race check.
    // Priorities 9, 5 and 1 put 53 ahead of 32 although the type lists it second.
    EXPECT_TRUE(InsertEquipmentSpecials(unit));
    EXPECT_EQ(Specials(unit), std::vector<int>({53, 32, 10}));
    EXPECT_EQ(unit->specialEvents, MaskOf({53, 32, 10}));

    UnitRecord* full = MakeUnit(0, 1, demo::kTrooper, {2, 5, 6, 7, 11, 12, 13, 14, 15, 16});
    // All ten held specials have priority 5, so 53 with its 9 could only enter by pushing one out.
    // The full-unit rule holds here too, and the result reports that something did not fit.
    EXPECT_FALSE(InsertEquipmentSpecials(full));
    EXPECT_EQ(HasSpecial(full, 53), 0);
}

TEST_F(SpecialDispatchTest, AnySequenceOfAddsAndRemovesKeepsTheSlotsSound) {
    UnitRecord* unit = MakeUnit(0, 0, demo::kInitiate);  // Sylhari: artefacts allowed, wargear refused
    // The fixed seed makes a failure repeatable, and the step number in the messages shows where
    // it happened. The standard defines the output of mt19937, so the sequence is the same on
    // every platform.
    std::mt19937 random(20240611);
    for (int step = 0; step < 3000; ++step) {
        const auto special = static_cast<uint16_t>(random() % kSpecialCount);
        // About two steps in three add, so the unit tends to fill up and the refusals of a full
        // unit get exercised as well. Return values are ignored because many refusals are
        // legitimate here; what counts is the state afterwards.
        if (random() % 3 == 0) {
            RemoveSpecial(unit, special);
        } else {
            AddSpecial(unit, special);
        }
        uint32_t mask = 0;
        bool ended = false;
        for (int slot = 0; slot < kUnitSpecialSlots; ++slot) {
            const int held = unit->special_IX[slot];
            if (held == 0) {
                ended = true;
                // The scan goes on past the first empty slot, since only a later filled one can
                // reveal a gap.
                continue;
            }
            ASSERT_FALSE(ended) << "packed from slot 0, step " << step;
            ASSERT_GT(held, 0);
            // The range checks must come before the table lookups below, which use held as an
            // index.
            ASSERT_LT(held, kSpecialCount);
            ASSERT_FALSE(held >= kFirstWargear && held <= kLastWargear) << "race limit, step " << step;
            // HasSpecial can name only one slot for a number, so a special held twice would fail
            // this check in one of its two slots.
            ASSERT_EQ(HasSpecial(unit, static_cast<uint16_t>(held)), slot + 1) << "held once, step " << step;
            if (slot > 0) {
                ASSERT_LE(gSpecialTable[held].priority, gSpecialTable[unit->special_IX[slot - 1]].priority)
                    << "non-increasing priority, step " << step;
            }
            mask |= gSpecialTable[held].eventMask;
        }
        // The mask is rebuilt from the slots after every step, which catches bits left behind by a
        // removal as well as bits missed by an add.
        ASSERT_EQ(unit->specialEvents, mask) << "step " << step;
    }
}

}  // namespace
