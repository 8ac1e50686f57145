// Fixtures of the map and scenario tests: a program folder (empty, or a copy
// of the demo data) with its data paths, and the bytes of scenario files and
// their string files made from the records themselves.
#pragma once

#include "tests/support/temp_folder.h"
#include "world/scenario_file.h"
#include "world/units.h"

#include <cstdint>
#include <string>
#include <vector>

// A temporary folder that is the program's folder, with "scenario\",
// "userscen\" and "map\" and the data paths worked out from it. With demo
// data it is a copy of the generated program folder, its equipment and text
// tables loaded as start-up loads them.
class ScenarioFolder : public TempFolder {
public:
    explicit ScenarioFolder(bool demoData = false);
    // The game path of a file of the folder ("scenario\\x.scn").
    std::string File(const std::string& relative) const;
};

// Sets what the scenario loader reads from the screens and the network code
// to a plain single-player battle outside any campaign: no network game, no
// campaign block, no army brought along, no scenario being edited, no
// prestige scaling.
void ClearLoaderInputs();

// A scenario file image: the header, the auxiliary units of each player, the
// others, and (unless null) the event table.
struct ScenarioFileParts {
    ScenarioHeader header{};
    std::vector<UnitRecord> groupA[kMaxPlayers];
    std::vector<UnitRecord> groupB[kMaxPlayers];
    bool withEvents = true;
    HexEventRecord events[kMaxHexEvents]{};
};
// Fills the unit counts of the header from the groups and returns the bytes.
std::vector<uint8_t> ScenarioBytes(ScenarioFileParts& parts);
// A header for `players` players (races 1, 2, 3, 2; sides 0, 1, 0, 1), no
// cells set, and an event table of free records.
ScenarioFileParts BasicScenario(int players);
// A unit record of the file.
UnitRecord FileUnit(int player, int unitIx, uint16_t equipIx, int x, int y, uint8_t status,
                    uint32_t flags = UF_AUXILIARY);
// Writes "<base>.scn" and its "_m" and "_u" files (one entry a line) in the folder.
void WriteScenario(const TempFolder& folder, const std::string& base, ScenarioFileParts& parts,
                   const std::vector<std::string>& mapStrings = {"Test scenario"},
                   const std::vector<std::string>& unitStrings = {"dummy"});
