// Putting units on the map and taking them off again, on the game state: the
// place list of the units still waiting to be deployed, the placement tests,
// PlaceUnit (used by deployment, the game world, the computer player, the
// editors and the network play handlers), PickUpUnit with its swap, and the
// automatic placement that starts every deployment. The list belongs to the
// active player. Main thread only.
#pragma once

#include <cstdint>

struct UnitRecord;

// One entry of the place list.
#pragma pack(push, 1)
struct PlaceEntry {
    int16_t unitIx;  // -1 empty
    int8_t key;      // class order of the unit's equipment class x 10 (SortUnitsByClass)
};
#pragma pack(pop)
static_assert(sizeof(PlaceEntry) == 3, "place list entries are 3 bytes");

constexpr int kPlaceTableSize = 170;
extern PlaceEntry gPlaceTable[kPlaceTableSize];
extern int16_t gPlaceCount;      // entries in use, from entry 0
extern int16_t gPlaceSelected;   // the unit in hand (placed by the next map click), -1 none
extern int16_t gPlaceTop;        // first entry a list shows
extern int16_t gLastPlacedUnit;  // -1 at the start of a deployment
extern uint8_t gDeployFacing;    // facing of the units placed by hand or automatically
// Set when the deploy-info panel opens mode 21 and when mode 36 or 39 is
// entered; cleared when a deployment ends. In mode 21 no hex is legal while
// it is clear.
extern uint8_t gDeployRestart;

// Rebuilds the list from the player's units waiting in the army (status 2),
// sorted by class; in mode 21 each is marked as listed.
void BuildPlaceList(int32_t player);
// Places the listed units of the player on the first legal hexes, rows
// outer, columns inner; only the first listed unit is tried on each hex.
// Units left over stay listed.
void AutoDeployUnits(int32_t player);
// The unit exists, the hex is inside the map's outer ring, free, and the
// unit's way of moving can enter its terrain.
uint8_t IsHexPlaceable(int16_t column, int16_t row, const UnitRecord* unit);
// IsHexPlaceable; in mode 21, unless a scenario is being edited, the hex
// must also lie in the zone of the unit's owner and gDeployRestart be set.
uint8_t CanPlaceUnitAt(int16_t column, int16_t row, const UnitRecord* unit);
// Puts a unit on a hex: status 3, position, facing 4, the hex's occupant,
// its map object on the hex; with `send` the other players are told; with
// `updateView` the spotting is brought up to date. Refused (0, nothing
// changed) off the grid, for a unit without a map object, on a hex that
// another object holds and, unless fromMessage, where CanPlaceUnitAt fails.
uint8_t PlaceUnit(int16_t column, int16_t row, UnitRecord* unit, uint8_t fromMessage, uint8_t send, uint8_t updateView);
// Takes a unit of the active player off the map back into the list; when a
// unit was waiting in the list, that one takes the picked unit's hex (a
// swap). 0 (nothing changed) for no unit or a unit of another player. The
// caller rebuilds the unit-location map.
uint8_t PickUpUnit(UnitRecord* unit, uint8_t fromMessage);
// Takes the unit out of the list (logged when it is not there).
void RemoveFromPlaceTable(int16_t unitIx);
// Ready for the battle: the acted, moved, attacked and seen flags cleared,
// may move and attack, full move points, facing and frame gDeployFacing.
void MakeUnitReady(UnitRecord* unit);
