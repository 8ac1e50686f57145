/*
 * Marks hexes for highlighting and paints the marks onto the map picture. The shading functions
 * decide which hexes qualify, set their bits in gHexShade and call DrawHexShading, which restores
 * the clean picture from gMapSurface inside the last dirty rectangle of gMapBackSurface and then
 * draws the marked hexes. Changing bits alone shows nothing until that call. RedrawHex instead
 * repaints a single hex through two work surfaces that CreateInvertedHexSurfaces must have made
 * first. Objects keep a saved copy of the picture beneath them, so the single-hex path also
 * updates those copies; otherwise erasing an object would bring back an outdated highlight.
 */
#include "world/hex_shading.h"

#include "engine/game_modes.h"
#include "engine/map_objects.h"
#include "engine/map_view.h"
#include "engine/message_boxes.h"
#include "engine/shape_drawing.h"
#include "engine/shapes16.h"
#include "foundation/debug.h"
#include "foundation/draw_targets.h"
#include "foundation/program.h"
#include "foundation/shape_tables.h"
#include "foundation/text_format.h"
#include "foundation/text_tables.h"
#include "rules/maneuvers.h"
#include "rules/thaumer_powers.h"
#include "screens/placement.h"
#include "world/map_file.h"
#include "world/move_grid.h"
#include "world/objects.h"
#include "world/service_record.h"
#include "world/turns.h"
#include "world/units.h"

#include <algorithm>
#include <cstring>

// One bit per hex, the leftmost column in the highest bit: column 10 is byte 1, bit 0x80 >> 2 =
// 0x20.
uint8_t gHexShade[kMapRows][kHexShadeRowBytes];
// Both targeting shaders put the default back as they start, so a shader installed for one
// targeting does not stay behind after it has run.
HexShadeCallback gHexShadeCallback = DefaultShadeCallback;
// Box around the highlights drawn last, in picture pixels. The right and bottom edges are
// inclusive, and `set` stays 0 until a highlight has been drawn.
ShadeDirtyRect gShadeDirty = {0, 0, 0, 0, 0};
// 1 means nothing to show; another value makes ShadeUnchangedHexes shade the hex once and set it
// to 1.
uint8_t gHexMarkGrid[kMapRows][kMapColumns];
// [0] is the mask, key colour outside the hexagon and 0 inside; [1] is the work surface in which
// RedrawHex composes a hex. Their source colour keys differ: 0 for the mask, gColorKey for the
// work surface.
plat::Surface* gInvertedHexSurface[2] = {nullptr, nullptr};
uint8_t gHexGrid = 0;

