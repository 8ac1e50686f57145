// The picture of one object: a unit's frame by facing, pose and animation
// step placed on the 800 x 600 canvas of its set, mirrored for the facings
// that look left, with its information plate and strength number; any other
// object's frame, translucent where asked. At rest into a picture, active
// onto the view.
#include "engine/map_objects.h"

#include "editors/scenario_editor.h"
#include "engine/map_view.h"
#include "engine/page_output.h"
#include "engine/shape_drawing.h"
#include "engine/shapes16.h"
#include "foundation/debug.h"
#include "foundation/draw_targets.h"
#include "foundation/program.h"
#include "foundation/settings.h"
#include "foundation/shape_tables.h"
#include "foundation/unit_shapes.h"
#include "screens/clip_blit.h"
#include "world/animation.h"
#include "world/equipment.h"
#include "world/hex.h"
#include "world/objects.h"
#include "world/turns.h"
#include "world/units.h"

namespace {

// Colour-keyed blit: pixels of the key colour are left out, so the ground shows around a picture,
// and DDBLT_WAIT makes Blt wait for a busy blitter instead of returning.
constexpr DWORD kKeyed = DDBLT_WAIT | DDBLT_KEYSRC;

UnitRecord* UnitOf(const ObjectRecord& object) { return GetUnit(object.player, object.unitIx); }

// A facing read from a record may be anything; only 0..7 are pictures.
int32_t FacingOf(const ObjectRecord& object) {
    // The low byte alone counts, so a rot of -1 reads as 255, which is no facing and falls back to
    // 0.
    const int32_t facing = object.rot & 0xFF;
    return facing < gFacingCount ? facing : 0;
}

// Compares the low half of spotState; DrawUnitObjectOnMain tests the high half separately.
bool Spotted(const UnitRecord& unit) { return (unit.spotState & 0x0F) == 1; }
bool OfViewSide(const UnitRecord& unit) { return gPlayers[unit.player & 3].side == gViewSide; }

// The unit's picture set, loaded when empty; its index is checked first.
ShapeTable* UnitPictures(ObjectRecord& object, const UnitRecord& unit) {
    const uint16_t icon = unit.Equipment()->iconShapeIx;
    if (icon >= kMaxShapeNames) return nullptr;
    ShapeTable* table = &gUnitShapes[icon];
    // shapeIx remembers which picture set the object last used; a change of icon loads the set if
    // empty and measures the hot spot anew. It is stored before the load, so while a load keeps
    // failing for the same icon, later calls take the second branch, which tries again without
    // logging.
    if (object.shapeIx != static_cast<int16_t>(icon)) {
        object.shapeIx = static_cast<int16_t>(icon);
        if (table->count == 0) LoadUnitShapes(static_cast<int16_t>(unit.equipIx));
        if (table->count == 0) {
            DebugLog(0, "shapetable is null for %d\n", object.shapeIx);
            return nullptr;
        }
        int32_t width = 0;
        int32_t height = 0;
        // Entry 4 stands for the whole set: half its size becomes the hot spot.
        GetShapeSize(table, 4, &width, &height);
        object.hotX = static_cast<int16_t>(width / 2);
        object.hotY = static_cast<int16_t>(height / 2);
    } else if (table->count == 0) {
        LoadUnitShapes(static_cast<int16_t>(unit.equipIx));
    }
    return table->count == 0 ? nullptr : table;
}

bool HoldsFrame(const ShapeTable* table, int32_t frame) {
    return table != nullptr && frame >= 0 && static_cast<uint32_t>(frame) < table->count;
}

// Where a frame of a unit standing at (x, y) goes at `scale`: its top-left,
// and for a mirrored facing its reflection about x.
void PlaceFrame(const ShapeEntry& entry, int32_t x, int32_t y, float scale, bool mirror, int32_t* left, int32_t* top) {
    ScreenToScaledMap(&entry, x, y + 10, 0, left, top, scale);
    if (mirror) {
        // Reflection about x. With x 400, scale 1, left 380 and width 60 the frame spans 380..440;
        // the new left is 2 * 400 - 440 = 360, so it spans 360..420. At scale 2 centre and width
        // are halved first.
        const auto centre = static_cast<int32_t>(static_cast<float>(x) / scale);
        const auto width = static_cast<int32_t>(static_cast<float>(entry.width) / scale);
        *left = 2 * centre - (*left + width);
    }
}

DDBLTFX MirrorEffects() {
    DDBLTFX fx = {};
    // DirectDraw checks dwSize, so it must be filled in; the mirroring takes effect when
    // DDBLT_DDFX is among the blit's flags.
    fx.dwSize = sizeof fx;
    fx.dwDDFX = DDBLTFX_MIRRORLEFTRIGHT;
    return fx;
}

// The plate, broken marker and strength number, relative to the unit's
// reference point (x, y) on the target.
void DrawUnitPlate(SurfaceRect* target, const UnitRecord& unit, int32_t x, int32_t y) {
    const int32_t player = unit.player & 3;
    const bool active = unit.player == gActivePlayer;
    const bool mayAttack = (unit.flags & UF_MAY_ATTACK) != 0;
    // Each player has a run of six frames. In offsets 0 to 3 bit 0 means it may not attack and bit
    // 1 that it may not move; 3 also serves units whose player is not active, and 4 is the broken
    // marker. Player 2's active unit that may move but not attack gets 12 + (0 | 1) = 13.
    int32_t plate = 6 * player + 3;
    if (active) plate = 6 * player + (((unit.flags & UF_MAY_MOVE) ? 0 : 2) | (mayAttack ? 0 : 1));
    if (!HoldsFrame(&gSPlateShapes, plate)) return;
    const ShapeEntry& entry = gSPlateShapes.entries[plate];
    const int32_t plateX = x + entry.xOffset - 48;
    const int32_t plateY = y + entry.yOffset - 21;
    DrawShape(target, &gSPlateShapes, plate, plateX, plateY);
    const int32_t broken = 6 * player + 4;
    if ((unit.flags & UF_BROKEN) && HoldsFrame(&gSPlateShapes, broken)) {
        const ShapeEntry& marker = gSPlateShapes.entries[broken];
        DrawShape(target, &gSPlateShapes, broken, x + marker.xOffset - 48,
                  y + marker.yOffset - 21 + (active && mayAttack ? 16 : 0));
    }
    // An active unit that may attack has its number 18 below plateY, any other 2 below it (-16 +
    // 18); the broken marker shifts by the same 16.
    const int32_t numberY = plateY + (active && mayAttack ? 0 : -16) + 18;
    const int32_t strength = unit.curStrength;
    // Strengths up to 15 are one frame, those from 10 on placed two pixels further left. 16 to 19
    // are put together from two digits: 17 draws digit 1 at +5 and digit 7 at +8. From 20 up no
    // number is drawn.
    if (strength < 10) {
        DrawShape(target, &gMouseShapes, kStrengthDigitFrame + strength, plateX + 7, numberY);
    } else if (strength < 16) {
        DrawShape(target, &gMouseShapes, kStrengthDigitFrame + strength, plateX + 5, numberY);
    } else if (strength < 20) {
        DrawShape(target, &gMouseShapes, kStrengthDigitFrame + 1, plateX + 5, numberY);
        DrawShape(target, &gMouseShapes, kStrengthDigitFrame + strength - 10, plateX + 8, numberY);
    }
}

bool ThaumerFxTranslucency(int32_t frame, int32_t* level) {
    // Frames run in cycles of twelve. Steps 0..3 give levels 15, 35, 55, 75 and steps 9..11 give
    // 75, 45, 15; steps 4..8 return false and leave *level as the caller set it.
    const int32_t k = frame % 12;
    if (k <= 3) {
        *level = 20 * k + 15;
        return true;
    }
    if (k >= 9) {
        *level = 345 - 30 * k;
        return true;
    }
    return false;
}

// An effect's frame at (x, y) relative to the target: translucent for the
// fading frames of a power effect and for translucent objects (the blend
// takes a point of the surface), else opaque (through `opaque`).
template <typename Opaque>
uint8_t DrawEffectFrame(const ObjectRecord& object, SurfaceRect* target, int32_t frame, int32_t x, int32_t y,
                        uint8_t half, Opaque opaque) {
    ShapeTable* table = object.shapeTable;
    if (!HoldsFrame(table, frame)) return 0;
    // The level for objects flagged translucent; a fading frame of a power effect overwrites it.
    // The effect's middle frames are opaque unless the object itself carries the flag.
    int32_t level = 60;
    if ((table == &gThaumerFxShapes && ThaumerFxTranslucency(frame, &level)) || (object.flags & OBJ_TRANSLUCENT)) {
        return DrawShapeTranslucent(target, table, frame, target->left + x, target->top + y, half, level);
    }
    return opaque(table);
}

// The animation step of an active unit object, on gNow.
void StepUnitAnimation(ObjectRecord& object) {
    // With combat animations off a firing unit holds its frame, unless it is also losing or
    // fidgeting.
    const bool firing = (object.flags & OBJ_FIRING) && gCombatAnimations;
    const bool losing = (object.flags & OBJ_LOSING) != 0;
    const bool fidgeting = (object.flags & OBJ_FIDGETING) != 0;
    if (!firing && !losing && !fidgeting) return;
    // Fidgeting runs at a third of the speed: with a gStepDelay of 100 the next step comes after
    // more than 300. lastTick then becomes gNow, so a late call advances one step and does not
    // catch up.
    const uint32_t delay = static_cast<uint32_t>(gStepDelay) * (fidgeting ? 3 : 1);
    if (gNow - object.lastTick <= delay) return;
    object.lastTick = gNow;
    if (++object.frame >= kUnitAnimationSteps) {
        object.frame = 0;
        // A loss runs through once and then gives up OBJ_REDRAW; firing or fidgeting alone starts
        // over at frame 0.
        if (losing) object.flags &= ~static_cast<uint32_t>(OBJ_REDRAW);
    }
}

void MarkViewDirty(int32_t left, int32_t top, int32_t width, int32_t height) {
    // Dirty rectangles describe the back buffer, so a view drawn on another surface marks none.
    // The rectangle is moved from the view's coordinates to the surface's.
    if (gViewTarget.surface != gBackSurface || width <= 0 || height <= 0) return;
    AddDirtyRect(gViewTarget.left + left, gViewTarget.top + top, gViewTarget.left + left + width,
                 gViewTarget.top + top + height);
}

}  // namespace

