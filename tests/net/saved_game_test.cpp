// Saved games: a battle written and read back is the battle that was saved,
// the image has the layout other programs and the replay file rely on, and
// damaged or hostile files are refused without touching the game in memory.
#include "foundation/program.h"
#include "platform/files.h"
#include "screens/campaign_record.h"
#include "tests/net/saved_battle.h"

#include <functional>

namespace {

// Saves the fixture's battle to a file, reads it back, and checks the game in memory, the bytes of
// the image and the handling of bad input. A round trip takes a GameState, saves, puts another
// battle in memory with PlaySomethingElse, loads the file and compares; without the battle in
// between, a load that did nothing would pass. Fixed blocks are checked at literal offsets, while
// Parse finds the blocks whose place depends on the string tables. The refusal tests expect a
// logged reason and unchanged state. The game lives in globals, so a test must set what it wants
// in the image before it calls Save.
class SavedGameTest : public SavedBattleTest {};

TEST_F(SavedGameTest, ABattleSavedAndLoadedIsTheBattleThatWasSaved) {
    const auto saved = GameState::Take();
    const std::vector<uint8_t> image = Save("ford.sav");

    // The layout: the fixed blocks at their offsets, then the variable part.
    ASSERT_GT(image.size(), kFixed);
    // The offsets chain together: 52 header bytes, the description from 52 up to 302, two 16-bit
    // values for the active player and unit, then 88 bytes of players from 306, which end at 394
    // where the scenario header starts. Changing the size of one block moves all those behind it.
    EXPECT_EQ(std::memcmp(image.data(), gSaveHeader, 52), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(&image[52]), "Before the ford");
    EXPECT_EQ(static_cast<int16_t>(U16(image, 302)), 0);
    EXPECT_EQ(static_cast<int16_t>(U16(image, 304)), gActiveUnit);
    EXPECT_EQ(std::memcmp(&image[306], gPlayers, 88), 0);
    EXPECT_EQ(std::memcmp(&image[394], &gScenario, sizeof gScenario), 0);
    EXPECT_EQ(U16(image, 11744), 96);
    EXPECT_EQ(U16(image, 11750), 3);
    EXPECT_EQ(U16(image, 11752), 1234);
    EXPECT_EQ(image[11776], 7);
    EXPECT_EQ(std::memcmp(&image[12496], gPlayerRecords, sizeof gPlayerRecords), 0);
    EXPECT_EQ(std::memcmp(&image[18064], gHexEvents, sizeof gHexEvents), 0);
    // The fixed part ends in 9,999 zero bytes, 19115 up to 29113. ASSERT stops at the first stray
    // byte instead of reporting thousands.
    for (size_t i = 19115; i < kFixed; ++i) ASSERT_EQ(image[i], 0) << "byte " << i;
    const Layout l = Parse(image);
    // Free slots are left out of the unit block, so its count must equal the slots in use over all
    // players, not the size of the table.
    int used = 0;
    for (const auto& units : gUnits) {
        for (const UnitRecord& unit : units) used += unit.status != UNIT_FREE;
    }
    EXPECT_EQ(l.unitCount, used);
    EXPECT_EQ(image.size(), l.end) << "a single-player save ends with the spotting grid";
    EXPECT_EQ(std::memcmp(&image[l.spot], gSpotGrid, kSpot), 0);

    PlaySomethingElse();
    ASSERT_TRUE(LoadGameFromFile(Path("ford.sav").c_str(), 0));
    // The load makes the map objects again, so their indexes may differ from those before the
    // save; the comparison leaves them out.
    GameState::Take()->ExpectEqual(*saved, /*sameObjects=*/false);
    EXPECT_EQ(gWhichPlayerAmI, 0);
    EXPECT_STREQ(gScenario.mapName, "silverbrook.map");
    for (const auto& units : gUnits) {
        for (const UnitRecord& unit : units) {
            if (unit.status == UNIT_ON_MAP) {
                EXPECT_GE(unit.objectIx, 0) << "every unit on the map is drawn";
            }
        }
    }

    // Saved again, the same bytes, but for the units' map objects and the
    // specials' scratch value.
    std::vector<uint8_t> again = Save("again.sav");
    ASSERT_EQ(again.size(), image.size());
    std::vector<uint8_t> first = image;
    // The unit block is a 16-bit count followed by 128-byte records, so unit 2 starts at l.units +
    // 2 + 256. Both images are blanked at the same places, using the first image's layout, which
    // holds for the second only because the sizes were found equal.
    for (uint16_t i = 0; i < l.unitCount; ++i) {
        const size_t unit = l.units + 2 + 128u * i;
        for (std::vector<uint8_t>* b : {&first, &again}) {
            PutU16(b, unit + 14, 0);
            std::memset(b->data() + unit + 80, 0, 4);
        }
    }
    EXPECT_TRUE(first == again);
}

TEST_F(SavedGameTest, StringTablesKeepTheirSlotsAndAnEmptyTextComesBackEmpty) {
    // Slot 1 now holds an allocated empty string, not a null pointer, so it is still written as an
    // entry.
    SetText(1, 1, "");
    for (int i = 0; i < kGlobalTextSlots; ++i) SetText(kScenarioTextSection, i, nullptr);
    const std::vector<uint8_t> image = Save("texts.sav");
    const Layout l = Parse(image);
    EXPECT_EQ(U16(image, l.sections[0]), 0) << "an empty section is a single zero count";
    // Section 1: slots 0, 1 and 5, the empty one with length 0.
    const size_t at = l.sections[2];
    // A count of 3, then for each entry a 16-bit slot, a 16-bit length and the letters without a
    // terminator: 2 + (4 + 3) + (4 + 0) + (4 + 5) = 22 bytes. Slots 2 to 4 are null and take no
    // space.
    const std::vector<uint8_t> expected = {3, 0, 0, 0, 3, 0, 'A', 's', 'h', 1,   0,
                                           0, 0, 5, 0, 5, 0, 'B', 'r', 'a', 'n', 'd'};
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + at, image.begin() + at + expected.size()), expected);

    PlaySomethingElse();
    ASSERT_TRUE(LoadGameFromFile(Path("texts.sav").c_str(), 0));
    EXPECT_EQ(Text(1, 0), "Ash");
    EXPECT_EQ(Text(1, 1), "<none>");
    EXPECT_EQ(Text(1, 5), "Brand");
    EXPECT_EQ(Text(1, 7), "<none>") << "the names of the game before are gone";
    EXPECT_EQ(Text(4, 0), "<none>");
    EXPECT_EQ(Text(6, 0), "dummy");
}

