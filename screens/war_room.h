// The war room (mode 43), the hub outside campaigns: six items, one marked
// by a click and opened by OK; Back leads to the title. And the reset of the
// game tables before a new scenario is made in the editor.
#pragma once

struct ButtonRecord;

// 0..5 the items (the marked one carries BTN_CHECKED, kept while the war
// room is away), 6 Back, 7 OK, 8 the hover catch-all.
extern ButtonRecord gWarRoomButtons[];

void InitWarRoomScreen();
void DrawWarRoomScreen();
// Click handler of buttons 0..7.
void WarRoomButton();
// Clears the scenario, map, unit and object tables, the scenario texts and
// the hex events for a new scenario.
void ResetGameState();