namespace {

// A highlight's box around the hex centre.
constexpr int32_t kHiliteLeft = 38;
constexpr int32_t kHiliteTop = 45;
constexpr int kNoTargetText = 353;
const uint8_t kNeighbourDirections[6] = {1, 2, 3, 5, 6, 7};

// The current map's size, held to the array size so that loops over it cannot index past the
// grids.
int16_t MapColumns() { return static_cast<int16_t>(std::min<int>(gGameMap.max.x, kMapColumns)); }
int16_t MapRows() { return static_cast<int16_t>(std::min<int>(gGameMap.max.y, kMapRows)); }

void ClearEveryHex() { std::memset(gHexShade, 0, sizeof gHexShade); }

// Widens the dirty box to take in a rectangle, clamped to the picture. Starting from the empty box
// of DrawHexShading, a highlight centred on (76, 112) gives 38..114 by 67..157, and later ones
// only extend it.
void GrowShadeDirty(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    gShadeDirty.left = std::max(0, std::min(gShadeDirty.left, left));
    gShadeDirty.top = std::max(0, std::min(gShadeDirty.top, top));
    gShadeDirty.right = std::min<int32_t>(gMapPictureWidth - 1, std::max(gShadeDirty.right, right));
    gShadeDirty.bottom = std::min<int32_t>(gMapPictureHeight - 1, std::max(gShadeDirty.bottom, bottom));
    gShadeDirty.set = 1;
}

// Frame `frame` of the highlight set at `level` over the hex on the picture.
void DrawHexHilite(int16_t column, int16_t row, int32_t frame, int32_t level) {
    int16_t x = 0;
    int16_t y = 0;
    HexToPixel(column, row, &x, &y);
    // The box is recorded with each drawing; a highlight missing from it would stay on the picture
    // at the next RemoveShading.
    GrowShadeDirty(x - kHiliteLeft, y - kHiliteTop, x + kHiliteLeft, y + kHiliteTop);
    DrawShapeTranslucent(&gMapTarget, &gHiliteShapes, frame, x - kHiliteLeft, y - kHiliteTop, 0, level);
}

// Restores the clean picture where the last highlights were.
void RemoveShading() {
    if (!gShadeDirty.set || gMapBackSurface == nullptr || gMapSurface == nullptr) return;
    // The dirty edges are inclusive while a RECT excludes its right and bottom, hence the + 1. The
    // copy covers the whole box, including unmarked hexes between the highlights.
    RECT rect = {gShadeDirty.left, gShadeDirty.top, gShadeDirty.right + 1, gShadeDirty.bottom + 1};
    if (rect.left >= rect.right || rect.top >= rect.bottom) return;
    const HRESULT result = gMapBackSurface->BltFast(static_cast<DWORD>(rect.left), static_cast<DWORD>(rect.top),
                                                    gMapSurface, &rect, DDBLTFAST_WAIT);
    if (result != DD_OK) DebugLog(0, "copymaptoback failed %08X\n", static_cast<unsigned>(result));
}

void ShowNoTargetNotice() {
    const char* text = gGuiText[kNoTargetText];
    // Without a text no notice appears, but the callers still end the targeting.
    if (text == nullptr) return;
    if (FormatTakes(text, "s")) {
        ShowNoticeBox(0, 0, text, "/n/n");
    } else {
        ShowNoticeBox(0, 0, "%s", text);
    }
}

bool AnyHexShaded() {
    for (const auto& row : gHexShade)
        for (uint8_t bits : row)
            if (bits != 0) return true;
    return false;
}

// The hex's highlight box on the picture, and the part of it that lies on
// the map surfaces.
struct HexBox {
    RECT full;     // the 76 x 90 box of the highlight shape
    RECT clipped;  // within the picture surfaces
};

// For a centre of (0, -24), `full` is -38..38 by -69..21 and `clipped` is 0..38 by 0..21. The
// difference between their corners, (38, 69), is where the visible part starts in the work
// surface.
HexBox BoxOfHex(int16_t column, int16_t row) {
    int16_t x = 0;
    int16_t y = 0;
    HexToPixel(column, row, &x, &y);
    HexBox box;
    box.full = {x - kHiliteLeft, y - kHiliteTop, x + kHiliteLeft, y + kHiliteTop};
    box.clipped = {std::max<LONG>(0, box.full.left), std::max<LONG>(0, box.full.top),
                   std::min<LONG>(kMapSurfaceWidth, box.full.right),
                   std::min<LONG>(kMapSurfaceHeight, box.full.bottom)};
    return box;
}

// The work surface as a drawing target whose origin is the box's corner.
SurfaceRect WorkTarget() {
    // RedrawHex has checked that both surfaces exist before it asks for this target.
    plat::Surface* work = gInvertedHexSurface[1];
    return SurfaceRect{0, 0, work->Width(), work->Height(), work};
}

// The unit of a hex (hidden ones included) as its object, or -1.
int16_t UnitObjectAtHex(int16_t column, int16_t row) {
    // These values remain when the hex holds no unit.
    uint8_t player = 0xFF;
    uint8_t unitIx = 0xFF;
    // GetUnitAtHex gives false for a hidden enemy but still names it.
    GetUnitAtHex(column, row, 1, &player, &unitIx);
    const UnitRecord* unit = GetUnit(player, unitIx);
    // The location map is checked against the unit's own record, so an entry that no longer agrees
    // with the unit's position or status gives -1 instead of a wrong object.
    if (unit == nullptr || unit->status < UNIT_ON_MAP || unit->x != column || unit->y != row ||
        !IsObjectIndex(unit->objectIx)) {
        return -1;
    }
    return unit->objectIx;
}

// Copies the keyed part of the work surface that lies in both rectangles
// into the object's saved background, so that it carries the new highlight.
void RefreshSavedBackground(ObjectRecord& object, const RECT& workBox) {
    const RECT saved = {object.bgLeft, object.bgTop, object.bgRight, object.bgBottom};
    // Both boxes are in picture pixels, and the overlap is then shifted to each surface's own
    // origin. With a saved box of 100..176 and a work box of 138..214 across, the overlap 138..176
    // is read from 0..38 and written to 38..76.
    const RECT both = {std::max(saved.left, workBox.left), std::max(saved.top, workBox.top),
                       std::min(saved.right, workBox.right), std::min(saved.bottom, workBox.bottom)};
    if (both.left >= both.right || both.top >= both.bottom) return;
    RECT source = {both.left - workBox.left, both.top - workBox.top, both.right - workBox.left,
                   both.bottom - workBox.top};
    RECT destination = {both.left - saved.left, both.top - saved.top, both.right - saved.left, both.bottom - saved.top};
    // The key colour around the hexagon is skipped, so the saved picture of neighbouring hexes is
    // kept.
    object.bgSurface->Blt(&destination, gInvertedHexSurface[1], &source, DDBLT_WAIT | DDBLT_KEYSRC, nullptr);
}

}  // namespace