// The plain save ends with the spotting grid, so its size is also the offset at which a tail
// begins. The e-mail flag alone adds 84 bytes; the campaign flag adds 2 + 9495 = 9497, and wins
// when both are set.
TEST_F(SavedGameTest, TheTailFollowsTheCampaignFlag) {
    const size_t plain = Save("plain.sav").size();
    EXPECT_EQ(Save("mail.eml", 0, 1).size(), plain + 84) << "an e-mail save carries its e-mail block";

    gCampaignGame = 1;
    gCampaignIx = 2;
    std::strcpy(gCampaign.fileName, "Demo.cam");
    gCampaign.visited[1] = 1;
    const std::vector<uint8_t> image = Save("war.csv", 1);
    ASSERT_EQ(image.size(), plain + kCampaignTail);
    EXPECT_EQ(image[11749], 1);
    // The tail opens with the 16-bit campaign index, and the campaign record follows it directly.
    EXPECT_EQ(U16(image, plain), 2);
    EXPECT_EQ(std::memcmp(&image[plain + 2], &gCampaign, sizeof gCampaign), 0);
    EXPECT_EQ(Save("mailwar.eml", 1, 1).size(), plain + kCampaignTail) << "no e-mail block in a campaign";
}

// The save carries the campaign record and index but not the campaign's blocks, so the load has to
// find the .cam file by the name in the record. That is why the test writes Test.cam into its copy
// of the program folder first.
TEST_F(SavedGameTest, ACampaignGameComesBackWithItsCampaign) {
    CampaignImage campaign{};
    campaign.blockCount = 2;
    std::strcpy(campaign.blocks[0].scenarioName, "silverbrook.scn");
    std::strcpy(campaign.blocks[1].scenarioName, "crownfall.scn");
    campaign.blocks[0].branch = 1;
    campaign.blocks[1].branch = kCampaignWon;
    folder_.Write("scenario/Test.cam",
                  std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&campaign),
                                       reinterpret_cast<const uint8_t*>(&campaign) + sizeof campaign));
    gCampaignGame = 1;
    // Index 1 selects the crownfall block although the battle being saved is silverbrook. The two
    // differ, so the last check can pass only if the index from the save is applied to the blocks
    // read from the file.
    gCampaignIx = 1;
    std::strcpy(gCampaign.fileName, "Test.cam");
    gCampaign.visited[0] = 1;
    std::strcpy(gCampaign.descriptions[0], "The ford at Silverbrook");
    const auto saved = GameState::Take();
    const CampaignRecord record = gCampaign;
    Save("war.csv", 1);

    PlaySomethingElse();
    ResetCampaignGlobals();
    ASSERT_TRUE(LoadGameFromFile(Path("war.csv").c_str(), 0));
    GameState::Take()->ExpectEqual(*saved, /*sameObjects=*/false);
    EXPECT_EQ(std::memcmp(&gCampaign, &record, sizeof record), 0);
    EXPECT_EQ(gCampaignImage.blockCount, 2) << "the campaign file is read again";
    EXPECT_STREQ(CurrentCampaignBlock()->scenarioName, "crownfall.scn");
}

