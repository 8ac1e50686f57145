// Scenario loading: the demo scenarios, a written scenario read back, both
// unit groups, hostile files refused before anything changes, and the small
// routines of the loader.
#include "foundation/dice.h"
#include "foundation/scenario_text.h"
#include "foundation/settings.h"
#include "foundation/text_tables.h"
#include "net/multiplayer_setup.h"
#include "screens/campaign.h"
#include "tests/support/log_check.h"
#include "tests/world/scenario_fixture.h"
#include "world/equipment.h"
#include "world/map_file.h"
#include "world/scenario_file.h"
#include "world/scenario_load.h"
#include "world/service_record.h"
#include "world/turns.h"
#include "world/units.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Counts by comparing status values, which relies on their order: free records are below 1, and
// UNIT_ON_MAP is above the reserve and army states. The default therefore counts all records in
// use, and UNIT_ON_MAP leaves out units still waiting.
int CountUnits(int player, int minStatus = 1) {
    int count = 0;
    for (const UnitRecord& unit : gUnits[player]) {
        if (unit.status >= minStatus) ++count;
    }
    return count;
}

// One expected result for each demo file: the base name without extension, the players in play and
// the number of events the loader should count.
struct DemoScenario {
    const char* file;
    int players;
    int events;
};
const DemoScenario kDemoScenarios[] = {
    {"silverbrook", 2, 5},
    {"crownfall", 2, 3},
    {"fourcrowns", 4, 3},
};

class DemoScenarios : public ::testing::TestWithParam<DemoScenario> {};

TEST_P(DemoScenarios, LoadWithUnitsSidesSlotsAndEvents) {
    const DemoScenario& demo = GetParam();
    // The loader runs without the unit pictures and the display of a battle.
    const AllowLogErrors noArt{"Illegal index into GetShape", "Unable to find shape name", "too many objects on map"};
    // The loader reads globals that an earlier test may have left set, such as the campaign or the
    // army table, so they are cleared before each load.
    ClearLoaderInputs();
    ScenarioFolder folder(true);
    gWhichPlayerAmI = 0;
    const std::string path = folder.File(std::string("scenario\\") + demo.file + ".scn");

    // The header as written, before the loader re-derives anything.
    ScenarioHeader written;
    // The raw bytes are the reference for the checks below. Comparing gScenario with itself would
    // prove little, since the loader works out the races and counts anew.
    const std::vector<uint8_t> bytes = folder.Read(std::string("scenario/") + demo.file + ".scn");
    ASSERT_GE(bytes.size(), sizeof written);
    std::memcpy(&written, bytes.data(), sizeof written);

    // The third argument is 1 so that the map is loaded too; the check of gGameMap further down
    // depends on it. Most tests with hand-made files pass 0 and need no map file.
    ASSERT_TRUE(LoadScenario(path.c_str(), 0, 1, 0, 0));

    int players = 0;
    for (int p = 0; p < kMaxPlayers; ++p) {
        const ScenarioPlayer& side = written.sides[p];
        // A slot with race 0 is not in play: it must be inactive and hold no units, and the
        // remaining checks don't apply to it.
        if (side.race == 0) {
            EXPECT_FALSE(gPlayers[p].active) << demo.file << " player " << p;
            EXPECT_EQ(CountUnits(p), 0);
            continue;
        }
        ++players;
        EXPECT_TRUE(gPlayers[p].active) << demo.file << " player " << p;
        EXPECT_EQ(+gPlayers[p].side, +side.side);
        EXPECT_EQ(+gPlayers[p].strategy, +side.aiStance);
        // The two counts in the header cover separate groups, so the table must hold their sum.
        EXPECT_EQ(CountUnits(p), side.unitCount + side.coreUnitCount) << demo.file << " player " << p;
        EXPECT_GT(+side.unitCount, 0);
        // Player 0's units were written as reserve units and wait in the army
        // for the deployment; the others stand on the map, so their side's
        // race comes back from them.
        if (p == 0) {
            EXPECT_EQ(CountUnits(p, UNIT_ON_MAP), 0);
        } else {
            EXPECT_EQ(CountUnits(p, UNIT_ON_MAP), side.unitCount + side.coreUnitCount);
            EXPECT_EQ(+gScenario.sides[p].race, side.race) << "the units are of the player's race";
        }
        EXPECT_GT(+gScenario.deployHexCount[p], +side.unitCount) << "a deployment zone with room for the army";
        for (const UnitRecord& unit : gUnits[p]) {
            if (unit.status == UNIT_FREE) continue;
            EXPECT_TRUE(unit.flags & UF_AUXILIARY);
            // Zones are numbered from 1, with 0 for none, so player 0 deploys in zone 1. This
            // holds for player 0's waiting units as well, which keep the hex they were saved with.
            EXPECT_EQ(gScenario.cells[unit.y][unit.x].deployZone(), p + 1) << "units stand in their own zone";
            EXPECT_GT(+unit.maxStrength, 0) << "set up from a real unit type";
            EXPECT_LE(+unit.equipIx, 70);
        }
    }
    EXPECT_EQ(players, demo.players);
    EXPECT_EQ(+gScenario.hexEventCount, demo.events);
    EXPECT_GT(+gScenario.totalTurns, 0);
    EXPECT_STREQ(gScenario.mapName, (std::string(demo.file) + ".map").c_str());
    EXPECT_GT(+gGameMap.max.x, 10);

    int objectives = 0, owned = 0, traps = 0, maskEvents = 0, keyUnits = 0;
    for (int y = 0; y < kMapRows; ++y) {
        for (int x = 0; x < kMapColumns; ++x) {
            const ScenarioCell& cell = gScenario.cells[y][x];
            // The comma makes both counts depend on the objective: held hexes that are no
            // objective don't enter into owned.
            if (cell.objective()) ++objectives, owned += cell.owner() != 0;
            if (cell.boobyTrap()) ++traps;
            if (!cell.hasEvent()) continue;
            // Cell and record point at each other: the cell gives the index, and the record must
            // give the same column and row back.
            const HexEventRecord& event = gHexEvents[cell.eventIx()];
            EXPECT_EQ(+event.x, x);
            EXPECT_EQ(+event.y, y);
            if (event.objectiveMask) ++maskEvents;
        }
    }
    for (int p = 0; p < kMaxPlayers; ++p) keyUnits += gPlayerRecords[p].keyUnitCount;
    EXPECT_GT(owned, 0);
    // Strictly greater, so at least one objective must start without a holder.
    EXPECT_GT(objectives, owned) << "objectives held and not held";
    EXPECT_EQ(traps, 1);
    EXPECT_EQ(maskEvents, 1);
    EXPECT_GT(keyUnits, 0);
    ASSERT_NE(gGlobalText[kScenarioTextSection][0], nullptr) << "the title";
}

