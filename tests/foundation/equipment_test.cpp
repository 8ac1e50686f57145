// The equipment file: the round trip with its names, files shorter than their
// count, counts the table cannot hold, and the filtered equipment choice of the dialogs.
#include "foundation/memory.h"
#include "foundation/text_tables.h"
#include "platform/dialog.h"
#include "tests/foundation/data_fixtures.h"
#include "tests/support/log_check.h"
#include "world/equipment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds a record with values spread over its fields, including the first and later places of its
// arrays, so a shifted or lost field shows up in a comparison.
EquipRecord Record(uint16_t ix, uint8_t race, uint8_t classType, uint32_t flags = EQUIP_IN_USE) {
    EquipRecord r{};
    r.equipIx = ix;
    r.race = race;
    r.classType = classType;
    r.unitFlags = flags;
    r.moveMode = MOVE_WALKER;
    r.maxMove = 6;
    r.initiative = 7;
    r.attackCount = 2;
    r.life = 10;
    r.specials[0] = 12;
    r.specials[3] = 78;
    r.gloryCost = 150;
    // Six bytes take the terminating null along with the five letters.
    std::memcpy(r.iconName, "ghoul", 6);
    r.deathSound = 0x1234;
    r.upgradeOptions[6] = 9;
    r.hitEffect = 10;
    return r;
}

// The count and the number of records are separate arguments, so a test can make a file whose
// count does not match its contents. The count is stored low byte first, and a record is written
// exactly as it lies in memory.
std::vector<uint8_t> EquipmentFileBytes(uint16_t count, size_t records) {
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(count & 0xFF), static_cast<uint8_t>(count >> 8)};
    for (size_t i = 0; i < records; ++i) {
        EquipRecord r = Record(static_cast<uint16_t>(i), 1, 2);
        const auto* p = reinterpret_cast<const uint8_t*>(&r);
        bytes.insert(bytes.end(), p, p + sizeof(r));
    }
    return bytes;
}

class EquipmentTest : public ::testing::Test {
protected:
    // The table is filled with 0xEE, so zeros found later were written by the loader and are not
    // left from the start.
    void SetUp() override { std::memset(gEquipment, 0xEE, sizeof(gEquipment)); }
    void TearDown() override { FreeAllText(); }
    bool Load(const std::vector<uint8_t>& bytes) {
        folder_.Write("DemoEqp.eqp", bytes);
        return LoadEquipmentFile(folder_.File("DemoEqp.eqp").c_str());
    }
    // Checks the bytes of the slots from the given one to the table's end.
    static bool Zero(int from) {
        for (int i = from; i < kMaxEquipment; ++i) {
            const auto* p = reinterpret_cast<const uint8_t*>(&gEquipment[i]);
            for (size_t b = 0; b < sizeof(EquipRecord); ++b) {
                if (p[b] != 0) return false;
            }
        }
        return true;
    }
    ProgramFolder folder_;
};

TEST_F(EquipmentTest, SavedTablesReadBackWithTheirNames) {
    // The whole table is compared later, so the slots without a record must be zero here, as a
    // load leaves them.
    std::memset(gEquipment, 0, sizeof(gEquipment));
    gEquipment[1] = Record(1, RACE_SYLHARI, CLASS_THAUMER, EQUIP_IN_USE | EQUIP_POWER_MARK);
    gEquipment[2] = Record(2, RACE_IMPERIAL, CLASS_WAR_MACHINE, EQUIP_IN_USE | EQUIP_VEHICLE);
    gEquipment[3] = Record(3, RACE_VRAKKAN, CLASS_SCOUT);
    gNumEquipment = 4;
    gEquipChanged = 1;
    const char* names[] = {"none", "Seer", "Juggernaut", "Skulker"};
    for (int i = 0; i < 4; ++i) {
        // The names come from the program's own allocator because FreeAllText gives them back. The
        // extra byte holds the terminating null.
        gGlobalText[0][i] = static_cast<char*>(MEM_CALLOC(static_cast<uint32_t>(std::strlen(names[i]) + 1), 1));
        std::strcpy(gGlobalText[0][i], names[i]);
    }
    gEquipNameCount = 4;
    EquipRecord saved[kMaxEquipment];
    std::memcpy(saved, gEquipment, sizeof(saved));

    const std::string path = folder_.File("Army.eqp");
    ASSERT_TRUE(SaveEquipmentFile(gNumEquipment, path.c_str()));
    EXPECT_EQ(gEquipChanged, 0);
    // A two-byte count and four records of 68 bytes make 274 bytes. The names go into a text file
    // beside it, under the same base name.
    EXPECT_EQ(folder_.Read("Army.eqp").size(), 2u + 4 * 68);
    EXPECT_TRUE(folder_.Exists("Army.txt"));

    // The table and the names are wiped and the changed flag is set again, so what is checked
    // below can only come from the load.
    std::memset(gEquipment, 0xEE, sizeof(gEquipment));
    FreeAllText();
    gEquipChanged = 1;
    ASSERT_TRUE(LoadEquipmentFile(path.c_str()));
    EXPECT_EQ(gNumEquipment, 4);
    EXPECT_EQ(std::memcmp(saved, gEquipment, sizeof(saved)), 0);
    EXPECT_EQ(gEquipChanged, 0);
    EXPECT_EQ(gEquipNameCount, 4);
    EXPECT_STREQ(gGlobalText[0][2], "Juggernaut");
    EXPECT_STREQ(gGlobalText[0][3], "Skulker");
}