TEST_F(SavedGameTest, TheEmailBlockIsCarriedThroughAnEmailSave) {
    // Marking the first and last of the 84 bytes shows up a block that is shifted or cut short.
    // The array is cleared after the save, so the marks can come back only from the file.
    gSaveEmailTail[0] = 0x5A;
    gSaveEmailTail[83] = 0xA5;
    Save("mail.eml", 0, 1);
    std::memset(gSaveEmailTail, 0, sizeof gSaveEmailTail);
    PlaySomethingElse();
    ASSERT_TRUE(LoadGameFromFile(Path("mail.eml").c_str(), 1));
    EXPECT_EQ(gSaveEmailTail[0], 0x5A);
    EXPECT_EQ(gSaveEmailTail[83], 0xA5);
}

TEST_F(SavedGameTest, TheLocalPlayerIsFoundAgain) {
    struct Case {
        uint8_t computer0, computer1;
        int8_t before, after;
    };
    // One human player among the first two becomes the local player, whatever the value was
    // before: {0, 1, 1, 0} goes from 1 to 0. With two humans the choice is open and the result is
    // -1; with two computers the old value, here 3, stays.
    for (const Case& c : {Case{0, 1, 1, 0}, Case{1, 0, 0, 1}, Case{0, 0, 0, -1}, Case{1, 1, 3, 3}}) {
        gPlayers[0].computer = c.computer0;
        gPlayers[1].computer = c.computer1;
        gActiveUnit = -1;  // no unit selected: the location map is rebuilt
        Save("slots.sav");
        // Set after the save, so the load has to work the answer out from the computer flags in
        // the image.
        gWhichPlayerAmI = c.before;
        ASSERT_TRUE(LoadGameFromFile(Path("slots.sav").c_str(), 0));
        EXPECT_EQ(gWhichPlayerAmI, c.after) << int(c.computer0) << int(c.computer1);
        EXPECT_EQ(gActiveUnit, -1);
    }
}

TEST_F(SavedGameTest, TheListsReadTheHeadAndTheDescription) {
    const std::vector<uint8_t> image = Save("head.sav");
    SaveGameInfo info{};
    // 394 bytes are just enough: they end with the player slots. The 393 bytes further down lack
    // the last byte of those slots and are refused.
    folder_.Write("head-only.sav", std::vector<uint8_t>(image.begin(), image.begin() + 394));
    ASSERT_TRUE(ReadSaveGameInfo(Path("head-only.sav").c_str(), &info));
    EXPECT_STREQ(info.description, "Before the ford");
    EXPECT_EQ(info.players[0].active, 1);
    EXPECT_EQ(info.players[2].active, 0);

    // Blanked so that the check below proves that ReadSaveDescription fills the global as well as
    // returning a string, which the caller must free.
    gSaveDescription[0] = '\0';
    char* description = ReadSaveDescription(Path("head.sav").c_str());
    ASSERT_NE(description, nullptr);
    EXPECT_STREQ(description, "Before the ford");
    EXPECT_STREQ(gSaveDescription, "Before the ford");
    MemFree(description);

    const ExpectLogErrors refused{"save game info"};
    folder_.Write("short.sav", std::vector<uint8_t>(image.begin(), image.begin() + 393));
    EXPECT_FALSE(ReadSaveGameInfo(Path("short.sav").c_str(), &info));
    EXPECT_FALSE(ReadSaveGameInfo(Path("head.sav").c_str(), nullptr));
    // The description field ends at 302, so 301 bytes leave it one short.
    folder_.Write("tiny.sav", std::vector<uint8_t>(image.begin(), image.begin() + 301));
    EXPECT_EQ(ReadSaveDescription(Path("tiny.sav").c_str()), nullptr);
    EXPECT_EQ(ReadSaveDescription(Path("missing.sav").c_str()), nullptr);
}

