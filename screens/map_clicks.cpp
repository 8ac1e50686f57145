// The map area of the battle screen: the left click (select, move, attack,
// target a maneuver or a power, leave the overview), the right click (unit
// information, hex label, drop the selection) and the hover pass (the hex
// under the pointer, its name, the targeting prompts, the unit pop-up and the
// predicted result of an attack).
#include "screens/map_clicks.h"

#include "engine/buttons.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "engine/map_objects.h"
#include "engine/map_view.h"
#include "engine/message_boxes.h"
#include "foundation/popup_messages.h"
#include "foundation/program.h"
#include "foundation/settings.h"
#include "foundation/text_draw.h"
#include "foundation/text_tables.h"
#include "net/session.h"
#include "rules/attack.h"
#include "rules/maneuvers.h"
#include "rules/thaumer_powers.h"
#include "screens/battle_screen.h"
#include "screens/unit_info_screen.h"
#include "world/animation.h"
#include "world/hex.h"
#include "world/hex_shading.h"
#include "world/move_grid.h"
#include "world/objects.h"
#include "world/scenario_file.h"
#include "world/turns.h"
#include "world/unit_actions.h"
#include "world/units.h"

// Turns a pointer position into a hex and then, by game mode, active unit and whoever stands
// there, into an action or a hint. Both clicks pass the same kind of gates in turn: a move being
// shown, the right to act, the strategic map, then the hex itself. The left click tries an attack
// first, then a move, then a selection. The hover pass remembers its hex in gHoverHexCol and
// gHoverHexRow and does its main work only when that changes, so code that alters the selection
// resets them to get a fresh pass. The four variables here carry what the last pass showed into
// the next.
int16_t gTooltipPlayer = -1;
int16_t gTooltipUnit = -1;
uint8_t gHoverOnUnit = 0;
uint8_t gHoverAttackShown = 0;

namespace {

constexpr int16_t kPowerButtons[4] = {6, 7, 8, 9};
constexpr int16_t kPlainPowerFrames[4] = {370, 371, 372, 373};
constexpr int16_t kHelpPointerFrame = 85;
constexpr int16_t kLabelPointerFrame = 60;

// Null unless both a player and a unit are selected. Handlers call it again after an attack or a
// callback instead of keeping the old pointer, because the selection may have changed meanwhile.
UnitRecord* ActiveUnit() {
    if (gActivePlayer == -1 || gActiveUnit == -1) return nullptr;
    return GetUnit(gActivePlayer, gActiveUnit);
}

// All four edges count as inside, which is why OverviewToMap adds 1 to get the width and height.
bool StrategicPoint(int32_t x, int32_t y) {
    return x >= gStrategicRect.left && x <= gStrategicRect.right && y >= gStrategicRect.top &&
           y <= gStrategicRect.bottom;
}

// The map point of an overview pixel.
void OverviewToMap(int32_t x, int32_t y, int32_t* mapX, int32_t* mapY) {
    // Multiplying before dividing keeps the precision of the integer scale. With a rectangle from
    // 10 to 209 the width is 200; on a map picture 2000 wide, pixel 110 gives 100 * 2000 / 200 =
    // 1000.
    const int32_t width = gStrategicRect.right - gStrategicRect.left + 1;
    const int32_t height = gStrategicRect.bottom - gStrategicRect.top + 1;
    *mapX = (x - gStrategicRect.left) * gMapPictureWidth / width;
    *mapY = (y - gStrategicRect.top) * gMapPictureHeight / height;
}

// Battle buttons 6 to 9 back to their plain pictures, disabled, no help.
void ResetPowerButtons() {
    for (int i = 0; i < 4; ++i) {
        EnableTableButtonShape(gMainButtons, kPowerButtons[i], 0, kPlainPowerFrames[i]);
        gMainButtons[kPowerButtons[i]].helpText = -1;
    }
}

// Handlers leave with "return Finish()", so that the buttons are brought up to date on the way
// out.
void Finish() { SetMainScreenButtons(); }

// Tries the attack of the active unit on the target; true when it took place.
bool TryAttack(UnitRecord* active, UnitRecord* target) {
    // The fifth argument of performAttack is 0 here, for the real attack, and 1 in the hover pass,
    // which wants only the prediction. A false result leaves the click free to be tried as a move
    // or a selection.
    const uint16_t range = HexDistance(active->x, active->y, target->x, target->y);
    if (!CanAttackTarget(active, target, range)) return false;
    FaceEachOther(active, target);
    if (!performAttack(active, target, range, 0, 0, 1, 0)) return false;
    SetMainScreenButtons();
    // The active unit is looked up afresh, so the action is ended for whatever is selected after
    // the attack.
    EndUnitAction(ActiveUnit(), 0, 1, 0);
    return true;
}

// The pointer over a hex without a unit: the labelled-hex pointer or the plain one.
void ChoosePointer(int16_t column, int16_t row) {
    // A custom cursor is left alone. The cell is read without a test, so column and row must
    // already be a hex of the map.
    if (IsCustomCursor()) return;
    SetCursorShape(GetHexCellA(column, row)->labelIx != 0 ? kLabelPointerFrame : 0);
}

const char* MiscText(int32_t slot) {
    if (slot < 0 || slot >= kGlobalTextSlots) return nullptr;
    return gGlobalText[3][slot];
}

}  // namespace

