// Hex events as they fire on a unit, and the side helpers.
#include "engine/audio.h"
#include "foundation/memory.h"
#include "foundation/scenario_text.h"
#include "foundation/settings.h"
#include "foundation/text_tables.h"
#include "tests/support/log_check.h"
#include "tests/world/scenario_fixture.h"
#include "world/equipment.h"
#include "world/hex_events.h"
#include "world/map_file.h"
#include "world/move_grid.h"
#include "world/scenario_dialogs.h"
#include "world/scenario_file.h"
#include "world/service_record.h"
#include "world/turns.h"
#include "world/unit_actions.h"
#include "world/units.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// One unit of human player 0 stands on hex (5, 5), whose cell points to event 4. The event starts
// with nothing but its position, so a test sets just the effects it is about, calls
// TriggerHexEvent and looks at what was paid out and what remains in the record.
class HexEvents : public ::testing::Test {
    // The damage of an event is shown with no shape sets loaded.
    const AllowLogErrors noArt_{"Illegal index into GetShape"};

protected:
    void SetUp() override {
        std::memset(&gScenario, 0, sizeof gScenario);
        ClearHexEvents();
        ClearPlayerSlots();
        SetPlayerSlot(0, 0, 0);
        SetPlayerSlot(1, 1, 0);
        gGameMap.max = {20, 20};
        for (auto& row : gGameMap.cells)
            for (MapCell& cell : row) cell.terrain = TERRAIN_CLEAR;
        gEquipment[1].unitFlags = EQUIP_IN_USE;
        gEquipment[1].life = 10;
        gEquipment[1].gloryCost = 100;
        gNumEquipment = 2;
        unit_ = &gUnits[0][0];
        *unit_ = FileUnit(0, 0, 1, 5, 5, UNIT_ON_MAP);
        InitNewUnit(unit_);
        // The cell holds the event's number and the event holds the cell's position; the two have
        // to agree.
        gScenario.cells[5][5].setEvent(4);
        event_ = &gHexEvents[4];
        event_->x = 5;
        event_->y = 5;
        // Set so that a test can see whether the event took the undo away.
        gUnitCanUndo = 1;
    }
    UnitRecord* unit_ = nullptr;
    HexEventRecord* event_ = nullptr;
};

TEST_F(HexEvents, ComputerPlayersTriggerNothing) {
    gPlayers[0].computer = 1;
    event_->glory = 50;
    event_->objectiveMask = 1;
    EXPECT_FALSE(TriggerHexEvent(unit_, 4));
    // The unary plus hands the macro a promoted value instead of a reference to the record's
    // field, and makes a byte print as a number.
    EXPECT_EQ(+event_->glory, 50);
    EXPECT_EQ(+event_->reached[0], 0);
    EXPECT_EQ(gUnitCanUndo, 1);
}

TEST_F(HexEvents, ObjectiveOnlyEventIsReachedByTheFirstHumanUnit) {
    // Bits 0 and 1 are both set, but only entry 0 is marked as reached, because the visitor
    // belongs to player 0 on side 0.
    event_->objectiveMask = 0x3;
    EXPECT_TRUE(TriggerHexEvent(unit_, 4));
    EXPECT_EQ(+event_->reached[0], 1);
    EXPECT_EQ(+event_->reached[1], 0);
    EXPECT_TRUE(gScenario.cells[5][5].taken());
    EXPECT_EQ(gUnitCanUndo, 0) << "the move that reached the hex cannot be taken back";
}

// Glory goes to the pool and to the service record alike: 10 + 40 = 50 and 5 + 40 = 45. The paid
// fields are then set to zero, and that is what leaves a second visit empty-handed.
TEST_F(HexEvents, EffectsAreOneShot) {
    event_->glory = 40;
    event_->experience = 150;
    gPlayerPrestige[0] = 10;
    gPlayerRecords[0].glory = 5;
    EXPECT_FALSE(TriggerHexEvent(unit_, 4)) << "no objective: the hex is not taken";
    EXPECT_EQ(gPlayerPrestige[0], 50);
    EXPECT_EQ(+gPlayerRecords[0].glory, 45);
    EXPECT_EQ(+unit_->level, 1);
    EXPECT_EQ(+event_->glory, 0);
    EXPECT_EQ(+event_->experience, 0);

    TriggerHexEvent(unit_, 4);
    EXPECT_EQ(gPlayerPrestige[0], 50) << "a second visit gets nothing";
}

// 120 - 300 would be -180, so the pool stops at 0, while the service record takes the full loss.
TEST_F(HexEvents, NegativeGloryTakesThePoolDownToZero) {
    event_->glory = -300;
    gPlayerPrestige[0] = 120;
    TriggerHexEvent(unit_, 4);
    EXPECT_EQ(gPlayerPrestige[0], 0);
    EXPECT_EQ(+gPlayerRecords[0].glory, -300);
}

TEST_F(HexEvents, RefusedSpecialStaysAndBlocksTheObjective) {
    // Fills the slots with other specials, so that 78 is neither present nor has a place to go. An
    // effect that could not be given stays in the event and keeps the objective from being
    // reached.
    for (int i = 0; i < kUnitSpecialSlots; ++i) unit_->special_IX[i] = static_cast<int16_t>(i + 1);  // no room
    event_->special = 78;
    event_->objectiveMask = 1;
    event_->messageIx = 3;
    EXPECT_FALSE(TriggerHexEvent(unit_, 4));
    EXPECT_EQ(+event_->special, 78);
    EXPECT_EQ(+event_->reached[0], 0);
    EXPECT_EQ(+event_->messageIx, 0) << "the message is spent even without a text";
}

