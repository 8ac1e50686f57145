// Operations of the game world that later work builds; each does nothing
// until its real definition replaces it here.
#include "world/move_grid.h"
#include "world/objects.h"
#include "world/scenario_dialogs.h"
#include "world/scenario_list.h"
#include "world/turns.h"
#include "world/unit_actions.h"
#include "world/units.h"
#include "world/victory.h"
#include "world/unit_walk.h"
#include "world/scenario_setup_screen.h"
#include "foundation/pending_calls.h"
#include "screens/unbuilt_screens.h"

ScenarioCell gHexBrush = {};
void InitScenarioSidesScreen() { LeaveUnbuiltScreen(__func__); }
void DrawScenarioSidesScreen() { NotePendingCall(__func__); }