TEST_F(SavedGameTest, DamagedAndHostileFilesAreRefusedAndTheGameStaysAsItWas) {
    std::vector<uint8_t> good = Save("good.sav");
    const Layout l = Parse(good);
    const size_t firstUnit = l.units + 2;
    using Damage = std::function<void(std::vector<uint8_t>*)>;
    // Each helper returns a closure that damages the image it is given later, so the table can be
    // built once and applied to a fresh copy of the good image for each case.
    auto cut = [](size_t at) { return [at](std::vector<uint8_t>* b) { b->resize(at); }; };
    auto put16 = [](size_t at, uint16_t v) { return [at, v](std::vector<uint8_t>* b) { PutU16(b, at, v); }; };
    auto put8 = [](size_t at, uint8_t v) { return [at, v](std::vector<uint8_t>* b) { (*b)[at] = v; }; };
    // Several values lie just past a limit: unit 170, text slot 100, 101 texts, or 21 letters
    // where a custom name has 21 bytes including its terminator. In section 1 the first entry,
    // "Ash", takes 7 bytes after the count, so the second entry's slot is at 2 + 7; writing 0
    // there names slot 0 twice. The 9 bytes copied for a map name include the terminator, while
    // the unterminated case fills 20 bytes with letters.
    const struct {
        const char* what;
        Damage damage;
        const char* reason;
    } cases[] = {
        {"empty", cut(0), "fixed blocks are cut short"},
        {"inside the fixed blocks", cut(20000), "fixed blocks are cut short"},
        {"inside a string table", cut(l.sections[2] + 5), "section 1 is cut short"},
        {"inside the units", cut(firstUnit + 200), "is cut short"},
        {"inside the spotting grid", cut(l.spot + 100), "spotting grid is cut short"},
        {"an active player 7", put16(302, 7), "active player is 7"},
        {"an active unit 170", put16(304, 170), "active unit is 170"},
        {"a player on side 6", put8(306 + 4, 6), "on side 6"},
        {"a map in another folder", [](std::vector<uint8_t>* b) { std::memcpy(&(*b)[394 + 11210], "..\\x.map", 9); },
         "no plain map file"},
        {"a map that is not there", [](std::vector<uint8_t>* b) { std::memcpy(&(*b)[394 + 11210], "gone.map", 9); },
         "cannot be read"},
        {"an unterminated map name", [](std::vector<uint8_t>* b) { std::memset(&(*b)[394 + 11210], 'a', 20); },
         "no plain map file"},
        {"a view far off the picture", put16(11744, 30000), "the view is at"},
        {"a hex event off the grid", put16(18064, 99), "off the grid"},
        {"a campaign flag 2", put8(11749, 2), "campaign and e-mail flags"},
        {"more than 100 texts", put16(l.sections[0], 101), "entries"},
        {"a text slot 100", put16(l.sections[2] + 2, 100), "names slot 100"},
        {"a text slot named twice", put16(l.sections[2] + 2 + 7, 0), "names slot 0"},
        {"a custom name of 21 letters", put16(l.sections[2] + 2 + 2, 21), "21 characters"},
        {"more units than the table holds", put16(l.units, 681), "681 units"},
        {"a unit of player 4", put8(firstUnit + 29, 4), "player 4"},
        {"a unit on the map off the grid", put16(firstUnit + 10, 45), "off the grid"},
        {"a unit with special 79", put16(firstUnit + 60, 79), "special 79"},
        {"a unit with equipment 100", put16(firstUnit + 25, 100), "equipment 100"},
    };
    const auto before = GameState::Take();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bad = good;
        c.damage(&bad);
        folder_.Write("bad.sav", bad);
        const ExpectLogErrors refused{c.reason};
        EXPECT_FALSE(LoadGameFromFile(Path("bad.sav").c_str(), 0));
        // Map objects are compared too: a refused load must not get as far as making them again.
        GameState::Take()->ExpectEqual(*before, /*sameObjects=*/true);
    }
    // A campaign save whose campaign file cannot be read.
    good[11749] = 1;
    // The image stays valid up to the end of the grid and gets a tail of the right length, so the
    // missing campaign file is what stops the load. The name goes at offset 2, behind the campaign
    // index.
    good.resize(l.end);
    std::vector<uint8_t> tail(kCampaignTail, 0);
    std::memcpy(&tail[2], "Lost.cam", 9);
    good.insert(good.end(), tail.begin(), tail.end());
    folder_.Write("lost.csv", good);
    {
        const ExpectLogErrors refused{"Lost.cam"};
        EXPECT_FALSE(LoadGameFromFile(Path("lost.csv").c_str(), 0));
    }
    GameState::Take()->ExpectEqual(*before, /*sameObjects=*/true);
}

TEST_F(SavedGameTest, AFailedSaveKeepsTheFileThatWasThere) {
    const std::vector<uint8_t> old = Save("keep.sav");
    // The turn is part of the image, so a save that went through would no longer match the old
    // bytes.
    gGameTurn = 4;
    // The temporary file cannot be made: a folder stands in its place.
    folder_.Write("keep.sav.tmp/block", std::string("x"));
    const ExpectLogErrors refused{"could not save the game"};
    EXPECT_FALSE(SaveGameToFile(Path("keep.sav").c_str(), 0, 0));
    EXPECT_EQ(folder_.Read("keep.sav"), old);
    ASSERT_FALSE(plat::headless::MessageBoxes().empty());
    EXPECT_EQ(plat::headless::MessageBoxes().back().caption, "ERROR");
}

}  // namespace