TEST_F(HexEvents, UnitThatCannotBeMadeKeepsTheEventForTheNextVisit) {
    // Every neighbour of the hex is taken.
    ClearUnitLocationMap();
    for (uint8_t d : {1, 2, 3, 5, 6, 7}) {
        // StepHex changes the position in place, so it starts from the event's hex again for each
        // direction.
        int16_t x = 5, y = 5;
        StepHex(d, &x, &y);
        GetHexOccupant(x, y)[0] = 1;
    }
    event_->equipIx = 1;
    event_->objectiveMask = 1;
    // No display here: the unit gets no map object and is not made.
    const AllowLogErrors noPictures{"Unable to find shape name"};
    const ExpectLogErrors noObject{"too many objects on map"};
    EXPECT_FALSE(TriggerHexEvent(unit_, 4));
    EXPECT_EQ(+event_->equipIx, 1);
    EXPECT_EQ(+event_->reached[0], 0);
    // Slot 1 is the next one after the visiting unit, where a half-made newcomer would be found.
    EXPECT_EQ(+gUnits[0][1].status, UNIT_FREE) << "no unit is left behind";
}

// Damage is dealt before the other effects. One man does not survive it, so the glory and the
// objective wait for another unit, while the damage itself is spent.
TEST_F(HexEvents, DamageThatDestroysTheUnitLeavesTheRest) {
    event_->damage = 200;
    event_->glory = 30;
    event_->objectiveMask = 1;
    unit_->curStrength = 1;
    EXPECT_FALSE(TriggerHexEvent(unit_, 4));
    EXPECT_EQ(+event_->damage, 0);
    EXPECT_EQ(+event_->glory, 30);
    EXPECT_EQ(+event_->reached[0], 0);
}

TEST_F(HexEvents, IndexOrHexOutOfRangeChangesNothing) {
    // The number of events is one past the last valid index.
    EXPECT_FALSE(TriggerHexEvent(unit_, kMaxHexEvents));
    event_->x = 45;
    event_->glory = 10;
    EXPECT_FALSE(TriggerHexEvent(unit_, 4));
    EXPECT_EQ(+event_->glory, 10);
    EXPECT_FALSE(TriggerHexEvent(nullptr, 4));
}

TEST(HexSides, SideOfAPlayerAndOfAHexHolder) {
    ClearPlayerSlots();
    SetPlayerSlot(1, 2, 0);
    SetPlayerSlot(2, 3, 0);
    // 4 means no side. It is the answer for a negative index, an empty slot and an index past the
    // last player.
    EXPECT_EQ(GetSideMatchingPlayer(-1), 4);
    EXPECT_EQ(GetSideMatchingPlayer(0), 4) << "not in the game";
    EXPECT_EQ(GetSideMatchingPlayer(4), 4);
    EXPECT_EQ(GetSideMatchingPlayer(1), 2);

    std::memset(&gScenario, 0, sizeof gScenario);
    EXPECT_EQ(HexOwnerSideNext(3, 3), 4) << "not an objective";
    gScenario.cells[3][3].setObjective(true);
    EXPECT_EQ(HexOwnerSideNext(3, 3), 1) << "no holder";
    // The owner is stored as player number plus one, with 0 for nobody. The result is the holder's
    // side plus one, wrapped at four: side 3 gives 0, and no side, 4, gives 1.
    gScenario.cells[3][3].setOwner(3);  // player 2, side 3
    EXPECT_EQ(HexOwnerSideNext(3, 3), 0);
    gScenario.cells[3][3].setOwner(1);  // player 0, not in the game
    EXPECT_EQ(HexOwnerSideNext(3, 3), 1);
    EXPECT_EQ(HexOwnerSideNext(-1, 50), 4);
}

TEST(HexSides, FlagRaceSetsTheBrushAndTheHex) {
    std::memset(&gScenario, 0, sizeof gScenario);
    SetHexFlagRace(4, 6, 2);
    EXPECT_EQ(gHexBrush.flagRace(), 2);
    EXPECT_EQ(gScenario.cells[6][4].flagRace(), 2);
    // 0x23 is 100011 in binary; the low five bits are 00011, or 3. The bit above them must not
    // spill into the owner, which is checked next.
    SetHexFlagRace(4, 6, 0x23);
    EXPECT_EQ(gScenario.cells[6][4].flagRace(), 3) << "the low five bits";
    EXPECT_EQ(gScenario.cells[6][4].owner(), 0);
}

// An objective is notable by itself; another hex needs a unit on the map that matches the last
// argument. The second unit differs from the first in its status, which alone rules it out.
TEST(HexSides, NotableHexes) {
    std::memset(&gScenario, 0, sizeof gScenario);
    gScenario.cells[1][1].setObjective(true);
    gUnits[2][5] = FileUnit(2, 5, 1, 7, 8, UNIT_ON_MAP);
    gUnits[2][6] = FileUnit(2, 6, 1, 9, 9, UNIT_ARMY);
    EXPECT_TRUE(HexIsNotable(1, 1, 0));
    EXPECT_TRUE(HexIsNotable(7, 8, 2));
    EXPECT_FALSE(HexIsNotable(7, 8, 1));
    EXPECT_FALSE(HexIsNotable(9, 9, 2)) << "a unit not on the map";
}

// Tries music off first, then music on with a voice still playing. In both cases the voice flag
// must survive the call.
TEST(HexSides, MusicIsLeftAloneWhileOffOrAVoicePlays) {
    gMusicOn = 0;
    gVoicePlaying = 1;
    PlayScenarioMusic();
    EXPECT_EQ(gVoicePlaying, 1);
    gMusicOn = 1;
    PlayScenarioMusic();
    EXPECT_EQ(gVoicePlaying, 1);
}

}  // namespace
