// The scenario record and the scenario file writer: defaults, resets, the
// string housekeeping, the file's layout and the checks of hostile headers
// and event tables.
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/scenario_text.h"
#include "foundation/text_tables.h"
#include "tests/world/scenario_fixture.h"
#include "world/scenario_file.h"
#include "world/units.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Allocates one byte more than the text, zeroed, so the copy ends in a terminator although memcpy
// doesn't bring one: "Beta" takes five bytes. The text held before is freed first. The entry is a
// reference into gGlobalText, so the new pointer lands in the table itself.
void SetSlot(int section, int slot, const std::string& text) {
    char*& entry = gGlobalText[section][slot];
    MemFree(entry);
    entry = static_cast<char*>(MEM_CALLOC(text.size() + 1, 1));
    std::memcpy(entry, text.data(), text.size());
}

// A null entry is turned into a word, because a std::string must not be built from a null pointer.
// A freed slot can then be compared like any text.
std::string Slot(int section, int slot) {
    const char* text = gGlobalText[section][slot];
    return text ? text : "<null>";
}

// Overwrites the whole table record and returns a reference to it, so a caller can go on to set
// fields that FileUnit doesn't take, such as nameIx. The unit has equipment 1 and stands at column
// 3 + slot, row 4: slot 7 is at 10,4.
UnitRecord& TableUnit(int player, int slot, uint32_t flags, uint8_t status = UNIT_ON_MAP) {
    UnitRecord& unit = gUnits[player][slot];
    unit = FileUnit(player, slot, 1, 3 + slot, 4, status, flags);
    return unit;
}

TEST(ScenarioRecord, NewHeaderDefaults) {
    // The record is filled with a pattern that is none of the defaults, so a checked field that
    // NewScenarioHeader left alone would show up, including the ones that must be 0.
    std::memset(&gScenario, 0xEE, sizeof gScenario);
    NewScenarioHeader();
    // The unary plus promotes a small integer field to int, so a one-byte value is compared and
    // printed as a number and not as a character.
    EXPECT_EQ(+gScenario.firstSide, 0);
    EXPECT_EQ(+gScenario.reserved7, 2);
    EXPECT_EQ(+gScenario.startDay, 7);
    EXPECT_EQ(+gScenario.startMonth, 12);
    EXPECT_EQ(+gScenario.startYear, 41);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(+gScenario.editorValue[i], 10);
    EXPECT_EQ(+gScenario.reserved17, 10);
    for (const ScenarioPlayer& side : gScenario.sides) {
        EXPECT_EQ(+side.airTransport, 3);
        EXPECT_EQ(+side.seaTransport, 3);
        EXPECT_EQ(+side.race, 0);
    }
    for (const auto& row : gScenario.cells)
        for (const ScenarioCell& cell : row) EXPECT_EQ(+cell.hexFlags, 0u);
}

TEST(ScenarioRecord, CellBitsSitWhereTheFileHasThem) {
    ScenarioCell cell{};
    cell.setFlagRace(3);
    cell.setOwner(2);
    cell.setEvent(49);
    cell.setObjective(true);
    cell.setTaken(true);
    cell.setBoobyTrap(true);
    cell.setDeployZone(4);
    // Comparing the whole word catches a setter that spills into its neighbour as well as one that
    // writes the wrong place. Owner 2 at bit 5 adds 0x40, event 49 at bit 11 adds 0x18800 and zone
    // 4 at bit 26 adds 0x10000000; together with the flag race and the single bits that makes
    // 0x13038943. Event 49 needs six bits, 11 to 16, which end just below the flag at bit 17.
    EXPECT_EQ(+cell.hexFlags,
              3u | (2u << 5) | 0x100u | (49u << 11) | (1u << 17) | (1u << 24) | (1u << 25) | (4u << 26));
    EXPECT_EQ(cell.eventIx(), 49);
    EXPECT_EQ(cell.deployZone(), 4);
    // Clearing has to drop the index along with the flag; a stale 49 would otherwise still come
    // back from eventIx().
    cell.clearEvent();
    EXPECT_FALSE(cell.hasEvent());
    EXPECT_EQ(cell.eventIx(), 0);
}