// The last argument works in reverse of the name: 0 marks the hex, anything else removes the mark.
// Hexes off the grid are ignored.
void SetHexShade(int16_t column, int16_t row, uint8_t clear) {
    if (!IsGridHex(column, row)) return;
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (column % 8));
    if (clear == 0) {
        gHexShade[row][column / 8] |= bit;
    } else {
        gHexShade[row][column / 8] &= static_cast<uint8_t>(~bit);
    }
}

bool IsHexShaded(int16_t column, int16_t row) {
    if (!IsGridHex(column, row)) return false;
    return (gHexShade[row][column / 8] & (0x80 >> (column % 8))) != 0;
}

void ClearHexShading() {
    // Only the bits go; highlights already painted stay until DrawHexShading(1) restores the
    // picture.
    ClearEveryHex();
    gScreenDirty = 1;
}

// Pass 0 for `copyFirst` only when the picture is already free of highlights: the old dirty box is
// forgotten either way, so what it covered is not restored later.
void DrawHexShading(uint8_t copyFirst) {
    gScreenDirty = 1;
    if (copyFirst) RemoveShading();
    // Must follow RemoveShading, which needs the old box. Left and top start at the far edge and
    // right and bottom at 0, so the first highlight sets all four.
    gShadeDirty = {gMapPictureWidth, gMapPictureHeight, 0, 0, 0};
    for (int16_t row = 0; row < MapRows(); ++row) {
        for (int16_t byte = 0; byte * 8 < MapColumns(); ++byte) {
            // An empty byte skips eight columns at once. The last byte reaches past the arrays
            // (columns 40..47 of 45), so the inner loop also stops at kMapColumns.
            if (gHexShade[row][byte] == 0) continue;
            for (int16_t column = byte * 8; column < byte * 8 + 8 && column < kMapColumns; ++column) {
                if (IsHexShaded(column, row)) DrawHexHilite(column, row, 0, 40);
            }
        }
    }
    if (gGameMode == GAME_DEPLOY_UNITS) return;
    // The active unit's hex gets its own frame, drawn last and therefore over the ordinary
    // shading, only on the machine whose player is acting.
    if (gActiveUnit != -1 && gActivePlayer == gWhichPlayerAmI) {
        const UnitRecord* unit = GetUnit(gActivePlayer, gActiveUnit);
        if (unit != nullptr) DrawHexHilite(unit->x, unit->y, 1, 60);
    }
}