// The base name becomes part of the test's name. Googletest accepts only letters, digits and
// underscores there, so a new demo file with another character in its name would need converting.
INSTANTIATE_TEST_SUITE_P(Demo, DemoScenarios, ::testing::ValuesIn(kDemoScenarios),
                         [](const auto& info) { return std::string(info.param.file); });

// Looks at the demo files as a set and reads their headers straight from the bytes, without the
// loader. What counts is the union over the three files, so changing one scenario can break this
// test although that scenario still loads.
TEST(DemoScenarioSet, EveryComputerStanceAndARaceOnEitherSide) {
    ScenarioFolder folder(true);
    bool stance[3] = {};
    bool first[4] = {};
    bool second[4] = {};
    for (const DemoScenario& demo : kDemoScenarios) {
        ScenarioHeader header;
        std::memcpy(&header, folder.Read(std::string("scenario/") + demo.file + ".scn").data(), sizeof header);
        for (const ScenarioPlayer& side : header.sides) {
            // The test for race skips slots not in play, and the test for the stance keeps the
            // index inside the three flags.
            if (side.race && side.aiStance < 3) stance[side.aiStance] = true;
        }
        if (demo.players != 2) continue;
        EXPECT_NE(+header.sides[0].race, header.sides[1].race) << demo.file;
        // The mask keeps the index within the four flags whatever the file holds; races 1 to 3
        // pass through it unchanged.
        first[header.sides[0].race & 3] = true;
        second[header.sides[1].race & 3] = true;
    }
    EXPECT_TRUE(stance[0] && stance[1] && stance[2]);
    bool eitherWay = false;
    // Starts at 1, because race 0 means that nobody plays the slot.
    for (int race = 1; race <= 3; ++race) eitherWay = eitherWay || (first[race] && second[race]);
    EXPECT_TRUE(eitherWay) << "a race plays first in one two-player scenario and second in another";
}

