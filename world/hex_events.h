// Small services of the scenario: the hex events that fire when a unit
// reaches their hex, the side of a player and of a hex's holder, the battle
// music, and the hex emblem setter of the hex-attribute editor.
#pragma once

#include <cstdint>

struct UnitRecord;

// Applies event `eventIx` of gHexEvents to `unit` (one-shot effects: damage,
// message, glory, experience, special, a new unit beside the hex, the
// objective mark); returns the `taken` bit of the event's hex afterwards.
// Computer players' units trigger nothing; an index beyond the table or an
// event whose hex is off the grid gives false.
bool TriggerHexEvent(UnitRecord* unit, uint8_t eventIx);
// The side of `player` when it is 0..3 and in the game; 4 otherwise.
uint8_t GetSideMatchingPlayer(int32_t player);
// 4 for a hex that is not an objective; else the side after its holder's.
uint8_t HexOwnerSideNext(int16_t x, int16_t y);
// Starts the battle music when music is on and nothing forbids it.
void PlayScenarioMusic();
// Sets a hex's race emblem (and the hex-data brush) and redraws the hex layer.
void SetHexFlagRace(int16_t x, int16_t y, uint8_t race);
// Redraws the hex flags and the map, from the clean picture when `restoreMap`.
void RedrawMapLayer(uint8_t restoreMap);
// The hex carries an event or an objective, or a unit of `player` on the map.
bool HexIsNotable(int16_t x, int16_t y, int32_t player);
