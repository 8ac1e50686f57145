/*
 * Moves and turns units on the map picture. A path of hexes becomes a track of small pixel steps,
 * each with a facing and a visibility; StepMovingObjects plays the steps that are due by gNow,
 * shifting the object and, where needed, the view. The move functions take the object out of its
 * hex with BeginObjectMotion and put it back with EndObjectMotion, and its position should change
 * only between the two, since both find the hex by that position. The unit record is moved by
 * MoveUnitAlongPath, so it can be ahead of the picture while a track still plays.
 */
#include "world/animation.h"

#include "engine/audio.h"
#include "engine/map_objects.h"
#include "engine/map_view.h"
#include "engine/message_boxes.h"
#include "engine/modal_loops.h"
#include "engine/page_output.h"
#include "foundation/program.h"
#include "foundation/settings.h"
#include "foundation/shape_tables.h"
#include "foundation/unit_shapes.h"
#include "engine/shapes16.h"
#include "net/senders.h"
#include "platform/clock.h"
#include "rules/specials.h"
#include "screens/level_screen.h"
#include "world/equipment.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/move_grid.h"
#include "world/objects.h"
#include "world/spotting.h"
#include "world/turns.h"
#include "world/unit_actions.h"
#include "world/unit_walk.h"
#include "world/units.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

