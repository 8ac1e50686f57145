// The map chooser (mode 19): the scenario editor's list of the ".map" files
// of the scenario folder, from which the scenario's map is picked.
#pragma once

#include <cstdint>

struct ButtonRecord;

// The shape set of the screen: frame 1 is the whole screen, frame 2 the
// scroll thumb.
constexpr const char* kMapListShapeFile = "maplist.s16";
constexpr int16_t kMapListLines = 17;

extern ButtonRecord gMapListButtons[];
extern int16_t gMapCount;     // entries of gFileList in use by the map list
extern int16_t gMapListTop;   // entry in the first line; kept between visits
extern int16_t gSelectedMap;  // the chosen entry, -1 none

void EnterLoadMapScreen();
void DrawLoadMapScreen();
// Button 21 and the Esc command: the list freed, back to the scenario settings.
void LeaveLoadMapScreen();
// Button 22: loads the chosen map and keeps its name in the scenario; the
// screen stays when nothing is chosen, the name does not fit the scenario's
// field (a notice says so) or the map cannot be loaded.
void OpenChosenMap();
// Fills gFileList with the map files of the scenario folder (at most 200),
// sorted by name without regard to case.
void ListMapFiles();
// Frees the strings of every entry of gFileList.
void FreeMapList();
// The Up and Down keys and buttons 17 and 18: the list by one line.
void ScrollMapListUp();
void ScrollMapListDown();