class ScenarioLoad : public ::testing::Test {
protected:
    // The units of these files have no pictures and there is no display to
    // make their map objects on: the placement refuses both.
    const AllowLogErrors noArt_{"Illegal index into GetShape", "Unable to find shape name", "too many objects on map"};
    ScenarioFolder folder_;
    void SetUp() override {
        ClearLoaderInputs();
        gWhichPlayerAmI = 0;
        // The folder has no demo data, so equipment 1 and 2 are made by hand, one for each of
        // races 1 and 2. This must happen before a test calls FileUnit, which copies the race from
        // this table.
        gEquipment[1].unitFlags = EQUIP_IN_USE;
        gEquipment[1].life = 10;
        gEquipment[1].race = 1;
        gEquipment[1].gloryCost = 40;
        // Entry 2 is a copy with its own index and race, so units of both types cost 40; the sums
        // of glory spent rely on that.
        gEquipment[2] = gEquipment[1];
        gEquipment[2].equipIx = 2;
        gEquipment[2].race = 2;
        // Entry 0 counts as well, so two usable types make three entries.
        gNumEquipment = 3;
    }
    std::string Path(const std::string& base) const { return folder_.File("scenario\\" + base + ".scn"); }
};

TEST_F(ScenarioLoad, WrittenScenarioReadsBackUnchanged) {
    ScenarioFileParts parts = BasicScenario(2);
    parts.header.totalTurns = 9;
    parts.header.cells[4][5].setObjective(true);
    parts.header.cells[4][5].setOwner(2);
    parts.header.cells[4][5].labelIx = 1;
    // The cell is in row 6, column 7, and event 3 below stands at 7,6: the record names the column
    // first. Its message 2 is the third line of the text file, "Well met".
    parts.header.cells[6][7].setEvent(3);
    parts.header.cells[6][7].setBoobyTrap(true);
    parts.header.cells[2][2].setDeployZone(1);
    parts.events[3] = HexEventRecord{7, 6, 25, 0, 0, 255, 0, 0, 0x1, {}, 2};
    parts.groupA[0] = {FileUnit(0, 0, 1, 2, 2, UNIT_ON_MAP),
                       FileUnit(0, 1, 1, 3, 2, UNIT_ON_MAP, UF_AUXILIARY | UF_KEY_UNIT)};
    parts.groupA[1] = {FileUnit(1, 0, 2, 9, 9, UNIT_ON_MAP)};
    WriteScenario(folder_, "scenario/round", parts, {"Round trip", "Hill", "Well met"});

    ASSERT_TRUE(LoadScenario(Path("round").c_str(), 0, 0, 0, 0));
    EXPECT_EQ(+gScenario.totalTurns, 9);
    // The whole grid is compared as bytes, so a bit the loader adds or drops in any cell fails the
    // test.
    EXPECT_EQ(std::memcmp(gScenario.cells, parts.header.cells, sizeof gScenario.cells), 0);
    EXPECT_EQ(std::memcmp(&gHexEvents[3], &parts.events[3], sizeof(HexEventRecord)), 0);
    EXPECT_EQ(+gHexEvents[0].x, -1);
    EXPECT_EQ(+gScenario.hexEventCount, 1);
    EXPECT_EQ(+gPlayerRecords[0].keyUnitCount, 1);
    // Worked out from the units and their price: two units at 40 give 80 for player 0, one gives
    // 40 for player 1.
    EXPECT_EQ(+gScenario.sides[0].glorySpent, 80);
    EXPECT_EQ(+gScenario.sides[1].glorySpent, 40);
    EXPECT_STREQ(gGlobalText[4][2], "Well met");

    // Written again and read again: the same scenario.
    ASSERT_TRUE(SaveScenarioFile(Path("again").c_str(), 0));
    ScenarioHeader first;
    // A copy is taken because the second load overwrites gScenario, and what has to match is the
    // state after the first load and the save.
    std::memcpy(&first, &gScenario, sizeof first);
    ASSERT_TRUE(LoadScenario(Path("again").c_str(), 0, 0, 0, 0));
    EXPECT_EQ(std::memcmp(gScenario.cells, first.cells, sizeof first.cells), 0);
    EXPECT_EQ(std::memcmp(gScenario.sides, first.sides, sizeof first.sides), 0);
    EXPECT_EQ(std::memcmp(&gHexEvents[3], &parts.events[3], sizeof(HexEventRecord)), 0);
    EXPECT_EQ(CountUnits(0), 2);
    EXPECT_EQ(CountUnits(1), 1);
    EXPECT_EQ(+gUnits[1][0].x, 9);
    EXPECT_STREQ(gGlobalText[4][1], "Hill");
}

