// The demo data set as the game reads it: the archive holds every interface
// set with the frames the screens draw and the three sets of every unit
// picture name, every frame decodes; the equipment file loads with every
// race and class and every special ability; the text tables have their
// sizes and formats; and the generator writes the same bytes every run.
#include "engine/riff_wave.h"
#include "engine/shape_converter8.h"
#include "engine/shapes16.h"
#include "foundation/fast_file.h"
#include "foundation/paths.h"
#include "foundation/shape_tables.h"
#include "foundation/text_format.h"
#include "foundation/text_tables.h"
#include "platform/headless.h"
#include "platform/movie_file.h"
#include "platform/surface.h"
#include "tests/support/pictures.h"
#include "tests/support/temp_folder.h"
#include "world/equipment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string GameFile(const std::string& name) { return std::string(VELMAR_TEST_GAME_DIR) + "/" + name; }

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The lines of a text file that the game reads as entries.
std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream f(path);
    for (std::string line; std::getline(f, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// The demo folder is the program's folder.
class DemoFolder : public ::testing::Test {
protected:
    void SetUp() override {
        plat::headless::SetProgramFolder(VELMAR_TEST_GAME_DIR);
        ASSERT_EQ(InitGamePaths(), 1);
    }
    void TearDown() override { FreeAllText(); }
};

// A display on which shape surfaces can be made, and the archive open.
class DemoArchive : public DemoFolder {
protected:
    void SetUp() override {
        DemoFolder::SetUp();
        ASSERT_EQ(plat::DirectDrawCreate(nullptr, &dd_, nullptr), DD_OK);
        DDSURFACEDESC desc{};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        ASSERT_EQ(dd_->CreateSurface(&desc, &primary_, nullptr), DD_OK);
        ASSERT_TRUE(Orv16Init(dd_, primary_, 0, kShapeTransparent565));
        ASSERT_EQ(InitFastFile(GameFile("kstdemo.dat").c_str(), 10), 1);
    }
    void TearDown() override {
        for (ShapeTable& t : tables_) FreeShapeTable(&t);
        FreeFastFile();
        Orv16Init(nullptr, nullptr, 0, kShapeTransparent565);
        if (primary_) primary_->Release();
        if (dd_) dd_->Release();
        DemoFolder::TearDown();
    }
    // Opens a member as the game does and loads every frame, so each one's
    // block is decoded; returns the table (empty when a frame failed).
    ShapeTable* LoadAll(const std::string& name) {
        tables_.emplace_back();
        ShapeTable* t = &tables_.back();
        *t = ShapeTable{};
        // A member that is missing or holds no frames would end the process
        // inside LoadShapeTable, so it is checked first.
        FastFileHandle* h = OpenFastFileEntry(name.c_str());
        int32_t count = 0;
        bool present = h && ReadFastFileEntry(h, &count, 4) == 1 && count > 0;
        if (h) CloseFastFileEntry(h);
        if (!present) {
            ADD_FAILURE() << name << " is missing from the archive or holds no frames";
            return t;
        }
        if (LoadShapeTable(name.c_str(), t, 1) != 1) return t;
        for (uint32_t i = 0; i < t->count; ++i) {
            ShapeEntry* e = GetShape(t, static_cast<int16_t>(i));
            EXPECT_NE(e, nullptr) << name << " frame " << i;
            EXPECT_TRUE(e && e->surface) << name << " frame " << i;
            if (e) ReleaseShape(e, 0);  // keep memory low: the cap has nothing to do here
        }
        return t;
    }
    std::deque<ShapeTable> tables_;  // stable addresses as tables are added
    plat::DirectDraw* dd_ = nullptr;
    plat::Surface* primary_ = nullptr;
};

TEST_F(DemoArchive, HoldsEveryInterfaceSetWithTheFramesTheScreensDraw) {
    struct Case {
        const char* name;
        uint32_t frames;  // the least the screens need
    };
    const Case cases[] = {
        {"mouse.s16", 85},  // pointer, combat 1-8, wait 9-16, numbers 17-32, races 33-56, 60, marker 77-84
        {"yesno.s16", 1},    {kThaumerFxFile, 144},  // 12 powers x 12 frames
        {"hitfx.s16", 88},                           // 11 hit effects x 8 frames
        {"gemglow.s16", 30},                         // 6 gems x 5 frames
        {"victory.s16", 1},  {"splate.s16", 24},     // 4 players x 6 frames
        {"badges.s16", 39},                          // button numbers 160..174 with pressed +12 and greyed +24
        {"hilite.s16", 2},   {"fileopt.s16", 1},     {"briefbtn.s16", 106},  // loops 14..93, flashes 94..105
        {"textblok.s16", 1}, {"start.s16", 1},       {"bannerch.s16", 1},
        {"campaign.s16", 2}, {"brief.s16", 1},       {"manage.s16", 9},  // button numbers 4..12
        {"stats.s16", 30},                                               // button numbers 13..42
        {"banners.s16", 88},                                             // 64 + 8 x 3 banners
        {"pedia.s16", 1},    {"gameopt.s16", 13},                        // button numbers 135..147
        {"barbase.s16", 3},                                              // button numbers 149..151
        {"viewunit.s16", 6},                                             // button numbers 153..158
        {"mapopen.s16", 6},  {"kstbtns.s16", 956},                       // 239 buttons x 4 states
        {"thumbs.s16", 24},  {"anim11.s16", 8},      {"loadsave.s16", 1},
        {"psyicon.s16", 12}, {kManeuverFxFile, 132},  // 11 maneuvers x 12 frames
        {"path.s16", 1},     {"pathscrn.s16", 26},    // 4 braziers x 4 frames, 10 portal frames
        {"maplist.s16", 3},                           // a plate, the map chooser, its scroll thumb
    };
    for (const Case& c : cases) {
        ShapeTable* t = LoadAll(c.name);
        EXPECT_GE(t->count, c.frames) << c.name;
    }
}

TEST_F(DemoArchive, ScreenPicturesCoverTheScreenAndCursorsAreSmall) {
    int32_t w = 0, h = 0;
    for (const char* name :
         {"start.s16", "campaign.s16", "brief.s16", "manage.s16", "pedia.s16", "gameopt.s16", "path.s16"}) {
        ShapeTable* t = LoadAll(name);
        ASSERT_TRUE(GetShapeSize(t, 0, &w, &h)) << name;
        EXPECT_EQ(w, 800) << name;
        EXPECT_EQ(h, 600) << name;
    }
    ShapeTable* mouse = LoadAll("mouse.s16");
    for (int32_t i = 0; i < 85; ++i) {
        ASSERT_TRUE(GetShapeSize(mouse, i, &w, &h));
        // The cursor thread saves 130 x 110 pixels under the cursor.
        EXPECT_LE(w, 130) << "cursor frame " << i;
        EXPECT_LE(h, 110) << "cursor frame " << i;
    }
    // The combat cursor is frame 1 and 44 more rows, composed on a 140 x 120
    // surface, with the race icons at (0, 44) and (39, 44).
    int32_t combatW = 0, combatH = 0;
    ASSERT_TRUE(GetShapeSize(mouse, 1, &combatW, &combatH));
    EXPECT_LE(combatW, 140);
    EXPECT_LE(combatH + 44, 120);
    for (int32_t i = 33; i <= 56; ++i) {
        ASSERT_TRUE(GetShapeSize(mouse, i, &w, &h));
        EXPECT_LE(39 + w, combatW) << "race icon " << i;
        EXPECT_LE(h, combatH) << "race icon " << i;
    }
    ShapeTable* hilite = LoadAll("hilite.s16");
    ASSERT_TRUE(GetShapeSize(hilite, 0, &w, &h));
    EXPECT_EQ(w, 76);
    EXPECT_EQ(h, 90);
    // Every button of the same number is as large in each of its four states.
    ShapeTable* buttons = LoadAll("kstbtns.s16");
    for (int32_t i = 0; i < 239; ++i) {
        int32_t w0 = 0, h0 = 0;
        ASSERT_TRUE(GetShapeSize(buttons, i, &w0, &h0));
        for (int32_t state = 1; state < 4; ++state) {
            ASSERT_TRUE(GetShapeSize(buttons, i + 239 * state, &w, &h));
            EXPECT_EQ(w, w0) << "button " << i + 176;
            EXPECT_EQ(h, h0) << "button " << i + 176;
        }
    }
}

TEST_F(DemoArchive, EveryUnitPictureNameHasItsThreeSets) {
    std::vector<std::string> icons = Lines(GameFile("demounit.txt"));
    ASSERT_FALSE(icons.empty());
    EXPECT_LE(icons.size(), 99u);
    std::set<std::string> names(icons.begin(), icons.end());
    EXPECT_TRUE(names.count("avtar"));
    EXPECT_TRUE(names.count("tyrnt"));
    for (const std::string& icon : names) {
        EXPECT_LE(icon.size(), 5u) << icon;
        ShapeTable* map = LoadAll(icon + ".s16");
        // 16 frames per animation step, 8 steps.
        EXPECT_EQ(map->count, 128u) << icon;
        int32_t w = 0, h = 0;
        ASSERT_TRUE(GetShapeSize(map, 4, &w, &h)) << icon;
        EXPECT_LE(w, 120) << icon;
        EXPECT_LE(h, 112) << icon;
        ShapeTable* panel = LoadAll(icon + "p.s16");
        ASSERT_GE(panel->count, 1u) << icon;
        // The portrait fills the panel's picture box (572,19)-(653,136).
        ASSERT_TRUE(GetShapeSize(panel, 0, &w, &h));
        EXPECT_LE(w, 82) << icon;
        EXPECT_LE(h, 118) << icon;
        ShapeTable* big = LoadAll(icon + "b.s16");
        ASSERT_GE(big->count, 1u) << icon;
        ASSERT_TRUE(GetMaxShapeSize(big, &w, &h));
        EXPECT_LT(w, 240) << icon;  // the encyclopedia draws it unscaled
    }
}

// The map pictures of every unit, as a player sees them on the three greens
// they must stand out from (clear, woods, jungle): the five facings at rest,
// a firing and a fidgeting step, and the eight steps of the loss. Written as
// "unit_pictures.png" to be looked at. Every picture stands out by a dark
// edge: an opaque pixel next to a transparent one is dark.
TEST_F(DemoArchive, UnitPicturesStandOutOnEveryGround) {
    constexpr int kCell = 96;
    constexpr int kColumns = 15;  // 5 facings, fire, fidget, 8 loss steps
    const uint16_t grounds[3] = {0x7D29, 0x3345, 0x3C04};
    std::vector<std::string> icons = Lines(GameFile("demounit.txt"));
    const std::set<std::string> names(icons.begin(), icons.end());
    const int rows = static_cast<int>(names.size());
    plat::Surface* sheet = nullptr;
    ASSERT_EQ(plat::CreatePlainSurface(dd_, kColumns * kCell, rows * kCell, &sheet), DD_OK);
    int row = 0;
    for (const std::string& icon : names) {
        ShapeTable* map = LoadAll(icon + ".s16");
        ASSERT_EQ(map->count, 128u) << icon;
        for (int column = 0; column < kColumns; ++column) {
            const int frame = column < 5    ? column
                              : column == 5 ? 5 + 16 * 2
                              : column == 6 ? 12 + 16 * 3
                                            : 15 + 16 * (column - 7);
            const uint16_t ground = grounds[(row + column) % 3];
            for (int y = 0; y < kCell; ++y)
                for (int x = 0; x < kCell; ++x)
                    sheet->Pixels()[(row * kCell + y) * sheet->Width() + column * kCell + x] = ground;
            ShapeEntry* e = GetShape(map, static_cast<int16_t>(frame));
            ASSERT_TRUE(e && e->surface) << icon << " frame " << frame;
            const int w = e->width;
            const int h = e->height;
            const uint16_t* px = e->surface->Pixels();
            const int stride = e->surface->Width();
            int pale = 0;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const uint16_t p = px[y * stride + x];
                    if (p == kShapeTransparent565) continue;
                    const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1 ||
                                      px[y * stride + x - 1] == kShapeTransparent565 ||
                                      px[y * stride + x + 1] == kShapeTransparent565 ||
                                      px[(y - 1) * stride + x] == kShapeTransparent565 ||
                                      px[(y + 1) * stride + x] == kShapeTransparent565;
                    const int red = ((p >> 11) & 31) * 255 / 31;
                    const int green = ((p >> 5) & 63) * 255 / 63;
                    const int blue = (p & 31) * 255 / 31;
                    if (edge && (299 * red + 587 * green + 114 * blue) / 1000 > 64) ++pale;
                }
            }
            EXPECT_EQ(pale, 0) << icon << " frame " << frame << ": pale pixels on the picture's edge";
            // Placed as on the map: the frame's offsets from the hex centre (399, 289).
            RECT to = {column * kCell + kCell / 2 + e->xOffset - 399, row * kCell + kCell / 2 + 10 + e->yOffset - 289,
                       0, 0};
            to.right = to.left + w;
            to.bottom = to.top + h;
            RECT from = {0, 0, w, h};
            const RECT cell = {column * kCell, row * kCell, column * kCell + kCell, row * kCell + kCell};
            if (to.left < cell.left) {
                from.left += cell.left - to.left;
                to.left = cell.left;
            }
            if (to.top < cell.top) {
                from.top += cell.top - to.top;
                to.top = cell.top;
            }
            if (to.right > cell.right) {
                from.right -= to.right - cell.right;
                to.right = cell.right;
            }
            if (to.bottom > cell.bottom) {
                from.bottom -= to.bottom - cell.bottom;
                to.bottom = cell.bottom;
            }
            EXPECT_EQ(sheet->Blt(&to, e->surface, &from, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DD_OK) << icon;
        }
        ++row;
    }
    WritePicture("unit_pictures", sheet, 0, 0, sheet->Width(), sheet->Height());
    sheet->Release();
}

TEST_F(DemoArchive, TheEightBitShapesConvertToAShapeSet) {
    TempFolder folder;
    folder.Write("demo8.shp", ReadFile(GameFile("demo8.shp")));
    ASSERT_TRUE(InitShapeConverter());
    EXPECT_TRUE(ConvertShapeFile8To16((folder.Path() + "/demo8.shp").c_str()));
    FreeShapeConverter();
    const std::vector<uint8_t> image = folder.Read("demo8.s16");
    ShapeTable table{};
    ASSERT_TRUE(ParseShapeFile16(image.data(), image.size(), &table));
    ASSERT_EQ(table.count, 3u);
    // The three shapes side by side on grey, to look at.
    plat::Surface* sheet = nullptr;
    ASSERT_EQ(plat::CreatePlainSurface(dd_, 150, 50, &sheet), DD_OK);
    for (int i = 0; i < 150 * 50; ++i) sheet->Pixels()[i] = 0x8410;
    for (uint32_t i = 0; i < table.count; ++i) {
        const ShapeEntry& e = table.entries[i];
        EXPECT_GE(e.width, 20) << "shape " << i;
        RECT to = {static_cast<LONG>(i * 50 + e.xOffset), e.yOffset, static_cast<LONG>(i * 50 + e.xOffset + e.width),
                   e.yOffset + e.height};
        EXPECT_EQ(sheet->Blt(&to, e.surface, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DD_OK) << i;
    }
    WritePicture("shapes8_converted", sheet, 0, 0, 150, 50);
    sheet->Release();
    FreeShapeTable(&table);
}

TEST_F(DemoFolder, TheMoviesFitTheirPlayersAndCarryTheirSound) {
    struct Case {
        const char* file;
        int maxWidth, maxHeight;  // what fits where the player shows it
    };
    const Case cases[] = {{"cine/OpenPt1.bik", 800 - 80, 600 - 164}, {"place.smk", 640, 480}};
    for (const Case& c : cases) {
        plat::MovieReader reader;
        std::string error;
        ASSERT_TRUE(reader.OpenFile(GameFile(c.file).c_str(), &error)) << c.file << ": " << error;
        EXPECT_LE(reader.Width(), c.maxWidth) << c.file;
        EXPECT_LE(reader.Height(), c.maxHeight) << c.file;
        EXPECT_GE(reader.FrameCount() * uint64_t{reader.FrameMicros()}, 2000000u) << c.file << " lasts two seconds";
        uint32_t loaded = 0;
        WaveFormatEx* format = nullptr;
        uint8_t* samples = nullptr;
        EXPECT_EQ(LoadWaveImage(reader.Sound(), reader.SoundSize(), &loaded, &format, &samples), WAVE_OK) << c.file;
        WaveFreeBlock(format);
        WaveFreeBlock(samples);
        // The picture two thirds in, to look at.
        for (uint32_t f = 0; f <= reader.FrameCount() * 2 / 3; ++f) reader.DecodeNext();
        plat::DirectDraw* dd = nullptr;
        ASSERT_EQ(plat::DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
        plat::Surface* picture = nullptr;
        ASSERT_EQ(plat::CreatePlainSurface(dd, reader.Width(), reader.Height(), &picture), DD_OK);
        reader.ToRgb565(picture->Pixels(), picture->PitchBytes(), reader.Width(), reader.Height(), 0, 0);
        WritePicture(std::string("movie_") + (c.file[0] == 'c' ? "opening" : "intro"), picture, 0, 0, reader.Width(),
                     reader.Height());
        picture->Release();
        dd->Release();
    }
}

TEST_F(DemoFolder, EquipmentHasEveryRaceAndClassAndEverySpecial) {
    ASSERT_TRUE(LoadEquipmentFile(GameFile("DemoEqp.eqp").c_str()));
    ASSERT_GT(gNumEquipment, 37);
    ASSERT_LE(gNumEquipment, kMaxEquipment);
    EXPECT_EQ(gEquipNameCount, gNumEquipment);
    std::vector<std::string> icons = Lines(GameFile("demounit.txt"));
    ASSERT_EQ(icons.size(), static_cast<size_t>(gNumEquipment - 1));

    std::set<std::pair<int, int>> raceClass;
    std::set<int> specials;
    std::set<int> thaumerPowers[4];
    for (int i = 1; i < gNumEquipment; ++i) {
        const EquipRecord& e = gEquipment[i];
        SCOPED_TRACE("record " + std::to_string(i));
        EXPECT_EQ(static_cast<int>(e.equipIx), i);
        EXPECT_TRUE(e.unitFlags & EQUIP_IN_USE);
        EXPECT_GE(e.race, 1);
        EXPECT_LE(e.race, 3);
        EXPECT_GE(e.classType, 1);
        EXPECT_LE(e.classType, 8);
        EXPECT_LE(e.moveMode, 5);
        EXPECT_GT(static_cast<int>(e.gloryCost), 0);  // experience is divided by it
        EXPECT_GT(e.life, 0);
        EXPECT_GT(e.maxMove, 0);
        EXPECT_LE(e.hitEffect, 10);
        EXPECT_EQ(icons[static_cast<size_t>(i - 1)], std::string(e.iconName));
        ASSERT_NE(gGlobalText[0][i], nullptr);
        raceClass.insert({e.race, e.classType});
        for (int k = 0; k < 4; ++k) {
            const uint16_t s = e.specials[k];  // a packed record: read by value
            if (s == 0) continue;
            EXPECT_LE(s, 78);
            specials.insert(s);
            // Imperial wargear and Sylhari artefacts stay with their race.
            if (s >= 46 && s <= 52) {
                EXPECT_EQ(e.race, RACE_IMPERIAL) << "special " << s;
            }
            if (s >= 53 && s <= 69) {
                EXPECT_EQ(e.race, RACE_SYLHARI) << "special " << s;
            }
        }
        if (e.classType == CLASS_THAUMER) {
            EXPECT_GE(e.thaumerPower, 1);
            EXPECT_LE(e.thaumerPower, 4);
            thaumerPowers[e.race].insert(e.thaumerPower);
        }
        for (int k = 0; k < 7; ++k) {
            if (e.upgradeOptions[k]) {
                EXPECT_LT(e.upgradeOptions[k], gNumEquipment);
            }
        }
    }
    for (int race = 1; race <= 3; ++race)
        for (int cls = 1; cls <= 8; ++cls) EXPECT_TRUE(raceClass.count({race, cls})) << race << " x " << cls;
    // Every special with a row of its own; row 64 is empty.
    for (int s = 1; s <= 78; ++s) {
        if (s != 64) {
            EXPECT_TRUE(specials.count(s)) << "special " << s;
        }
    }
    for (int race = 1; race <= 3; ++race) EXPECT_TRUE(thaumerPowers[race].count(4)) << "race " << race;
    // Record 37 stands in for a unit of an unknown type, and the artefacts
    // and paths that name particular types find Sylhari types there.
    EXPECT_TRUE(gEquipment[37].unitFlags & EQUIP_IN_USE);
    for (int ix : {2, 3, 8, 9, 10, 11, 16, 17, 18, 25, 37, 38, 39, 40, 41, 42, 43, 50, 51, 52, 66, 67, 68, 69})
        EXPECT_EQ(gEquipment[ix].race, RACE_SYLHARI) << "record " << ix;
}

TEST_F(DemoFolder, EveryTypeFindsItsOwnPictureSlot) {
    ASSERT_TRUE(LoadEquipmentFile(GameFile("DemoEqp.eqp").c_str()));
    gShapeNameCount = 0;
    std::memset(gShapeNames, 0, sizeof(gShapeNames));
    ASSERT_EQ(LoadUnitIconNames(), 1);
    AssignEquipShapes();
    for (int i = 1; i < gNumEquipment; ++i) {
        int16_t position = -1;
        ASSERT_EQ(FindShapeName(gEquipment[i].iconName, &position), 1) << gEquipment[i].iconName;
        EXPECT_EQ(static_cast<int>(gEquipment[i].iconShapeIx), position) << "record " << i;
    }
}

TEST_F(DemoFolder, TextTablesHaveTheirSizes) {
    ASSERT_EQ(InitGlobalText(), 1);
    EXPECT_GT(gTipCount, 0);
    for (int slot = 0; slot <= 38; ++slot) EXPECT_NE(gGlobalText[3][slot], nullptr) << "misc " << slot;
    for (int slot = 0; slot < 24; ++slot) EXPECT_NE(gGlobalText[2][slot], nullptr) << "name " << slot;

    ASSERT_EQ(InitGuiText(), 1);
    for (int i = 0; i < 408; ++i) EXPECT_NE(gGuiText[i], nullptr) << "interface text " << i;
    EXPECT_EQ(Lines(GameFile("DemoGui.txt")).size(), 408u);

    ASSERT_EQ(InitDescriptionText(), 1);
    for (int i = 0; i < 79; ++i) {
        EXPECT_NE(gSpecialNames[i], nullptr) << "special name " << i;
        EXPECT_NE(gSpecialDescriptions[i], nullptr) << "special description " << i;
    }
    EXPECT_EQ(Lines(GameFile("KstSpec.txt")).size(), 158u);
    ASSERT_EQ(InitStrategyText(), 1);
    for (int i = 0; i < 12; ++i) {
        EXPECT_NE(gStrategyNames[i], nullptr) << "maneuver name " << i;
        EXPECT_NE(gStrategyDescriptions[i], nullptr) << "maneuver description " << i;
    }
    EXPECT_EQ(Lines(GameFile("KstStrat.txt")).size(), 24u);
    ASSERT_EQ(InitThaumerText(), 1);
    for (int i = 0; i < 14; ++i) EXPECT_NE(gThaumerText[i], nullptr) << "thaumer text " << i;
    ASSERT_EQ(InitLoadSaveText(), 1);
    for (int i = 0; i < 31; ++i) EXPECT_NE(gLoadSaveText[i], nullptr) << "load/save text " << i;
    ASSERT_EQ(InitVictoryInfoText(), 1);
    ASSERT_NE(gVictoryInfoText, nullptr);
    EXPECT_GT(std::strlen(gVictoryInfoText), 0u);

    ASSERT_TRUE(LoadEquipmentFile(GameFile("DemoEqp.eqp").c_str()));
    ASSERT_EQ(InitEncyclopediaText(), 1);
    EXPECT_EQ(gEncyclopediaText[0], nullptr);
    for (int i = 1; i < gNumEquipment; ++i) {
        ASSERT_NE(gEncyclopediaText[i], nullptr) << "article " << i;
        // The article of record k opens with record k's name.
        EXPECT_EQ(std::strncmp(gEncyclopediaText[i], gGlobalText[0][i], std::strlen(gGlobalText[0][i])), 0) << i;
    }
}

// The conversions of the texts that the screens use as formats, in order.
TEST_F(DemoFolder, InterfaceTextFormatsTakeTheirArguments) {
    ASSERT_EQ(InitGuiText(), 1);
    struct Case {
        int ix;
        const char* conversions;
    };
    const Case cases[] = {
        {5, "s"},     {6, "s"},   {67, "s"},  {68, "d"}, {257, "d"},   {258, "s"}, {259, "d"},
        {260, "d"},   {308, ""},  {352, ""},  {353, ""}, {355, "s"},   {356, "d"}, {360, "dd"},
        {372, "sdd"}, {375, "s"}, {376, "d"}, {406, ""}, {407, "sdd"},
    };
    for (const Case& c : cases) {
        // Every argument the screens pass is used, and no other.
        const std::string all = c.conversions;
        EXPECT_TRUE(FormatTakes(gGuiText[c.ix], all.c_str())) << "interface text " << c.ix << ": " << gGuiText[c.ix];
        if (!all.empty()) {
            EXPECT_FALSE(FormatTakes(gGuiText[c.ix], all.substr(0, all.size() - 1).c_str()))
                << "interface text " << c.ix << " leaves an argument out: " << gGuiText[c.ix];
        }
    }
    // Texts that are not formats hold no conversion a screen would misread.
    for (int i : {92, 112, 113, 150, 154, 354})
        EXPECT_EQ(std::strchr(gGuiText[i], '%'), nullptr) << "interface text " << i;
}

TEST(DemoGenerator, WritesTheSameBytesEveryRun) {
    TempFolder again;
    std::string command = std::string(VELMAR_MKDEMO) + " '" + again.Path() + "/game' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    size_t compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(again.Path() + "/game")) {
        if (!entry.is_regular_file()) continue;
        std::string relative = fs::relative(entry.path(), again.Path() + "/game").string();
        EXPECT_EQ(ReadFile(entry.path().string()), ReadFile(GameFile(relative))) << relative;
        ++compared;
    }
    EXPECT_GE(compared, 14u);
}

}  // namespace