TEST(ScenarioRecord, ClearHexEventsKeepsReached) {
    for (HexEventRecord& event : gHexEvents) {
        // The fields start at values other than their reset ones, so a field the reset forgets is
        // noticed. The reached array mixes ones with a zero at index 2, which tells "left alone"
        // apart from "filled with 1".
        event = HexEventRecord{3, 4, 10, 20, 5, 1, 7, 9, 0xF, {1, 1, 0, 1}, 12};
    }
    ClearHexEvents();
    for (const HexEventRecord& event : gHexEvents) {
        EXPECT_EQ(+event.x, -1);
        EXPECT_EQ(+event.y, -1);
        // Or-ing the fields gives 0 only if each of them is 0, so one comparison covers all eight.
        EXPECT_EQ(event.glory | event.experience | event.equipIx | event.unitOwner | event.special | event.damage |
                      event.objectiveMask | event.messageIx,
                  0);
        EXPECT_EQ(+event.reached[0], 1);
        EXPECT_EQ(+event.reached[2], 0);
    }
}

// Two sections are compacted by one call. In each, slot 0 stays where it is although nothing here
// refers to it, the texts in use move down behind it in their old order, the rest are freed, and
// the references are changed to the new slot numbers.
TEST(ScenarioStrings, CompactionFreesUnusedSlotsAndRenumbersReferences) {
    // Unit names: slots 1, 3 and 5 hold texts; 3 and 5 are in use.
    SetSlot(6, 0, "dummy");
    SetSlot(6, 1, "Unused");
    SetSlot(6, 3, "Alpha");
    SetSlot(6, 5, "Beta");
    TableUnit(0, 0, UF_AUXILIARY | UF_SCENARIO_UNIT_NAME).nameIx = 3;
    // Slot 5 becomes slot 2, because Alpha takes slot 1 and the unused text in front of it is
    // dropped. This unit's index must follow the move from 5 to 2.
    TableUnit(2, 7, UF_SCENARIO_UNIT_NAME).nameIx = 5;
    TableUnit(1, 0, UF_AUXILIARY).nameIx = 5;  // an equipment name: not a reference to section 6
    // Hex texts: labels in slots 2 and 8, an event message in slot 9, slot 4 unused.
    SetSlot(4, 0, "Title");
    SetSlot(4, 2, "North Gate");
    SetSlot(4, 4, "Stale");
    SetSlot(4, 8, "Far Tower");
    SetSlot(4, 9, "Message");
    // With the record zeroed, cells not set below carry label 0 and no event, so they keep no
    // further text alive.
    std::memset(&gScenario, 0, sizeof gScenario);
    // The used slots 2, 8 and 9 become 1, 2 and 3 once the stale text in slot 4 is gone. Two cells
    // share slot 8, and both must end at 2: a shared text is moved once but renumbered wherever it
    // is named.
    gScenario.cells[0][1].labelIx = 2;
    gScenario.cells[39][44].labelIx = 8;  // the last column is renumbered like any other
    gScenario.cells[5][42].labelIx = 8;
    // The message is reached through the cell: the cell names event 7, and that record stands at
    // the same hex, 5,5, and names text 9.
    gScenario.cells[5][5].setEvent(7);
    ClearHexEvents();
    gHexEvents[7].x = 5;
    gHexEvents[7].y = 5;
    gHexEvents[7].messageIx = 9;

    CompactScenarioStrings();

    EXPECT_EQ(Slot(6, 0), "dummy");
    EXPECT_EQ(Slot(6, 1), "Alpha");
    EXPECT_EQ(Slot(6, 2), "Beta");
    EXPECT_EQ(Slot(6, 3), "<null>");
    EXPECT_EQ(+gUnits[0][0].nameIx, 1);
    EXPECT_EQ(+gUnits[2][7].nameIx, 2);
    // This unit lacks UF_SCENARIO_UNIT_NAME, so its 5 must survive even though slot 5 of section 6
    // was moved.
    EXPECT_EQ(+gUnits[1][0].nameIx, 5);

    EXPECT_EQ(Slot(4, 0), "Title");
    EXPECT_EQ(Slot(4, 1), "North Gate");
    EXPECT_EQ(Slot(4, 2), "Far Tower");
    EXPECT_EQ(Slot(4, 3), "Message");
    EXPECT_EQ(Slot(4, 4), "<null>");
    EXPECT_EQ(+gScenario.cells[0][1].labelIx, 1);
    EXPECT_EQ(+gScenario.cells[39][44].labelIx, 2);
    EXPECT_EQ(+gScenario.cells[5][42].labelIx, 2);
    EXPECT_EQ(+gHexEvents[7].messageIx, 3);
}