TEST_F(ScenarioLoad, SecondGroupIsLoadedAndTheEventsStayInPlace) {
    ScenarioFileParts parts = BasicScenario(2);
    parts.groupA[0] = {FileUnit(0, 0, 1, 2, 2, UNIT_ON_MAP)};
    // The flags are 0 instead of the default UF_AUXILIARY, as fits the second group. Player 0 has
    // units in both groups and player 1 only in the second, so a reader that took all of one
    // player's units together would get the wrong records.
    parts.groupB[0] = {FileUnit(0, 1, 1, 3, 3, UNIT_ON_MAP, 0), FileUnit(0, 2, 1, 4, 4, UNIT_ON_MAP, 0)};
    parts.groupB[1] = {FileUnit(1, 0, 2, 8, 8, UNIT_ON_MAP, 0)};
    // The event table lies directly behind the units. If the second group were skipped, these
    // values would be read from the middle of unit records.
    parts.events[0] = HexEventRecord{5, 5, 0, 30, 0, 255, 0, 0, 0, {}, 0};
    WriteScenario(folder_, "scenario/core", parts);

    ASSERT_TRUE(LoadScenario(Path("core").c_str(), 0, 0, 0, 0));
    EXPECT_EQ(CountUnits(0), 3);
    EXPECT_EQ(CountUnits(1), 1);
    EXPECT_EQ(+gHexEvents[0].experience, 30) << "the event table is read after both groups";
    EXPECT_EQ(+gHexEvents[0].x, 5);
}

TEST_F(ScenarioLoad, FileEndingAfterTheUnitsHasNoEvents) {
    ScenarioFileParts parts = BasicScenario(2);
    parts.groupA[1] = {FileUnit(1, 0, 2, 8, 8, UNIT_ON_MAP)};
    // A file may end right after its units. That is a valid scenario without events, unlike a
    // table that is cut off part way.
    parts.withEvents = false;
    WriteScenario(folder_, "scenario/noev", parts);
    // The table is filled with live events first, so the test shows that the load clears them and
    // doesn't just leave an empty table empty.
    for (HexEventRecord& event : gHexEvents) event = HexEventRecord{1, 1, 5, 0, 0, 0, 0, 0, 0, {}, 0};
    ASSERT_TRUE(LoadScenario(Path("noev").c_str(), 0, 0, 0, 0));
    for (const HexEventRecord& event : gHexEvents) {
        EXPECT_EQ(+event.x, -1);
        EXPECT_EQ(+event.glory, 0);
    }
    EXPECT_EQ(+gScenario.hexEventCount, 0);
}

