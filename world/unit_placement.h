// A unit record becomes visible when it gets a map object; placement hands it
// to PlaceUnit when it is already on the map. Removal undoes that, credits the
// owner's glory tally and ends the battle when a side has no unit left or a
// key unit is lost. Housekeeping between scenarios clears players' units and
// releases the unit shape sets no longer needed.
#pragma once

#include <cstdint>

struct UnitRecord;

// Units placed by AutoPlaceArmyUnits, per player.
struct AutoPlacedUnits {
    uint8_t placed;
    int16_t unitIx[10];
};
extern AutoPlacedUnits gAutoPlaced[4];
// Puts the automatic placement lists back as the program starts them (tests run one after
// another in one process).
void ResetUnitPlacementGlobals();

// Makes the map object of `unit`, owned by `player`; keepStatus 0 moves a
// reserve unit to the army. A unit on the map (any unit of a computer player)
// is put on its hex. Without a free object the unit keeps objectIx -1.
void PlaceUnitObject(UnitRecord* unit, int32_t player, uint8_t keepStatus);
// Removes the unit named by pWorkUnit's player and unitIx (pWorkUnit may be a
// copy). explodeYN plays the loss animation; justCleaningYN: no glory, no
// end-of-battle test, no redraw. Its objectIx becomes -1.
void RemoveUnit(UnitRecord* pWorkUnit, uint8_t explodeYN, uint8_t justCleaningYN);
// keepHumans 0: every used slot is removed. Otherwise human players' units
// not in reserve go back to the army at full strength and computer players'
// units are removed. Then the unit shape sets are released; no active unit.
void CleanupUnitsAfterScenario(uint8_t keepHumans);
// Frees every used slot of the player, marking its equipment in gEquipInUse;
// false (nothing cleared) when the list cannot be allocated.
bool ClearPlayerUnits(int32_t player);
// Releases the shape sets of every equipment record gEquipInUse does not
// mark, then frees the list.
void FreeUnusedUnitShapes();
// Gives a unit an object when it has none, and puts it on its hex.
void AddUnitToMap(int32_t player, int32_t unitIx);
// Places every army unit of the player on its hex or the first free
// neighbour, facing the map centre.
void AutoPlaceArmyUnits(int32_t player);