void ShadeUnchangedHexes() {
    for (int16_t row = 0; row < MapRows(); ++row) {
        for (int16_t column = 0; column < MapColumns(); ++column) {
            // Bits set earlier are not cleared, so the pending hexes are added to the present
            // shading. Marking them 1 makes a second call add nothing.
            if (gHexMarkGrid[row][column] == 1) continue;
            SetHexShade(column, row, 0);
            gHexMarkGrid[row][column] = 1;
        }
    }
    DrawHexShading(1);
}

// The neutral value of this grid is 1, not 0; filling it with 0 would make the next
// ShadeUnchangedHexes shade the whole map.
void ClearHexFlags() { std::memset(gHexMarkGrid, 1, sizeof gHexMarkGrid); }

void SetHexShadeCallback(HexShadeCallback callback) { gHexShadeCallback = callback; }

void DefaultShadeCallback() {
    ShadeReachableHexes();
    gScreenDirty = 1;
}

void ShadeReachableHexes() {
    const UnitRecord* active = (gActivePlayer >= 0 && gActiveUnit >= 0) ? GetUnit(gActivePlayer, gActiveUnit) : nullptr;
    // Reach is shown only for a human player on the side being viewed; for others the old marks
    // are removed, so no moves are given away.
    const bool shown = gActivePlayer >= 0 && gActivePlayer < kMaxPlayers && !gPlayers[gActivePlayer].computer &&
                       gPlayers[gActivePlayer].side == gViewSide;
    if (!shown) {
        ClearEveryHex();
    } else {
        for (int16_t row = 0; row < kMapRows; ++row) {
            for (int16_t column = 0; column < kMapColumns; ++column) {
                // Relies on the reach bits already in gMoveGrid. Hexes not entered or flagged as a
                // friend's lose their mark and the others gain one, except the active unit's own
                // hex, whose bit is left as it was.
                if (gMoveGrid[row][column].reach & (REACH_NOT_ENTERED | REACH_FRIEND)) {
                    SetHexShade(column, row, 1);
                } else if (active == nullptr || active->x != column || active->y != row) {
                    SetHexShade(column, row, 0);
                }
            }
        }
    }
    DrawHexShading(1);
    gScreenDirty = 1;
}

void ShadeManeuverTargets() {
    gHexShadeCallback = DefaultShadeCallback;
    gScreenDirty = 1;
    ClearEveryHex();
    // An invalid active player gives -1, which also keeps adjacentOnly false. The branch that
    // indexes gUnits by that player is therefore entered only with a valid number.
    const int16_t maneuver =
        (gActivePlayer >= 0 && gActivePlayer < kMaxPlayers) ? gPlayerRecords[gActivePlayer].selectedManeuver : -1;
    const bool adjacentOnly = maneuver >= 0 && maneuver < kManeuverCount && gManeuvers[maneuver].adjacentOnly;
    if (adjacentOnly) {
        // Tests the six neighbours of each of the player's units on the map instead of the whole
        // map. A hex beside two units may be tested twice, which does no harm because its bit is
        // simply set again.
        for (const UnitRecord& unit : gUnits[gActivePlayer]) {
            if (unit.status < UNIT_ON_MAP) continue;
            for (uint8_t direction : kNeighbourDirections) {
                int16_t column = unit.x;
                int16_t row = unit.y;
                if (StepHex(direction, &column, &row) && CheckManeuverTarget(column, row)) SetHexShade(column, row, 0);
            }
        }
    } else {
        for (int16_t row = 0; row < MapRows(); ++row)
            for (int16_t column = 0; column < MapColumns(); ++column)
                if (CheckManeuverTarget(column, row)) SetHexShade(column, row, 0);
    }
    // With no target the targeting ends before the drawing, so the picture shows whatever bits are
    // left after EndManeuverTargeting.
    if (!AnyHexShaded()) {
        ShowNoTargetNotice();
        EndManeuverTargeting();
    }
    DrawHexShading(1);
}

