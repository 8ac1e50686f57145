// Hex capture: objective hexes change hands, count a capture only the first
// time, keep what they were in the undo record, and run their events.
#include "rules/hex_capture.h"
#include "tests/rules/combat_fixture.h"
#include "world/scenario_file.h"
#include "world/service_record.h"
#include "world/unit_actions.h"

#include <cstring>

namespace {

// One equipment row serves both sides, so the units differ in owner and place but not in kind.
constexpr uint16_t kFoot = 1;

// unit_ belongs to player 0 and stands on (5, 5), the hex under test. enemy_ belongs to player 1
// and waits at (7, 7) until a test moves it there.
class HexCaptureTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        MakeEquip(kFoot, CLASS_TACTICAL, 3, 5, 3, 10).race = RACE_VRAKKAN;
        unit_ = AddUnit(0, 4, kFoot, 5, 5);
        enemy_ = AddUnit(1, 2, kFoot, 7, 7);
    }
    // Returns a reference into the live scenario grid, so changes made through it are what
    // ClaimHex sees. A test that needs the earlier state must take a copy.
    ScenarioCell& Cell() { return gScenario.cells[5][5]; }
    // Event `ix` on the hex (5, 5) that gives `experience` when reached.
    void MakeEvent(uint8_t ix, int16_t experience, uint8_t objectiveMask) {
        HexEventRecord& event = gHexEvents[ix];
        // Clears whatever an earlier case left in the record before the fields are set.
        event = HexEventRecord{};
        event.x = 5;
        event.y = 5;
        event.experience = experience;
        event.objectiveMask = objectiveMask;
        // The cell itself holds the event index, so a test that resets the cell must do so before
        // it calls MakeEvent.
        Cell().setEvent(ix);
        // The count has to reach past the index: event 3 needs a count of 4.
        gScenario.hexEventCount = static_cast<uint8_t>(ix + 1);
    }
    UnitRecord* unit_ = nullptr;
    UnitRecord* enemy_ = nullptr;
};

TEST_F(HexCaptureTest, AnEnemyObjectiveChangesHandsAndCountsOnce) {
    Cell().setObjective(true);
    // Owners are stored as the player number plus one: 1 is player 0, 2 is player 1, and 0 is
    // nobody.
    Cell().setOwner(2);
    Cell().setFlagRace(RACE_IMPERIAL);
    const ScenarioCell before = Cell();

    EXPECT_TRUE(ClaimHex(unit_));
    EXPECT_EQ(Cell().owner(), 1);
    EXPECT_EQ(Cell().flagRace(), RACE_VRAKKAN);
    EXPECT_TRUE(Cell().taken());
    EXPECT_EQ(gPlayerRecords[0].captures, 1);
    EXPECT_EQ(gUndo.hexClaimed, 1);
    EXPECT_EQ(int(gUndo.hexCol), 5);
    EXPECT_EQ(int(gUndo.hexRow), 5);
    EXPECT_EQ(std::memcmp(gUndo.hexCell, &before, sizeof before), 0) << "the cell before the capture";
    EXPECT_EQ(int(gUndo.gloryGained), 0);

    // The enemy retakes it later: no capture counts for anyone.
    enemy_->x = enemy_->y = 5;
    // The units are moved by writing their coordinates, which is enough because ClaimHex works on
    // the hex the unit's own position names.
    EXPECT_TRUE(ClaimHex(enemy_));
    EXPECT_EQ(Cell().owner(), 2);
    EXPECT_EQ(gPlayerRecords[1].captures, 0);
    unit_->x = unit_->y = 5;
    EXPECT_TRUE(ClaimHex(unit_));
    EXPECT_EQ(gPlayerRecords[0].captures, 1);
}

TEST_F(HexCaptureTest, ACaptureRunsTheHexEvent) {
    Cell().setObjective(true);
    // The objective mask is 0, so the true result comes from the capture and not from the event.
    MakeEvent(3, 40, 0);
    EXPECT_TRUE(ClaimHex(unit_)) << "an unowned objective is taken too";
    EXPECT_EQ(Cell().owner(), 1);
    EXPECT_EQ(int(unit_->experience), 40) << "the event ran for the unit";
}