TEST_F(EquipmentTest, ACountOfThreeLoadsThreeRecords) {
    ASSERT_TRUE(Load(EquipmentFileBytes(3, 3)));
    EXPECT_EQ(gNumEquipment, 3);
    EXPECT_EQ(+gEquipment[2].equipIx, 2);
    EXPECT_EQ(+gEquipment[2].gloryCost, 150);
    EXPECT_TRUE(Zero(3));
    // Load writes just the .eqp file, so no names file lies beside it.
    EXPECT_EQ(gGlobalText[0][0], nullptr) << "without a names file the types have no names";
}

TEST_F(EquipmentTest, AFileShorterThanItsCountIsRefused) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<uint8_t> cut = EquipmentFileBytes(5, 3);
    std::vector<uint8_t> lastCut = EquipmentFileBytes(3, 3);
    // Leaves 2 + 3 * 68 - 1 = 205 bytes: after the count there is room for two whole records and
    // 67 bytes of a third.
    lastCut.pop_back();
    const Case cases[] = {
        {"records missing", cut, "it holds 3 whole records of its 5"},
        {"one byte short", lastCut, "it holds 2 whole records of its 3"},
        {"half a count", {3}, "the record count is missing"},
        {"empty", {}, "the record count is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so the reason has to be logged by this very case.
        const ExpectLogErrors expected{std::string("DemoEqp.eqp: ") + c.reason};
        // Filled again for each case; otherwise the zeros of the previous refusal would satisfy
        // the check below.
        std::memset(gEquipment, 0xEE, sizeof(gEquipment));
        EXPECT_FALSE(Load(c.bytes));
        EXPECT_EQ(gNumEquipment, 0);
        EXPECT_TRUE(Zero(0)) << "no half table is left";
    }
}

TEST_F(EquipmentTest, MoreRecordsThanTheTableHoldsAreRefused) {
    const ExpectLogErrors expected{"101 records are more than the table's 100", "65535 records are more",
                                   "Unable to open file"};
    // With 101 the file is complete, so only the table's size can be the reason to refuse it. The
    // count 0xFFFF has to be read as unsigned: as a signed 16-bit number it would be -1 and slip
    // under the limit.
    for (uint16_t count : {uint16_t(101), uint16_t(0xFFFF)}) {
        EXPECT_FALSE(Load(EquipmentFileBytes(count, 101))) << count;
        EXPECT_EQ(gNumEquipment, 0) << count;
        EXPECT_TRUE(Zero(0)) << "the table is left empty";
    }
    // Exactly 100 records still fit, and the last one lands in slot 99.
    ASSERT_TRUE(Load(EquipmentFileBytes(100, 100)));
    EXPECT_EQ(+gEquipment[99].equipIx, 99);
    // The count is checked before the file is created, so a refused save leaves no empty file
    // behind.
    EXPECT_FALSE(SaveEquipmentFile(101, folder_.File("big.eqp").c_str())) << "nothing past the table is written";
    EXPECT_FALSE(folder_.Exists("big.eqp"));
    EXPECT_FALSE(LoadEquipmentFile(folder_.File("missing.eqp").c_str()));
}

