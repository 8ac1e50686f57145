// The fixture of the saved-game and replay tests: a battle under way on a
// demo scenario in a copy of the program folder, a second battle to put in
// its place, what a saved game holds taken and compared, and the layout of
// a saved-game image worked out from its bytes.
#pragma once

#include "engine/map_view.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/scenario_text.h"
#include "foundation/text_tables.h"
#include "net/multiplayer_setup.h"
#include "net/saved_game.h"
#include "net/session.h"
#include "platform/headless.h"
#include "screens/campaign.h"
#include "tests/support/log_check.h"
#include "tests/support/map_fixture.h"
#include "tests/support/temp_folder.h"
#include "world/scenario_file.h"
#include "world/scenario_load.h"
#include "world/service_record.h"
#include "world/spotting.h"
#include "world/turns.h"
#include "world/unit_placement.h"
#include "world/units.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

inline constexpr size_t kFixed = 29114;
inline constexpr size_t kSpot = 7200;
inline constexpr size_t kCampaignTail = 2 + 9495;

inline uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
inline void PutU16(std::vector<uint8_t>* b, size_t at, uint16_t v) {
    (*b)[at] = static_cast<uint8_t>(v & 0xFF);
    (*b)[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Where the variable blocks of an image starting at `start` begin, worked
// out from the layout: three string tables after the 29,114 fixed bytes, the
// unit block, the spotting grid, then the tail.
struct Layout {
    size_t sections[3];
    size_t units;
    uint16_t unitCount;
    size_t spot;
    size_t end;  // after the spotting grid
};
inline Layout Parse(const std::vector<uint8_t>& b, size_t start = 0) {
    Layout l{};
    size_t at = start + kFixed;
    for (size_t& section : l.sections) {
        section = at;
        const uint16_t count = U16(b, at);
        at += 2;
        for (uint16_t i = 0; i < count; ++i) at += 4 + U16(b, at + 2);
    }
    l.units = at;
    l.unitCount = U16(b, at);
    l.spot = at + 2 + 128u * l.unitCount;
    l.end = l.spot + kSpot;
    return l;
}

inline std::string Text(int section, int slot) {
    const char* t = gGlobalText[section][slot];
    return t ? std::string(t) : std::string("<none>");
}

// Everything of the game a saved game holds, to compare before and after.
struct GameState {
    UnitRecord units[kMaxPlayers][kUnitsPerPlayer];
    PlayerSlot players[4];
    ScenarioHeader scenario;
    PlayerStatsRecord records[4];
    HexEventRecord events[kMaxHexEvents];
    uint8_t spot[sizeof gSpotGrid];
    std::vector<std::string> texts;
    int16_t activePlayer, activeUnit, viewX, viewY, gameTurn, campaignIx;
    uint8_t viewSide, campaignGame;
    uint16_t prestige[4];
    int32_t prestigeMod[4];
    uint8_t reserved[kSaveReservedSize];
    std::string description;

    static std::unique_ptr<GameState> Take() {
        auto s = std::make_unique<GameState>();
        std::memcpy(s->units, gUnits, sizeof gUnits);
        std::memcpy(s->players, gPlayers, sizeof gPlayers);
        s->scenario = gScenario;
        std::memcpy(s->records, gPlayerRecords, sizeof gPlayerRecords);
        std::memcpy(s->events, gHexEvents, sizeof gHexEvents);
        std::memcpy(s->spot, gSpotGrid, sizeof gSpotGrid);
        for (int section : {1, 4, 6}) {
            for (int i = 0; i < kGlobalTextSlots; ++i) s->texts.push_back(Text(section, i));
        }
        s->activePlayer = gActivePlayer;
        s->activeUnit = gActiveUnit;
        s->viewX = gViewX;
        s->viewY = gViewY;
        s->gameTurn = gGameTurn;
        s->campaignIx = gCampaignIx;
        s->viewSide = gViewSide;
        s->campaignGame = gCampaignGame;
        std::memcpy(s->prestige, gPlayerPrestige, sizeof gPlayerPrestige);
        std::memcpy(s->prestigeMod, gPrestigeMod, sizeof gPrestigeMod);
        std::memcpy(s->reserved, gSaveReserved, sizeof gSaveReserved);
        s->description = gSaveDescription;
        return s;
    }

    // Equal, the units' map objects aside when they were made again. A free
    // slot keeps whatever its last unit left there, and the specials write
    // their scratch value whenever the selected unit's reach is computed.
    void ExpectEqual(const GameState& o, bool sameObjects) const {
        for (int p = 0; p < kMaxPlayers; ++p) {
            for (int i = 0; i < kUnitsPerPlayer; ++i) {
                UnitRecord a = units[p][i];
                UnitRecord b = o.units[p][i];
                if (a.status == UNIT_FREE && b.status == UNIT_FREE) continue;
                if (!sameObjects) {
                    a.objectIx = b.objectIx = 0;
                    a.specialValue = b.specialValue = 0;
                }
                EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "unit " << i << " of player " << p;
            }
        }
        EXPECT_EQ(std::memcmp(players, o.players, sizeof players), 0);
        EXPECT_EQ(std::memcmp(&scenario, &o.scenario, sizeof scenario), 0);
        EXPECT_EQ(std::memcmp(records, o.records, sizeof records), 0);
        EXPECT_EQ(std::memcmp(events, o.events, sizeof events), 0);
        EXPECT_EQ(std::memcmp(spot, o.spot, sizeof spot), 0);
        EXPECT_EQ(texts, o.texts);
        EXPECT_EQ(activePlayer, o.activePlayer);
        EXPECT_EQ(activeUnit, o.activeUnit);
        EXPECT_EQ(viewX, o.viewX);
        EXPECT_EQ(viewY, o.viewY);
        EXPECT_EQ(gameTurn, o.gameTurn);
        EXPECT_EQ(campaignIx, o.campaignIx);
        EXPECT_EQ(viewSide, o.viewSide);
        EXPECT_EQ(campaignGame, o.campaignGame);
        EXPECT_EQ(std::memcmp(prestige, o.prestige, sizeof prestige), 0);
        EXPECT_EQ(std::memcmp(prestigeMod, o.prestigeMod, sizeof prestigeMod), 0);
        EXPECT_EQ(std::memcmp(reserved, o.reserved, sizeof reserved), 0);
        EXPECT_EQ(description, o.description);
    }
};

inline void SetText(int section, int slot, const char* text) {
    MemFree(gGlobalText[section][slot]);
    gGlobalText[section][slot] = nullptr;
    if (!text) return;
    const size_t size = section == 1 ? 21 : std::strlen(text) + 1;
    gGlobalText[section][slot] = static_cast<char*>(MEM_CALLOC(static_cast<uint32_t>(size), 1));
    std::memcpy(gGlobalText[section][slot], text, std::strlen(text));
}

class SavedBattleTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        UseDemoData();
        // The data files from a copy of the program folder, to which a test
        // may add.
        CopyDemoData(folder_);
        plat::headless::SetProgramFolder(folder_.Path());
        ASSERT_EQ(InitGamePaths(), 1);
        gNetworkGame = 0;
        ResetCampaignGlobals();
        gWhichPlayerAmI = 0;
        char path[260];
        MakeScenarioPath("silverbrook.scn", path);
        ASSERT_TRUE(LoadScenario(path, 0, 1, 0, 0));
        gPlayers[1].computer = 1;
        AutoPlaceArmyUnits(0);
        // A battle under way: player 0 to move with a unit selected, turn 3.
        gActivePlayer = 0;
        for (const UnitRecord& unit : gUnits[0]) {
            if (unit.status == UNIT_ON_MAP) {
                gActiveUnit = unit.unitIx;
                break;
            }
        }
        ASSERT_GE(gActiveUnit, 0);
        gUnits[0][gActiveUnit].experience = 321;
        gUnits[0][gActiveUnit].wounds = 2;
        gGameTurn = 3;
        gViewX = 96;
        gViewY = 64;
        gViewSide = 0;
        gPlayerPrestige[0] = 1234;
        gPrestigeMod[1] = 150;
        gPlayerRecords[1].captures = 2;
        gSaveReserved[0] = 7;
        gSpotGrid[3][4][1] = 2;
        std::strcpy(gSaveDescription, "Before the ford");
        SetText(1, 0, "Ash");
        SetText(1, 5, "Brand");
    }

    std::string Path(const std::string& name) const { return folder_.Path() + "/" + name; }
    std::vector<uint8_t> Save(const std::string& name, uint8_t campaignYN = 0, uint8_t emailYN = 0) {
        EXPECT_TRUE(SaveGameToFile(Path(name).c_str(), campaignYN, emailYN));
        return folder_.Read(name);
    }
    // Another battle in memory, so a load has everything to put back.
    static void PlaySomethingElse() {
        char path[260];
        MakeScenarioPath("crownfall.scn", path);
        ASSERT_TRUE(LoadScenario(path, 0, 1, 0, 0));
        gGameTurn = 9;
        gActivePlayer = 1;
        gActiveUnit = -1;
        gViewX = gViewY = 0;
        std::strcpy(gSaveDescription, "other");
        gSaveReserved[0] = 0;
        SetText(1, 7, "Cinder");
    }

    TempFolder folder_;
};
