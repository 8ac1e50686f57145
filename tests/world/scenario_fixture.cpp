/*
 * Builds the surroundings and the input data of the map and scenario tests. A ScenarioFolder makes
 * a temporary folder the program's own and sets the global data paths from it, so it has to exist
 * before a game path is asked for. Scenario files are made in memory: BasicScenario gives a valid
 * start, FileUnit makes the unit records, and ScenarioBytes lays header, units and events out in
 * file order. WriteScenario puts those bytes in the folder with their two text files.
 */
#include "tests/world/scenario_fixture.h"

#include "editors/scenario_editor.h"
#include "foundation/paths.h"
#include "foundation/text_tables.h"
#include "net/multiplayer_setup.h"
#include "net/session.h"
#include "platform/headless.h"
#include "screens/campaign.h"
#include "world/equipment.h"

#include <gtest/gtest.h>

#include <cstring>

void ClearLoaderInputs() {
    gNetworkGame = 0;
    gCampaignGame = 0;
    gCampaignIx = 0;
    ResetCampaignGlobals();
    gScenarioEditing = 0;
    std::memset(gMultiPlayerTable, 0, sizeof gMultiPlayerTable);
    std::memset(gPrestigeMod, 0, sizeof gPrestigeMod);
}

ScenarioFolder::ScenarioFolder(bool demoData) {
    // The copy comes first, so the loop below adds a placeholder only where the demo data hasn't
    // brought one.
    if (demoData) CopyDemoData(*this);
    for (const char* sub : {"scenario/.keep", "userscen/.keep", "map/.keep"}) {
        if (!Exists(sub)) Write(sub, std::string());
    }
    // InitGamePaths derives its paths from the program folder, so the folder has to be set before
    // it; File() and the equipment load below need the finished paths.
    plat::headless::SetProgramFolder(Path());
    EXPECT_EQ(InitGamePaths(), 1);
    if (demoData) {
        EXPECT_TRUE(LoadEquipmentFile(File("DemoEqp.eqp").c_str()));
        InitGuiText();
    }
}

std::string ScenarioFolder::File(const std::string& relative) const { return GamePath() + relative; }

std::vector<uint8_t> ScenarioBytes(ScenarioFileParts& parts) {
    // The counts always follow the groups and overwrite what the caller put in the header. A test
    // that wants a wrong count must spoil the bytes afterwards.
    for (int p = 0; p < kMaxPlayers; ++p) {
        parts.header.sides[p].unitCount = static_cast<int16_t>(parts.groupA[p].size());
        parts.header.sides[p].coreUnitCount = static_cast<int16_t>(parts.groupB[p].size());
    }
    std::vector<uint8_t> bytes(sizeof parts.header);
    std::memcpy(bytes.data(), &parts.header, sizeof parts.header);
    auto append = [&bytes](const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    };
    // The first group of all players comes before the second group of any: A0 A1 A2 A3, then B0 B1
    // B2 B3.
    for (const auto& group : parts.groupA)
        for (const UnitRecord& unit : group) append(&unit, sizeof unit);
    for (const auto& group : parts.groupB)
        for (const UnitRecord& unit : group) append(&unit, sizeof unit);
    if (parts.withEvents) append(parts.events, sizeof parts.events);
    return bytes;
}

ScenarioFileParts BasicScenario(int players) {
    ScenarioFileParts parts;
    const uint8_t races[kMaxPlayers] = {1, 2, 3, 2};
    for (int p = 0; p < players; ++p) {
        parts.header.sides[p].race = races[p];
        parts.header.sides[p].side = static_cast<uint8_t>(p % 2);
        parts.header.sides[p].aiStance = static_cast<uint8_t>(p % 3);
    }
    // Column -1 marks a record as free; zeroed records would stand at hex 0,0.
    for (HexEventRecord& event : parts.events) event.x = event.y = -1;
    return parts;
}

UnitRecord FileUnit(int player, int unitIx, uint16_t equipIx, int x, int y, uint8_t status, uint32_t flags) {
    UnitRecord unit{};
    unit.player = static_cast<uint8_t>(player);
    unit.unitIx = static_cast<int16_t>(unitIx);
    unit.equipIx = equipIx;
    unit.x = static_cast<int16_t>(x);
    unit.y = static_cast<int16_t>(y);
    unit.status = status;
    unit.flags = flags;
    unit.objectIx = -1;
    // The race is taken from the equipment table as it is at this moment, so a test must fill
    // gEquipment before it makes units. An index past the table uses entry 0 instead of reading
    // beyond the end.
    unit.race = gEquipment[equipIx < kMaxEquipment ? equipIx : 0].race;
    return unit;
}

void WriteScenario(const TempFolder& folder, const std::string& base, ScenarioFileParts& parts,
                   const std::vector<std::string>& mapStrings, const std::vector<std::string>& unitStrings) {
    folder.Write(base + ".scn", ScenarioBytes(parts));
    auto lines = [](const std::vector<std::string>& entries) {
        std::string text;
        for (const std::string& e : entries) text += e + "\r\n";
        // An empty list still gives one empty line, so the text file never has zero bytes.
        return text.empty() ? std::string("\r\n") : text;
    };
    folder.Write(base + "_m.txt", lines(mapStrings));
    folder.Write(base + "_u.txt", lines(unitStrings));
}