TEST_F(EquipmentTest, TheNameComboFollowsTheFilters) {
    std::memset(gEquipment, 0, sizeof(gEquipment));
    gEquipment[1] = Record(1, RACE_SYLHARI, CLASS_ASSAULT);
    gEquipment[2] = Record(2, RACE_IMPERIAL, CLASS_TACTICAL);
    gEquipment[3] = Record(3, RACE_IMPERIAL, CLASS_ASSAULT, 0);  // an empty slot
    gEquipment[4] = Record(4, RACE_IMPERIAL, CLASS_ASSAULT);
    gEquipment[5] = Record(5, RACE_VRAKKAN, CLASS_ASSAULT);  // past gNumEquipment
    // Slots 0 to 4 count, so the record in slot 5 must stay out of the lists although it is in
    // use.
    gNumEquipment = 5;
    const char* names[] = {"zero", "Ranger", "Trooper", "Empty", "Guard"};
    for (int i = 0; i < 5; ++i) {
        gGlobalText[0][i] = static_cast<char*>(MEM_CALLOC(16, 1));
        std::strcpy(gGlobalText[0][i], names[i]);
    }
    HWND dialog = plat::CreateDialogWindow();
    // Reads the box's entries back through window messages, in the order shown. CB_GETLBTEXT is
    // not told the buffer's size, so the buffer has to be longer than the longest name.
    auto combo = [&] {
        std::vector<std::string> items;
        const LRESULT count = plat::SendDlgItemMessage(dialog, kEquipNameCombo, plat::CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            char text[64] = {};
            plat::SendDlgItemMessage(dialog, kEquipNameCombo, plat::CB_GETLBTEXT, static_cast<WPARAM>(i),
                                     reinterpret_cast<LPARAM>(text));
            items.push_back(text);
        }
        return items;
    };
    using V = std::vector<std::string>;
    struct Case {
        int16_t allCountries, country, allClasses, classType;
        V names;
        int16_t trooperPlace;  // FindDialogEquipEntry(2)
    };
    // Slot 3 is unused and never appears. Country 2 keeps slots 2 and 4, class 2 keeps slots 1 and
    // 4, and both filters together leave slot 4 alone. Country 3 matches nothing in the counted
    // slots, which gives an empty box.
    const Case cases[] = {
        {1, 0, 1, 0, {"Ranger", "Trooper", "Guard"}, 1},
        {0, 2, 1, 0, {"Trooper", "Guard"}, 0},
        {1, 0, 0, 2, {"Ranger", "Guard"}, -1},
        {0, 2, 0, 2, {"Guard"}, -1},
        {0, 3, 1, 0, {}, -1},
    };
    for (const Case& c : cases) {
        gEquipAllCountries = c.allCountries;
        gEquipCountryFilter = c.country;
        gEquipAllClasses = c.allClasses;
        gEquipClassFilter = c.classType;
        FillEquipCombo(dialog);
        EXPECT_EQ(combo(), c.names);
        EXPECT_EQ(gNumDialog, static_cast<int16_t>(c.names.size()));
        // The place is the position within the filtered list, not the slot: slot 2 is at 1 behind
        // Ranger, at 0 once Ranger is filtered out, and -1 when it is not listed itself.
        EXPECT_EQ(FindDialogEquipEntry(2), c.trooperPlace);
    }
    ClearEquipCombo(dialog);
    EXPECT_EQ(gNumDialog, 0);

    FillRaceCombo(dialog);
    FillClassCombo(dialog);
    EXPECT_EQ(plat::SendDlgItemMessage(dialog, kCountryCombo, plat::CB_GETCOUNT, 0, 0), 16);
    // The class box starts with "All", so nine entries are that one and eight classes.
    EXPECT_EQ(plat::SendDlgItemMessage(dialog, kClassCombo, plat::CB_GETCOUNT, 0, 0), 9);
    char text[32] = {};
    plat::SendDlgItemMessage(dialog, kClassCombo, plat::CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "All");
    plat::DestroyDialog(dialog);
}

}  // namespace
