// The deployment screen (mode 21, and modes 36 and 39 of the editors): the
// automatic placement at its start, picking units up and putting them down
// by map clicks, its panel buttons and the end of a player's deployment.
#include <iterator>
#include "screens/deployment.h"

#include "editors/scenario_editor.h"
#include "engine/buttons.h"
#include "screens/screen_state.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "engine/map_objects.h"
#include "engine/map_view.h"
#include "engine/message_boxes.h"
#include "foundation/debug.h"
#include "foundation/program.h"
#include "foundation/shape_tables.h"
#include "foundation/text_tables.h"
#include "foundation/unit_shapes.h"
#include "net/session.h"
#include "screens/battle_screen.h"
#include "screens/map_clicks.h"
#include "world/equipment.h"
#include "world/animation.h"
#include "world/hex.h"
#include "world/hex_shading.h"
#include "world/move_grid.h"
#include "world/objects.h"
#include "world/scenario_file.h"
#include "world/spotting.h"
#include "world/turns.h"
#include "world/units.h"

namespace {

// Drawn from a picture, starts enabled and asks for a call before drawing; the zoom-in button
// spells out its own flags because it starts greyed.
constexpr uint16_t kPanelButton = BTN_PRE_DRAW | BTN_PICTURE | BTN_ENABLED;
// These two numbers are positions in gDeployButtons, so moving a record there means changing them
// too.
constexpr int16_t kZoomOutButton = 1;
constexpr int16_t kZoomInButton = 2;

bool IsPlayerIndex(int32_t player) { return player >= 0 && player < kMaxPlayers; }

// An empty pre-draw callback: the done button carries BTN_PRE_DRAW through kPanelButton and needs
// something to call.
void NoDoneButtonBackground(int16_t) {}

// The zoom buttons of the deployment table follow the view.
void SetDeployZoomButtons() {
    // There are three views: close, zoomed out and the strategic overview. Zooming in is possible
    // from the last two and zooming out from the first two, so both buttons are enabled only in
    // the middle one.
    EnableTableButton(gDeployButtons, kZoomInButton, (gStrategicMap || gZoomOut) ? 1 : 0);
    EnableTableButton(gDeployButtons, kZoomOutButton, gStrategicMap ? 0 : 1);
    DrawCurrentButtons();
}

// The pointer shows the icon of the unit in hand.
void ShowUnitInHand() {
    const UnitRecord* unit = GetUnit(gActivePlayer, gPlaceSelected);
    if (unit == nullptr) return;
    const uint16_t set = unit->Equipment()->iconShapeIx;
    if (set >= kMaxShapeNames) return;
    // Unit pictures are loaded on demand, and a count of 0 means this set isn't loaded yet. The
    // count is tested again below because picture 4, used as the pointer, needs at least five
    // entries.
    if (gUnitShapes[set].count == 0) LoadUnitShapes(static_cast<int16_t>(unit->equipIx));
    if (gUnitShapes[set].count > 4) SetCursorFromTable(&gUnitShapes[set], 4);
}

// An index outside the table gives null, while an empty entry inside it gives "", so a valid index
// always yields a printable string.
const char* GuiText(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(sizeof gGuiText / sizeof gGuiText[0])) return nullptr;
    return gGuiText[index] != nullptr ? gGuiText[index] : "";
}

// The notices whose texts callers format with "/n/n": the text is the
// table's own, shown as it stands.
void ShowDeployNotice(int32_t text) { ShowNoticeBox(0, 0, "%s", GuiText(text)); }

}  // namespace

