/*
 * Puts the screens' globals and button tables back to their start values. A table's owner
 * registers it while the program starts, and a copy of its records joins one list. A reset writes
 * those copies over the live tables, then assigns the plain globals, and last calls the reset
 * routines of screens that keep further state. A table must be registered before a screen changes
 * its flags, or the changed flags become its start state.
 */
#include "screens/screen_state.h"

#include "engine/buttons.h"
#include "engine/map_view.h"
#include "screens/army_manage.h"
#include "screens/battle_panel.h"
#include "screens/career_screen.h"
#include "screens/briefing.h"
#include "screens/campaign.h"
#include "screens/credits.h"
#include "screens/customize.h"
#include "screens/encyclopedia.h"
#include "screens/campaign_list.h"
#include "screens/campaign_screen.h"
#include "screens/player_name.h"
#include "screens/battle_screen.h"
#include "screens/info_panel.h"
#include "screens/inspect_screen.h"
#include "screens/map_clicks.h"
#include "screens/path_screen.h"
#include "screens/placement.h"
#include "screens/scenario_select.h"
#include "screens/map_chooser.h"
#include "screens/title_screen.h"
#include "screens/unit_info_screen.h"
#include "screens/winner_screen.h"
#include "foundation/memory.h"

#include <cstring>
#include <vector>

namespace {

struct TableStart {
    // Points at the live table, which a reset writes through, so the table must last as long as
    // the program.
    ButtonRecord* table;
    std::vector<ButtonRecord> records;
};

std::vector<TableStart>& Tables() {
    // Built on first use: initializers in other files call RememberTableStart, and their order
    // across files is not fixed, so a plain global list might not exist yet.
    static std::vector<TableStart> tables;
    return tables;
}

}  // namespace

bool RememberTableStart(ButtonRecord* table, size_t count) {
    Tables().push_back(TableStart{table, std::vector<ButtonRecord>(table, table + count)});
    return true;
}

void ResetScreenGlobals() {
    for (const TableStart& start : Tables()) {
        std::memcpy(start.table, start.records.data(), start.records.size() * sizeof(ButtonRecord));
    }
    std::memset(gPlaceTable, 0xFF, sizeof gPlaceTable);
    gPlaceCount = 0;
    gPlaceSelected = -1;
    gPlaceTop = 0;
    gLastPlacedUnit = -1;
    gDeployFacing = 0;
    gDeployRestart = 0;
    gPanelFlags = 0;
    // A battle begins at full size, at the map's corner.
    gZoomOut = 0;
    gViewX = 0;
    gViewY = 0;
    gBusy = 0;
    gFileOptReturnMode = 4;
    gHexShadingShown = 0;
    gBattleScenarioName[0] = '\0';
    gTooltipPlayer = -1;
    gTooltipUnit = -1;
    gHoverOnUnit = 0;
    gHoverAttackShown = 0;
    gTitleFlags = 0;
    gSelectedScenario = -1;
    gScenarioListTop = 0;
    gPaneScroll = 0;
    gPaneLineCount = 0;
    gMySlot = 0;
    gSlotComputer[0] = 0;
    gSlotComputer[1] = gSlotComputer[2] = gSlotComputer[3] = 1;
    gSwapSlot = -1;
    gEditingSlotName = 0;
    gSelectedScenarioLoaded = 0;
    gMapCount = 0;
    gMapListTop = 0;
    gSelectedMap = -1;
    // Freed and then nulled, so a second reset does not free the same text twice.
    MemFree(gWinnerText);
    gWinnerText = nullptr;
    gWinnerTextTop = 0;
    gWinnerTextLines = 0;
    gUnitInfoPtr = nullptr;
    gUnitInfoPlayer = 255;
    gUnitInfoUnitIx = -1;
    gInspectUnitPtr = nullptr;
    gInfoTab = 0;
    gPowerPage = 0;
    gWargearPage = 0;
    gInfoTextLine = 0;
    ResetCampaignGlobals();
    ResetManageGlobals();
    ResetEncyclopedia();
    FreeCredits();
    ResetCareerGlobals();
    ResetBriefingGlobals();
    ResetCampaignScreenGlobals();
    ResetPlayerNameGlobals();
    FreeCampaignList();
    ResetCustomizeGlobals();
    ResetPathScreenGlobals();
}
