// Thaumer powers: each race's four powers, cast by thaumer units instead of
// attacking, at once on the caster's hex or at a hex within 4 chosen in the
// targeting mode GAME_POWER_TARGET. A handler checks its target, tells the
// other players, applies its effect (direct damage, a temporary special,
// a morale test) and plays the power's animation; a successful cast ends
// the caster's action and earns it experience. The caster is always the
// active unit, also when a cast received from a peer is replayed. Main
// thread only.
#pragma once

#include "rules/maneuvers.h"
#include "rules/power_scoring.h"

#include <cstdint>

struct UnitRecord;

constexpr int kPowerRows = 13;     // row 0 is no power
constexpr int kPowersPerRace = 4;  // rows 1-4 Sylhari, 5-8 Imperial, 9-12 Vrakkan
constexpr int16_t kPowerRange = 4;

// The powers by row.
enum Power : uint8_t {
    POWER_NONE = 0,
    POWER_FORTUNE = 1,
    POWER_EXECUTIONER = 2,
    POWER_DOOM = 3,
    POWER_ELDRITCH_STORM = 4,
    POWER_FIRE_AURA = 5,
    POWER_WIND_STORM = 6,
    POWER_LIGHTNING_ARC = 7,
    POWER_HOLOCAUST = 8,
    POWER_HYPNOTIC_GAZE = 9,
    POWER_HORROR = 10,
    POWER_PSYCHIC_SCREAM = 11,
    POWER_CATALYST = 12,
};

// PowerDef.targetKind: what CanCastPowerAt accepts (2 and 3 as for the
// maneuvers; no power uses them).
enum PowerTarget : uint8_t {
    POWER_TARGET_NONE = 0,  // cast on the caster's own hex
    POWER_TARGET_ANY_HEX = 1,
    POWER_TARGET_EMPTY_HEX = 2,
    POWER_TARGET_EMPTY_OWN_SIDE_HEX = 3,
    POWER_TARGET_OWN_UNIT = 4,    // of the caster's player
    POWER_TARGET_OTHER_UNIT = 5,  // of another player, an ally included
};

struct PowerDef {
    uint32_t id;                // the row's own number
    char name[20];              // zero-terminated
    uint8_t activation;         // 0 not a power, 2 cast on the caster's hex, 3 at a chosen hex
    uint8_t targetKind;         // PowerTarget
    uint8_t keepsAttack;        // 1: the caster keeps mayAttack after the cast
    uint8_t flaggedTargetOnly;  // 1: the target's equipment must have EQUIP_POWER_MARK
    TargetCallback handler;     // (x, y, fromMessage)
    PowerScorer scorer;
    uint16_t sound;  // effect played with the animation ("<sound>.wav")
};
extern const PowerDef gThaumerPowers[kPowerRows];

// Per row: the animation object's box width and height and its hot spot.
struct PowerAnimBox {
    int16_t width;
    int16_t height;
    int16_t hotX;
    int16_t hotY;
};
extern const PowerAnimBox gPowerAnimBoxes[kPowerRows];

extern uint8_t gCastPower;           // row being targeted or cast, 0 none
extern int32_t gPowerReturnMode;     // the mode power targeting returns to (initially 4)
extern uint8_t gAllPowersDebug;      // every thaumer commands its race's four powers
constexpr int kFramesPerPower = 12;  // of gThaumerFxShapes, from (power - 1) x 12

// The first row of a race's powers (1, 5, 9); 0 for any other race.
uint8_t FirstPowerOfRace(uint8_t race);
// How many of its race's powers the unit commands: its equipment's count,
// at most 4 (4 under gAllPowersDebug); 0 for a unit that is no thaumer.
uint8_t CommandedPowerCount(const UnitRecord* unit);

// The battle screen's power buttons 6-9 for a newly selected unit.
void ActivateThaumerPowerButtons(UnitRecord* unit);
// Click callback of power buttons 6-9: casts a self power at once or starts
// the targeting.
void UseThaumerPowerButton(uint16_t button);
// Whether gCastPower may be cast by the active unit at the hex.
bool CanCastPowerAt(int16_t x, int16_t y);
// Whether any hex within 4 of the active unit is a target for gCastPower.
bool HasPowerTargetInRange();
void CancelPowerTargeting();
// Ends a successful cast of gCastPower by the caster: its action, its
// experience, and the targeting.
void FinishPowerCast(UnitRecord* caster);
// The animation of gCastPower on a hex, with its sound (1.2 seconds).
void PlayPowerAnimation(int16_t x, int16_t y);

// The handlers of the table: cast the row's power at the hex; with
// fromMessage (a cast received from another player) without the target
// check and without telling the others. True when it took effect.
bool SylhariFortune(int16_t x, int16_t y, uint8_t fromMessage);
bool SylhariExecutioner(int16_t x, int16_t y, uint8_t fromMessage);
bool SylhariDoom(int16_t x, int16_t y, uint8_t fromMessage);
bool SylhariEldritchStorm(int16_t x, int16_t y, uint8_t fromMessage);
bool ImperialFireAura(int16_t x, int16_t y, uint8_t fromMessage);
bool ImperialWindStorm(int16_t x, int16_t y, uint8_t fromMessage);
bool ImperialLightningArc(int16_t x, int16_t y, uint8_t fromMessage);
bool ImperialHolocaust(int16_t x, int16_t y, uint8_t fromMessage);
bool VrakkanHypnoticGaze(int16_t x, int16_t y, uint8_t fromMessage);
bool VrakkanHorror(int16_t x, int16_t y, uint8_t fromMessage);
bool VrakkanPsychicScream(int16_t x, int16_t y, uint8_t fromMessage);
bool VrakkanCatalyst(int16_t x, int16_t y, uint8_t fromMessage);

// A power's rules on the game state alone. The handler's target check (as
// the local player makes it), or null when the cast may go ahead; the reason
// otherwise.
const char* CheckPowerTarget(uint8_t power, UnitRecord* caster, int16_t x, int16_t y);
// The power's effect at the hex for the caster, with animate (null: nothing
// shown) called for each hex the handler shows. The units it acts on are
// those the caster's side sees, so a replay on another machine finds the
// same ones. True when it took effect, as the handler reports.
bool ApplyPowerEffect(uint8_t power, UnitRecord* caster, int16_t x, int16_t y, HexAnimation animate);
// What a successful cast leaves on the caster: its action spent (mayAttack
// too unless the power keeps it), seen casting, its experience.
void SettlePowerCast(uint8_t power, UnitRecord* caster);
// The Horror's morale test of the target: broken when 1d100 is above its
// morale (the share of its men x 75 plus half its leadership weight).
// True when it broke.
bool HorrorMoraleTest(UnitRecord* target);

// A cast received from another player: why it cannot be played, or null. The
// power must be one the active unit (a thaumer on the map) commands, the hex
// on the map, the caster's own for a self power and within 4 otherwise.
const char* CheckReceivedCast(uint8_t power, int16_t x, int16_t y);
// Plays a received cast after CheckReceivedCast (a refusal is logged): the
// handler replays it, and the cast is finished only when it took effect, as
// it was on the sender's machine. True when it took effect.
bool PlayReceivedCast(uint8_t power, int16_t x, int16_t y);