TEST(ScenarioStrings, OutOfRangeReferencesAreIgnored) {
    SetSlot(6, 1, "Kept?");
    // An index of 500 lies beyond the section. Compaction must neither follow it into the table
    // nor rewrite it, so it is still 500 afterwards.
    TableUnit(0, 0, UF_SCENARIO_UNIT_NAME).nameIx = 500;
    std::memset(&gScenario, 0, sizeof gScenario);
    gScenario.cells[1][1].labelIx = 3000;
    // The bits are written directly to give the cell an event the table doesn't have: the six-bit
    // field can hold 60, while the last record is 49.
    gScenario.cells[2][2].hexFlags = HEX_HAS_EVENT | (60u << HEX_EVENT_SHIFT);
    CompactScenarioStrings();
    EXPECT_EQ(Slot(6, 1), "<null>") << "a name nothing in range refers to is freed";
    EXPECT_EQ(+gUnits[0][0].nameIx, 500);
}

// SetUp starts from a fresh header and then puts two players in play by giving them a race. That
// order matters, because NewScenarioHeader sets the races back to 0. The folder is a member, so
// the data paths are already worked out when SetUp runs.
class ScenarioWriter : public ::testing::Test {
protected:
    ScenarioFolder folder_;
    void SetUp() override {
        NewScenarioHeader();
        ClearHexEvents();
        gScenario.sides[0].race = 1;
        gScenario.sides[1].race = 2;
        SetSlot(4, 0, "Writer test");
        SetSlot(6, 0, "dummy");
    }
};

TEST_F(ScenarioWriter, FileIsHeaderThenBothGroupsThenEvents) {
    // The four units are chosen so that table order and file order differ. In the table they run
    // 0/0, 0/1, 0/2, 1/5; in the file 0/0, 0/2, 1/5, 0/1, since the one without UF_AUXILIARY goes
    // behind the first group of both players.
    TableUnit(0, 0, UF_AUXILIARY, UNIT_ON_MAP);
    TableUnit(0, 1, 0, UNIT_ON_MAP);  // not auxiliary: the second group
    TableUnit(0, 2, UF_AUXILIARY, UNIT_ARMY);
    TableUnit(1, 5, UF_AUXILIARY, UNIT_ON_MAP);
    gHexEvents[0] = HexEventRecord{2, 3, 50, 0, 0, 255, 0, 0, 1, {}, 0};

    ASSERT_TRUE(SaveScenarioFile(folder_.File("scenario\\layout.scn").c_str(), 0));
    const std::vector<uint8_t> bytes = folder_.Read("scenario/layout.scn");
    ASSERT_EQ(bytes.size(), sizeof(ScenarioHeader) + 4 * sizeof(UnitRecord) + kHexEventTableSize);

    ScenarioHeader header;
    // The bytes are copied into a record instead of being read in place, since a byte buffer
    // promises no alignment for the struct.
    std::memcpy(&header, bytes.data(), sizeof header);
    EXPECT_EQ(+header.sides[0].unitCount, 2);
    EXPECT_EQ(+header.sides[0].coreUnitCount, 1);
    EXPECT_EQ(+header.sides[1].unitCount, 1);
    EXPECT_EQ(+header.sides[1].coreUnitCount, 0);

    // Takes the position in the file, counted over both groups, not the unit's slot. Records
    // follow the header without a gap.
    auto record = [&bytes](int i) {
        UnitRecord unit;
        std::memcpy(&unit, bytes.data() + sizeof(ScenarioHeader) + i * sizeof(UnitRecord), sizeof unit);
        return unit;
    };
    EXPECT_EQ(+record(0).unitIx, 0);
    EXPECT_EQ(+record(1).unitIx, 2);
    EXPECT_EQ(+record(2).player, 1) << "group A of player 1 follows player 0's";
    EXPECT_EQ(+record(3).unitIx, 1) << "group B after all of group A";
    for (int i : {0, 1, 3}) EXPECT_EQ(record(i).status, UNIT_RESERVE) << "player 0 is written as reserve";
    EXPECT_EQ(+record(2).status, UNIT_ON_MAP);
    // The change to reserve status belongs to the written copy; saving in the middle of editing
    // must not take the units off the map.
    EXPECT_EQ(+gUnits[0][0].status, UNIT_ON_MAP) << "the table keeps its status";
    EXPECT_EQ(+gUnits[0][2].status, UNIT_ARMY);

    HexEventRecord event;
    // The event table is found from the end of the file, so this doesn't depend on the number of
    // units. The copy takes its first record.
    std::memcpy(&event, bytes.data() + bytes.size() - kHexEventTableSize, sizeof event);
    EXPECT_EQ(+event.glory, 50);
    EXPECT_TRUE(folder_.Exists("scenario/layout_m.txt"));
    EXPECT_TRUE(folder_.Exists("scenario/layout_u.txt"));
    EXPECT_TRUE(folder_.Exists("scenario/layout_d.txt"));
    // No file with the temporary name may be left behind once the save has succeeded.
    EXPECT_FALSE(folder_.Exists("scenario/layout.scn.tmp"));
}

