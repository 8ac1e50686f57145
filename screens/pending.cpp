// Operations of the screens that later work builds; each does nothing until
// its real definition replaces it here.
#include "screens/army_manage.h"
#include "screens/battle_screen.h"
#include "screens/campaign.h"
#include "screens/deployment.h"
#include "screens/title_screen.h"
#include "screens/winner_screen.h"

#include "engine/buttons.h"
#include "screens/inspect_screen.h"
#include "screens/scenario_select.h"
#include "screens/war_room.h"
#include "foundation/pending_calls.h"
#include "screens/unbuilt_screens.h"
#include "engine/game_modes.h"
#include "foundation/debug.h"
#include "foundation/program.h"

void LeaveUnbuiltScreen(const char* routine) {
    NotePendingCall(routine);
    DebugLog(kLogNotes, "%s : the screen is not built yet\n", routine);
    const int32_t back = gPrevGameMode;
    gPrevGameMode = gGameMode;
    gGameMode = back;
    gScreenDirty = 1;
    gPanelDirty = 1;
}