uint8_t CentreViewFromOverview(int16_t x, int16_t y) {
    if (!StrategicPoint(x, y)) return 0;
    int32_t mapX = 0;
    int32_t mapY = 0;
    OverviewToMap(x, y, &mapX, &mapY);
    CenterViewOnPoint(mapX, mapY);
    return 1;
}

uint8_t LeaveOverviewAt(int16_t x, int16_t y) {
    // CentreViewFromOverview makes the same test, but it has to come here too, before the zoom is
    // cleared, or a click outside would change the view.
    if (!StrategicPoint(x, y)) return 0;
    // The view is centred at the size it is about to have: centred while
    // still zoomed out, the point would land half a view off the middle.
    gZoomOut = 0;
    CentreViewFromOverview(x, y);
    ToggleStrategicMap();
    gScreenDirty = 1;
    return 1;
}

uint8_t OverviewPixelToHex(int16_t x, int16_t y, int16_t* column, int16_t* row) {
    if (!StrategicPoint(x, y)) return 0;
    int32_t mapX = 0;
    int32_t mapY = 0;
    OverviewToMap(x, y, &mapX, &mapY);
    // The result is also 0 when the pixel lies on the strategic map but its map point falls on no
    // hex, so column and row are to be used only after a result of 1.
    return MapPixelToHex(static_cast<int16_t>(mapX), static_cast<int16_t>(mapY), column, row) ? 1 : 0;
}

