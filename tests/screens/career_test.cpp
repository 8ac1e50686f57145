// Army files and the career screen as a player uses them: an army saved
// from the management screen reads back with its division; a damaged or
// hostile file is refused with its reason and changes nothing; the career
// screen lists the files, opens one on the management screen and gives the
// player's own units back afterwards.
#include "engine/buttons.h"
#include "engine/game_modes.h"
#include "foundation/paths.h"
#include "net/multiplayer_setup.h"
#include "platform/files.h"
#include "net/save_load_screen.h"
#include "screens/army_file.h"
#include "screens/army_manage.h"
#include "screens/career_screen.h"
#include "screens/war_room.h"
#include "tests/screens/front_end_fixture.h"
#include "tests/support/log_check.h"
#include "world/equipment.h"
#include "world/turns.h"
#include "world/units.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A point on the screen, as Click and Drag take it.
struct Spot {
    int x, y;
};
Spot Centre(const ButtonRecord& b) { return Spot{(b.left + b.right) / 2, (b.top + b.bottom) / 2}; }

// Drives the screens with mouse clicks and drags at the centres of their buttons. The list of army
// files is global, so it is released after each test.
class CareerTest : public FrontEndTest {
protected:
    void Press(ButtonRecord* table, int button) {
        const Spot s = Centre(table[button]);
        Click(s.x, s.y);
    }
    void DragManage(int from, int to) {
        // The management screen has two button tables, and gManageTableIx tells which one is in
        // use: 0 is the first, any other value the second.
        ButtonRecord* table = gManageButtons[gManageTableIx == 0 ? 0 : 1];
        const Spot a = Centre(table[from]);
        const Spot b = Centre(table[to]);
        Drag(a.x, a.y, b.x, b.y);
    }
    // An item is first chosen and then confirmed with button 7. Item 3 leads to the management
    // screen and item 2 to the career screen.
    void WarRoomItem(int item) {
        SetGameMode(GAME_WAR_ROOM, 1);
        Run();
        Press(gWarRoomButtons, item);
        Press(gWarRoomButtons, 7);
    }
    // The listing the save screens give the career screen.
    void ListArmyFiles() {
        // The names are freed before the array is zeroed, as zeroing it first would lose the
        // pointers. The old count is needed for this, so it is replaced last.
        FreeFileList(gSaveFileList, gSaveListCount);
        std::memset(gSaveFileList, 0, sizeof gSaveFileList);
        gSaveListCount = ListDirectoryFiles(gSaveFileList, gArmyDir, "*.arm", 0, kSaveFileListSize);
    }
    void TearDown() override {
        FreeFileList(gSaveFileList, gSaveListCount);
        std::memset(gSaveFileList, 0, sizeof gSaveFileList);
        gSaveListCount = 0;
        FrontEndTest::TearDown();
    }
    std::string ArmyPath(const std::string& name) {
        // The buffer is local, so the path leaves as a string of its own.
        char path[kPathMax];
        MakeArmyPath(name.c_str(), path);
        return path;
    }
    static int Count(uint8_t status) {
        int n = 0;
        for (const UnitRecord& unit : gUnits[0]) n += unit.status == status ? 1 : 0;
        return n;
    }
};

TEST_F(CareerTest, SavedArmyReadsBackWithItsDivision) {
    WarRoomItem(3);
    ASSERT_EQ(gGameMode, GAME_MANAGE);
    // Button 41 is the drop target for the army, and 30 to 32 are the first places of the upper
    // list. Three units join, the upper list is switched to the reserve, and one unit is dragged
    // back there: two in the army, one in reserve.
    DragManage(30, 41);
    DragManage(31, 41);
    DragManage(32, 41);
    Press(gManageButtons[1], 71);  // the reserve
    DragManage(41, 30);
    ASSERT_EQ(gArmyUnitCount, 2);
    const UnitRecord* reserved = gManageRows[kReserveList][0]->unit;
    // The type is copied now, because loading the file later replaces the units.
    const uint16_t reservedType = reserved->equipIx;
    const int32_t used = gGloryUsed;
    std::snprintf(gPlayerName, sizeof gPlayerName, "%s", "Captain Rell");
    ASSERT_TRUE(SaveArmyFile(ArmyPath("Rell.arm").c_str()));
    EXPECT_FALSE(std::ifstream(plat::ResolvePath(ArmyPath("Rell.arm.tmp").c_str())).good()) << "no temporary left";

    // The shop entries and the other owned units are not in the file.
    Press(gManageButtons[1], 25);
    ASSERT_EQ(gGameMode, GAME_WAR_ROOM);
    std::snprintf(gPlayerName, sizeof gPlayerName, "%s", "Someone Else");
    gGloryUsed = 0;
    ASSERT_TRUE(LoadArmyFile(ArmyPath("Rell.arm").c_str()));
    EXPECT_STREQ(gPlayerName, "Captain Rell");
    EXPECT_EQ(gGloryUsed, used);
    EXPECT_EQ(Count(UNIT_ARMY), 2);
    EXPECT_EQ(Count(UNIT_RESERVE), 1);
    EXPECT_EQ(Count(UNIT_SHOP), 0);
    for (const UnitRecord& unit : gUnits[0]) {
        if (unit.status == UNIT_RESERVE) {
            // The unary plus hands the macro a copy of the value, not a reference to the record's
            // field.
            EXPECT_EQ(+unit.equipIx, reservedType);
        }
        if (unit.status != UNIT_FREE) {
            EXPECT_GE(+unit.objectIx, 0) << "each gets its map object";
        }
    }
}

