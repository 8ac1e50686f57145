// The demo battlefields: two maps (their records and their picture tiles
// painted hex by hex) and the skirmish scenarios played on them, all written
// through the game's own map, scenario and string-file writers. Needs the
// equipment file (DemoEqp.eqp) of the folder to choose the unit types.
#pragma once

#include "world/map_file.h"

#include <string>

namespace mkdemo {

constexpr int kDemoMapCount = 2;

// The map record of demo map n (0 or 1): picture number, size and cells.
MapRecord DemoMapRecord(int n);
// Writes the picture tiles of both maps into "map\" and the maps themselves
// into "scenario\" (as the editors' map chooser finds them).
bool WriteDemoMaps(const std::string& folder);
// Writes the skirmish scenarios with their text files and maps into "scenario\".
bool WriteDemoScenarios(const std::string& folder);
// The program folder as the game's writers name it: backslashes, ending in one.
std::string GameFolderPath(const std::string& folder);
// Both of the above; `folder` is the program folder.
bool WriteDemoMapsAndScenarios(const std::string& folder);

}  // namespace mkdemo