MovementTrack gMovementTracks[kMovementTracks];
// The next step to play in the track of the same number. At or past the track's length the track
// is done and may be reused.
int16_t gTrackStep[kMovementTracks];
// Slot 0 is for an object begun as exclusive, the others are shared; -1 marks a free slot.
int16_t gMovingObjects[kMovingObjectSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
// During a shown move this holds the last result of StepMovingObjects: 1 while a step is awaited,
// 2 when one was played. FaceEachOther sets 2 for its own duration.
uint8_t gTankIsMoving = 0;
// Set when input cuts a wait short in AnimateUnitMove; the rest of that move then runs without
// waits or marker animation, and the end of the move clears it.
uint8_t gMoveClickPending = 0;
int16_t gMoveSoundId = 0;
int32_t gStepDelay = 25;
uint8_t gMoveStep = 8;
const int16_t gFacingFrames[3][8] = {
    {0, 1, 2, 3, 4, 0, 0, 0},
    {5, 6, 7, 8, 9, 0, 0, 0},
    {10, 11, 12, 13, 14, 0, 0, 0},
};

namespace {

constexpr int16_t kMarkerFirstFrame = 77;
constexpr int16_t kMarkerLastFrame = 84;

ObjectRecord* ObjectOf(const UnitRecord* unit) {
    if (unit == nullptr || !IsObjectIndex(unit->objectIx)) return nullptr;
    return &gObject[unit->objectIx];
}

UnitRecord* UnitOfObject(const ObjectRecord& object) {
    return object.kind == kUnitObject ? GetUnit(object.player, object.unitIx) : nullptr;
}

bool IsLocalUnit(const UnitRecord& unit) { return unit.player == static_cast<uint8_t>(gWhichPlayerAmI); }

// One facing step from `from` toward `to`, the shorter way round (a
// difference of exactly 4 turns up from the smaller facing, down from the
// larger).
int16_t FacingStep(int32_t from, int32_t to) {
    int32_t next = from;
    // From 6 to 1 with eight facings: 6 - 4 = 2 is above 1, so the turn goes up, by way of 7 and
    // 0, in three steps instead of five.
    if (from > to) next = from - 4 <= to ? from - 1 : from + 1;
    if (from < to) next = from + 4 >= to ? from + 1 : from - 1;
    // The count is added first because % keeps the sign: a step down from 0 gives -1, which must
    // become 7.
    return static_cast<int16_t>((next + gFacingCount) % gFacingCount);
}

// After a change of facing: the hot spot from the new facing's frame, and
// for a unit object its record's facing and frame.
void AfterFacingChange(ObjectRecord& object, int16_t* frame) {
    const int16_t base = FacingFrameBase(0, object.rot);
    if (frame != nullptr) *frame = base;
    UnitRecord* unit = UnitOfObject(object);
    if (unit == nullptr) return;
    const uint16_t icon = unit->Equipment()->iconShapeIx;
    if (icon < kMaxShapeNames) {
        if (gUnitShapes[icon].count == 0) LoadUnitShapes(static_cast<int16_t>(unit->equipIx));
        int32_t width = 0;
        int32_t height = 0;
        if (GetShapeSize(&gUnitShapes[icon], base, &width, &height)) {
            object.hotX = static_cast<int16_t>(width / 2);
            object.hotY = static_cast<int16_t>(height / 2);
        }
    }
    unit->rot = object.rot;
    unit->frame = static_cast<uint8_t>(object.frame & 0xFF);
}

// The mover's visibility at a map point: whether it is spotted there.
uint8_t VisibilityAt(UnitRecord* unit, int32_t x, int32_t y) {
    int16_t column = 0;
    int16_t row = 0;
    MapPixelToHex(static_cast<int16_t>(x), static_cast<int16_t>(y), &column, &row);
    return CalcUnitSpotted(unit, column, row) ? 1 : 0;
}

int8_t AddSaturated(int8_t value, int32_t add) {
    // Without the clamp a step of 127 plus 1 would wrap to -128 and throw the unit backwards.
    return static_cast<int8_t>(std::clamp<int32_t>(value + add, INT8_MIN, INT8_MAX));
}

// Spreads the pixels the whole steps left over over the track: pixel j goes
// to step max(j k - 1, 0) with k the track's length divided by their number.
void SpreadLeftover(MovementTrack& track, int8_t* deltas, int32_t leftover) {
    const int32_t n = std::abs(leftover);
    if (n == 0) return;
    const int32_t sign = leftover > 0 ? 1 : -1;
    // With 10 steps and 3 pixels left, k is 3 and the pixels go to steps 0, 2 and 5. With more
    // pixels than steps k is 0, and all of them land on step 0, up to the limit of AddSaturated.
    const int32_t k = track.length / n;
    for (int32_t j = 0; j < n; ++j) {
        const int32_t at = std::clamp(j * k - 1, 0, static_cast<int32_t>(track.length) - 1);
        if (at >= 0) deltas[at] = AddSaturated(deltas[at], sign);
    }
}

// Whether the view follows a mover that has come near its edge.
bool NearViewEdge(const ObjectRecord& object, int32_t dx, int32_t dy) {
    return (dx > 0 && object.x > gViewX + (gViewRight - gViewLeft) - 59) || (dx < 0 && object.x < gViewX + 60) ||
           (dy > 0 && object.y > gViewY + (gViewBottom - gViewTop) - 39) || (dy < 0 && object.y < gViewY + 40);
}

void FollowMover(const ObjectRecord& object, int32_t dx, int32_t dy) {
    const int32_t zoom = gZoomOut ? 2 : 1;
    // Zoomed out, the view covers twice as many map pixels, so it can scroll less far. A picture
    // 1000 wide in a view from 0 to 639 allows 359, but 0 when zoomed out, where the max keeps the
    // limit from going negative.
    const int32_t maxX = std::max(0, gMapPictureWidth - zoom * (gViewRight - gViewLeft + 1) - 1);
    const int32_t maxY = std::max(0, gMapPictureHeight - zoom * (gViewBottom - gViewTop + 1) - 1);
    (void)object;
    gViewX = static_cast<int16_t>(std::clamp(gViewX + dx, 0, maxX));
    gViewY = static_cast<int16_t>(std::clamp(gViewY + dy, 0, maxY));
}

// Plays one due step (or facing turn) of a track.
void PlayStep(int track, ObjectRecord& object, UnitRecord& unit) {
    const MovementTrack& t = gMovementTracks[track];
    const int16_t step = gTrackStep[track];
    const uint8_t visible = t.visible[step];
    const bool local = IsLocalUnit(unit);
    // Turning uses up the whole tick: the object turns by one facing and the step stays where it
    // is. A unit two facings off therefore turns on the spot for two ticks before it moves on.
    if (object.rot != t.facing[step]) {
        if ((std::max<int>(unit.spotState & 0x0F, visible) >= 1 || !gFogOfWar) && !local) ScrollToObject(&object, 0);
        object.rot = FacingStep(object.rot, t.facing[step]);
        AfterFacingChange(object, nullptr);
        return;
    }
    object.x = static_cast<int16_t>(object.x + t.dx[step]);
    object.y = static_cast<int16_t>(object.y + t.dy[step]);
    const uint8_t level = static_cast<uint8_t>(std::max<int>(unit.spotState & 0x0F, visible));
    SetObjectVisibility(&object, level);
    if ((level >= 1 || visible >= 1 || !gFogOfWar) && !local) ScrollToObject(&object, 0);
    if (!local && (object.flags & OBJ_VISIBLE) && !(object.flags & OBJ_SHOWN) &&
        NearViewEdge(object, t.dx[step], t.dy[step])) {
        FollowMover(object, t.dx[step], t.dy[step]);
    }
    ++gTrackStep[track];
    if (MovesShown()) object.frame = static_cast<int16_t>(object.frame >= 7 ? 0 : object.frame + 1);
}

// The object of a unit put in motion unless it is; true when this call did.
bool BeginMotionOf(const UnitRecord* unit) {
    ObjectRecord* object = ObjectOf(unit);
    // A unit already in motion belongs to the caller that began it. The false tells this caller to
    // leave the ending to that one.
    if (object == nullptr || (object->flags & OBJ_MOVING)) return false;
    BeginObjectMotion(unit->objectIx, 1, 0);
    return true;
}

// Ends the motion a move began, unless the unit's object is gone meanwhile
// (the unit died on the way and its slot was freed).
void EndMotionOf(const UnitRecord* unit, int16_t objectIx, uint8_t redraw) {
    if (!IsObjectIndex(objectIx) || unit->objectIx != objectIx || !(gObject[objectIx].flags & OBJ_IN_USE)) return;
    EndObjectMotion(objectIx, redraw);
}

// Drops the unit's track and puts its picture on its hex at once.
void FinishTrackAtOnce(const UnitRecord& unit) {
    ObjectRecord* object = ObjectOf(&unit);
    if (object == nullptr) return;
    for (int t = 0; t < kMovementTracks; ++t) {
        MovementTrack& track = gMovementTracks[t];
        if (track.objectIx != static_cast<uint16_t>(unit.objectIx) || gTrackStep[t] >= track.length) continue;
        // The last facing is taken as if the track had been walked, then the step is set to the
        // end so that StepMovingObjects finds nothing left to play.
        if (track.length > 0) object->rot = track.facing[track.length - 1];
        gTrackStep[t] = track.length;
    }
    HexToPixel(unit.x, unit.y, &object->x, &object->y);
    AfterFacingChange(*object, nullptr);
}

}  // namespace

// Only facings 0 to 4 have frames of their own. With eight facings, 5, 6 and 7 share those of 3, 2
// and 1, so row 1 with facing 6 gives frame 7. A row or facing out of range counts as 0.
int16_t FacingFrameBase(int32_t row, int32_t facing) {
    if (row < 0 || row > 2) row = 0;
    if (facing < 0 || facing >= gFacingCount) facing = 0;
    return gFacingFrames[row][facing >= 5 ? gFacingCount - facing : facing];
}

// The length of 0 is what frees the track. The object index is wiped too, so it has to be set
// after this call.
void ClearTrack(uint8_t track) {
    if (track >= kMovementTracks) return;
    std::memset(&gMovementTracks[track], 0, sizeof gMovementTracks[track]);
    gTrackStep[track] = 0;
}

// When all tracks are busy the result is kMovementTracks, which ClearTrack, BuildTrackSegment and
// BuildUnitTrack reject as out of range.
uint8_t FindFreeTrack() {
    for (uint8_t t = 0; t < kMovementTracks; ++t) {
        if (gMovementTracks[t].length == 0 || gTrackStep[t] >= gMovementTracks[t].length) return t;
    }
    return kMovementTracks;
}

// Appends one straight line to the track, stepping s pixels along the longer axis and a share
// along the other. From (0,0) to (45,24) on an empty track with s = 8 there are 5 steps of 8 by 4,
// reaching (40,20). SpreadLeftover then adds the missing 5 and 4 pixels, giving 10 9 9 9 8 and 6 5
// 5 4 4.
void BuildTrackSegment(uint8_t track, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (track >= kMovementTracks) return;
    MovementTrack& t = gMovementTracks[track];
    UnitRecord* unit = IsObjectIndex(t.objectIx) ? UnitOfObject(gObject[t.objectIx]) : nullptr;

    // Only a unit of another side under fog needs spotting tests; for the rest each step is marked
    // visible.
    const bool maybeHidden = unit != nullptr && unit->side != gViewSide && gFogOfWar;
    uint8_t visible = 1;
    if (maybeHidden) {
        visible = VisibilityAt(unit, x0, y0);
        if (visible >= 1) unit->flags |= UF_SEEN_MOVING;
    }
    int16_t c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    MapPixelToHex(static_cast<int16_t>(x0), static_cast<int16_t>(y0), &c0, &r0);
    MapPixelToHex(static_cast<int16_t>(x1), static_cast<int16_t>(y1), &c1, &r1);
    const uint8_t facing = HexDirection(c0, r0, c1, r1);
    if (facing > 7) return;

    const bool human = unit != nullptr && !gPlayers[unit->player & 3].computer;
    // Units of the computer, and moves that are not shown, take strides twice as long and so need
    // about half the steps.
    const int32_t s = (human && MovesShown()) ? gMoveStep : 2 * gMoveStep;
    if (s <= 0) return;
    const int32_t nx = (x1 - x0) / s;
    const int32_t ny = (y1 - y0) / s;
    if (nx == 0 && ny == 0) return;
    const int32_t ax = std::abs(nx);
    const int32_t ay = std::abs(ny);
    const int32_t sx = nx >= 0 ? s : -s;
    const int32_t sy = ny >= 0 ? s : -s;
    const int32_t steps = ax > ay ? ax : ay;
    // The segment goes in whole or not at all, so a track never holds part of a line and the
    // arrays are not overrun.
    if (t.length < 0 || t.length > kTrackSteps - 1 || t.length + steps > kTrackSteps - 1) return;

    int32_t x = x0;
    int32_t y = y0;
    int16_t column = c0;
    int16_t row = r0;
    int32_t accumulator = 0;
    const bool xMajor = ax > ay;
    const int32_t major = xMajor ? ax : ay;
    const int32_t minor = xMajor ? ay : ax;
    for (int32_t k = 0; k < major; ++k) {
        const int32_t i = t.length + k;
        int32_t along = xMajor ? sx : sy;
        int32_t across = 0;
        accumulator += minor * 256;
        // The accumulator holds the way due on the shorter axis in 1/256 strides; nothing is moved
        // until more than one pixel is due. With s = 8, major 10 and minor 1, the first step has
        // 2048 against 2560 and waits, the second has 4096 and moves 1 pixel. The fraction dropped
        // by the reset is made up by SpreadLeftover.
        if (accumulator * s > major * 256) {
            across = accumulator * (xMajor ? sy : sx) / (major * 256);
            accumulator = 0;
        }
        const int32_t dx = xMajor ? along : across;
        const int32_t dy = xMajor ? across : along;
        x += dx;
        y += dy;
        t.dx[i] = static_cast<int8_t>(dx);
        t.dy[i] = static_cast<int8_t>(dy);
        t.facing[i] = facing;
        if (maybeHidden) {
            int16_t c = 0, r = 0;
            MapPixelToHex(static_cast<int16_t>(x), static_cast<int16_t>(y), &c, &r);
            // Spotting is worked out again only on entering another hex; the steps in between
            // repeat the last answer.
            if (c != column || r != row) {
                column = c;
                row = r;
                visible = CalcUnitSpotted(unit, c, r) ? 1 : 0;
            }
        }
        t.visible[i] = visible;
    }
    // The length must grow before the leftovers are spread, or the new steps would get none. They
    // are spread over the whole track so far, earlier segments included, so the sum of the steps
    // comes out right at the end of the line.
    t.length = static_cast<int16_t>(t.length + major);
    SpreadLeftover(t, t.dx, x1 - x);
    SpreadLeftover(t, t.dy, y1 - y);
}

void AppendTrackSegment(uint8_t track, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // A path that begins with the unit's own hex yields a line of no length, which is dropped
    // here.
    if (x0 != x1 || y0 != y1) BuildTrackSegment(track, x0, y0, x1, y1);
}

void AppendTrackHexes(uint8_t track, int16_t column0, int16_t row0, int16_t column1, int16_t row1) {
    int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    HexToPixel(column0, row0, &x0, &y0);
    HexToPixel(column1, row1, &x1, &y1);
    AppendTrackSegment(track, x0, y0, x1, y1);
}

void BuildUnitTrack(UnitRecord* unit, uint8_t track) {
    if (unit == nullptr || unit->status < UNIT_ON_MAP || track >= kMovementTracks) return;
    ClearTrack(track);
    gMovementTracks[track].objectIx = static_cast<uint16_t>(unit->objectIx);
    const int32_t length = gPathLength[track];
    // A path too long for its slot leaves the track cleared with length 0, so nothing is played.
    if (length >= kPathSlotSteps) return;
    int16_t column = unit->x;
    int16_t row = unit->y;
    // Paths are stored backwards: the highest index is walked first and index 0 is the goal. The
    // walk starts from the unit's record, which must still name the hex the unit is leaving.
    for (int32_t n = length; n >= 0; --n) {
        const PathStep& step = gPathSteps[track][n];
        AppendTrackHexes(track, column, row, step.column, step.row);
        column = step.column;
        row = step.row;
        // Two steps straight north or south are one straight line, not a zigzag.
        if (n >= 2) {
            const PathStep& next = gPathSteps[track][n - 2];
            const uint8_t direction = HexDirection(step.column, step.row, next.column, next.row);
            // This drops the step in between: at n = 4 it makes n 3, the loop makes it 2, and step
            // 3 is never drawn to. As n is at least 2 here, the goal at index 0 is never dropped.
            if (direction == 0 || direction == 4) --n;
        }
    }
}

void BeginObjectMotion(int16_t objectIx, uint8_t redraw, uint8_t exclusive) {
    if (!IsObjectIndex(objectIx)) return;
    ObjectRecord& object = gObject[objectIx];
    if (redraw) EraseObject(objectIx);
    // An object already listed keeps its slot. An exclusive one takes slot 0 and strips the moving
    // flag from the object it displaces, which is not put back into its hex here.
    if (std::find(std::begin(gMovingObjects), std::end(gMovingObjects), objectIx) == std::end(gMovingObjects)) {
        if (exclusive) {
            if (IsObjectIndex(gMovingObjects[0]))
                gObject[gMovingObjects[0]].flags &= ~static_cast<uint32_t>(OBJ_MOVING);
            gMovingObjects[0] = objectIx;
        } else {
            int16_t* slot = std::find(gMovingObjects + 1, std::end(gMovingObjects), int16_t{-1});
            // With no shared slot free the object does not start moving: it keeps its flags and
            // stays in the list of its hex.
            if (slot == std::end(gMovingObjects)) return;
            *slot = objectIx;
            object.flags &= ~static_cast<uint32_t>(OBJ_MARKED);
        }
    }
    object.flags |= OBJ_MOVING;
    object.prevX[0] = object.prevX[1] = object.x;
    object.prevY[0] = object.prevY[1] = object.y;
    if (object.kind == kUnitObject) {
        StopFidget(objectIx);
        if (redraw) RedrawMap(0, 1);
        if (const UnitRecord* unit = UnitOfObject(object)) SetObjectVisibility(&object, unit->spotState & 0x0F);
        // The hex is found by the object's position, so the object must be taken out before a step
        // shifts it, or it would be looked for in the wrong hex.
        RemoveObjectFromHex(object.x, object.y, objectIx);
    } else if (redraw) {
        RedrawMap(0, 1);
        gScreenDirty = 1;
    }
}

void EndObjectMotion(int16_t objectIx, uint8_t redraw) {
    if (!IsObjectIndex(objectIx)) return;
    ObjectRecord& object = gObject[objectIx];
    if (redraw) EraseObject(objectIx);
    for (int16_t& slot : gMovingObjects) {
        if (slot == objectIx) slot = -1;
    }
    object.flags &= ~static_cast<uint32_t>(OBJ_MOVING | OBJ_BG_SAVED);
    // By now the position is that of the last step, so the object joins the hex where it ended,
    // not the one it left.
    AddObjectToHex(object.x, object.y, objectIx);
    if (redraw) {
        RedrawMap(0, 0);
        gScreenDirty = 1;
    }
}

// Returns 0 when no track is left to play, 1 when all of them are still waiting for their delay
// and 2 when at least one step or turn was played. Callers that loop until 0 must refresh gNow
// themselves, since with a standing clock no further step ever falls due.
uint8_t StepMovingObjects() {
    uint8_t result = 0;
    for (int track = 0; track < kMovementTracks; ++track) {
        MovementTrack& t = gMovementTracks[track];
        if (gTrackStep[track] >= t.length) continue;
        if (gTrackStep[track] < 0) {
            gTrackStep[track] = t.length;
            continue;
        }
        // A track whose object is gone is passed over without counting in the result, so a loop
        // waiting for 0 still ends when the unit dies on the way.
        if (!IsObjectIndex(t.objectIx) || gObject[t.objectIx].kind != kUnitObject ||
            !(gObject[t.objectIx].flags & OBJ_IN_USE)) {
            continue;
        }
        ObjectRecord& object = gObject[t.objectIx];
        UnitRecord* unit = UnitOfObject(object);
        if (unit == nullptr) continue;
        if (object.flags & OBJ_FIDGETING) StopFidget(static_cast<int16_t>(t.objectIx));
        result = std::max<uint8_t>(result, 1);
        const int32_t delay = gPlayers[unit->player & 3].computer ? gStepDelay / 2 : gStepDelay;
        const auto elapsed = static_cast<int32_t>(gNow - object.lastTick);
        // The absolute value also lets a step fall due when the last tick lies well ahead of gNow;
        // otherwise the unit would stand until the clock caught up.
        if (std::abs(elapsed) < delay) continue;
        result = 2;
        object.lastTick = gNow;
        PlayStep(track, object, *unit);
    }
    return result;
}

bool MovesShown() {
    if (gActivePlayer < 0 || gActiveUnit < 0) return false;
    // Bit 0 of the setting covers the local player's moves, bit 1 those of the others.
    return (gActivePlayer == gWhichPlayerAmI ? (gShowMoves & 1) : (gShowMoves & 2)) != 0;
}

// Facing 0 also stands for no answer: a null unit or two units without a direction between them.
uint8_t FacingToward(UnitRecord* unit, UnitRecord* other) {
    if (unit == nullptr || other == nullptr) return 0;
    const uint8_t direction = HexDirection(unit->x, unit->y, other->x, other->y);
    return direction > 7 ? 0 : direction;
}

void TurnOneStep(ObjectRecord* object, uint8_t facing, int16_t* frame) {
    if (object == nullptr) return;
    object->rot = FacingStep(object->rot & 7, facing & 7);
    AfterFacingChange(*object, frame);
}

void SetFacing(ObjectRecord* object, uint8_t facing) {
    if (object == nullptr) return;
    if (facing >= gFacingCount) facing = 0;
    if (object->rot == facing) return;
    object->rot = facing;
    AfterFacingChange(*object, nullptr);
}

void TurnToFace(UnitRecord* unit, UnitRecord* target) {
    ObjectRecord* object = ObjectOf(unit);
    if (object == nullptr || target == nullptr) return;
    if (!IsLocalUnit(*unit)) ScrollToObject(object, 0);
    ForceRedraw(1);
    // Units in one hex have no direction to turn to. Leaving before BeginMotionOf means there is
    // no motion to end.
    if (unit->x == target->x && unit->y == target->y) return;
    const int16_t objectIx = unit->objectIx;
    const bool began = BeginMotionOf(unit);
    const uint8_t facing = FacingToward(unit, target);
    // At most four passes: each turns one step the shorter way.
    for (int pass = 0; pass < gFacingCount && object->rot != facing; ++pass) {
        // Drawing comes before the turn, so the final facing is not drawn in this loop but left to
        // the redraw when the motion ends.
        DrawActiveObjects();
        UpdatePage(0);
        WaitMs(gStepDelay, 0);
        int16_t frame = 0;
        TurnOneStep(object, facing, &frame);
    }
    if (began) EndMotionOf(unit, objectIx, 1);
}

void FaceEachOther(UnitRecord* unit, UnitRecord* other) {
    ObjectRecord* first = ObjectOf(unit);
    ObjectRecord* second = ObjectOf(other);
    if (first == nullptr || second == nullptr) return;
    // Kept and put back at the end, so that a call in the middle of a move does not disturb the
    // state of that move.
    const uint8_t before = gTankIsMoving;
    gTankIsMoving = 2;
    const int16_t firstIx = unit->objectIx;
    const int16_t secondIx = other->objectIx;
    const bool beganFirst = BeginMotionOf(unit);
    const bool beganSecond = BeginMotionOf(other);
    if (beganFirst || beganSecond) {
        gObjectsErased = 1;
        ForceRedraw(1);
    }
    // Both units turn one step per pass, so the one with the shorter way stands still while the
    // other finishes. The directions cannot need more passes than there are facings.
    for (int pass = 0; pass < gFacingCount; ++pass) {
        bool turned = false;
        const uint8_t towardOther = FacingToward(unit, other);
        const uint8_t towardUnit = FacingToward(other, unit);
        int16_t frame = 0;
        if (first->rot != towardOther) {
            TurnOneStep(first, towardOther, &frame);
            turned = true;
        }
        if (second->rot != towardUnit) {
            TurnOneStep(second, towardUnit, &frame);
            turned = true;
        }
        if (!turned) break;
        WaitMs(25, 0);
    }
    if (beganFirst) EndMotionOf(unit, firstIx, 1);
    if (beganSecond) EndMotionOf(other, secondIx, 1);
    if (beganFirst || beganSecond) {
        gObjectsErased = 1;
        ForceRedraw(1);
    }
    gTankIsMoving = before;
}

void CheckHexStacking(int16_t column, int16_t row) {
    int count = 0;
    for (int player = 0; player < kMaxPlayers; ++player) {
        if (!gPlayers[player].active) continue;
        for (const UnitRecord& unit : gUnits[player]) {
            if (unit.status >= UNIT_ON_MAP && unit.x == column && unit.y == row) ++count;
        }
    }
    if (count > 1) ShowNoticeBox(0, 0, "Too many units in (%d,%d): %d units", column, row, count);
}

// The hot spot is the middle of the 31 by 45 box. The marker is begun as a shared moving object
// and so uses up one of those slots. The result is -1 when no object can be allocated, and
// FreeMoveMarker accepts that.
int16_t CreateMoveMarker(int16_t column, int16_t row) {
    const int16_t objectIx = AllocObject(31, 45);
    if (objectIx < 0) return -1;
    ObjectRecord& marker = gObject[objectIx];
    marker.kind = kOtherObject;
    marker.boxWidth = 31;
    marker.boxHeight = 45;
    marker.hotX = 15;
    marker.hotY = 22;
    marker.rot = 0;
    marker.shapeTable = &gMouseShapes;
    marker.shapeIx = kMarkerFirstFrame;
    marker.frame = kMarkerFirstFrame;
    marker.x = static_cast<int16_t>(HexColToX(column, row) + 6);
    marker.y = HexRowToY(row);
    BeginObjectMotion(objectIx, 0, 0);
    return objectIx;
}

void AnimateMoveMarker(int16_t objectIx) {
    if (!IsObjectIndex(objectIx)) return;
    ObjectRecord& marker = gObject[objectIx];
    // The marker runs through frames 77 to 84 and starts over, a cycle of eight.
    marker.frame = static_cast<int16_t>(marker.frame >= kMarkerLastFrame ? kMarkerFirstFrame : marker.frame + 1);
}

void FreeMoveMarker(int16_t objectIx) {
    if (objectIx == -1) return;
    FreeObject(objectIx);
}

bool AnimateUnitMove(UnitRecord* unit, int16_t destColumn, int16_t destRow, uint8_t fromMessage) {
    if (unit == nullptr) return false;
    if (unit->x == destColumn && unit->y == destRow) return true;
    // A move that came in as a message is not sent out again.
    if (!fromMessage) MessageMoveUnit(unit->player, unit->unitIx, destColumn, destRow);
    gActiveUnit = unit->unitIx;
    // The state for undo has to be saved before MoveUnitAlongPath changes the record.
    SaveUnitForUndo(unit);
    gUnitCanUndo = 1;
    const int16_t objectIx = unit->objectIx;
    if (!MoveUnitAlongPath(unit->player, static_cast<uint8_t>(unit->unitIx), destColumn, destRow, 0, 1)) return false;

    // The record has moved already, but BeginObjectMotion goes by the object's own position, which
    // the track has yet to change, and so still finds the hex being left.
    const bool began = BeginMotionOf(unit);
    gTankIsMoving = 1;
    if (ObjectRecord* object = ObjectOf(unit)) object->flags &= ~static_cast<uint32_t>(OBJ_BG_SAVED);
    const int16_t marker = IsLocalUnit(*unit) ? CreateMoveMarker(destColumn, destRow) : -1;
    if (!began) {
        RedrawMap(0, 0);
        gScreenDirty = 1;
    }

    const uint16_t moveSound = unit->Equipment()->moveSound;
    bool soundStarted = false;
    // The first step is timed from now, not from the last main-loop pass.
    gNow = plat::timeGetTime();
    gTankIsMoving = StepMovingObjects();
    while (gTankIsMoving > 0) {
        // Once the player has clicked, or when moves are not shown, the loop only refreshes the
        // clock. StepMovingObjects still keeps the delay between steps.
        if (!gMoveClickPending && MovesShown()) {
            AnimateMoveMarker(marker);
            // Cleared before each wait so that a skip from an earlier wait is not taken for a
            // click during this one.
            gWaitSkipped = 0;
            WaitMsOrInput(gStepDelay, 1);
            if (gWaitSkipped) gMoveClickPending = 1;
            PumpMessagesOnce();
            gNow = plat::timeGetTime();
            // Tested on each pass because a hidden unit may come into sight on the way; the sound
            // then starts late, but only once.
            if (!soundStarted && ((unit->spotState & 0x0F) == 1 || !gFogOfWar) && gSoundOn) {
                PlayLoopSFX(moveSound);
                gMoveSoundId = static_cast<int16_t>(moveSound);
                soundStarted = true;
            }
        } else {
            gNow = plat::timeGetTime();
        }
        gTankIsMoving = StepMovingObjects();
        if (gTankIsMoving == 0) {
            StopLoopSFX();
            gMoveSoundId = 0;
        }
    }
    gMoveClickPending = 0;
    FreeMoveMarker(marker);
    StopLoopSFX();
    gMoveSoundId = 0;
    gTankIsMoving = 0;

    EndUnitAction(unit, 1, 0, fromMessage);
    // The unit may have died by the end of its action. EndMotionOf compares the object index saved
    // before the move, so a slot that was freed is left alone.
    if (unit->status < UNIT_ON_MAP) {
        if (began) EndMotionOf(unit, objectIx, 1);
        return false;
    }
    if (began) EndMotionOf(unit, objectIx, 0);
    gScreenDirty = 1;
    UnitRecord* active = GetUnit(gActivePlayer, gActiveUnit);
    CalcMoveRange(active, 255, 255);
    RedrawMap(1, 0);
    gScreenDirty = 1;
    if (active != nullptr) RunSpecials(POST_MOVEMENT, 0, active, 255, 0);
    return true;
}

// Unlike AnimateUnitMove this sends no message and plays no steps, and the unit's motion begins
// before the path is walked.
bool MoveUnit(UnitRecord* unit, int16_t destColumn, int16_t destRow, uint8_t fromMessage) {
    if (unit == nullptr) return false;
    if (unit->x == destColumn && unit->y == destRow) return true;
    gActiveUnit = unit->unitIx;
    const int16_t objectIx = unit->objectIx;
    const bool began = BeginMotionOf(unit);
    SaveUnitForUndo(unit);
    gUnitCanUndo = 1;
    const bool walked = MoveUnitAlongPath(unit->player, static_cast<uint8_t>(unit->unitIx), destColumn, destRow, 0, 1);
    // Nothing plays the track of a move that is not shown: the picture goes
    // to its hex at once.
    if (walked) FinishTrackAtOnce(*unit);
    // The motion is ended even if the walk failed. After a walk the picture must already stand on
    // its new hex, because EndObjectMotion files the object by its position.
    if (began) EndMotionOf(unit, objectIx, 1);
    if (walked) EndUnitAction(unit, 1, 1, fromMessage);
    return walked;
}

void AnimateUnitTo(UnitRecord* unit, int16_t column, int16_t row) {
    if (unit == nullptr) return;
    // The caller may pass a copy, so the move is made on the record in the unit table and the new
    // position copied back afterwards.
    UnitRecord* record = GetUnit(unit->player, unit->unitIx);
    if (record == nullptr) return;
    const int16_t objectIx = record->objectIx;
    const bool began = BeginMotionOf(record);
    MoveUnitAlongPath(record->player, static_cast<uint8_t>(record->unitIx), column, row, 1, 1);
    gTankIsMoving = 1;
    while (StepMovingObjects() > 0) {
        WaitMs(gStepDelay, 1);
        // Without this the clock would stand still for StepMovingObjects and the loop would not
        // end.
        gNow = plat::timeGetTime();
    }
    gTankIsMoving = 0;
    if (record != unit) {
        unit->x = record->x;
        unit->y = record->y;
    }
    CheckHexStacking(record->x, record->y);
    if (began) EndMotionOf(record, objectIx, 1);
    if (gActivePlayer != -1 && gActiveUnit != -1) {
        CalcMoveRange(GetUnit(gActivePlayer, gActiveUnit), 255, 255);
        RedrawMap(1, 0);
        gScreenDirty = 1;
    }
}

// Picks the nearest corner that the level object is not nearer to than the unit. With unit
// distances 5, 9, 7, 12 and level object distances 3, 10, 9, 14 the first corner is ruled out and
// the third is chosen. Equal distances do not rule a corner out, and between equally near corners
// the earlier one wins.
void NearestMapCorner(UnitRecord* unit, int16_t* column, int16_t* row) {
    if (unit == nullptr || column == nullptr || row == nullptr) return;
    // A max.x of 40 puts the right corners at column 38. On a tiny map the lower limit of 1 makes
    // corners coincide instead of going negative.
    const int16_t right = static_cast<int16_t>(std::max(1, gGameMap.max.x - 2));
    const int16_t bottom = static_cast<int16_t>(std::max(1, gGameMap.max.y - 2));
    const int16_t corners[4][2] = {{1, 1}, {right, 1}, {1, bottom}, {right, bottom}};
    int16_t levelColumn = -1;
    int16_t levelRow = -1;
    if (gLevelObject != nullptr) MapPixelToHex(gLevelObject->x, gLevelObject->y, &levelColumn, &levelRow);
    int best = -1;
    int bestAny = 0;
    for (int i = 0; i < 4; ++i) {
        const uint8_t distance = ApproxHexDistance(unit->x, unit->y, corners[i][0], corners[i][1]);
        if (distance < ApproxHexDistance(unit->x, unit->y, corners[bestAny][0], corners[bestAny][1])) bestAny = i;
        if (gLevelObject != nullptr &&
            ApproxHexDistance(levelColumn, levelRow, corners[i][0], corners[i][1]) < distance) {
            continue;
        }
        if (best < 0 || distance < ApproxHexDistance(unit->x, unit->y, corners[best][0], corners[best][1])) best = i;
    }
    // The level object is nearer to all four corners, so the nearest one is taken regardless.
    if (best < 0) best = bestAny;
    *column = corners[best][0];
    *row = corners[best][1];
}
