// Test entry point: every test starts on a fresh headless platform whose
// process exit throws instead of ending the test process. In the binaries
// that link the game, every test also starts on the game's globals as the
// program starts them, whatever the tests before it left, and with the log
// checked for errors the test did not expect.
#include "platform/headless.h"
#ifdef VELMAR_GAME_TESTS
#include "app/main_loop.h"
#include "engine/cursor.h"
#include "foundation/debug.h"
#include "foundation/dice.h"
#include "foundation/paths.h"
#include "foundation/program.h"
#include "foundation/scenario_text.h"
#include "foundation/settings.h"
#include "foundation/text_tables.h"
#include "net/replay.h"
#include "net/save_load_screen.h"
#include "net/saved_game.h"
#include "screens/screen_state.h"
#include "tests/support/demo_data.h"
#include "tests/support/log_check.h"
#include "world/equipment.h"
#include "world/map_file.h"
#include "world/objects.h"
#include "world/scenario_file.h"
#include "world/scenario_list.h"
#include "world/scenario_load.h"
#include "world/service_record.h"
#include "world/spotting.h"
#include "world/turns.h"
#include "world/unit_actions.h"
#include "world/unit_placement.h"
#include "world/unit_walk.h"
#include "world/units.h"
#include "world/victory.h"
#endif

#include <gtest/gtest.h>

namespace {

#ifdef VELMAR_GAME_TESTS
void ResetGameGlobals() {
    ResetProgramGlobals();
    ResetDebugGlobals();
    ResetDiceGlobals();
    ResetPathGlobals();
    ResetSettingsGlobals();
    ResetTextGlobals();
    ResetScenarioTextGlobals();
    ResetObjectGlobals();
    ResetEquipmentGlobals();
    ResetMapGlobals();
    ResetScenarioGlobals();
    ResetScenarioLoadGlobals();
    ResetScenarioListGlobals();
    ResetServiceRecordGlobals();
    ResetSpottingGlobals();
    ResetTurnGlobals();
    ResetUnitGlobals();
    ResetUnitActionGlobals();
    ResetUnitPlacementGlobals();
    ResetUnitWalkGlobals();
    ResetVictoryGlobals();
    ResetScreenGlobals();
    ResetSavedGameGlobals();
    ResetSaveLoadGlobals();
    ResetReplayGlobals();
    // An earlier test that ended the program leaves it dead to activation,
    // and every activation after the first resumes the cursor thread: a
    // program started again must be as alive, and its cursor as held, as
    // the first one.
    ResetMainLoopGlobals();
    gCursorSuspendCount = 0;
}
#endif

class HeadlessEnvironment : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        plat::headless::Reset();
        plat::headless::ThrowOnExit();
#ifdef VELMAR_GAME_TESTS
        ResetGameGlobals();
        StartLogCheck();
#endif
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
#ifdef VELMAR_GAME_TESTS
    PrepareDemoData();
#endif
    ::testing::UnitTest::GetInstance()->listeners().Append(new HeadlessEnvironment);
    return RUN_ALL_TESTS();
}