// The map area comes first and the panel buttons follow; kZoomOutButton and kZoomInButton count on
// this order. The done button ends deployment on a left or a right click.
ButtonRecord gDeployButtons[] = {
    {BTN_ENABLED, 0, 0, 799, 529, -1, -1, 0, nullptr, nullptr, DeployMapClick, DeployMapRightClick, TrackMapHover,
     nullptr},
    {kPanelButton, 365, 533, 396, 559, 380, 180, 0, NoButtonBackground, NoButtonOverlay, DeployZoomOut, nullptr,
     MainButtonHover, nullptr},
    {BTN_PRE_DRAW | BTN_GREYED | BTN_PICTURE, 398, 533, 429, 559, 381, 179, 0, NoButtonBackground, NoButtonOverlay,
     DeployZoomIn, nullptr, MainButtonHover, nullptr},
    {kPanelButton, 329, 533, 363, 559, 382, 383, 0, NoButtonBackground, NoButtonOverlay, DeployHexInfo, nullptr,
     MainButtonHover, nullptr},
    {kPanelButton, 431, 533, 465, 559, 384, 384, 0, NoButtonBackground, NoButtonOverlay, DeployBulletin, nullptr,
     MainButtonHover, nullptr},
    {kPanelButton, 8, 564, 63, 593, 368, 181, 0, NoButtonBackground, NoButtonOverlay, DeployOptions, nullptr,
     MainButtonHover, nullptr},
    {kPanelButton, 75, 564, 130, 593, 369, 182, 125, NoButtonBackground, NoButtonOverlay, DeployFileOptions, nullptr,
     MainButtonHover, nullptr},
    {kPanelButton, 734, 564, 789, 593, 379, 28, 126, NoDoneButtonBackground, nullptr, EndDeployment, EndDeployment,
     ShowButtonHelp, nullptr},
    {BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace {
// The constant exists for its initialiser, which registers the table during static initialisation.
// It has to stay below the table in this file so that the records are already filled in.
const bool kDeployButtonsRemembered = RememberTableStart(gDeployButtons, std::size(gDeployButtons));
}  // namespace

ButtonRecord gDeployWaitButtons[] = {
    {BTN_NO_HOVER | BTN_LABEL_CENTRED | BTN_GREYED | BTN_PICTURE | BTN_LABEL, 0, 0, 799, 529, 113, 119, 0, nullptr,
     nullptr, nullptr, nullptr, nullptr, nullptr},
    {BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace {
const bool kDeployWaitButtonsRemembered = RememberTableStart(gDeployWaitButtons, std::size(gDeployWaitButtons));
}  // namespace

// Sets up the buttons and shading, then rebuilds the waiting list, centres the view on its first
// unit and places the units automatically. A player waiting for another in a network game gets the
// passive table and none of the rest.
void InitDeployment(int16_t player) {
    DebugLog(kLogNotes, "Initializing Deployment for player %d\n", player);
    if (gBusy) ToggleInfoPanel();
    if (gNetworkGame && gActivePlayer != gWhichPlayerAmI) {
        SetButtonTable(gDeployWaitButtons);
        return;
    }
    SetButtonTable(gDeployButtons);
    SetHexShadeCallback(ShadePlacementHexes);
    const int32_t prev = gPrevGameMode;
    // Coming back from one of these screens resumes a deployment in progress. Going on would
    // rebuild the list and run the automatic placement again over what the player has arranged.
    if (prev == GAME_UNIT_INFO || prev == GAME_MESSAGE_BOX || prev == GAME_NOTICE) return;
    // The list has to be built first: the centring below reads its first entry and the automatic
    // placement depends on its count.
    BuildPlaceList(player);
    DebugLog(kLogNotes, " First Unit Index = %d\n", gPlaceTable[0].unitIx);
    if (UnitRecord* first = GetUnit(player, gPlaceTable[0].unitIx)) CenterViewOnPlaceableHex(first);
    gLastPlacedUnit = -1;
    gPlaceTop = 0;
    if (gPlaceCount > 0) {
        DebugLog(kLogNotes, " AutoDeploying units\n");
        AutoDeployUnits(player);
    }
    ClearHexShading();
    DrawHexShading(0);
    RedrawMap(0, 0);
    gScreenDirty = 1;
}

void OpenPlacementScreen() { SetGameMode(GAME_PLACE_UNITS, 1); }

// One click can leave the overview, pick up a unit or put down the one in hand. Picking up returns
// at once; a click on a hex whose unit isn't picked up goes on to the placement part, where
// PlaceUnit has the last word.
void DeployMapClick() {
    if (gTankIsMoving) {
        DebugLog(kLogNotes, "gTankIsMoving \n");
        return;
    }
    if (gStrategicMap) {
        // In the overview a click only chooses where to zoom in, so it never reaches the placement
        // code; the zoom buttons change only if the view did.
        if (LeaveOverviewAt(gMouseX, gMouseY)) SetDeployZoomButtons();
        return;
    }
    int16_t column = 0;
    int16_t row = 0;
    if (!ScreenToHex(gMouseX, gMouseY, &column, &row)) return;

    uint8_t owner = 255;
    uint8_t unitIx = 255;
    if (GetUnitAtHex(column, row, 1, &owner, &unitIx)) {
        UnitRecord* unit = GetUnit(owner, unitIx);
        if (gGameMode == GAME_EDIT_DEPLOY) {
            if (unit != nullptr) ShowUnitTooltip(unit, 0, 0, 0, 0);
        } else if (unit != nullptr && owner == gActivePlayer) {
            // Zones are numbered one above their player: player 0 picks up in zone 1, player 2 in
            // zone 3. An own unit outside that zone stays where it is and a notice is shown.
            if (GetHexCellA(column, row)->deployZone() == owner + 1) {
                PickUpUnit(unit, 0);
                // The location map is rebuilt before the redraw because the unit has just left its
                // hex. The return keeps the same click from putting it straight down again.
                BuildUnitLocationMap();
                RedrawMap(0, 1);
                ForceRedraw(1);
                return;
            }
            ShowDeployNotice(352);
        }
    }
    UnitRecord* unit = GetUnit(gActivePlayer, gPlaceSelected);
    if (unit == nullptr) return;
    // Only a unit in the list may be put down: one already on the map is
    // never placed a second time.
    if (unit->status != UNIT_ARMY) return;
    MakeUnitReady(unit);
    const int32_t mode = gGameMode;
    // Ocean hexes are refused for units that aren't aerial in all three placement modes. The unit
    // stays in the list and in hand.
    if ((mode == GAME_DEPLOY_UNITS || mode == GAME_EDIT_DEPLOY || mode == GAME_PLACE_UNITS) &&
        GetHexTerrain(column, row) == TERRAIN_OCEAN && unit->Equipment()->classType != CLASS_AERIAL) {
        DebugLog(kLogNotes, "Cannot place ground unit at sea!\n");
        return;
    }
    // On refusal nothing below runs, so the unit keeps its list entry and the player can try
    // another hex.
    if (!PlaceUnit(column, row, unit, 0, 1, 0)) return;
    gLastPlacedUnit = unit->unitIx;
    RemoveFromPlaceTable(unit->unitIx);
    BuildUnitLocationMap();
    RedrawMap(0, 1);
    gScreenDirty = 1;
    // The pointer goes back to normal first and takes a unit's icon again only if the list still
    // has a selection after the removal.
    SetCursorShape(0);
    if (gPlaceSelected != -1) ShowUnitInHand();
}

void DeployMapRightClick() {
    if (gTankIsMoving) return;
    int16_t column = 0;
    int16_t row = 0;
    if (!ScreenToHex(gMouseX, gMouseY, &column, &row)) return;
    uint8_t owner = 255;
    uint8_t unitIx = 255;
    if (!GetUnitAtHex(column, row, 1, &owner, &unitIx)) return;
    // Mode 21 uses the ordinary map right click; in the other modes a right click turns the unit
    // under the pointer.
    if (gGameMode == GAME_DEPLOY_UNITS) {
        MapRightClick();
        return;
    }
    const UnitRecord* unit = GetUnit(owner, unitIx);
    // gDeployFacing is one counter for all units, not the clicked unit's own facing. Turning one
    // unit to 3 and then clicking another gives the second one 4. The count wraps to 0 on reaching
    // gFacingCount.
    gDeployFacing = static_cast<uint8_t>(gDeployFacing + 1);
    if (gDeployFacing >= gFacingCount) gDeployFacing = 0;
    if (unit != nullptr && IsObjectIndex(unit->objectIx)) SetFacing(&gObject[unit->objectIx], gDeployFacing);
    RedrawMap(0, 1);
    gScreenDirty = 1;
}

void DeployZoomOut() {
    ZoomOutView();
    SetDeployZoomButtons();
}

void DeployZoomIn() {
    ZoomInView();
    SetDeployZoomButtons();
}

void DeployHexInfo() {
    gShowHexInfo = gShowHexInfo ? 0 : 1;
    RedrawMap(0, 1);
    ForceRedraw(1);
}

void DeployBulletin() {
    ShowScenarioBulletin();
    ForceRedraw(1);
}

void DeployOptions() { SetGameMode(GAME_OPTIONS, 1); }

void DeployFileOptions() {
    // The current mode is noted before the switch, since gGameMode is about to change.
    gFileOptReturnMode = gGameMode;
    SetGameMode(GAME_FILE_OPTIONS, 1);
}

// Refuses with a notice while the waiting list isn't empty. Otherwise the editor modes go to their
// next screen and refresh spotting, while a real deployment passes the turn and returns early.
void EndDeployment() {
    if (gPlaceCount > 0) {
        ShowDeployNotice(406);
        if (gPlaceSelected != -1) ShowUnitInHand();
        gScreenDirty = 1;
        ForceRedraw(1);
        return;
    }
    gDeployRestart = 0;
    if (gGameMode == GAME_EDIT_DEPLOY) {
        SetGameMode(GAME_HEX_EDIT, 1);
    } else if (gGameMode == GAME_PLACE_UNITS) {
        SetGameMode(GAME_SCENARIO_SIDES, 1);
    } else {
        // A result of -1 from EndPlayerTurn starts the game turn here; with other results nothing
        // more is done.
        if (EndPlayerTurn(0) == -1) StartGameTurn(1, 0);
        return;
    }
    // The check guards the indexing of gUnits and gPlayers below. Units whose status is UNIT_ARMY
    // or lower add nothing to the spotted area, and enemy spotting is updated once the loop has
    // covered the rest.
    if (IsPlayerIndex(gActivePlayer)) {
        for (UnitRecord& unit : gUnits[gActivePlayer]) {
            if (unit.status > UNIT_ARMY) SpotArea(unit.spotRange, unit.x, unit.y, unit.side);
        }
        UpdateEnemySpotted(gPlayers[gActivePlayer].side);
    }
    RedrawMap(0, 1);
    ForceRedraw(1);
}