// Every damaged or hostile file is refused whole: the unit table, the
// player's name and the glory figure stay as they were.
TEST_F(CareerTest, DamagedOrHostileFilesChangeNothing) {
    WarRoomItem(3);
    DragManage(30, 41);
    Press(gManageButtons[1], 26);
    ASSERT_EQ(Count(UNIT_ARMY), 1);
    std::snprintf(gPlayerName, sizeof gPlayerName, "%s", "Keeper");
    gGloryUsed = 77;
    // The player's whole unit table is copied, free slots included, so a refused file may not
    // touch any of it.
    std::vector<UnitRecord> before(gUnits[0], gUnits[0] + kUnitsPerPlayer);

    // Every field not given stays zero, so a case differs from a sound unit only where it means
    // to.
    auto unitOf = [](uint16_t equipIx, uint8_t status) {
        UnitRecord u{};
        u.equipIx = equipIx;
        u.status = status;
        return u;
    };
    // The count in the header is given apart from the units, so the two can disagree. The cut
    // takes bytes off the end, which can reach into the header when there are no units.
    auto image = [](uint16_t count, const std::vector<UnitRecord>& units, size_t cut = 0) {
        ArmyFileHeader h{};
        h.count = count;
        std::memset(h.playerName, 'X', sizeof h.playerName);  // no terminating NUL
        std::vector<uint8_t> bytes(sizeof h + units.size() * sizeof(UnitRecord));
        std::memcpy(bytes.data(), &h, sizeof h);
        for (size_t i = 0; i < units.size(); ++i) {
            std::memcpy(bytes.data() + sizeof h + i * sizeof(UnitRecord), &units[i], sizeof(UnitRecord));
        }
        bytes.resize(bytes.size() - cut);
        return bytes;
    };
    // The equipment and the status are acceptable here, so the special is the only reason left to
    // refuse the unit.
    UnitRecord badSpecial = unitOf(1, UNIT_ARMY);
    badSpecial.special_IX[3] = 300;
    // Each case names the reason the log must give. The header has 266 bytes, so a cut of 10
    // leaves the 256 reported. A count of 171 is refused for the number itself, although no unit
    // follows. The short pair lacks just one byte.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "the header is cut short at 0 bytes"},
        {"short header", image(0, {}, 10), "the header is cut short at 256 bytes"},
        {"too many", image(171, {}), "more than the 170"},
        {"cut short", image(2, {unitOf(1, UNIT_ARMY), unitOf(1, UNIT_ARMY)}, 1), "the units are cut short"},
        {"status", image(1, {unitOf(1, UNIT_ON_MAP)}), "unit 0 has status 3"},
        {"equipment 0", image(1, {unitOf(0, UNIT_ARMY)}), "unit 0 has equipment 0"},
        {"equipment past the table", image(1, {unitOf(500, UNIT_RESERVE)}), "unit 0 has equipment 500"},
        {"special", image(1, {badSpecial}), "unit 0 has special 300"},
    };
    for (const auto& c : cases) {
        const std::string path = ArmyPath(std::string("bad-") + c.name + ".arm");
        {
            // The stream closes at the end of this scope, so the bytes are on disk before the load
            // reads them.
            std::ofstream file(plat::ResolvePath(path.c_str()), std::ios::binary);
            file.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        }
        // Two lines are expected for each file: the exact reason and then the general refusal.
        const ExpectLogErrors expected{c.reason, "Cannot Load Army - invalid file"};
        EXPECT_FALSE(LoadArmyFile(path.c_str())) << c.name;
        EXPECT_EQ(std::memcmp(before.data(), gUnits[0], sizeof(UnitRecord) * kUnitsPerPlayer), 0) << c.name;
        EXPECT_STREQ(gPlayerName, "Keeper") << c.name;
        EXPECT_EQ(gGloryUsed, 77) << c.name;
    }
    const ExpectLogErrors missing{"could not open file"};
    EXPECT_FALSE(LoadArmyFile(ArmyPath("nowhere.arm").c_str()));

    // A sound file whose name field has no terminating NUL reads back cut.
    const std::string path = ArmyPath("noname.arm");
    {
        const std::vector<uint8_t> bytes = image(1, {unitOf(1, UNIT_RESERVE)});
        std::ofstream file(plat::ResolvePath(path.c_str()), std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ASSERT_TRUE(LoadArmyFile(path.c_str()));
    // The name is 259 characters and a terminating NUL, 260 bytes in all, so the last X gives way
    // to the NUL.
    EXPECT_EQ(std::strlen(gPlayerName), 259u);
    EXPECT_EQ(Count(UNIT_RESERVE), 1);
}

TEST_F(CareerTest, CareerOpensAnArmyAndGivesThePlayersUnitsBack) {
    // The player's own army before the career screen.
    WarRoomItem(3);
    DragManage(30, 41);
    Press(gManageButtons[1], 26);
    ASSERT_EQ(Count(UNIT_ARMY), 1);

    // The list of files is made before the career screen opens, because that screen builds its
    // rows from it.
    ListArmyFiles();
    WarRoomItem(2);
    ASSERT_EQ(gGameMode, GAME_CAREER);
    ASSERT_EQ(gHeroCount, 2);
    EXPECT_STREQ(gHeroList[0].playerName, "Seer Ylvaine") << "sorted by file name";
    EXPECT_EQ(+gHeroList[0].count, 5);
    // The glory shown for a file is the sum of the costs of its units. The same figure must turn
    // up as gGloryUsed once the army is opened.
    uint32_t glory = 0;
    for (int i = 0; i < gHeroList[0].count; ++i) glory += gHeroList[0].units[i].Equipment()->gloryCost;
    EXPECT_EQ(gHeroList[0].gloryUsed, glory);
    EXPECT_TRUE(gCareerButtons[1].flags & BTN_ENABLED);
    EXPECT_FALSE(gCareerButtons[2].flags & BTN_ENABLED) << "rows past the last file stay disabled";
    EXPECT_FALSE(gCareerButtons[8].flags & BTN_ENABLED) << "nothing chosen yet";
    Snapshot("list");

    // Row 1 is clicked before row 0 so that there is an earlier mark to be cleared.
    Press(gCareerButtons, 1);
    Press(gCareerButtons, 0);
    EXPECT_EQ(gCareerSelected, 0);
    EXPECT_TRUE(gCareerButtons[0].flags & BTN_CHECKED);
    EXPECT_FALSE(gCareerButtons[1].flags & BTN_CHECKED) << "only the last row clicked is marked";
    EXPECT_TRUE(gCareerButtons[8].flags & BTN_ENABLED);
    Snapshot("chosen");

    // Open: the file's army on the management screen, nothing for sale.
    Press(gCareerButtons, 8);
    ASSERT_EQ(gGameMode, GAME_MANAGE);
    EXPECT_EQ(gManageUpperList, kReserveList);
    EXPECT_EQ(gGloryAvailable, 0);
    EXPECT_EQ(static_cast<uint32_t>(gGloryUsed), glory);
    // Of the file's five units, three are in the army and two in reserve. The drag below moves one
    // across, which gives the 4 and 1 counted after accepting.
    EXPECT_EQ(gArmyUnitCount, 3);
    EXPECT_FALSE(gManageButtons[1][70].flags & BTN_ENABLED) << "the shop cannot be shown";
    const UnitRecord* novices = nullptr;
    // Goes through the army by its name links to find the unit with equipment 37, the one used to
    // try the upgrade.
    for (ManageNode* node = gManageLists[kArmyList].nameHead; node != nullptr; node = node->nameNext) {
        if (node->unit->equipIx == 37) novices = node->unit;
    }
    ASSERT_NE(novices, nullptr);
    EXPECT_FALSE(CanUpgradeUnit(novices)) << "no glory to pay for a dearer path";
    // Raising the glory for a moment shows that the price alone stood in the way. It goes back to
    // 0 before the picture is taken and the test goes on.
    gGloryAvailable = 999;
    EXPECT_TRUE(CanUpgradeUnit(novices)) << "seasoned novices can take a path they can pay for";
    gGloryAvailable = 0;
    Snapshot("opened");
    DragManage(30, 41);  // a reserve unit joins the army
    EXPECT_EQ(gArmyUnitCount, 4);
    Press(gManageButtons[1], 26);
    ASSERT_EQ(gGameMode, GAME_CAREER);
    EXPECT_EQ(Count(UNIT_ARMY), 4) << "the edited army is kept";
    EXPECT_EQ(Count(UNIT_RESERVE), 1) << "with its reserve";

    // Opened again and left without accepting: the units from before come back.
    Press(gCareerButtons, 1);
    // Opening the other army replaces the units for a while. Button 25 then leaves without
    // accepting, and the 4 and 1 from before must return.
    Press(gCareerButtons, 8);
    ASSERT_EQ(gGameMode, GAME_MANAGE);
    Press(gManageButtons[1], 25);
    ASSERT_EQ(gGameMode, GAME_CAREER);
    EXPECT_EQ(Count(UNIT_ARMY), 4);
    EXPECT_EQ(Count(UNIT_RESERVE), 1);
    Press(gCareerButtons, 7);
    EXPECT_EQ(gGameMode, GAME_WAR_ROOM);
    // Leaving the career screen drops both the kept copy of the units and the list of armies, so
    // both pointers are null.
    EXPECT_EQ(gCareerBackup, nullptr);
    EXPECT_EQ(gHeroList, nullptr);
}

}  // namespace
