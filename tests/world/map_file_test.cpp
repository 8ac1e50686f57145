// The map file: the record written and read back unchanged, hostile files
// refused without touching the map, and the decorations of a picture.
#include "engine/map_view.h"
#include "tests/support/log_check.h"
#include "tests/world/scenario_fixture.h"
#include "world/animation.h"
#include "world/map_file.h"
#include "world/objects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Fills the full grid although the map is 20 x 16, and stamps some reserved bytes as well, so a
// byte-for-byte comparison also notices losses outside the map proper.
MapRecord SampleMap(int16_t picture) {
    MapRecord map;
    // Cleared first, so the bytes not set below are known when whole records are compared.
    std::memset(&map, 0, sizeof map);
    map.picture = picture;
    map.max.x = 20;
    map.max.y = 16;
    for (int y = 0; y < kMapRows; ++y) {
        for (int x = 0; x < kMapColumns; ++x) {
            map.cells[y][x].terrain = static_cast<int16_t>((x + y) % kTerrainTypes);
            // The sum runs to 44 * 7 + 39 = 347 and wraps at 256, which gives 91 there.
            map.cells[y][x].roads = static_cast<uint8_t>(x * 7 + y);
        }
    }
    for (int i = 0; i < 50; ++i) map.reservedRecords[i][3] = static_cast<uint8_t>(i);
    map.reserved14511[49] = 0xAB;
    return map;
}

std::vector<uint8_t> Bytes(const MapRecord& map) {
    std::vector<uint8_t> bytes(sizeof map);
    std::memcpy(bytes.data(), &map, sizeof map);
    return bytes;
}

class MapFile : public ::testing::Test {
protected:
    ScenarioFolder folder_;
};

TEST_F(MapFile, WrittenAndReadBackUnchanged) {
    const MapRecord sample = SampleMap(0);
    std::memcpy(&gGameMap, &sample, sizeof gGameMap);
    // -1 keeps the picture number already in the record; the next test passes a number that
    // replaces it.
    ASSERT_TRUE(SaveMapFile(folder_.File("scenario\\field.map").c_str(), -1));
    EXPECT_EQ(folder_.Read("scenario/field.map"), Bytes(sample)) << "the file is the raw record";

    // Wiped, so the comparison below can only be met by what the load brings in.
    std::memset(&gGameMap, 0, sizeof gGameMap);
    // The name's extension is replaced; a name in the scenario folder is found there.
    ASSERT_TRUE(LoadMapFile("field.scn", 1));
    EXPECT_EQ(Bytes(gGameMap), Bytes(sample));
    EXPECT_EQ(gCurrentMap, -1) << "the picture is drawn afresh (and has no tiles here)";
}

TEST_F(MapFile, WriterStoresThePictureItIsGiven) {
    const MapRecord sample = SampleMap(3);
    std::memcpy(&gGameMap, &sample, sizeof gGameMap);
    ASSERT_TRUE(SaveMapFile(folder_.File("scenario\\seven.map").c_str(), 7));
    MapRecord stored;
    std::memcpy(&stored, folder_.Read("scenario/seven.map").data(), sizeof stored);
    // The unary plus passes a plain value: the check takes its arguments by reference, which a
    // member of a packed record does not allow.
    EXPECT_EQ(+stored.picture, 7);
}

TEST_F(MapFile, HostileFilesAreRefusedAndLeaveTheMap) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    MapRecord wide = SampleMap(1);
    // 45 columns and 40 rows are the largest map, so 46 here and 41 below are the first sizes to
    // be refused.
    wide.max.x = 46;
    MapRecord tall = SampleMap(1);
    tall.max.y = 41;
    MapRecord reset = SampleMap(1);
    // ResetGameMap leaves 0xFFFF in both sizes, so a reset map written to disk is not accepted as
    // a map.
    reset.max.x = reset.max.y = 0xFFFF;
    std::vector<uint8_t> shortFile = Bytes(SampleMap(1));
    shortFile.pop_back();
    std::vector<uint8_t> longFile = Bytes(SampleMap(1));
    longFile.push_back(0);
    const Case cases[] = {
        {"one byte short", shortFile, "bad.map: 14560 bytes, a map has 14561"},
        {"one byte long", longFile, "bad.map: missing, unreadable or longer than a map"},
        {"empty", {}, "bad.map: missing, unreadable or longer than a map"},
        {"46 columns", Bytes(wide), "Bad map size = 46 x 16"},
        {"41 rows", Bytes(tall), "Bad map size = 20 x 41"},
        {"size of a reset map", Bytes(reset), "Bad map size = 65535 x 65535"},
    };
    // Picture 2 differs from the 1 in the bad files, so even a partly copied record would show.
    const MapRecord before = SampleMap(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restored for each case, so that one failure does not spoil the cases after it.
        std::memcpy(&gGameMap, &before, sizeof gGameMap);
        folder_.Write("scenario/bad.map", c.bytes);
        const ExpectLogErrors expected{c.reason};
        EXPECT_FALSE(LoadMapFile(folder_.File("scenario\\bad.map").c_str(), 0));
        EXPECT_EQ(Bytes(gGameMap), Bytes(before));
    }
    const ExpectLogErrors expected{"missing.map: missing"};
    EXPECT_FALSE(LoadMapFile(folder_.File("scenario\\missing.map").c_str(), 0));
}

TEST_F(MapFile, NegativePictureIsRefusedAfterTheRead) {
    const MapRecord sample = SampleMap(-2);
    folder_.Write("scenario/neg.map", Bytes(sample));
    const ExpectLogErrors expected{"Bad map index = -2"};
    EXPECT_FALSE(LoadMapFile(folder_.File("scenario\\neg.map").c_str(), 0));
    // Unlike a bad size, a bad picture number is found after the record has been copied. A false
    // result therefore does not mean that the old map is still there.
    EXPECT_EQ(+gGameMap.picture, -2) << "the record holds the file's bytes";
}

TEST_F(MapFile, PicturesWithoutDecorationsMakeNoObjects) {
    for (int16_t picture : {0, 1, 24, 25, 200}) {
        folder_.Write("scenario/plain.map", Bytes(SampleMap(picture)));
        ASSERT_TRUE(LoadMapFile(folder_.File("scenario\\plain.map").c_str(), 0)) << picture;
        for (const ObjectRecord& object : gObject) EXPECT_FALSE(object.flags & OBJ_IN_USE) << picture;
    }
    // -1 marks a free slot in the list of moving objects.
    for (int16_t slot : gMovingObjects) EXPECT_EQ(slot, -1);
}

TEST_F(MapFile, ResetMatchesTheNewGameReset) {
    const MapRecord sample = SampleMap(5);
    std::memcpy(&gGameMap, &sample, sizeof gGameMap);
    ResetGameMap();
    EXPECT_EQ(+gGameMap.picture, 0);
    EXPECT_EQ(+gGameMap.max.x, 0xFFFF);
    EXPECT_EQ(+gGameMap.cells[3][4].terrain, TERRAIN_NONE);
    // The last cell of the grid lies far outside the 20 x 16 sample, so the reset must cover the
    // whole array.
    EXPECT_EQ(+gGameMap.cells[39][44].roads, 255);
    // The sample put 3 in this byte, so the 0 comes from the reset.
    EXPECT_EQ(+gGameMap.reservedRecords[3][3], 0);
    EXPECT_EQ(+gGameMap.reserved14511[49], 0xAB) << "the tail is left alone";
}

}  // namespace