uint8_t DrawUnitObjectOnMap(int16_t objectIx, SurfaceRect* target) {
    if (!IsObjectIndex(objectIx) || target == nullptr) return 0;
    ObjectRecord& object = gObject[objectIx];
    const UnitRecord* unit = UnitOf(object);
    if (unit == nullptr) return 0;
    // A unit hidden by the fog counts as done and returns 1; 0 is for a bad index, a missing unit
    // or missing pictures. Testing before UnitPictures means a hidden unit loads no set.
    if (!Spotted(*unit) && !OfViewSide(*unit) && gFogOfWar) return 1;
    ShapeTable* table = UnitPictures(object, *unit);
    if (table == nullptr) return 0;

    bool drawn = false;
    if (Spotted(*unit) || OfViewSide(*unit) || !gFogOfWar || gScenarioEditing) {
        const int32_t facing = FacingOf(object);
        const int32_t base = FacingFrameBase((object.flags & OBJ_FIDGETING) ? 2 : 0, facing);
        const int32_t frame = base + kUnitFramesPerStep * object.frame;
        if (!HoldsFrame(table, frame)) return 0;
        const bool mirror = facing >= 5;
        int32_t left = 0;
        int32_t top = 0;
        PlaceFrame(table->entries[frame], object.x, object.y, 1.0f, mirror, &left, &top);
        DDBLTFX fx = MirrorEffects();
        // A picture wholly outside the target (a neighbour's unit when one
        // hex is redrawn, a unit beyond the map picture) has nothing to
        // draw; the blit would refuse it, which is no failure.
        const ShapeEntry& entry = table->entries[frame];
        const bool meets = left < target->right && left + entry.width > target->left && top < target->bottom &&
                           top + entry.height > target->top;
        if (meets && !BltShape(target, table, frame, left - target->left, top - target->top,
                               mirror ? (kKeyed | DDBLT_DDFX) : kKeyed, mirror ? &fx : nullptr)) {
            // A failed blit is logged and goes no further: the unit still counts as drawn, may get
            // its plate and returns 1.
            DebugLog(0, mirror ? "failed to draw unit with rot\n" : "failed to draw unit without rot\n");
        }
        drawn = true;
    }
    // A moving unit's plate is left out here because DrawUnitObjectOnMain draws it along with the
    // unit.
    if (gShowHexInfo && !gScenarioEditing && drawn && !(object.flags & OBJ_MOVING)) {
        DrawUnitPlate(target, *unit, object.x - target->left, object.y - target->top);
    }
    return 1;
}

