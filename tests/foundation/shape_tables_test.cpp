// Shape tables: lazy opening from the archive, frames loaded on first draw,
// release under the memory cap and reload, the fatal end of a set that
// cannot be loaded, and the unit picture sets.
#include "foundation/fast_file.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/shape_tables.h"
#include "foundation/unit_shapes.h"
#include "platform/headless.h"
#include "tests/foundation/data_fixtures.h"
#include "tests/support/log_check.h"
#include "world/equipment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Builds shape sets in memory, stores them in a test archive or a loose file, and follows them
// through the shape table functions. Opening a set from the archive fills the entries from its
// headers, GetShape creates a frame's surface when it is first asked for, releasing drops surfaces
// but keeps entries, and freeing drops both. gMemInUse is the shared measure: tests note it before
// a step and compare it afterwards. Sets that cannot be loaded end the program, which the headless
// platform turns into an exception the tests catch.
constexpr uint16_t kRed = 0xF800;
// In a 565 pixel 0xF800 sets the five red bits and 0x001F the five blue bits, so the two colours
// share none.
constexpr uint16_t kBlue = 0x001F;

// The exit code of a fatal end, or -1 when the call returned.
template <typename F>
int FatalExitCode(F&& call) {
    // The headless platform throws instead of leaving the process. Callers test for a code above
    // 0, which keeps a fatal end apart from the -1 of a normal return.
    try {
        call();
    } catch (const plat::headless::ExitCalled& exit) {
        return exit.code;
    }
    return -1;
}

// Takes the surface's width as the length of a row and does not test for a missing surface, so the
// frame must be loaded before this is called.
uint16_t PixelOf(ShapeEntry* entry, int x, int y) { return entry->surface->Pixels()[y * entry->surface->Width() + x]; }

class ShapeTableTest : public ::testing::Test {
protected:
    // A failed ASSERT inside this helper returns from the helper only; the calling test carries on
    // after recording the failure.
    void OpenArchive(const ArchiveMembers& members) { ASSERT_TRUE(OpenTestArchive(folder_, members)); }
    void TearDown() override {
        // The tables go before the archive they were opened from. Tests that fill a local table
        // free it themselves.
        FreeAllShapeTables();
        FreeFastFile();
    }

    ProgramFolder folder_;
    ShapeDisplay display_;
};

