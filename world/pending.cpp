// Operations of the game world that later work builds; each does nothing
// until its real definition replaces it here.
#include "world/animation.h"
#include "world/hex_shading.h"
#include "world/move_grid.h"
#include "world/objects.h"
#include "world/scenario_dialogs.h"
#include "world/scenario_list.h"
#include "world/turns.h"
#include "world/unit_names.h"
#include "world/unit_actions.h"
#include "world/units.h"
#include "world/victory.h"
#include "world/unit_walk.h"
#include "world/scenario_setup_screen.h"
#include "foundation/pending_calls.h"
#include "screens/unbuilt_screens.h"
#include "rules/specials.h"

int16_t gMovingObjects[kMovingObjectSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
uint8_t gTankIsMoving = 0;
int16_t gMoveSoundId = 0;
uint8_t StepMovingObjects() { return 0; }
uint8_t FindFreeTrack() { return 0; }
void BuildUnitTrack(UnitRecord*, uint8_t) {}
void FaceEachOther(UnitRecord*, UnitRecord*) {}
void TurnToFace(UnitRecord*, UnitRecord*) {}
// Until the move animation is built the unit steps there at once: only the
// logical part of the move is made.
void AnimateUnitTo(UnitRecord* unit, int16_t column, int16_t row) {
    if (unit == nullptr) return;
    MoveUnitAlongPath(unit->player, static_cast<uint8_t>(unit->unitIx), column, row, 1, 1);
    const UnitRecord* record = GetUnit(unit->player, unit->unitIx);
    if (record != nullptr && record != unit) {
        unit->x = record->x;
        unit->y = record->y;
    }
    if (gActivePlayer != -1 && gActiveUnit != -1) CalcMoveRange(GetUnit(gActivePlayer, gActiveUnit), 255, 255);
}
// Until the move animation is built the move is made at once: only its
// logical part (the walk, the end of the action, POST_MOVEMENT).
bool AnimateUnitMove(UnitRecord* unit, int16_t column, int16_t row, uint8_t fromMessage) {
    if (unit == nullptr) return false;
    if (unit->x == column && unit->y == row) return true;
    gActiveUnit = unit->unitIx;
    SaveUnitForUndo(unit);
    gUnitCanUndo = 1;
    if (!MoveUnitAlongPath(unit->player, static_cast<uint8_t>(unit->unitIx), column, row, 0, 1)) return false;
    EndUnitAction(unit, 1, 0, fromMessage);
    if (unit->status <= UNIT_ARMY) return false;
    UnitRecord* active = GetUnit(gActivePlayer, gActiveUnit);
    CalcMoveRange(active, 255, 255);
    if (active != nullptr) RunSpecials(POST_MOVEMENT, 0, active, 255, 0);
    return true;
}
void CheckHexStacking(int16_t, int16_t) {}
uint8_t CreateInvertedHexSurfaces() { return 1; }
void ReleaseInvertedHexSurfaces() {}
void RedrawHex(int16_t, int16_t, uint8_t, uint8_t) {}
void ShadeUnchangedHexes() {}
uint8_t gHexGrid = 0;
void DrawHexGrid(uint8_t) {}
void BeginObjectMotion(int16_t, uint8_t, uint8_t) {}
ScenarioCell gHexBrush = {};
const char* GetUnitName(const UnitRecord*) { return nullptr; }
const char* GetUnitClassName(const UnitRecord*) { return nullptr; }
void InitUnitInfoScreen() { NotePendingCall(__func__); }
void DrawUnitInfoScreen() { NotePendingCall(__func__); }
void CloseUnitInfo() { NotePendingCall(__func__); }
void InitScenarioSidesScreen() { LeaveUnbuiltScreen(__func__); }
void DrawScenarioSidesScreen() { NotePendingCall(__func__); }