uint8_t DrawEffectObject(int16_t objectIx, SurfaceRect* target) {
    if (!IsObjectIndex(objectIx) || target == nullptr) return 0;
    const ObjectRecord& object = gObject[objectIx];
    // Without OBJ_REDRAW nothing is drawn and the result is 0. The frame comes from shapeIx here,
    // whereas DrawEffectObjectOnMain takes it from the object's frame field.
    if (!(object.flags & OBJ_REDRAW)) return 0;
    const int32_t x = object.x - target->left;
    const int32_t y = object.y - target->top;
    return DrawEffectFrame(object, target, object.shapeIx, x, y, 0,
                           [&](ShapeTable* table) { return DrawShape(target, table, object.shapeIx, x, y); });
}

uint8_t DrawUnitObjectOnMain(int32_t vx, int32_t vy, int16_t objectIx) {
    if (!IsObjectIndex(objectIx) || !IsObjectIndex(gObject[objectIx].shapeIx)) {
        DebugLog(0, "bad objectIx \n");
        return 0;
    }
    ObjectRecord& object = gObject[objectIx];
    const UnitRecord* unit = UnitOf(object);
    if (unit == nullptr) return 0;
    // Steps before the fog tests, so an animation goes on while the unit is out of sight.
    StepUnitAnimation(object);
    if (!Spotted(*unit) && !OfViewSide(*unit) && gFogOfWar) return 1;
    ShapeTable* table = UnitPictures(object, *unit);
    if (table == nullptr) return 0;
    // Under fog a unit of another side also needs a nonzero high half of spotState to appear on
    // the view; the low half alone is not enough.
    if ((unit->spotState >> 4) == 0 && !OfViewSide(*unit) && gFogOfWar) return 1;

    const int32_t facing = FacingOf(object);
    int32_t base = FacingFrameBase(0, facing);
    // Firing wins over losing, and losing over fidgeting, when several flags are set. The loss
    // frames have one base for all facings.
    if (object.flags & OBJ_FIRING) {
        base = FacingFrameBase(1, facing);
    } else if (object.flags & OBJ_LOSING) {
        base = kLossFrameBase;
    } else if (object.flags & OBJ_FIDGETING) {
        base = FacingFrameBase(2, facing);
    }
    const int32_t frame = base + kUnitFramesPerStep * object.frame;
    if (!HoldsFrame(table, frame)) return 0;
    const float scale = gZoomOut ? 2.0f : 1.0f;
    const bool mirror = facing >= 5;
    DDBLTFX fx = MirrorEffects();
    const DWORD flags = mirror ? (kKeyed | DDBLT_DDFX) : kKeyed;
    const int32_t x = object.x - gViewX;
    const int32_t y = object.y - gViewY;
    int32_t left = 0;
    int32_t top = 0;
    const ShapeEntry& entry = table->entries[frame];
    PlaceFrame(entry, x, y, scale, mirror, &left, &top);
    BlitShapeScaled(&gViewTarget, table, frame, left, top, scale, flags, mirror ? &fx : nullptr);
    MarkViewDirty(left, top, static_cast<int32_t>(static_cast<float>(entry.width) / scale),
                  static_cast<int32_t>(static_cast<float>(entry.height) / scale));
    // The hit effect goes over the unit, placed with the same reference point, zoom and mirroring.
    if (object.hitEffect > 0 && HoldsFrame(&gHitFxShapes, object.hitFrame)) {
        PlaceFrame(gHitFxShapes.entries[object.hitFrame], x, y, scale, mirror, &left, &top);
        BlitShapeScaled(&gViewTarget, &gHitFxShapes, object.hitFrame, left, top, scale, flags, mirror ? &fx : nullptr);
    }
    // Active objects are in motion by definition: their plate travels with
    // them, at full size whatever the zoom.
    if (gShowHexInfo && !gScenarioEditing) DrawUnitPlate(&gViewTarget, *unit, vx, vy);
    return 1;
}