TEST_F(ShapeTableTest, OpeningASetReadsOnlyItsHeaders) {
    std::vector<uint8_t> set =
        ShapeSetBytes({RawFrame(2, 3, kRed, -5, 7), CodedFrame(10, 10, kBlue), RawFrame(1, 1, kRed)});
    // The set starts with a 4-byte count and has 32 bytes per header, so header 1 begins at 36 and
    // this overwrites the field 16 bytes into it, at 52.
    PutLE32(&set, 4 + 32 * 1 + 16, 12345);  // the headers' own data offsets are not used
    OpenArchive({{"three.s16", set}});
    // Taken after the archive is open, so whatever the archive itself uses stays out of the
    // comparisons.
    const uint32_t before = gMemInUse;

    ShapeTable table{};
    ASSERT_EQ(LoadShapeTable("three.s16", &table, 1), 1);
    ASSERT_EQ(table.count, 3u);
    EXPECT_STREQ(table.fileName, "three.s16");
    EXPECT_EQ(gMemInUse, before + 3 * sizeof(ShapeEntry)) << "only the entries are counted";
    struct Expected {
        int32_t width, height, xOffset, yOffset, dataOffset;
    };
    // Pixel blocks follow the 3 headers: 12 raw bytes, then one 3-byte run record, then 2 bytes.
    const Expected expected[] = {{2, 3, -5, 7, 100}, {10, 10, 0, 0, 112}, {1, 1, 0, 0, 115}};
    // The headers end at 4 + 3 x 32 = 100. Frame 0 takes 2 x 3 pixels of 2 bytes, which puts frame
    // 1 at 112, and its 3-byte record puts frame 2 at 115. A lastUse of 0 and a null surface mark
    // a frame that has not been drawn.
    for (int i = 0; i < 3; ++i) {
        const ShapeEntry& e = table.entries[i];
        EXPECT_EQ(e.width, expected[i].width) << i;
        EXPECT_EQ(e.height, expected[i].height) << i;
        EXPECT_EQ(e.xOffset, expected[i].xOffset) << i;
        EXPECT_EQ(e.yOffset, expected[i].yOffset) << i;
        EXPECT_EQ(e.dataOffset, expected[i].dataOffset) << i;
        EXPECT_EQ(e.lastUse, 0u) << i;
        EXPECT_EQ(e.surface, nullptr) << i;
    }

    // This load works only if the computed offset 112 is used and not the 12345 written into the
    // header. Pixel (9, 9) is the last of the frame, so the single run has to be decoded to its
    // end.
    ShapeEntry* coded = GetShape(&table, 1);
    ASSERT_NE(coded, nullptr);
    ASSERT_NE(coded->surface, nullptr);
    EXPECT_EQ(PixelOf(coded, 9, 9), kBlue);
    EXPECT_NE(coded->lastUse, 0u);
    ShapeEntry* last = GetShape(&table, 2);
    ASSERT_NE(last, nullptr) << "the last frame loads";
    EXPECT_EQ(PixelOf(last, 0, 0), kRed);
    // The indexes tried are the first one below the range and the first one past it, since three
    // frames allow 0 to 2.
    const ExpectLogErrors outOfRange{"Illegal index into GetShape: 0 < -1 < 3",
                                     "Illegal index into GetShape: 0 < 3 < 3"};
    EXPECT_EQ(GetShape(&table, -1), nullptr);
    EXPECT_EQ(GetShape(&table, 3), nullptr);
    EXPECT_EQ(GetShape(nullptr, 0), nullptr);
    EXPECT_EQ(table.entries[0].surface, nullptr) << "frames never drawn stay unloaded";

    FreeShapeTable(&table);
    EXPECT_EQ(table.count, 0u);
    EXPECT_EQ(table.entries, nullptr);
    EXPECT_EQ(gMemInUse, before) << "freeing gives back entries and surfaces";
    // The first call left the count at 0 and the entries null, which is what makes a repeated call
    // harmless.
    FreeShapeTable(&table);
    EXPECT_EQ(table.count, 0u) << "freeing an empty table does nothing";
}

TEST_F(ShapeTableTest, AFilledTableIsNotReloaded) {
    OpenArchive({{"one.s16", ShapeSetBytes({RawFrame(1, 1, kRed)})},
                 {"two.s16", ShapeSetBytes({RawFrame(1, 1, kRed), RawFrame(1, 1, kRed)})}});
    ShapeTable table{};
    ASSERT_EQ(LoadShapeTable("one.s16", &table, 1), 1);
    // Keeping the pointer lets the test see that the entries were not freed and allocated again.
    ShapeEntry* entries = table.entries;
    // A filled table answers 1 even for a different file name. A caller who wants another set in
    // the same table must free it first.
    EXPECT_EQ(LoadShapeTable("two.s16", &table, 1), 1);
    EXPECT_EQ(table.entries, entries);
    EXPECT_EQ(table.count, 1u);
    EXPECT_STREQ(table.fileName, "one.s16");
    // A null table gives 0 and does not end the program, unlike a set that cannot be loaded.
    EXPECT_EQ(LoadShapeTable("one.s16", nullptr, 1), 0);
    FreeShapeTable(&table);
}

