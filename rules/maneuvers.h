// Squad maneuvers: one-shot stratagems a player buys with glory before a
// battle (at most one, the selectedManeuver of its statistics record) and
// plays once during it at a hex, through the battle screen's maneuver
// button and the targeting mode GAME_MANEUVER_TARGET. Maneuvers 2 and 5 act
// for as long as they are selected. The glory is a deposit: it comes back
// when the maneuver is cancelled or played, or when the scenario ends.
// Main thread only.
#pragma once

#include <cstdint>

constexpr int kManeuverCount = 12;

// A maneuver's or power's routine at a hex: (x, y, checkOnly) for the
// maneuvers, (x, y, fromMessage) for the powers; true when it may be played
// (checkOnly) or took effect.
using TargetCallback = bool (*)(int16_t x, int16_t y, uint8_t flag);
// The routine the battle screen's map click calls while a maneuver (mode 29)
// or a power (mode 30) is targeted; null otherwise.
extern TargetCallback gTargetCallback;

// ManeuverDef.targetKind: what CheckManeuverTarget accepts.
enum ManeuverTarget : uint8_t {
    MANEUVER_TARGET_NONE = 0,
    MANEUVER_TARGET_ANY_HEX = 1,
    MANEUVER_TARGET_EMPTY_HEX = 2,
    MANEUVER_TARGET_EMPTY_OWN_SIDE_HEX = 3,  // no row uses it
    MANEUVER_TARGET_OWN_UNIT = 4,            // a unit of the active player
    MANEUVER_TARGET_OTHER_UNIT = 5,          // a unit of another player
    MANEUVER_TARGET_ANY_UNIT = 7,
};

// The maneuvers by number.
enum Maneuver : uint16_t {
    MANEUVER_NONE = 0,
    MANEUVER_BOOBY_TRAP = 1,
    MANEUVER_INITIATIVE = 2,  // while selected: initiative die 1d8
    MANEUVER_CRACK_SHOT = 3,
    MANEUVER_CRAVEN_COWARDICE = 4,
    MANEUVER_LEADERSHIP = 5,  // while selected: leadership + 1
    MANEUVER_HAYWIRE_BOMB = 6,
    MANEUVER_INSANE_COURAGE = 7,
    MANEUVER_BARRAGE = 8,
    MANEUVER_SABOTAGE = 9,
    MANEUVER_VIRUS_BOMB = 10,
    MANEUVER_VORTEX_BOMB = 11,
};

// One row of the constant maneuver table.
struct ManeuverDef {
    uint32_t id;             // the row's position
    int16_t cost;            // price in glory
    uint8_t activation;      // 0 cannot be played; 2 or 3 played at a target hex
    uint8_t targetKind;      // ManeuverTarget
    uint8_t adjacentOnly;    // 1: only hexes next to the player's units are offered
    TargetCallback handler;  // (x, y, checkOnly); null for 0, 2 and 5
};
extern const ManeuverDef gManeuvers[kManeuverCount];

// Why the player's selected maneuver cannot be used, or null when it can: a
// player outside 0..3, or a number outside the table (a bad file or peer).
const char* CheckSelectedManeuver(int32_t player);
// The player selects maneuver n when its glory plus the deposit of its
// current selection covers n's cost: the deposit comes back, n's is taken.
// Otherwise, and for n outside 0..11, nothing changes. True when selected.
bool SelectManeuverFor(int32_t player, int16_t n);
// The campaign screen's choice: SelectManeuverFor player 0.
void SelectManeuver(uint16_t n);
// The maneuver button, for the active player: cancels a maneuver that cannot
// be played, enters the targeting mode for one played at a hex.
void ActivateManeuver();
// The deposit of the active player's selection comes back; the selection,
// the targeting and the maneuver button end.
void CancelManeuver();
// Whether the active player's selection may be played at the hex.
bool CheckManeuverTarget(int16_t x, int16_t y);
// Leaves the targeting mode; the selection stays.
void EndManeuverTargeting();
// The active player's maneuver animation on a hex (about 1.2 seconds).
void PlayManeuverAnimation(int16_t x, int16_t y);

// The handlers of the table: with checkOnly only whether the maneuver may be
// played at the hex; otherwise it is played, with its animation.
bool ManeuverBoobyTrap(int16_t x, int16_t y, uint8_t checkOnly);
bool ManeuverCrackShot(int16_t x, int16_t y, uint8_t checkOnly);
bool ManeuverCravenCowardice(int16_t x, int16_t y, uint8_t checkOnly);
bool HaywireBomb(int16_t x, int16_t y, uint8_t checkOnly);
bool ManeuverInsaneCourage(int16_t x, int16_t y, uint8_t checkOnly);
bool ManeuverBarrage(int16_t x, int16_t y, uint8_t checkOnly);
bool ManeuverSabotage(int16_t x, int16_t y, uint8_t checkOnly);
bool VirusBomb(int16_t x, int16_t y, uint8_t checkOnly);
bool ManeuverVortexBomb(int16_t x, int16_t y, uint8_t checkOnly);

// A maneuver's rules on the game state alone: what its handler does, with
// animate (null: nothing shown) called where the handler shows the
// animation. The handlers are this with PlayManeuverAnimation. False for a
// maneuver without a handler.
using HexAnimation = void (*)(int16_t x, int16_t y);
bool ResolveManeuver(uint16_t maneuver, int16_t x, int16_t y, uint8_t checkOnly, HexAnimation animate);