uint8_t DrawEffectObjectOnMain(int32_t vx, int32_t vy, int16_t objectIx) {
    if (!IsObjectIndex(objectIx) || !IsObjectIndex(gObject[objectIx].shapeIx)) {
        DebugLog(0, "bad objectIx \n");
        return 0;
    }
    const ObjectRecord& object = gObject[objectIx];
    // For objects that are not a unit's the first byte of `player` is the
    // mirror byte.
    if ((object.player & 0xFF) != 0) {
        // A mirrored effect is drawn opaque and at full size whatever the zoom. The area around
        // its hot spot is marked dirty after the blit has succeeded.
        if (!HoldsFrame(object.shapeTable, object.frame)) return 0;
        DDBLTFX fx = MirrorEffects();
        if (!BltShape(&gViewTarget, object.shapeTable, object.frame, vx, vy, kKeyed | DDBLT_DDFX, &fx)) return 0;
        int32_t width = 0;
        int32_t height = 0;
        GetShapeSize(object.shapeTable, object.shapeIx, &width, &height);
        const int32_t cx = vx + object.hotX;
        const int32_t cy = vy + object.hotY;
        MarkViewDirty(cx - width / 2, cy - height / 2, width, height);
        return 1;
    }
    const float scale = gZoomOut ? 2.0f : 1.0f;
    return DrawEffectFrame(object, &gViewTarget, object.frame, vx, vy, gZoomOut ? 1 : 0, [&](ShapeTable* table) {
        const HRESULT result = BlitShapeScaled(&gViewTarget, table, object.frame, vx, vy, scale, kKeyed, nullptr);
        int32_t width = 0;
        int32_t height = 0;
        GetShapeSize(table, object.frame, &width, &height);
        // Marks the area in view pixels: a 64 x 48 frame marks 32 x 24 when zoomed out.
        MarkViewDirty(vx, vy, static_cast<int32_t>(static_cast<float>(width) / scale),
                      static_cast<int32_t>(static_cast<float>(height) / scale));
        return static_cast<uint8_t>(result == DD_OK ? 1 : 0);
    });
}