void MapLeftClick() {
    // A click during a move is not carried out, only noted in the flag.
    if (gTankIsMoving) {
        gMoveClickPending = 1;
        return;
    }
    if (!CanLocalPlayerAct()) return;
    // The strategic map is handled before the targeting modes: a click on it during targeting
    // leads back to the normal view and picks no target.
    if (gStrategicMap) {
        if (LeaveOverviewAt(gMouseX, gMouseY)) SetMainScreenButtons();
        return;
    }
    if (gGameMode == GAME_CAMPAIGN_CONTINUE) return;
    int16_t column = 0;
    int16_t row = 0;
    if (!ScreenToHex(gMouseX, gMouseY, &column, &row)) return Finish();

    if (gGameMode == GAME_MANEUVER_TARGET) {
        // A valid hex ends the targeting here only when the callback reports success; after a zero
        // the mode stays and another hex can be clicked. An invalid hex ends it at once.
        if (CheckManeuverTarget(column, row)) {
            if (gTargetCallback != nullptr && gTargetCallback(column, row, 0)) CancelManeuver();
        } else {
            EndManeuverTargeting();
        }
        return Finish();
    }
    if (gGameMode == GAME_POWER_TARGET) {
        UnitRecord* caster = ActiveUnit();
        // A click beyond the power's range is ignored and targeting goes on, while a hex within
        // range that cannot be cast at cancels it.
        if (caster == nullptr || HexDistance(caster->x, caster->y, column, row) > kPowerRange) return;
        if (CanCastPowerAt(column, row)) {
            if (gTargetCallback != nullptr && gTargetCallback(column, row, 0)) FinishPowerCast(ActiveUnit());
        } else {
            CancelPowerTargeting();
        }
        return Finish();
    }

    uint8_t owner = 255;
    uint8_t unitIx = 255;
    UnitRecord* active = ActiveUnit();
    if (GetUnitAtHex(column, row, 0, &owner, &unitIx) && active != nullptr) {
        UnitRecord* target = GetUnit(owner, unitIx);
        if (target != nullptr) {
            if (TryAttack(active, target)) return;
            // The record names its own player and index, which may lead to another record than the
            // pair found at the hex. The second try is made only then, so the same attack is not
            // attempted twice.
            UnitRecord* own = GetUnit(target->player, target->unitIx);
            if (own != nullptr && own != target && TryAttack(active, own)) return;
        }
    }

    // The hex and the active unit are read again, so that the move and selection below do not rest
    // on what was true before the attack attempts.
    owner = 255;
    unitIx = 255;
    const bool occupied = GetUnitAtHex(column, row, 0, &owner, &unitIx);
    active = ActiveUnit();
    const UnitRecord* there = occupied ? GetUnit(owner, unitIx) : nullptr;
    // A hex held by the other side still counts as a possible move, whereas one held by the active
    // unit's own side goes straight on to selection.
    const bool moveAllowed = !occupied || (active != nullptr && there != nullptr && there->side != active->side);
    if (moveAllowed && active != nullptr && (active->x != column || active->y != row)) {
        SetCursorShape(0);
        // GetHexMoveLeft reads the movement grid, so the grid is first computed for this very
        // unit.
        CalcMoveRange(active, 255, 255);
        // A hex out of reach is no move: nothing is sent, and the undo keeps
        // the unit's last real move rather than a copy of where it stands.
        if (GetHexMoveLeft(column, row) != 255 && AnimateUnitMove(active, column, row, 0)) return Finish();
    }
    if (!occupied || there == nullptr) return Finish();
    // The index is checked before it is used on gObject; a unit whose object is marked cannot be
    // selected.
    if (IsObjectIndex(there->objectIx) && (gObject[there->objectIx].flags & OBJ_MARKED)) return Finish();

    // Clicking the active unit again drops the selection. Only gActiveUnit is cleared: that is
    // enough for ActiveUnit to return null, and the player stays set.
    if (active != nullptr && there->unitIx == active->unitIx && there->player == active->player) {
        ResetPowerButtons();
        BuildUnitLocationMap();
        gActiveUnit = -1;
        RedrawMap(0, 1);
        gScreenDirty = 1;
        gPanelDirty = 1;
        return Finish();
    }

    const bool first = SetUnitActive(owner, unitIx, 0, 1, 0);
    bool selected = first;
    if (first) {
        DrawMainPanel();
    } else {
        // The second attempt uses the record's own player and index, and since DrawMainPanel was
        // not run for it, it redraws the hexes itself below.
        selected = SetUnitActive(there->player, there->unitIx, 0, 0, 0);
    }
    if (selected) {
        if (!first) {
            RedrawObjectHexes();
            ForceRedraw(1);
        }
        // The pointer has not moved, so without this reset the hover pass would take the hex as
        // already handled and keep hints meant for the former selection.
        gHoverHexCol = -1;
        TrackMapCursor();
    }
    Finish();
}

