// The settings file "kst.int": defaults, the round trip, short files and
// name lengths the name buffer cannot take.
#include "foundation/program.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "net/multiplayer_setup.h"
#include "platform/headless.h"
#include "tests/foundation/data_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// A record whose every byte differs from the defaults.
std::vector<uint8_t> RecordBytes() { return {55, 0, 66, 0, 0, 0, 1, 0, 1, 0, 0, 0, 2}; }

// Builds a file image: the 13 record bytes, the length as two bytes with the low one first, the
// name, then a scroll step of 24 unless it is left out. The length is written as given and not
// checked against the name, so a test can store the two in disagreement; -1 becomes FF FF.
std::vector<uint8_t> FileWithName(int16_t length, const std::string& name, bool scrollStep = true) {
    std::vector<uint8_t> bytes = RecordBytes();
    bytes.push_back(static_cast<uint8_t>(length & 0xFF));
    bytes.push_back(static_cast<uint8_t>((length >> 8) & 0xFF));
    bytes.insert(bytes.end(), name.begin(), name.end());
    if (scrollStep) bytes.push_back(24);
    return bytes;
}

// The player name and the scroll step follow the record in the file, so setup gives them known
// values that a partial load must leave alone. The folder is a member, which gives each test its
// own.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::snprintf(gPlayerName, sizeof(gPlayerName), "%s", "Kestra Player");
        gScrollStep = 16;
    }
    // Expects the values of RecordBytes, where the volumes take two bytes each, low byte first.
    // The unary plus hands the macro a plain copied number instead of a reference to the record's
    // field.
    void ExpectRecordOfFile() {
        EXPECT_EQ(+gSettings.musicVolume, 55);
        EXPECT_EQ(+gSettings.soundVolume, 66);
        EXPECT_EQ(gMusicOn, 0);
        EXPECT_EQ(gSmoothScroll, 1);
        EXPECT_EQ(gFogOfWar, 0);
        EXPECT_EQ(gShowMoves, 1);
        EXPECT_EQ(gGloryScale, 2);
    }
    ProgramFolder folder_;
};

TEST_F(SettingsTest, WithoutAFileTheDefaultsHold) {
    // Set before the load so that the checks below can tell whether applying the defaults touched
    // them.
    gSmoothScroll = 1;
    gGloryScale = 2;
    EXPECT_EQ(LoadSettingsFile(), 0);
    EXPECT_EQ(+gSettings.musicVolume, 80);
    EXPECT_EQ(+gSettings.soundVolume, 100);
    EXPECT_EQ(gMusicOn, 1);
    EXPECT_EQ(gSoundOn, 1);
    EXPECT_EQ(gFogOfWar, 1);
    EXPECT_EQ(gShowMoves, 3);
    EXPECT_EQ(gFidgetsOn, 1);
    EXPECT_EQ(gCombatAnimations, 1);
    EXPECT_EQ(gMapAnimations, 1);
    EXPECT_EQ(gSmoothScroll, 1) << "the defaults leave the smooth scroll alone";
    EXPECT_EQ(gGloryScale, 2) << "and the glory scale";
    EXPECT_STREQ(gPlayerName, "Kestra Player");
    EXPECT_EQ(gScrollStep, 16);
}

TEST_F(SettingsTest, SavedSettingsReadBack) {
    gSettings = SettingsRecord{35, 90, 0, 1, 1, 0, 2, 0, 1, 0, 1};
    std::snprintf(gPlayerName, sizeof(gPlayerName), "%s", "Lord Kestral");  // 12 characters
    gScrollStep = 40;
    ASSERT_EQ(SaveSettingsFile(), 1);

    const std::vector<uint8_t> bytes = folder_.Read("kst.int");
    // 13 bytes of record, 2 of length, 13 of name with its NUL and 1 of scroll step make 29.
    ASSERT_EQ(bytes.size(), 29u) << "16 + L bytes";
    EXPECT_EQ(bytes[13], 13) << "L counts the NUL";
    EXPECT_EQ(bytes[14], 0);
    EXPECT_EQ(bytes[27], 0);
    EXPECT_EQ(bytes[28], 40);
    EXPECT_FALSE(folder_.Exists("kst.int.new"));

    // Everything is overwritten first, so the values checked after the load can only have come
    // from the file.
    gSettings = SettingsRecord{};
    std::snprintf(gPlayerName, sizeof(gPlayerName), "%s", "Someone");
    gScrollStep = 8;
    EXPECT_EQ(LoadSettingsFile(), 1);
    EXPECT_EQ(+gSettings.musicVolume, 35);
    EXPECT_EQ(+gSettings.soundVolume, 90);
    EXPECT_EQ(gSoundOn, 1);
    EXPECT_EQ(gSmoothScroll, 1);
    EXPECT_EQ(gShowMoves, 2);
    EXPECT_EQ(gMapAnimations, 0);
    EXPECT_EQ(gGloryScale, 1);
    EXPECT_STREQ(gPlayerName, "Lord Kestral");
    EXPECT_EQ(gScrollStep, 40);
}

