// The fire, hit and loss animations of combat: the object becomes active for
// eight steps of gStepDelay, the screen redrawn at each, with the unit's
// sound.
#include "engine/audio.h"
#include "engine/map_objects.h"
#include "engine/modal_loops.h"
#include "engine/page_output.h"
#include "foundation/program.h"
#include "world/animation.h"
#include "world/equipment.h"
#include "world/objects.h"
#include "world/units.h"

namespace {

constexpr int kAnimationSteps = 8;

// The object's unit's equipment, or null.
const EquipRecord* EquipmentOf(const ObjectRecord& object) {
    const UnitRecord* unit = GetUnit(object.player, object.unitIx);
    return unit == nullptr ? nullptr : unit->Equipment();
}

// Puts the object in motion unless it is; true when this call did.
bool BeginMotion(int16_t objectIx) {
    if (gObject[objectIx].flags & OBJ_MOVING) return false;
    BeginObjectMotion(objectIx, 1, 0);
    return true;
}

// The eight steps; `step` runs before each wait.
template <typename Step>
void RunSteps(Step step) {
    for (int i = 0; i < kAnimationSteps; ++i) {
        step();
        gScreenDirty = 1;
        WaitMs(gStepDelay, 1);
    }
}

}  // namespace

uint8_t AnimateUnitFire(int16_t objectIx) {
    if (!IsObjectIndex(objectIx)) return 0;
    ObjectRecord& object = gObject[objectIx];
    object.flags |= OBJ_FIRING;
    StopFidget(objectIx);
    object.flags |= OBJ_VISIBLE;
    object.frame = 0;
    if (const EquipRecord* equipment = EquipmentOf(object)) PlaySFX(equipment->fireSound);
    object.lastTick = gNow;
    const bool began = BeginMotion(objectIx);
    RunSteps([] {});
    object.flags &= ~static_cast<uint32_t>(OBJ_FIRING);
    object.frame = 0;
    UpdateScreen();
    if (began) EndObjectMotion(objectIx, 1);
    ForceRedraw(1);
    return 1;
}

uint8_t AnimateUnitHit(int16_t attackerObjectIx, int16_t targetObjectIx) {
    if (!IsObjectIndex(attackerObjectIx) || !IsObjectIndex(targetObjectIx)) return 0;
    ObjectRecord& target = gObject[targetObjectIx];
    const EquipRecord* weapon = EquipmentOf(gObject[attackerObjectIx]);
    const int16_t effect = weapon == nullptr ? 0 : weapon->hitEffect;
    target.flags |= OBJ_VISIBLE;
    target.hitEffect = static_cast<int16_t>(effect + 1);
    target.hitFrame = static_cast<int16_t>(8 * effect);
    const bool began = BeginMotion(targetObjectIx);
    bool first = true;
    RunSteps([&] {
        if (!first) ++target.hitFrame;
        first = false;
    });
    target.hitEffect = 0;
    target.hitFrame = 0;
    UpdateScreen();
    if (began) EndObjectMotion(targetObjectIx, 1);
    ForceRedraw(1);
    return 1;
}

uint8_t AnimateUnitLoss(int16_t objectIx) {
    if (!IsObjectIndex(objectIx)) return 0;
    ObjectRecord& object = gObject[objectIx];
    UnitRecord* unit = GetUnit(object.player, object.unitIx);
    if (unit != nullptr) {
        unit->frame = 0;
        PlaySFX(unit->Equipment()->deathSound);
    }
    // The loss picture plays from its first step whatever step the unit showed.
    object.frame = 0;
    object.flags |= OBJ_LOSING;
    StopFidget(objectIx);
    const bool began = BeginMotion(objectIx);
    RunSteps([] {});
    object.flags &= ~static_cast<uint32_t>(OBJ_VISIBLE | OBJ_REDRAW);
    object.flags |= OBJ_MARKED;
    if (began) EndObjectMotion(objectIx, 0);
    ForceRedraw(1);
    return 1;
}