TEST_F(ScenarioLoad, HostileFilesAreRefusedWithTheirFaultBeforeAnythingChanges) {
    // These three give a typed view into the byte buffer: the header at its start, the units right
    // behind it, and the events counted back from its end. They are called afresh for each change,
    // since a resize may move the buffer.
    auto header = [](std::vector<uint8_t>& b) { return reinterpret_cast<ScenarioHeader*>(b.data()); };
    auto firstUnit = [](std::vector<uint8_t>& b) {
        return reinterpret_cast<UnitRecord*>(b.data() + sizeof(ScenarioHeader));
    };
    auto events = [](std::vector<uint8_t>& b) {
        return reinterpret_cast<HexEventRecord*>(b.data() + b.size() - kHexEventTableSize);
    };
    // Some spoilers capture the helpers above, so they need std::function and can't be plain
    // function pointers. Where a size is expected it follows from the cut: one byte less than the
    // 11350 of the header gives 11349, and one less than the 1050 of the event table gives 1049.
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> spoil;
        const char* reason;
    } cases[] = {
        {"short header", [](std::vector<uint8_t>& b) { b.resize(sizeof(ScenarioHeader) - 1); },
         "the header is cut short at 11349 bytes"},
        {"units cut short", [](std::vector<uint8_t>& b) { b.resize(sizeof(ScenarioHeader) + 100); },
         "the units of player 0 are cut short"},
        {"event table cut short", [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); },
         "the event table is cut short at 1049 bytes"},
        {"171 units", [&](std::vector<uint8_t>& b) { header(b)->sides[0].unitCount = 171; },
         "player 0 has 171 and 0 units"},
        {"negative count", [&](std::vector<uint8_t>& b) { header(b)->sides[1].coreUnitCount = -3; },
         "player 1 has 0 and -3 units"},
        {"side 7", [&](std::vector<uint8_t>& b) { header(b)->sides[0].side = 7; }, "player 0 is on side 7"},
        {"event index 63", [&](std::vector<uint8_t>& b) { header(b)->cells[2][2].setEvent(63); },
         "hex 2,2 names event 63"},
        {"label 100", [&](std::vector<uint8_t>& b) { header(b)->cells[2][2].labelIx = 100; },
         "hex 2,2 names label 100"},
        {"unit on the map off the grid", [&](std::vector<uint8_t>& b) { firstUnit(b)->x = 45; },
         "unit 0 of player 0 stands off the grid at 45,2"},
        {"unit name slot 100",
         [&](std::vector<uint8_t>& b) {
             // The flag has to be set along with the index, because without it nameIx isn't a
             // reference to the scenario's unit names.
             firstUnit(b)->flags |= UF_SCENARIO_UNIT_NAME;
             firstUnit(b)->nameIx = 100;
         },
         "unit 0 of player 0 names string 100"},
        {"event message 100", [&](std::vector<uint8_t>& b) { events(b)->messageIx = 100; },
         "event 0 names message 100"},
        {"event owner 9", [&](std::vector<uint8_t>& b) { events(b)[4].unitOwner = 9; },
         "event 4 gives a unit to player 9"},
        {"longer than any scenario", [](std::vector<uint8_t>& b) { b.resize(200000); }, "longer than any scenario"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenarioFileParts parts = BasicScenario(2);
        parts.groupA[0] = {FileUnit(0, 0, 1, 2, 2, UNIT_ON_MAP)};
        // Writes a good scenario with its text files first, and only the ".scn" is replaced below.
        // The failure can then come from nothing but the spoiled bytes.
        WriteScenario(folder_, "scenario/bad", parts);
        std::vector<uint8_t> bytes = ScenarioBytes(parts);
        c.spoil(bytes);
        folder_.Write("scenario/bad.scn", bytes);

        // Marks the state before the load: a byte pattern in the record, and a unit of player 3,
        // whom the file doesn't use. If both are still there afterwards, the loader checked the
        // file before it touched the globals.
        std::memset(&gScenario, 0x5A, sizeof gScenario);
        gUnits[3][0] = FileUnit(3, 0, 1, 1, 1, UNIT_ON_MAP);
        const ExpectLogErrors expected{std::string("bad.scn scenario file: ") + c.reason};
        EXPECT_FALSE(LoadScenario(Path("bad").c_str(), 0, 0, 0, 0));
        EXPECT_EQ(+gScenario.totalTurns, 0x5A);
        EXPECT_EQ(+gUnits[3][0].status, UNIT_ON_MAP) << "the previous units are kept";
    }
}

TEST_F(ScenarioLoad, UnitTakenBackFromTheMapIsParkedOffTheGridAndLoads) {
    // Deployment and the editors leave a unit taken back from the map at
    // column 45, row 40, and the writer saves it there.
    ScenarioFileParts parts = BasicScenario(2);
    // The hex 45,40 is one past the last column, 44, and the last row, 39. It is accepted for
    // units in the army or the reserve, while a unit on the map at column 45 makes the file
    // refused, so the grid check has to look at the status first.
    parts.groupA[0] = {FileUnit(0, 0, 1, 45, 40, UNIT_ARMY), FileUnit(0, 1, 1, 3, 3, UNIT_ON_MAP)};
    parts.groupA[1] = {FileUnit(1, 0, 2, 45, 40, UNIT_RESERVE)};
    WriteScenario(folder_, "scenario/parked", parts);
    ASSERT_TRUE(LoadScenario(Path("parked").c_str(), 0, 0, 0, 0));
    EXPECT_EQ(CountUnits(0), 2);
    EXPECT_EQ(CountUnits(1), 1);
    // The parked unit is loaded but not placed: of player 0's two units, one stands on the map.
    EXPECT_EQ(CountUnits(0, UNIT_ON_MAP), 1);
}