TEST_F(ScenarioWriter, AuxiliaryOnlyScenarioHasAnEmptySecondGroup) {
    TableUnit(0, 0, UF_AUXILIARY);
    TableUnit(1, 0, UF_AUXILIARY);
    ASSERT_TRUE(SaveScenarioFile(folder_.File("scenario\\aux.scn").c_str(), 0));
    // The table size is written out as 1050 here, so a change in the size of the event record
    // shows up even if the constant follows it.
    EXPECT_EQ(folder_.Read("scenario/aux.scn").size(), sizeof(ScenarioHeader) + 2 * sizeof(UnitRecord) + 1050);
    for (const ScenarioPlayer& side : gScenario.sides) EXPECT_EQ(+side.coreUnitCount, 0);
}

TEST_F(ScenarioWriter, DescriptionFileGoesToTheUserFolder) {
    std::strcpy(gScenario.descriptionName, "mybattle.txt");
    std::strcpy(gScenarioDescription, "Described");
    ASSERT_TRUE(SaveScenarioFile(folder_.File("userscen\\mine.scn").c_str(), 1));
    // The file has 501 bytes although the text has nine characters, so its length doesn't depend
    // on the text.
    EXPECT_EQ(folder_.Read("userscen/mybattle.txt.ply").size(), 501u) << "named with its extension kept";
}

TEST_F(ScenarioWriter, PathWithoutRoomForItsTextFilesIsRefused) {
    // The name alone has kPathMax characters, so the full path is over the limit before any suffix
    // for a text file is added.
    const std::string path = folder_.File("scenario\\" + std::string(kPathMax, 'p') + ".scn");
    EXPECT_FALSE(SaveScenarioFile(path.c_str(), 0));
}

