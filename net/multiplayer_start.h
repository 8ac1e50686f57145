// The start of a network game: the host's launch, the common start every
// machine runs (the host directly, each guest on START), the declarations of
// the players' own armies one player after another in slot order, the glory
// check on them, and a player leaving the set-up. Main thread only.
#pragma once

#include "world/turns.h"

#include <cstdint>

struct UnitRecord;

extern uint8_t gDeclared[4];         // that player's declarations are complete (or it is not in the game)
extern uint8_t gDeclaringUnits;      // DeclareUnits runs
extern uint8_t gNetworkGameStarted;  // the start has begun on this machine: no more joins
// StartMultiplayerGame runs on this machine: the battle and its turns have
// not begun yet.
extern uint8_t gStartingNetworkGame;
// The longest a machine waits for one player's declarations (milliseconds).
constexpr uint32_t kDeclarationWaitMs = 120000;

// The staging room's Start (host only; also its Esc): acts only while the
// staging table is current and Start is enabled.
void LaunchMultiplayerGame();
// False when no scenario list entry is chosen; else the seed and the start.
bool LaunchSelectedScenario();
// The common start; always false.
bool StartMultiplayerGame(const char* path, const PlayerSlot* playerTable, uint8_t savedYN, const char* name);
void SendPlayerTable(const char* name, uint8_t savedYN);
void SendDeclareUnit(int16_t unitIx);
void SendEndDeclaration(int16_t count);
void CheckDeclarations();
// The glory check on 170 unit records against `curGlory`.
void AdjustForGlory(UnitRecord* units, int32_t curGlory);
void DeclareUnits(UnitRecord* keptArmy);
// A player leaves during the set-up.
void HandlePlayerQuit(int32_t slot);