void ShadePowerTargets() {
    gHexShadeCallback = DefaultShadeCallback;
    gScreenDirty = 1;
    // A power that takes no target, or an index beyond the table, leaves the present marks alone.
    if (gCastPower >= kPowerRows || gThaumerPowers[gCastPower].targetKind == 0) return;
    ClearEveryHex();
    const UnitRecord* caster = GetUnit(gActivePlayer, gActiveUnit);
    if (caster != nullptr) {
        // Targets lie at most 4 steps from the caster; the distance is tested first, so
        // CanCastPowerAt runs only for hexes in range. Without a caster nothing is marked and the
        // targeting is cancelled below.
        for (int16_t row = 0; row < MapRows(); ++row)
            for (int16_t column = 0; column < MapColumns(); ++column)
                if (HexDistance(caster->x, caster->y, column, row) <= 4 && CanCastPowerAt(column, row))
                    SetHexShade(column, row, 0);
    }
    DrawHexShading(1);
    // Here the cleared picture is drawn before the notice, unlike in ShadeManeuverTargets.
    if (!AnyHexShaded()) {
        ShowNoTargetNotice();
        CancelPowerTargeting();
    }
}

void ShadeDeployView() {
    for (int16_t row = 0; row < MapRows(); ++row)
        for (int16_t column = 0; column < MapColumns(); ++column) SetHexShade(column, row, 0);
    DrawHexShading(1);
}

void ShadePlacementHexes() {
    gScreenDirty = 1;
    UnitRecord* unit = GetUnit(gActivePlayer, gPlaceSelected);
    // In these two modes, or with no unit selected, nothing is highlighted.
    if (gGameMode == GAME_EDIT_DEPLOY || gGameMode == GAME_PLACE_UNITS || unit == nullptr) {
        ClearEveryHex();
    } else {
        // Each hex of the arrays is written either way, so old marks need no clearing first.
        for (int16_t row = 0; row < kMapRows; ++row)
            for (int16_t column = 0; column < kMapColumns; ++column)
                SetHexShade(column, row, CanPlaceUnitAt(column, row, unit) ? 0 : 1);
    }
    DrawHexShading(1);
}