TEST(ScenarioChecks, HostileHeadersAreRefusedWithTheirFault) {
    // Each case changes a copy of a header that passes, so the refusal can be traced to that one
    // change. The spoilers capture nothing and therefore convert to plain function pointers.
    // Reasons name a hex as column,row, while the cells are indexed row first: cells[39][44] is
    // reported as 44,39.
    struct Case {
        const char* name;
        void (*spoil)(ScenarioHeader&);
        const char* reason;
    } cases[] = {
        {"side 4 of a slot in play", [](ScenarioHeader& h) { h.sides[1].side = 4; }, "player 1 is on side 4"},
        {"171 units", [](ScenarioHeader& h) { h.sides[0].unitCount = 171; }, "player 0 has 171 and 0 units"},
        {"groups over 170", [](ScenarioHeader& h) { h.sides[2].unitCount = 100, h.sides[2].coreUnitCount = 71; },
         "player 2 has 100 and 71 units"},
        {"negative count", [](ScenarioHeader& h) { h.sides[3].coreUnitCount = -1; }, "player 3 has 0 and -1 units"},
        {"event index 50", [](ScenarioHeader& h) { h.cells[3][3].setEvent(50); }, "hex 3,3 names event 50"},
        {"label 100", [](ScenarioHeader& h) { h.cells[39][44].labelIx = 100; }, "hex 44,39 names label 100"},
        {"deployment zone of player 5", [](ScenarioHeader& h) { h.cells[0][0].setDeployZone(5); },
         "hex 0,0 names holder 0 and deployment zone 5"},
        {"holder 6", [](ScenarioHeader& h) { h.cells[1][0].setOwner(6); }, "hex 0,1 names holder 6"},
    };
    // The good header sits on the limits, so the check can't be stricter than intended: 170 units,
    // event 49, label 99 and zone 4 pass, and one more of each is a case above. The limit of 170
    // holds for the two groups together, which is why 100 and 71 are refused.
    ScenarioHeader good{};
    good.sides[0].race = 1;
    good.sides[1].race = 2;
    good.sides[1].side = 3;
    good.sides[2].side = 9;  // a slot not in play: its side is never used
    good.sides[0].unitCount = 170;
    good.cells[3][3].setEvent(49);
    good.cells[39][44].labelIx = 99;
    good.cells[0][0].setDeployZone(4);
    EXPECT_FALSE(CheckScenarioHeader(good).Refused()) << CheckScenarioHeader(good).Reason();
    for (const Case& c : cases) {
        ScenarioHeader bad = good;
        c.spoil(bad);
        const Refusal why = CheckScenarioHeader(bad);
        EXPECT_TRUE(why.Refused()) << c.name;
        EXPECT_THAT(why.Reason(), ::testing::HasSubstr(c.reason)) << c.name;
    }
}

TEST(ScenarioChecks, HostileEventTablesAreRefusedWithTheirFault) {
    struct Case {
        const char* name;
        HexEventRecord event;
        const char* reason;
    } cases[] = {
        {"column 45", {45, 0, 0, 0, 0, 255, 0, 0, 0, {}, 0}, "event 49 stands off the grid at 45,0"},
        {"row -2", {3, -2, 0, 0, 0, 255, 0, 0, 0, {}, 0}, "event 49 stands off the grid at 3,-2"},
        {"owner 4", {3, 3, 0, 0, 0, 4, 0, 0, 0, {}, 0}, "event 49 gives a unit to player 4"},
        {"equipment 100", {3, 3, 0, 0, 100, 0, 0, 0, 0, {}, 0}, "event 49 names equipment 100"},
        {"special 79", {3, 3, 0, 0, 0, 0, 79, 0, 0, {}, 0}, "event 49 names special 79"},
        {"message 100", {3, 3, 0, 0, 0, 0, 0, 0, 0, {}, 100}, "event 49 names message 100"},
    };
    // Free records with column -1 must pass, although -1 is off the grid.
    HexEventRecord table[kMaxHexEvents];
    for (HexEventRecord& event : table) event = HexEventRecord{-1, -1, 0, 0, 0, 0, 0, 0, 0, {}, 0};
    // This record holds the largest accepted values: hex 44,39, equipment 99, owner 3, special 78
    // and message 99. Its glory of -5 shows that a negative award is accepted.
    table[0] = HexEventRecord{44, 39, -5, 10, 99, 3, 78, 9, 0xF, {1, 0, 0, 0}, 99};
    EXPECT_FALSE(CheckHexEvents(table).Refused()) << CheckHexEvents(table).Reason();
    for (const Case& c : cases) {
        HexEventRecord bad[kMaxHexEvents];
        std::memcpy(bad, table, sizeof bad);
        // The bad record goes into the last place, so a check that stopped early would miss it.
        // The expected texts name event 49 for the same reason.
        bad[49] = c.event;
        const Refusal why = CheckHexEvents(bad);
        EXPECT_TRUE(why.Refused()) << c.name;
        EXPECT_THAT(why.Reason(), ::testing::HasSubstr(c.reason)) << c.name;
    }
}

}  // namespace