TEST_F(ShapeTableTest, ReleasedFramesReloadOnTheirNextDraw) {
    OpenArchive({{"pair.s16", ShapeSetBytes({RawFrame(4, 4, kRed), RawFrame(3, 3, kBlue)})}});
    ShapeTable table{};
    ASSERT_EQ(LoadShapeTable("pair.s16", &table, 1), 1);
    const uint32_t opened = gMemInUse;
    ASSERT_NE(GetShape(&table, 0), nullptr);
    ASSERT_NE(GetShape(&table, 1), nullptr);
    // Each pixel counts 2 bytes: 32 for the 4 x 4 frame and 18 for the 3 x 3 one, 50 in all.
    EXPECT_EQ(gMemInUse, opened + 4 * 4 * 2 + 3 * 3 * 2);

    ReleaseShapeSurfaces(&table);
    EXPECT_EQ(gMemInUse, opened);
    EXPECT_EQ(table.entries[0].surface, nullptr);
    EXPECT_EQ(table.entries[0].width, 4) << "the entry keeps its size";
    // The entry still describes the frame, so the pixels are read again from the archive. Pixel
    // (3, 3) is the last one and shows that the whole block came back.
    ShapeEntry* again = GetShape(&table, 0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(PixelOf(again, 3, 3), kRed);

    // Frame 0 is loaded at this point, so GetShape meets an existing surface that reports itself
    // lost and has to restore it before handing it out.
    plat::headless::SetSurfacesLost(true);
    again = GetShape(&table, 0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->surface->IsLost(), DD_OK) << "a lost frame is restored when drawn";
    // The setting belongs to the platform, not to the fixture, so it is switched off again for the
    // tests that follow.
    plat::headless::SetSurfacesLost(false);
    FreeShapeTable(&table);
}

TEST_F(ShapeTableTest, TheCapReleasesScreenPicturesFirstThenTheOldest) {
    // 10 x 10 frames: 200 bytes of surface each.
    const std::vector<uint8_t> set = ShapeSetBytes({RawFrame(10, 10, kRed), RawFrame(10, 10, kBlue)});
    OpenArchive({{"start.s16", set}, {"hitfx.s16", set}, {"mouse.s16", set}});
    ASSERT_EQ(LoadShapeTable("start.s16", &gStartShapes, 1), 1);  // a screen picture
    ASSERT_EQ(LoadShapeTable("hitfx.s16", &gHitFxShapes, 1), 1);  // an effect
    ASSERT_EQ(LoadShapeTable("mouse.s16", &gMouseShapes, 1), 1);  // the cursor
    // The calls from here on fix the ages: cursor, effect 0, effect 1, screen picture 1, screen
    // picture 0. By age alone the cursor would go first and the screen pictures last, so the
    // releases below show that the kind of table outranks age.
    ASSERT_NE(GetShape(&gMouseShapes, 0), nullptr);               // drawn first of all
    ASSERT_NE(GetShape(&gHitFxShapes, 0), nullptr);
    ASSERT_NE(GetShape(&gHitFxShapes, 1), nullptr);
    ASSERT_NE(GetShape(&gStartShapes, 1), nullptr);
    ASSERT_NE(GetShape(&gStartShapes, 0), nullptr);  // the screen pictures were drawn last

    // The count is raised by hand to reach the cap without allocating real memory. The same amount
    // is taken off at the end, or later counts would be wrong.
    const uint32_t pad = kMemoryCap - gMemInUse;
    gMemInUse += pad;  // the count is at the cap
    // One byte passes the cap, and releasing a single 200-byte surface is enough to get below it
    // again, so only one frame goes.
    void* a = MEM_ALLOC(1);
    EXPECT_EQ(gStartShapes.entries[1].surface, nullptr) << "the older screen picture goes first";
    EXPECT_EQ(gStartShapes.entries[1].lastUse, 0u);
    EXPECT_NE(gStartShapes.entries[0].surface, nullptr);
    EXPECT_NE(gHitFxShapes.entries[0].surface, nullptr) << "older effects stay while screen pictures remain";

    // Counting the requested bytes alone, the total stood at cap - 199. Adding 300 makes cap +
    // 101, and releasing one frame brings it to cap - 99.
    void* b = MEM_ALLOC(300);
    EXPECT_EQ(gStartShapes.entries[0].surface, nullptr);
    EXPECT_NE(gHitFxShapes.entries[0].surface, nullptr);

    // From cap - 99 this reaches cap + 51. No screen picture is left, so the older effect frame is
    // released and the count falls to cap - 149.
    void* c = MEM_ALLOC(150);
    EXPECT_EQ(gHitFxShapes.entries[0].surface, nullptr) << "then the least recently drawn of the others";
    EXPECT_NE(gHitFxShapes.entries[1].surface, nullptr);

    // This reaches cap + 851, and the last effect frame gives back only 200. The cap is a point at
    // which frames are released, not a hard limit on allocation.
    void* d = MEM_ALLOC(1000);
    ASSERT_NE(d, nullptr) << "with nothing left to release the allocation goes ahead";
    EXPECT_EQ(gHitFxShapes.entries[1].surface, nullptr);
    EXPECT_NE(gMouseShapes.entries[0].surface, nullptr) << "the cursor is never released";
    EXPECT_GT(gMemInUse, kMemoryCap);

    for (void* block : {a, b, c, d}) MemFree(block);
    gMemInUse -= pad;
    // Frame 1 of the shared set is the blue one, so the colour also shows that the right frame was
    // read again.
    ShapeEntry* reloaded = GetShape(&gStartShapes, 1);
    ASSERT_NE(reloaded, nullptr) << "a released frame loads again when drawn";
    EXPECT_EQ(PixelOf(reloaded, 0, 0), kBlue);
    EXPECT_NE(reloaded->lastUse, 0u);
}

TEST_F(ShapeTableTest, ALooseFileBalancesTheCount) {
    folder_.Write("loose.s16", ShapeSetBytes({RawFrame(5, 5, kRed), CodedFrame(8, 2, kBlue)}));
    const uint32_t before = gMemInUse;
    ShapeTable table{};
    // A last argument of 0 reads the path from disk instead of the archive.
    ASSERT_EQ(LoadShapeTable(folder_.File("loose.s16").c_str(), &table, 0), 1);
    EXPECT_EQ(table.count, 2u);
    ASSERT_NE(table.entries[1].surface, nullptr) << "a loose file is loaded whole";
    EXPECT_GT(gMemInUse, before);
    FreeShapeTable(&table);
    EXPECT_EQ(gMemInUse, before);
    // A missing loose file is reported by the result 0, whereas a missing archive member ends the
    // program.
    EXPECT_EQ(LoadShapeTable(folder_.File("missing.s16").c_str(), &table, 0), 0);
}

TEST_F(ShapeTableTest, ASetThatCannotBeLoadedEndsTheProgram) {
    TestShape shortBlock = RawFrame(4, 4, kRed);
    shortBlock.dataSize = 30;  // raw 4 x 4 needs 32 bytes
    TestShape negative = RawFrame(2, 2, kRed);
    negative.width = -2;
    // 2 x 2 pixels take 8 bytes, so a stated size of 9 is large enough for the frame but reaches
    // one byte too far.
    TestShape pastMember = RawFrame(2, 2, kRed);
    pastMember.dataSize = 9;  // the block would end past the member
    TestShape tooManyPixels = CodedFrame(10, 10, kRed);
    tooManyPixels.height = 1000;                    // 10,000 pixels from one 3-byte record
    TestShape tooWide = CodedFrame(5000, 1, kRed);  // a sound block, but wider than any shape
    // A count of 5 needs 4 + 5 x 32 = 164 bytes of headers, while this set holds 4 + 32 + 2 = 38
    // in all.
    std::vector<uint8_t> headersPastMember = ShapeSetBytes({RawFrame(1, 1, kRed)});
    PutLE32(&headersPastMember, 0, 5);
    // 1001 headers would run past the member too, yet the expected message speaks of the number of
    // frames: the limit of 1000 is tested before the headers' length.
    std::vector<uint8_t> overLimit = ShapeSetBytes({RawFrame(1, 1, kRed)});
    PutLE32(&overLimit, 0, 1001);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool box;  // the "Debug Message" box of a set without frames
        // A part of the logged message; several entries stop in the middle of the sentence.
        const char* reason;
    };
    const Case cases[] = {
        {"empty member", {}, false, "null size in file \"bad.s16\""},
        {"count 0", {0, 0, 0, 0}, true, "no shapes in file \"bad.s16\""},
        {"member shorter than its count", {1, 0}, true, "no shapes in file \"bad.s16\""},
        {"headers past the member", headersPastMember, false, "bad shape count 5 in file \"bad.s16\": its headers run"},
        {"more than 1000 frames", overLimit, false, "bad shape count 1001 in file \"bad.s16\": more frames than"},
        {"raw block shorter than the frame", ShapeSetBytes({shortBlock}), false,
         "frame 0: a block of 30 bytes cannot hold 4 x 4 pixels"},
        {"negative width", ShapeSetBytes({negative}), false, "frame 0: a size is negative (-2 x 2"},
        {"block past the member", ShapeSetBytes({pastMember}), false, "frame 0: its block ends past the member"},
        {"coded frame larger than its runs", ShapeSetBytes({tooManyPixels}), false,
         "frame 0: a block of 3 bytes cannot hold 10 x 1000 pixels"},
        {"frame wider than any shape", ShapeSetBytes({tooWide}), false, "frame 0: 5000 x 1 is larger than any shape"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExpectLogErrors expected{c.reason, "InitShapeFail"};
        // A set without frames also shows the "Debug Message" box, counted below.
        const AllowLogErrors box{"No shapes in file: bad.s16"};
        OpenArchive({{"bad.s16", c.bytes}});
        // The platform's list of boxes grows from case to case, so the number before the load is
        // needed to see what this one added.
        const size_t boxes = plat::headless::MessageBoxes().size();
        const uint32_t before = gMemInUse;
        ShapeTable table{};
        // A load that fails must not leave a half-filled table: the entries stay null and the
        // count returns to its value before the call.
        EXPECT_GT(FatalExitCode([&] { LoadShapeTable("bad.s16", &table, 1); }), 0) << c.name;
        EXPECT_EQ(table.entries, nullptr) << c.name;
        EXPECT_EQ(gMemInUse, before) << c.name;
        EXPECT_EQ(plat::headless::MessageBoxes().size(), boxes + (c.box ? 1 : 0)) << c.name;
        if (c.box) {
            EXPECT_EQ(plat::headless::MessageBoxes().back().caption, "Debug Message") << c.name;
        }
    }

    OpenArchive({{"other.s16", ShapeSetBytes({RawFrame(1, 1, kRed)})}});
    ShapeTable table{};
    const ExpectLogErrors expected{"cannot open file \"missing.s16\"", "InitShapeFail"};
    EXPECT_GT(FatalExitCode([&] { LoadShapeTable("missing.s16", &table, 1); }), 0) << "a member missing";
}

TEST_F(ShapeTableTest, TheInterfaceSetsOpenLazilyAndTheCursorWhole) {
    // The list has to name each set the loader asks for, because one missing member ends the
    // program. Its order matters as well, since one member is later erased by position.
    const char* files[] = {
        "mouse.s16",    "yesno.s16",    kThaumerFxFile,  "hitfx.s16",    "gemglow.s16",  "victory.s16", "splate.s16",
        "badges.s16",   "hilite.s16",   "fileopt.s16",   "briefbtn.s16", "textblok.s16", "start.s16",   "bannerch.s16",
        "campaign.s16", "brief.s16",    "manage.s16",    "stats.s16",    "banners.s16",  "pedia.s16",   "gameopt.s16",
        "barbase.s16",  "viewunit.s16", "mapopen.s16",   "kstbtns.s16",  "thumbs.s16",   "anim11.s16",  "loadsave.s16",
        "psyicon.s16",  "scrnart.s16",  kManeuverFxFile, "career.s16",   "config.s16",   "cfgpanel.s16"};
    ArchiveMembers members;
    for (const char* file : files)
        members.push_back({file, ShapeSetBytes({RawFrame(2, 2, kRed), RawFrame(2, 2, kBlue)})});
    OpenArchive(members);
    LoadInterfaceShapes();
    EXPECT_EQ(gMapAnimShapes[10].count, 2u);
    EXPECT_EQ(gPsyIconShapes.count, 2u);
    // The start screen's set has entries but no surface yet, while both cursor frames already have
    // theirs.
    EXPECT_EQ(gStartShapes.entries[0].surface, nullptr);
    ASSERT_NE(gMouseShapes.entries, nullptr);
    EXPECT_NE(gMouseShapes.entries[0].surface, nullptr);
    EXPECT_NE(gMouseShapes.entries[1].surface, nullptr);

    members.erase(members.begin() + 5);  // "victory.s16"
    // The tables must be emptied first: a filled table answers 1 without reading the archive, so
    // the missing member would go unnoticed.
    FreeAllShapeTables();
    OpenArchive(members);
    const ExpectLogErrors expected{"cannot open file \"victory.s16\"", "InitShapeFail"};
    EXPECT_GT(FatalExitCode([] { LoadInterfaceShapes(); }), 0);
}

// Unit picture sets through the icon-name dictionary.
class UnitShapesTest : public ShapeTableTest {
protected:
    // The name list has to be on disk before ResetShapeTables, which reads it and gives the units
    // their icons. Units 1 to 3 get the names in the order of the file's lines; the count of 4
    // includes entry 0.
    void SetUp() override {
        std::memset(gEquipment, 0, sizeof(gEquipment));
        gNumEquipment = 4;
        gEquipment[1].race = RACE_SYLHARI;
        gEquipment[2].race = RACE_IMPERIAL;
        gEquipment[3].race = RACE_VRAKKAN;
        folder_.Write("demounit.txt", std::string("avtar\r\ntyrnt\r\nGhost\r\n"));
        ASSERT_EQ(ResetShapeTables(), 1);
    }
};

TEST_F(UnitShapesTest, TheThreeSetsOfAUnitLoadOnFirstUse) {
    OpenArchive({{"ghost.s16", ShapeSetBytes({RawFrame(1, 1, kRed)})},
                 {"ghostp.s16", ShapeSetBytes({RawFrame(1, 1, kRed), RawFrame(1, 1, kRed)})},
                 {"ghostb.s16", ShapeSetBytes({RawFrame(1, 1, kRed), RawFrame(1, 1, kRed), RawFrame(1, 1, kRed)})}});
    // The dictionary: avtar, Ghost, tyrnt.
    ASSERT_EQ(gShapeNameCount, 3);
    // Unit 3 has the third line, "Ghost", but the dictionary is sorted without regard to case,
    // which puts that name at index 1. The same index selects the unit's entry in all three
    // picture arrays.
    EXPECT_EQ(+gEquipment[3].iconShapeIx, 1);
    EXPECT_EQ(LoadUnitShapes(3), 1);
    // The sets have 1, 2 and 3 frames so that a set loaded into the wrong array would show.
    EXPECT_EQ(gUnitShapes[1].count, 1u);
    EXPECT_EQ(gUnitPShapes[1].count, 2u);
    EXPECT_EQ(gUnitBShapes[1].count, 3u);
    // The name keeps the dictionary's spelling while the archive member is "ghostb.s16", so the
    // archive search ignores case.
    EXPECT_STREQ(gUnitBShapes[1].fileName, "Ghostb.s16");
    EXPECT_EQ(LoadUnitShapes(3), 1) << "loaded sets stay";
    EXPECT_EQ(gUnitShapes[1].count, 1u);

    const ExpectLogErrors expected{"Unable to find shape name nobod(2)", "Unable to find shape name GHOSTS(3)",
                                   "cannot open file \"avtar.s16\"", "InitShapeFail"};
    std::memcpy(gEquipment[2].iconName, "nobod", 6);
    EXPECT_EQ(LoadUnitShapes(2), 0) << "an icon name outside the dictionary";
    EXPECT_EQ(LoadUnitShapes(2), 0);
    // -1 and kMaxEquipment are the nearest indexes outside the equipment array; both give 0
    // without ending the program.
    EXPECT_EQ(LoadUnitShapes(-1), 0);
    EXPECT_EQ(LoadUnitShapes(kMaxEquipment), 0);
    std::memcpy(gEquipment[3].iconName, "GHOSTS", 6);  // a full field without a NUL
    // The sets at index 1 are still loaded, yet the result is 0: the unit's icon name is looked up
    // on each call.
    EXPECT_EQ(LoadUnitShapes(3), 0);

    EXPECT_GT(FatalExitCode([] { LoadUnitShapes(1); }), 0) << "a known name whose sets are missing";
}

TEST_F(UnitShapesTest, ResettingEmptiesTheUnitSets) {
    OpenArchive({{"ghost.s16", ShapeSetBytes({RawFrame(1, 1, kRed)})},
                 {"ghostp.s16", ShapeSetBytes({RawFrame(1, 1, kRed)})},
                 {"ghostb.s16", ShapeSetBytes({RawFrame(1, 1, kRed)})}});
    const uint32_t before = gMemInUse;
    ASSERT_EQ(LoadUnitShapes(3), 1);
    // Draws one frame so that the reset has a surface to give back as well as the entries.
    ASSERT_NE(GetShape(&gUnitShapes[1], 0), nullptr);
    folder_.Write("demounit.txt", std::string("Ghost\r\n"));
    EXPECT_EQ(ResetShapeTables(), 1);
    EXPECT_EQ(gUnitShapes[1].count, 0u);
    EXPECT_EQ(gUnitShapes[1].fileName[0], '\0');
    EXPECT_EQ(gMemInUse, before);
    EXPECT_EQ(gShapeNameCount, 1);
    // With a single name in the list, unit 1 takes index 0, and the old sets at index 1 stay
    // empty.
    EXPECT_EQ(+gEquipment[1].iconShapeIx, 0);
    EXPECT_EQ(FreeShapes(), 1);
}

}  // namespace