// Repaints one hex without redrawing the whole shading. `mode` picks the highlight: 0 the ordinary
// one, 1 the same but only if the hex is marked, 2 and 4 the active unit's frame at level 40 or
// 60, other values none. Without an object, an unmarked hex is left alone.
void RedrawHex(int16_t column, int16_t row, uint8_t mode, ObjectRecord* object) {
    if (object == nullptr && !IsHexShaded(column, row)) return;
    if (!IsGridHex(column, row) || gMapBackSurface == nullptr || gMapSurface == nullptr ||
        gInvertedHexSurface[0] == nullptr || gInvertedHexSurface[1] == nullptr) {
        return;
    }
    const HexBox box = BoxOfHex(column, row);
    if (box.clipped.left >= box.clipped.right || box.clipped.top >= box.clipped.bottom) return;

    // The moved or hovered object comes off the picture first, so that the
    // hexagon composed below is not covered by its old background again.
    RECT clip = box.clipped;
    if (object != nullptr) {
        if ((object->flags & OBJ_BG_SAVED) && object->bgSurface != nullptr) {
            const DWORD left = static_cast<DWORD>(std::max(0, object->x - object->boxWidth / 2 - 15));
            const DWORD top = static_cast<DWORD>(std::max(0, object->y - object->boxHeight / 2 - 15));
            RECT saved = {0, 0, object->boxWidth, object->boxHeight};
            gMapBackSurface->BltFast(left, top, object->bgSurface, &saved, DDBLTFAST_WAIT);
        }
        // Taking the object off also uncovers ground beyond the hexagon, so neighbouring objects
        // may be redrawn in a wider area around it than the hex's own box.
        clip = {std::max(0, object->x - 76), std::max(0, object->y - 89), object->x + 76, object->y + 89};
    }

    // Compose the hexagon in the work surface: the clean picture, everything
    // outside the hexagon made transparent, the highlight, the flags.
    plat::Surface* work = gInvertedHexSurface[1];
    // Position of the visible part within the work surface; not zero only where the hex sticks out
    // over the left or top edge of the picture.
    const DWORD workX = static_cast<DWORD>(box.clipped.left - box.full.left);
    const DWORD workY = static_cast<DWORD>(box.clipped.top - box.full.top);
    RECT clean = box.clipped;
    work->BltFast(workX, workY, gMapSurface, &clean, DDBLTFAST_WAIT);
    // The mask's inside is 0, its own key, and is skipped; only its outside is copied, as
    // gColorKey. It must come after the clean picture, which would otherwise overwrite it.
    work->BltFast(0, 0, gInvertedHexSurface[0], nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
    SurfaceRect workTarget = WorkTarget();
    const bool shaded = IsHexShaded(column, row);
    if (mode == 0 || (mode == 1 && shaded)) {
        DrawShapeTranslucent(&workTarget, &gHiliteShapes, 0, 0, 0, 0, 40);
    } else if (mode == 2 || mode == 4) {
        DrawShapeTranslucent(&workTarget, &gHiliteShapes, 1, 0, 0, 0, mode == 2 ? 40 : 60);
    }
    static const uint8_t kFlagDirections[5] = {7, 1, 8, 6, 2};  // NW, NE, the hex itself, W, E
    // Flags of the neighbours above and beside can reach into this hexagon and would be cut off if
    // only its own were drawn. They follow the highlight, so it does not tint them.
    for (uint8_t direction : kFlagDirections) {
        int16_t c = column;
        int16_t r = row;
        if (direction != 8 && !StepHex(direction, &c, &r)) continue;
        DrawHexFlagAt(c, r, &workTarget, &box.full);
    }
    RECT workPart = {static_cast<LONG>(workX), static_cast<LONG>(workY),
                     static_cast<LONG>(workX) + box.clipped.right - box.clipped.left,
                     static_cast<LONG>(workY) + box.clipped.bottom - box.clipped.top};
    // Keyed copy: only the composed pixels land on the picture, and the corners belonging to
    // neighbouring hexes stay as they are.
    gMapBackSurface->BltFast(static_cast<DWORD>(box.clipped.left), static_cast<DWORD>(box.clipped.top), work, &workPart,
                             DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);

    // The objects of the hexes around it, back to front.
    int16_t northWest = column;
    int16_t above = row;
    StepHex(7, &northWest, &above);
    // Rows above and below are shifted half a hex, so four columns lie evenly about this one. For
    // hex (5, 4) the north-west column is 4 and the run is 3..6; for (5, 5) it is 5 and the run is
    // 4..7.
    const int16_t first = static_cast<int16_t>(northWest - 1);
    for (int16_t c = first; c < first + 4; ++c)
        RedrawHexObject(&gMapTarget, &box.full, &clip, c, static_cast<int16_t>(row - 1), object != nullptr);
    for (int16_t c = static_cast<int16_t>(column - 2); c <= column + 2; ++c)
        RedrawHexObject(&gMapTarget, &box.full, &clip, c, row, object != nullptr);
    for (int16_t c = first; c < first + 4; ++c)
        RedrawHexObject(&gMapTarget, &box.full, &clip, c, static_cast<int16_t>(row + 1), object != nullptr);
}

// `offset` is the box on the picture that the work surface stands for, `clip` the area that may be
// drawn on. The work surface must already hold the composed hex, because its pixels go into the
// object's saved background.
void RedrawHexObject(SurfaceRect* target, const RECT* offset, const RECT* clip, int16_t column, int16_t row,
                     uint8_t skipMoving) {
    if (!IsGridHex(column, row) || offset == nullptr || clip == nullptr) return;
    const int16_t objectIx = UnitObjectAtHex(column, row);
    if (objectIx < 0) return;
    ObjectRecord& object = gObject[objectIx];
    if ((object.flags & OBJ_BG_SAVED) && object.bgSurface != nullptr && gInvertedHexSurface[1] != nullptr) {
        RefreshSavedBackground(object, *offset);
    }
    // Tested only after the background was updated: a moving object is not drawn here, but must
    // not put back the old highlight when it is erased later.
    if (skipMoving && (object.flags & OBJ_MOVING)) return;
    plat::Surface* surface = (target != nullptr && target->surface != nullptr) ? target->surface : gMapBackSurface;
    SurfaceRect clipTarget = {clip->left, clip->top, clip->right, clip->bottom, surface};
    if (object.kind == kUnitObject) {
        DrawUnitObjectOnMap(objectIx, &clipTarget);
    } else {
        DrawEffectObject(objectIx, &clipTarget);
    }
}

void DrawHexGrid(uint8_t redraw) {
    // Objects and highlights come off before the lines go on, and RedrawMap follows at the end. A
    // caller that passes 0 has to do both itself.
    if (redraw) {
        EraseAllObjects();
        ClearHexShading();
        DrawHexShading(1);
    }
    gScreenDirty = 1;
    if (gMapBackSurface != nullptr) {
        for (int16_t row = 0; row < MapRows(); ++row) {
            for (int16_t column = 0; column < MapColumns(); ++column) {
                const int32_t left = HexColToX(column, row) - 37;
                const int32_t top = HexRowToY(row) - 44;
                // Edges 0..2 face directions 1..3; the other three are drawn by the neighbours on
                // those sides, so a shared border is drawn once. Where StepHex leaves the map
                // there is no line, which keeps the outer border open.
                for (int edge = 0; edge < 3; ++edge) {
                    int16_t c = column;
                    int16_t r = row;
                    if (!StepHex(static_cast<uint8_t>(edge + 1), &c, &r)) continue;
                    // Four bytes per edge, so edge 1 reads bytes 4..7.
                    const uint8_t* e = &gHexOutline[0][static_cast<ptrdiff_t>(edge) * 4];
                    DrawLine(gMapBackSurface, left + e[0], top + e[1], left + e[2], top + e[3], 0);
                }
            }
        }
    }
    if (redraw) {
        RedrawMap(1, 1);
        gScreenDirty = 1;
    }
}

void ToggleHexGrid() {
    gHexGrid = gHexGrid ? 0 : 1;
    // The grid lines are painted into the picture, so switching them off means loading it afresh
    // rather than erasing them.
    LoadMapPicture(gCurrentMap, 0);
    ClearEveryHex();
    if (gHexGrid) DrawHexGrid(0);
    RedrawMap(1, 1);
}

// Builds the mask and the work surface in the size of highlight frame 0, so gHiliteShapes must be
// loaded first. It may be called again, as the old pair is released. A failure after that point
// releases both and returns 0, so RedrawHex does not meet half a pair.
uint8_t CreateInvertedHexSurfaces() {
    ShapeEntry* shape = GetShape(&gHiliteShapes, 0);
    if (shape == nullptr || shape->surface == nullptr) {
        DebugLog(0, "Could not create inverted hex shape (1)\n");
        return 0;
    }
    const int width = shape->surface->Width();
    const int height = shape->surface->Height();
    ReleaseInvertedHexSurfaces();
    for (int i = 0; i < 2; ++i) {
        if (plat::CreatePlainSurface(gDirectDraw, width, height, &gInvertedHexSurface[i]) != DD_OK) {
            DebugLog(0, "Could not create inverted hex shape (%d)\n", 2 + i);
            ReleaseInvertedHexSurfaces();
            return 0;
        }
        const DWORD key = i == 0 ? 0 : gColorKey;
        DDCOLORKEY colourKey = {key, key};
        gInvertedHexSurface[i]->SetColorKey(DDCKEY_SRCBLT, &colourKey);
        FillSurface(gInvertedHexSurface[i], static_cast<uint16_t>(gColorKey));
    }
    DDSURFACEDESC shapeDesc = {};
    shapeDesc.dwSize = sizeof shapeDesc;
    DDSURFACEDESC maskDesc = {};
    maskDesc.dwSize = sizeof maskDesc;
    if (shape->surface->Lock(nullptr, &shapeDesc, DDLOCK_WAIT, nullptr) != DD_OK) {
        DebugLog(0, "Could not create inverted hex shape (4)\n");
        ReleaseInvertedHexSurfaces();
        return 0;
    }
    if (gInvertedHexSurface[0]->Lock(nullptr, &maskDesc, DDLOCK_WAIT, nullptr) != DD_OK) {
        // The shape is locked by now and has to be unlocked before leaving.
        shape->surface->Unlock(nullptr);
        DebugLog(0, "Could not create inverted hex shape (5)\n");
        ReleaseInvertedHexSurfaces();
        return 0;
    }
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by each surface's own pitch in bytes, which may be larger than width *
        // 2.
        const auto* in = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(shapeDesc.lpSurface) +
                                                           static_cast<ptrdiff_t>(y) * shapeDesc.lPitch);
        auto* out = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(maskDesc.lpSurface) +
                                                static_cast<ptrdiff_t>(y) * maskDesc.lPitch);
        // Inverts the shape: its transparent surroundings become the key colour and its visible
        // pixels 0.
        for (int x = 0; x < width; ++x) out[x] = in[x] == gColorKey ? static_cast<uint16_t>(gColorKey) : 0;
    }
    gInvertedHexSurface[0]->Unlock(nullptr);
    shape->surface->Unlock(nullptr);
    return 1;
}