TEST_F(ScenarioLoad, MissingTextFilesFailTheLoad) {
    ScenarioFileParts parts = BasicScenario(2);
    // Only the ".scn" is written, without the two text files that WriteScenario would add. The
    // header and units are good, and the load must still fail.
    folder_.Write("scenario/mute.scn", ScenarioBytes(parts));
    const ExpectLogErrors expected{"Failed to read and allocate buffer for", "could not load",
                                   "absent.scn scenario file"};
    EXPECT_FALSE(LoadScenario(Path("mute").c_str(), 0, 0, 0, 0));
    EXPECT_FALSE(LoadScenario(Path("absent").c_str(), 0, 0, 0, 0));
}

TEST_F(ScenarioLoad, MapFallsBackToTheNameInTheScenarioFolder) {
    ScenarioFileParts parts = BasicScenario(2);
    parts.header.cells[1][1].setDeployZone(1);
    parts.header.cells[1][2].setDeployZone(1);
    parts.header.cells[30][30].setDeployZone(2);  // beyond the map's size: not counted
    parts.header.cells[3][3].setDeployZone(2);
    WriteScenario(folder_, "userscen/far", parts);
    // The map beside the file is tried first, then the one the file names.
    const ExpectLogErrors expected{"far.map: missing", "ERROR in load scenario map = [far.map]"};
    // The first attempt runs before any map exists, so both places come up empty and the load
    // fails. The second call below differs only in the map file added in between.
    EXPECT_FALSE(LoadScenario(folder_.File("userscen\\far.scn").c_str(), 0, 1, 0, 0)) << "no map anywhere";

    MapRecord map{};
    map.picture = 0;
    map.max = {10, 10};
    // SaveMapFile writes the global map, so the small map is put there first. It is wiped again
    // after saving, and the size of 10 checked below can then only come from the file.
    std::memcpy(&gGameMap, &map, sizeof map);
    ASSERT_TRUE(SaveMapFile(folder_.File("scenario\\far.map").c_str(), -1));
    std::memset(&gGameMap, 0, sizeof gGameMap);
    ASSERT_TRUE(LoadScenario(folder_.File("userscen\\far.scn").c_str(), 0, 1, 0, 0));
    EXPECT_EQ(+gGameMap.max.x, 10);
    // Zone 1 has two hexes on the map. Zone 2 has two in the file as well, but 30,30 lies outside
    // the 10 by 10 map, so only 3,3 counts.
    EXPECT_EQ(+gScenario.deployHexCount[0], 2);
    EXPECT_EQ(+gScenario.deployHexCount[1], 1);
}

TEST_F(ScenarioLoad, ArmyRecordWithoutAHexIsDroppedUnlessEditing) {
    ScenarioFileParts parts = BasicScenario(2);
    // Two army units that differ in their hex: the one at 0,0 counts as having none and is
    // dropped, the one at 4,4 stays. SetUp has cleared gScenarioEditing, so this is the case
    // outside the editor.
    parts.groupA[1] = {FileUnit(1, 0, 2, 0, 0, UNIT_ARMY), FileUnit(1, 1, 2, 4, 4, UNIT_ARMY)};
    WriteScenario(folder_, "scenario/army", parts);
    ASSERT_TRUE(LoadScenario(Path("army").c_str(), 0, 0, 0, 0));
    EXPECT_EQ(CountUnits(1), 1);
}

TEST_F(ScenarioLoad, OwnSidesGiveEverySlotItsOwnSide) {
    ScenarioFileParts parts = BasicScenario(4);
    WriteScenario(folder_, "scenario/sides", parts);
    // The fourth argument is 1 here. The file puts the players on sides 0, 1, 0, 1, and the loader
    // must replace these with 0, 1, 2, 3.
    ASSERT_TRUE(LoadScenario(Path("sides").c_str(), 0, 0, 1, 0));
    for (int p = 0; p < 4; ++p) {
        EXPECT_TRUE(gPlayers[p].active);
        EXPECT_EQ(+gPlayers[p].side, p);
    }
}