TEST_F(SettingsTest, AFileThatEndsEarlyKeepsWhatLiesBeyond) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // FileWithName writes both length bytes, so a file ending between them is put together by
    // hand.
    std::vector<uint8_t> insideLength = RecordBytes();
    insideLength.push_back(5);
    const Case cases[] = {
        {"the record alone", RecordBytes()},
        {"one byte of the length", insideLength},
        {"a name cut short", FileWithName(10, "Vesk")},
        {"no scroll step", FileWithName(5, std::string("Vesk\0", 5), false)},
    };
    for (const Case& c : cases) {
        // All cases share one fixture, so setup is called again to put the name and the scroll
        // step back before each load.
        SetUp();
        folder_.Write("kst.int", c.bytes);
        EXPECT_EQ(LoadSettingsFile(), 1) << c.name;
        ExpectRecordOfFile();
        EXPECT_EQ(gScrollStep, 16) << c.name;
    }
    // Only the last case is checked here, since setup restored the name before it: all five stored
    // bytes are present although the scroll step is missing.
    EXPECT_STREQ(gPlayerName, "Vesk") << "a whole name is taken";
}

TEST_F(SettingsTest, NameLengthsTheNameCannotTakeAreRefused) {
    struct Case {
        int16_t length;
        uint8_t result;
        const char* name;  // gPlayerName afterwards
    };
    // 259 letters and a NUL make 260, the longest length accepted; 261 is refused.
    const std::string longest(259, 'k');
    const Case cases[] = {
        {0, 0, "Kestra Player"},     {-1, 0, "Kestra Player"},  {261, 0, "Kestra Player"},
        {30000, 0, "Kestra Player"}, {260, 1, longest.c_str()}, {1, 1, ""},
    };
    for (const Case& c : cases) {
        SetUp();
        // At most 300 name bytes are written, even for a length of 30000, because a refused length
        // is turned down whatever follows it.
        std::string stored(c.length > 0 ? std::min<size_t>(static_cast<size_t>(c.length), 300) : 0, 'k');
        // The NUL replaces the last letter, so a length of 1 stores an empty name and 260 leaves
        // 259 letters.
        if (!stored.empty()) stored.back() = '\0';
        folder_.Write("kst.int", FileWithName(c.length, stored));
        EXPECT_EQ(LoadSettingsFile(), c.result) << c.length;
        EXPECT_STREQ(gPlayerName, c.name) << c.length;
        EXPECT_EQ(gScrollStep, c.result ? 24 : 16) << "reading stops at a refused length";
        ExpectRecordOfFile();
    }
}

TEST_F(SettingsTest, StoredNamesAndVolumesAreKeptInRange) {
    // The sixth byte gives way to the terminator, which leaves "Veske".
    std::vector<uint8_t> bytes = FileWithName(6, "Vesker");  // no NUL of its own
    bytes[0] = 0xF4;                                         // music 500
    bytes[1] = 0x01;
    bytes[2] = 0xFF;  // sound 65535
    bytes[3] = 0xFF;
    folder_.Write("kst.int", bytes);
    EXPECT_EQ(LoadSettingsFile(), 1);
    EXPECT_STREQ(gPlayerName, "Veske");
    EXPECT_EQ(+gSettings.musicVolume, 100);
    EXPECT_EQ(+gSettings.soundVolume, 100);
}

TEST_F(SettingsTest, AFileThatCannotBeCreatedShowsTheErrorBoxNamingIt) {
    // The folder "gone" is not there, so creating the file fails. The directory ends in a
    // backslash because the file name is appended directly.
    std::snprintf(gProgramDir, sizeof(gProgramDir), "%s", (folder_.GamePath() + "gone\\").c_str());
    EXPECT_EQ(SaveSettingsFile(), 0);
    ASSERT_FALSE(plat::headless::MessageBoxes().empty());
    EXPECT_EQ(plat::headless::MessageBoxes().back().caption, "ERROR");
    // The box names the settings file, not the temporary file written first.
    EXPECT_EQ(plat::headless::MessageBoxes().back().text,
              "unable to create " + folder_.GamePath() + "gone\\kst.int \n");
}

}  // namespace
