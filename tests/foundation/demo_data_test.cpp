// The generated demo data read through the foundation's loaders: the archive
// with every interface set and every unit type's three sets, the equipment
// file with its names, the icon names and every text table.
#include "foundation/fast_file.h"
#include "foundation/paths.h"
#include "foundation/shape_tables.h"
#include "foundation/text_tables.h"
#include "foundation/unit_shapes.h"
#include "tests/foundation/data_fixtures.h"
#include "world/equipment.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The folder is declared before the display, so it is constructed first and destroyed last. Both
// outlive TearDown, which means the shape tables are freed while the display still exists.
class DemoDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        CopyDemoData(folder_);
        // ProgramFolder's constructor already worked out the paths, but on a folder without the
        // demo data, so this is repeated after the copy.
        ASSERT_EQ(InitGamePaths(), 1);
        ASSERT_EQ(InitFastFile(folder_.File("kstdemo.dat").c_str(), 10), 1);
    }
    void TearDown() override {
        FreeAllShapeTables();
        FreeAllText();
        FreeFastFile();
    }
    ProgramFolder folder_;
    ShapeDisplay display_;
};

TEST_F(DemoDataTest, EveryUnitTypeHasItsThreePictureSets) {
    ASSERT_TRUE(LoadEquipmentFile(folder_.File("DemoEqp.eqp").c_str()));
    ASSERT_GT(gNumEquipment, 1);
    ASSERT_EQ(ResetShapeTables(), 1);
    int types = 0;
    // Starts at 1, so slot 0 is not counted as a unit type.
    for (int16_t i = 1; i < gNumEquipment; ++i) {
        const EquipRecord& record = gEquipment[i];
        if (!(record.unitFlags & EQUIP_IN_USE)) continue;
        ++types;
        EXPECT_NE(gGlobalText[0][i], nullptr) << "type " << i << " has a name";
        // The plus hands the macro a value instead of a reference to the record's field.
        EXPECT_GT(+record.gloryCost, 0) << i;
        ASSERT_EQ(LoadUnitShapes(i), 1) << "type " << i << " icon " << std::string(record.iconName, 5);
        const int k = record.iconShapeIx;
        // One index, iconShapeIx, leads to the type's entry in three parallel arrays.
        for (ShapeTable* table : {&gUnitShapes[k], &gUnitPShapes[k], &gUnitBShapes[k]}) {
            ASSERT_GT(table->count, 0u) << table->fileName;
            EXPECT_NE(GetShape(table, 0), nullptr) << table->fileName;
        }
    }
    // Without this the test would pass on a file whose slots are unused.
    EXPECT_GT(types, 0);
}

TEST_F(DemoDataTest, InterfaceSetsAndTextTablesLoad) {
    LoadInterfaceShapes();
    EXPECT_NE(GetShape(&gMouseShapes, 16), nullptr) << "the wait cursor frames";
    EXPECT_EQ(InitGlobalText(), 1);
    EXPECT_EQ(InitGuiText(), 1);
    EXPECT_EQ(InitDescriptionText(), 1);
    EXPECT_EQ(InitStrategyText(), 1);
    EXPECT_EQ(InitThaumerText(), 1);
    EXPECT_EQ(InitLoadSaveText(), 1);
    EXPECT_EQ(InitVictoryInfoText(), 1);
    EXPECT_EQ(InitEncyclopediaText(), 1);
    // Entries far into the tables show that the files were read that far, beyond the loader's
    // return value.
    EXPECT_NE(gSpecialDescriptions[78], nullptr);
    EXPECT_NE(gStrategyDescriptions[11], nullptr);
}

}  // namespace