void MapRightClick() {
    // Nothing opens over a move still being shown.
    if (gTankIsMoving) return;
    if (gGameMode != GAME_CAMPAIGN_CONTINUE && !CanLocalPlayerAct()) return;
    // Targeting is dropped first and the click then goes on, so one right click can both cancel
    // and open unit information.
    if (gGameMode == GAME_POWER_TARGET) CancelPowerTargeting();
    if (gGameMode == GAME_MANEUVER_TARGET) EndManeuverTargeting();
    if (gStrategicMap) {
        // The buttons follow the view the click leads to, as the left click's do.
        if (LeaveOverviewAt(gMouseX, gMouseY)) SetMainScreenButtons();
        return;
    }
    if (gGameMode == GAME_DEPLOY_VIEW) return;
    int16_t column = 0;
    int16_t row = 0;
    if (!ScreenToHex(gMouseX, gMouseY, &column, &row)) {
        SetCursorShape(0);
        return;
    }
    uint8_t owner = 255;
    uint8_t unitIx = 255;
    if (GetUnitAtHex(column, row, 0, &owner, &unitIx)) {
        UnitRecord* unit = GetUnit(owner, unitIx);
        if (unit == nullptr) return;
        // With fog of war, a unit of another side whose low four spotting bits are all 0 gets no
        // answer at all, so the click does not give it away.
        if (gFogOfWar == 1 && (unit->spotState & 0x0F) == 0 && unit->side != gViewSide) return;
        OpenUnitInfo(unit, owner, unitIx);
    } else {
        const uint16_t label = GetHexCellA(column, row)->labelIx;
        const char* text = label != 0 && label < kGlobalTextSlots ? gGlobalText[4][label] : nullptr;
        if (text != nullptr) {
            ShowNoticeBox(0, 0, "%s", text);
        } else {
            if (gGameMode == GAME_MANEUVER_TARGET || gGameMode == GAME_POWER_TARGET) return;
            // Reached only on a hex with neither unit nor label text: the click then drops the
            // selection.
            if (ActiveUnit() != nullptr) {
                ClearActiveUnit();
                ResetPowerButtons();
            }
        }
    }
    // The unit information screen takes over: nothing of this screen is redrawn under it.
    if (gGameMode == GAME_UNIT_INFO) return;
    RedrawMap(0, 1);
    SetMainScreenButtons();
    ForceRedraw(1);
    SetCursorShape(0);
}