void ReleaseInvertedHexSurfaces() {
    for (plat::Surface*& surface : gInvertedHexSurface) {
        if (surface != nullptr) surface->Release();
        // Cleared so that a second release does nothing and RedrawHex sees that the surfaces are
        // gone.
        surface = nullptr;
    }
}

void RedrawViewSquare(int32_t x, int32_t y) {
    if (gBackSurface == nullptr || gMapBackSurface == nullptr) return;
    const int32_t zoom = gZoomOut ? 2 : 1;
    // A 126-pixel square from 25 before the point to 101 after it, cut to the view. The view's
    // right and bottom edges are inclusive, hence the + 1.
    RECT screen = {std::max<int32_t>(x - 25, gViewLeft), std::max<int32_t>(y - 25, gViewTop),
                   std::min<int32_t>(x + 101, gViewRight + 1), std::min<int32_t>(y + 101, gViewBottom + 1)};
    if (screen.left >= screen.right || screen.top >= screen.bottom) return;
    // One screen pixel covers `zoom` picture pixels. Zoomed out, with gViewLeft 0 and gViewX 100,
    // the screen span 10..136 comes from 120..372, and Blt shrinks it to fit.
    RECT source = {gViewX + (screen.left - gViewLeft) * zoom, gViewY + (screen.top - gViewTop) * zoom,
                   gViewX + (screen.right - gViewLeft) * zoom, gViewY + (screen.bottom - gViewTop) * zoom};
    gBackSurface->Blt(&screen, gMapBackSurface, &source, DDBLT_WAIT, nullptr);
}

// Copies the picture inside `rect` into the saved backgrounds that overlap it. Objects must be off
// the picture there, or their images would become part of the backgrounds.
void RefreshObjectBackgrounds(const RECT* rect) {
    if (rect == nullptr || gMapBackSurface == nullptr) return;
    for (ObjectRecord& object : gObject) {
        if (!(object.flags & OBJ_BG_SAVED) || object.bgSurface == nullptr) continue;
        RECT part = {std::max(rect->left, object.bgLeft), std::max(rect->top, object.bgTop),
                     std::min(rect->right, object.bgRight), std::min(rect->bottom, object.bgBottom)};
        if (part.left >= part.right || part.top >= part.bottom) continue;
        // The overlap is in picture pixels; subtracting the corner of the saved box gives its
        // place in the object's own surface.
        object.bgSurface->BltFast(static_cast<DWORD>(part.left - object.bgLeft),
                                  static_cast<DWORD>(part.top - object.bgTop), gMapBackSurface, &part, DDBLTFAST_WAIT);
    }
}