TEST_F(HexCaptureTest, AnOwnHexOrAPlainEventHexReturnsTheEventsResult) {
    // An event without an objective mark leaves the hex's taken bit alone:
    // its result is false; one that marks an objective of the player: true.
    struct Case {
        const char* name;
        bool objective;
        uint8_t objectiveMask;
        bool result;
    };
    const Case cases[] = {
        {"own objective, plain event", true, 0, false},
        {"own objective, objective event", true, 1, true},
        {"plain hex, objective event", false, 1, true},
    };
    for (const Case& c : cases) {
        // The reset also drops the taken bit and the event index of the previous case.
        Cell() = ScenarioCell{};
        Cell().setObjective(c.objective);
        Cell().setOwner(1);
        MakeEvent(0, 5, c.objectiveMask);
        // Experience adds up over the cases (5, 10, 15), so each one is measured as a difference.
        const int16_t experience = unit_->experience;
        EXPECT_EQ(ClaimHex(unit_), c.result) << c.name;
        EXPECT_EQ(int(unit_->experience), experience + 5) << c.name << ": the event ran again";
        EXPECT_EQ(gPlayerRecords[0].captures, 0) << c.name;
        EXPECT_EQ(gUndo.hexClaimed, 0) << c.name;
    }
}

TEST_F(HexCaptureTest, KeyUnitObjectivesRefuseOtherUnits) {
    for (uint8_t owner : {2, 0}) {
        // The key unit's claim at the end of the first round fills the undo record. Without this
        // reset the second round would find hexClaimed already set.
        gUndo = UndoRecord{};
        Cell() = ScenarioCell{};
        Cell().setObjective(true);
        Cell().setOwner(owner);
        // An event that marks an objective for player 0 and a key unit count above zero together
        // reserve the hex for key units.
        MakeEvent(1, 0, 1);
        gPlayerRecords[0].keyUnitCount = 1;
        const ScenarioCell before = Cell();
        EXPECT_FALSE(ClaimHex(unit_)) << "owner " << int(owner);
        // A refusal must come before any write to the cell.
        EXPECT_EQ(std::memcmp(&Cell(), &before, sizeof before), 0) << "owner " << int(owner);
        EXPECT_EQ(gUndo.hexClaimed, 0);

        unit_->flags |= UF_KEY_UNIT;
        EXPECT_TRUE(ClaimHex(unit_)) << "a key unit takes it";
        EXPECT_EQ(Cell().owner(), 1);
        // Without clearing the flag, the unit would be accepted at the start of the next round.
        unit_->flags &= ~UF_KEY_UNIT;
    }
}

TEST_F(HexCaptureTest, APlainHexChangesNothing) {
    const ScenarioCell before = Cell();
    EXPECT_FALSE(ClaimHex(unit_));
    EXPECT_EQ(std::memcmp(&Cell(), &before, sizeof before), 0);
    EXPECT_EQ(gUndo.hexClaimed, 0);
    EXPECT_FALSE(ClaimHex(nullptr));
    // The position is used to index the grid, so a negative column has to be turned down before
    // the cell is read.
    unit_->x = -1;
    EXPECT_FALSE(ClaimHex(unit_)) << "a position off the grid";
}

TEST_F(HexCaptureTest, AnEventIndexBeyondTheTableIsNoKeyUnitObjective) {
    Cell().setObjective(true);
    Cell().setEvent(60);  // six bits reach 63; the table holds 50
    gPlayerRecords[0].keyUnitCount = 1;
    // With a valid event that marks the objective, this key unit count would refuse the claim. An
    // index past the table must count as no such event, so the ordinary capture goes ahead.
    EXPECT_TRUE(ClaimHex(unit_));
    EXPECT_EQ(Cell().owner(), 1);
}

}  // namespace