TEST_F(ScenarioLoad, LocalPlayersOwnArmyIsKept) {
    // The army has to be in the unit table before the load, as it would be when brought along from
    // elsewhere. Its hex 5,5 differs from those in the file, so the check on x tells which unit
    // was kept.
    gUnits[0][0] = FileUnit(0, 0, 1, 5, 5, UNIT_ARMY);
    gMultiPlayerTable[0].army = 1;
    ScenarioFileParts parts = BasicScenario(2);
    parts.groupA[0] = {FileUnit(0, 0, 1, 2, 2, UNIT_ON_MAP), FileUnit(0, 1, 1, 3, 3, UNIT_ON_MAP)};
    WriteScenario(folder_, "scenario/own", parts);
    ASSERT_TRUE(LoadScenario(Path("own").c_str(), 0, 0, 0, 0));
    EXPECT_EQ(CountUnits(0), 1) << "the army, not the file's units";
    EXPECT_EQ(+gUnits[0][0].x, 5);

    gWhichPlayerAmI = -1;  // several players on this machine: nobody's army is kept
    // The army mark is still set for player 0, yet with no single local player the file's two
    // units replace the kept one.
    ASSERT_TRUE(LoadScenario(Path("own").c_str(), 0, 0, 0, 0));
    EXPECT_EQ(CountUnits(0), 2);
    // Removes the army mark again, so that it doesn't reach other tests through the globals.
    ClearLoaderInputs();
}

TEST(ScenarioLoadRoutines, StartingExperienceByArmyLevel) {
    gEquipment[1].life = 10;
    gEquipment[1].unitFlags = EQUIP_IN_USE;
    gEquipment[2] = gEquipment[1];
    // The second type carries EQUIP_FREE as well; unit 5 uses it and must end in the same range as
    // the ordinary units.
    gEquipment[2].unitFlags = EQUIP_IN_USE | EQUIP_FREE;
    gGloryScale = 0;
    for (int i = 0; i < 6; ++i) {
        UnitRecord& unit = gUnits[1][i];
        // Unit 0 is the key unit, units 1 to 4 are plain, and unit 5 has the second equipment
        // type.
        unit = FileUnit(1, i, i == 5 ? 2 : 1, 2, 2, UNIT_ON_MAP, i == 0 ? uint32_t{UF_KEY_UNIT} : 0u);
        InitNewUnit(&unit);
    }
    // Same type as the others but waiting in the army, to show that the grant looks at the status.
    gUnits[1][6] = FileUnit(1, 6, 1, 2, 2, UNIT_ARMY);
    GrantScenarioExperience(1, 0);
    EXPECT_EQ(+gUnits[1][0].level, 1) << "a key unit: base + 2";
    // Experience is checked by range and not by an exact value. The ranges agree with the levels:
    // 101 to 199 for level 1, and 1 to 99 for level 0.
    EXPECT_GT(+gUnits[1][0].experience, 100);
    EXPECT_LT(+gUnits[1][0].experience, 200);
    for (int i = 1; i < 6; ++i) {
        EXPECT_EQ(+gUnits[1][i].level, 0) << i;
        EXPECT_GE(+gUnits[1][i].experience, 1) << i;
        EXPECT_LE(+gUnits[1][i].experience, 99) << i;
    }
    EXPECT_EQ(+gUnits[1][6].experience, 0) << "units not on the map get nothing";
}

TEST(ScenarioLoadRoutines, ArmyAverageLevelOfTheLocalPlayer) {
    gWhichPlayerAmI = 2;
    for (int i = 0; i < 3; ++i) gUnits[2][i] = FileUnit(2, i, 1, 1, 1, UNIT_ARMY);
    gUnits[2][0].level = 2;
    gUnits[2][1].level = 3;
    gUnits[2][2].level = 3;
    // A unit on the map with a high level shows that the average takes in the army alone. The
    // three army units give (2 + 3 + 3) / 3, cut down to 2; with this one it would be 18 / 4, cut
    // down to 4.
    gUnits[2][3] = FileUnit(2, 3, 1, 1, 1, UNIT_ON_MAP);
    gUnits[2][3].level = 10;
    EXPECT_EQ(GetArmyAverageLevel(), 2);
    // With no single local player the index is -1, and the answer must be 0 without reading the
    // unit table at that index.
    gWhichPlayerAmI = -1;
    EXPECT_EQ(GetArmyAverageLevel(), 0);
}