uint8_t TrackMapCursor() {
    const uint8_t can = CanLocalPlayerAct();
    SetHoverButton(-1);
    // Outside the main mode there is no active unit for this pass, so no attack is predicted and
    // the movement grid is not consulted.
    UnitRecord* active = (gGameMode == GAME_MAIN) ? ActiveUnit() : nullptr;
    // In a network game the pass goes on while the local player cannot act; "can" then keeps the
    // targeting prompts and attack prediction away.
    if (gGameMode != GAME_CAMPAIGN_CONTINUE && !can && !gNetworkGame) return 0;
    if (gTankIsMoving || gAttackPredicted) return 0;

    int16_t column = -1;
    int16_t row = -1;
    const bool overHex = gStrategicMap ? OverviewPixelToHex(gMouseX, gMouseY, &column, &row) != 0
                                       : ScreenToHex(gMouseX, gMouseY, &column, &row);

    if (gGameMode == GAME_MANEUVER_TARGET && can) {
        SelectTextColor(12);
        PrintInTextBox(1, "Maneuver Targeting");
        SelectTextColor(0);
        if (overHex && !CheckManeuverTarget(column, row)) SetCursorShape(0);
        return 1;
    }
    if (gGameMode == GAME_POWER_TARGET && can) {
        SelectTextColor(12);
        PrintInTextBox(1, "Target Thaumer Power");
        PrintInTextBox(3, "Power: %s", gCastPower < kPowerRows ? gThaumerPowers[gCastPower].name : "");
        SelectTextColor(0);
        const UnitRecord* caster = ActiveUnit();
        if (overHex && caster != nullptr) {
            // Out of range the pointer is left as it is; the plain one is set only for a hex in
            // range that cannot be cast at.
            if (HexDistance(caster->x, caster->y, column, row) > kPowerRange) return 1;
            if (!CanCastPowerAt(column, row)) SetCursorShape(0);
        }
        return 1;
    }

    if (!overHex) {
        if (gHoverHexCol != -1) RedrawHex(gHoverHexCol, gHoverHexRow, 1, nullptr);
        gHoverHexCol = -1;
        gHoverHexRow = -1;
    } else if (column != gHoverHexCol || row != gHoverHexRow) {
        if (gHoverHexCol != -1) RedrawHex(gHoverHexCol, gHoverHexRow, 1, nullptr);
        RedrawHex(column, row, 2, nullptr);
        ClosePopupMessage();
        gHoverHexCol = column;
        gHoverHexRow = row;
        gHoverAttackShown = 0;

        uint8_t owner = 255;
        uint8_t unitIx = 255;
        if (GetUnitAtHex(column, row, 0, &owner, &unitIx)) {
            gHoverOnUnit = 1;
            UnitRecord* unit = GetUnit(owner, unitIx);
            if (unit != nullptr && active != nullptr && can) {
                const uint16_t range = HexDistance(active->x, active->y, unit->x, unit->y);
                if (CanAttackTarget(active, unit, range)) {
                    performAttack(active, unit, range, 0, 1, 1, 0);
                    SetAttackCursor(active, unit);
                    gHoverAttackShown = 1;
                }
            }
            // The pair is recorded even when the attack pointer takes the pop-up's place, so the
            // same unit is not announced again on its next hex.
            if (unit != nullptr && (owner != gTooltipPlayer || unitIx != gTooltipUnit)) {
                if (!gHoverAttackShown) ShowUnitTooltip(unit, 0, 0, 0, 0);
                gTooltipPlayer = owner;
                gTooltipUnit = unitIx;
            }
        } else if (gHoverOnUnit) {
            ClearTextBox(1);
            ClearTextBox(3);
            gHoverOnUnit = 0;
            if (gGameMode >= GAME_SCENARIO_SETTINGS && gGameMode <= GAME_SCENARIO_SIDES && gActivePlayer >= 0 &&
                gActivePlayer < kMaxPlayers) {
                PrintInTextBox(3, "%s %d", MiscText(37) != nullptr ? MiscText(37) : "",
                               SumPlayerUnitValue(gActivePlayer, 1));
            }
            ChoosePointer(column, row);
        } else if (active == nullptr || !(active->flags & UF_MAY_MOVE)) {
            ChoosePointer(column, row);
        } else {
            // The grid is indexed by row first, unlike the calls around it, which take the column
            // first.
            const uint16_t reach = gMoveGrid[row][column].reach;
            if ((reach & (REACH_NOT_ENTERED | REACH_FRIEND)) != 0) {
                ChoosePointer(column, row);
            } else {
                SetCursorShape(0);
            }
        }
        if (!gBusy) {
            const int16_t region = GetHexTerrain(column, row);
            if (region != -1) {
                SelectTextColor(12);
                if (const char* name = MiscText(region)) {
                    PrintInTextBox(3, " %s (%d,%d)", name, column, row);
                } else {
                    PrintInTextBox(3, "  (%d,%d)", column, row);
                }
                SelectTextColor(0);
            }
        }
    }

    // While the pointer rests on an attackable unit's hex, each further pass ends here and leaves
    // the attack pointer alone.
    if (gHoverAttackShown) return 1;
    if (gTooltipPlayer != -1) {
        if (gCursorFrame != kHelpPointerFrame) SetCursorShape(0);
        // Forgetting the unit once the pointer has left it lets its pop-up appear again on return.
        if (!gHoverOnUnit) {
            gTooltipPlayer = -1;
            gTooltipUnit = -1;
        }
    }
    return 1;
}

void TrackMapHover() { TrackMapCursor(); }

void ResetMapCursor() {
    gHoverHexCol = -1;
    gHoverHexRow = -1;
    TrackMapCursor();
}

void RefreshHover() {
    gHoverHexCol = -1;
    gHoverHexRow = -1;
    // With no button counted as shown, the scan treats the one under the pointer as new.
    gShownHotSpotIx = -1;
    if (!ScanButtons(WM_MOUSEMOVE, gMouseX, gMouseY)) ClosePopupMessage();
}
