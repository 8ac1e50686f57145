// Service records: kills and losses by category, captures.
#include "tests/world/grid_fixture.h"
#include "world/service_record.h"

namespace {

using ServiceRecordTest = GridTest;

// The sum is limited to the int16_t range instead of wrapping: 32700 + 100 = 32800 becomes 32767.
// The row -32768 + 65535 reaches 32767 exactly, so an amount wider than 16 bits must not be cut
// down before adding.
TEST(GloryFigures, AdditionsHoldAtTheEndsOfTheRange) {
    struct Case {
        int16_t glory;
        int32_t amount;
        int16_t sum;
    };
    const Case cases[] = {
        {100, 50, 150},         {100, -250, -150},       {32700, 100, 32767}, {-32700, -100, -32768},
        {32767, 1, 32767},      {-32768, -1, -32768},    {0, 1000000, 32767}, {5, INT32_MIN, -32768},
        {-32768, 65535, 32767}, {32767, -65535, -32768},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AddGlory(c.glory, c.amount), c.sum) << c.glory << " + " << c.amount;
    }
}

TEST_F(ServiceRecordTest, KillsAndLossesByVictimCategory) {
    UnitRecord* killer = AddUnit(0, 0, kFoot, 1, 1);
    UnitRecord* victim = AddUnit(1, 0, kGuns, 2, 1);
    UpdateDossier(killer, victim);
    // One kill is entered three times under the victim's category, here 6 for guns: for the
    // killer's player, for the victim's player as a loss, and for the killing unit.
    EXPECT_EQ(gPlayerRecords[0].kills[6], 1);
    EXPECT_EQ(gPlayerRecords[1].losses[6], 1);
    EXPECT_EQ(killer->kills[6], 1);

    killer->kills[6] = 255;
    UpdateDossier(killer, victim);
    EXPECT_EQ(killer->kills[6], 255) << "the unit's counter stops at 255";
    EXPECT_EQ(gPlayerRecords[0].kills[6], 2);

    victim->equipIx = 0;  // class 0: no category
    UpdateDossier(killer, victim);
    EXPECT_EQ(gPlayerRecords[0].kills[6], 2);
    // The equipment is made valid again so that only the player number, one past slots 0 to 3, can
    // stop the count.
    victim->player = 4;
    victim->equipIx = kGuns;
    UpdateDossier(killer, victim);
    UpdateDossier(nullptr, victim);
    EXPECT_EQ(gPlayerRecords[0].kills[6], 2);
}

TEST_F(ServiceRecordTest, Captures) {
    // A first argument of 0 adds a capture and 1 takes one away. After the floor check the calls
    // give 1 + 1 - 1 = 1, while the unknown kind 5 and player 9 change nothing.
    AdjustCaptureCount(1, 2);
    EXPECT_EQ(gPlayerRecords[2].captures, 0) << "never below 0";
    AdjustCaptureCount(0, 2);
    AdjustCaptureCount(0, 2);
    AdjustCaptureCount(1, 2);
    AdjustCaptureCount(5, 2);
    AdjustCaptureCount(0, 9);
    EXPECT_EQ(gPlayerRecords[2].captures, 1);
}

}  // namespace