TEST(ScenarioLoadRoutines, SideRacesFromTheUnits) {
    auto put = [](int player, int index, uint8_t race) {
        gUnits[player][index] = FileUnit(player, index, 1, 1, 1, UNIT_ON_MAP);
        // FileUnit has set the race from equipment 1, so the wanted one is written over it.
        gUnits[player][index].race = race;
    };
    put(0, 0, 3);
    put(0, 1, 3);
    put(0, 2, 1);  // more Vrakkan than Sylhari
    put(1, 0, 2);
    put(1, 1, 1);  // a tie of Sylhari and Imperial goes to Sylhari
    put(2, 0, 2);
    put(2, 1, 3);  // a tie of Imperial and Vrakkan goes to Imperial
    ClearLoaderInputs();
    // Outside a campaign the most frequent race wins, and on a tie the lower number does. A player
    // without units gets race 1.
    DeriveSideRaces();
    EXPECT_EQ(+gScenario.sides[0].race, 3);
    EXPECT_EQ(+gScenario.sides[1].race, 1);
    EXPECT_EQ(+gScenario.sides[2].race, 2);
    EXPECT_EQ(+gScenario.sides[3].race, 1) << "no units";

    gCampaignGame = 1;
    // Set to 0 so that a kept value can be told from a derived one: counting player 2's units
    // would give 2 again.
    gScenario.sides[2].race = 0;
    DeriveSideRaces();
    // In a campaign the majority doesn't matter. Player 0 has two units of race 3 and one of race
    // 1, and the single one decides. Player 1 becomes 2 because none of its units is of race 3.
    EXPECT_EQ(+gScenario.sides[0].race, 1) << "player 0 has Sylhari units";
    EXPECT_EQ(+gScenario.sides[1].race, 2) << "player 1 has no Vrakkan";
    EXPECT_EQ(+gScenario.sides[2].race, 0) << "players 2 and 3 keep the file's";
    ClearLoaderInputs();
}

TEST(ScenarioLoadRoutines, StartingPrestige) {
    ClearLoaderInputs();
    // The slots are cleared before two are filled, so players left active by an earlier test don't
    // take part.
    ClearPlayerSlots();
    SetPlayerSlot(0, 0, 0);
    SetPlayerSlot(1, 1, 1);
    gPlayers[1].computer = 1;
    // The value is 66236; cutting it to 16 bits takes off 65536 and leaves 700.
    gScenario.sides[1].startPrestige = 0x10000 + 700;
    gPlayerPrestige[0] = 500;
    // The modifier is a percentage: 500 at 150 percent gives 750.
    gPrestigeMod[0] = 150;
    SetStartingPrestige(0);
    EXPECT_EQ(gPlayerPrestige[1], 700) << "the low 16 bits";
    EXPECT_EQ(gPlayerPrestige[0], 750);

    // At 150 percent this would be 75000, which is over the ceiling.
    gPlayerPrestige[0] = 50000;
    SetStartingPrestige(0);
    EXPECT_EQ(gPlayerPrestige[0], kPrestigeCeiling) << "scaled up, the pool stops at its ceiling";

    gCampaignIx = 0;
    gCampaignImage.blocks[0].prestigeCap = 400;
    gCampaignImage.blocks[0].prestigeMod = 100;
    // Takes away the 150 percent from above, so that the campaign block alone acts on the pool. A
    // modifier of 0 means no scaling; it doesn't empty the pool.
    gPrestigeMod[0] = 0;
    gPlayerPrestige[0] = 100;
    gPlayerRecords[0].glory = 1000;
    SetStartingPrestige(1);
    // The pool grows from 100 to 200 and stays under the block's cap of 400, so the cap isn't what
    // sets this result.
    EXPECT_EQ(gPlayerPrestige[0], 200);
    EXPECT_EQ(+gPlayerRecords[0].glory, 200) << "glory is cut to the pool";
    ClearLoaderInputs();
}

TEST(ScenarioLoadRoutines, HexEventCount) {
    ClearHexEvents();
    // Column 0 is a real hex and must count, since a free record is marked by -1. Only x is set
    // and y stays at -1, so the count goes by the column. The two records are the first and the
    // last of the table, which catches a loop that starts late or ends early.
    gHexEvents[0].x = 0;
    gHexEvents[49].x = 44;
    CountHexEvents();
    EXPECT_EQ(+gScenario.hexEventCount, 2);
}

}  // namespace
