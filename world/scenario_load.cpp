// Scenario loading and the small routines only it calls.
#include "world/scenario_load.h"

#include "editors/scenario_editor.h"
#include "engine/cursor.h"
#include "foundation/debug.h"
#include "foundation/dice.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/scenario_text.h"
#include "foundation/settings.h"
#include "foundation/text_tables.h"
#include "foundation/unit_shapes.h"
#include "net/multiplayer_setup.h"
#include "net/session.h"
#include "platform/files.h"
#include "rules/maneuvers.h"
#include "screens/campaign.h"
#include "world/equipment.h"
#include "world/map_file.h"
#include "world/move_grid.h"
#include "world/objects.h"
#include "world/scenario_file.h"
#include "world/service_record.h"
#include "world/turns.h"
#include "world/unit_placement.h"
#include "world/unit_stats.h"
#include "world/units.h"
#include "world/victory.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Turns a scenario file into the running battle. LoadScenario reads the file into memory, has
// CheckScenarioImage unpack and check it whole, and only then writes gScenario, the units, the
// players and the events. The order matters: old units and maps are cleared and player slots set
// before units are entered, and races, experience and prestige are worked out from the entered
// units. A refused file leaves the game as it was, while a failure of the texts or the map comes
// after the globals have been replaced.
uint8_t gScenarioLoaded = 0;

void ResetScenarioLoadGlobals() { gScenarioLoaded = 0; }

namespace {

constexpr size_t kUnitRecordSize = sizeof(UnitRecord);
// Header, both groups full for every player, and the event table.
constexpr size_t kMaxScenarioFileSize =
    sizeof(ScenarioHeader) + size_t(kMaxPlayers) * kUnitsPerPlayer * kUnitRecordSize + kHexEventTableSize;
// Twenty characters and the terminator.
constexpr uint16_t kCustomNameSize = 21;

// A scenario file checked whole before anything of the game changes.
struct ScenarioImage {
    ScenarioHeader header;
    std::vector<UnitRecord> groupA[kMaxPlayers];  // auxiliary units, unitCount each
    std::vector<UnitRecord> groupB[kMaxPlayers];  // the others, coreUnitCount each
    // Stays false for a file that ends after its units; `events` then holds nothing to use and
    // LoadScenario frees the event table instead.
    bool hasEvents = false;
    HexEventRecord events[kMaxHexEvents];
};

// A unit of the file: one on the map stands on the grid (a unit taken back
// from the map is parked off it, at column 45, row 40, and saved there), and
// a name it draws from the scenario's strings has a slot.
Refusal CheckScenarioUnit(const UnitRecord& unit) {
    // The valid range is 0..44 by 0..39. Units with a lower status are not tested, which lets the
    // parked position 45,40 through for them.
    if (unit.status >= UNIT_ON_MAP && (unit.x < 0 || unit.x >= kMapColumns || unit.y < 0 || unit.y >= kMapRows)) {
        return Refusal::Because("stands off the grid at %d,%d", unit.x, unit.y);
    }
    // Without either flag nameIx is no string slot (KeepScenarioName stores the equipment index
    // there), so its range is not tested.
    if ((unit.flags & (UF_CUSTOM_NAME | UF_SCENARIO_UNIT_NAME)) && unit.nameIx >= kScenarioTextSlots) {
        return Refusal::Because("names string %u", unit.nameIx);
    }
    return {};
}

// Checks the file's bytes: a header, the unit groups the header counts and
// the whole event table when the file goes on past the units (a file that
// ends with them has none). Anything short, too long or out of range is
// refused.
Refusal CheckScenarioImage(const std::vector<uint8_t>& data, size_t size, ScenarioImage* image) {
    // `size` is the number of bytes read; the vector itself is always as long as the largest file
    // plus one.
    if (size < sizeof(ScenarioHeader)) return Refusal::Because("the header is cut short at %zu bytes", size);
    if (size > kMaxScenarioFileSize) return Refusal::Because("longer than any scenario");

    std::memcpy(&image->header, data.data(), sizeof image->header);
    // The header has to pass before its counts are used below: a negative count would turn into a
    // huge size_t.
    if (const Refusal why = CheckScenarioHeader(image->header); why.Refused()) return why;

    size_t offset = sizeof(ScenarioHeader);
    auto readGroup = [&](std::vector<UnitRecord>* groups, bool auxiliary) -> Refusal {
        for (int p = 0; p < kMaxPlayers; ++p) {
            const ScenarioPlayer& side = image->header.sides[p];
            const int count = auxiliary ? side.unitCount : side.coreUnitCount;
            // `offset` never passes `size`, so the subtraction cannot wrap.
            if (size - offset < size_t(count) * kUnitRecordSize) {
                return Refusal::Because("the units of player %d are cut short", p);
            }
            groups[p].resize(count);
            for (int i = 0; i < count; ++i) {
                UnitRecord& unit = groups[p][i];
                std::memcpy(&unit, data.data() + offset, kUnitRecordSize);
                offset += kUnitRecordSize;
                // The inner reason is worded as the end of a sentence, giving for example "unit 3
                // of player 1 stands off the grid at 45,40".
                if (const Refusal why = CheckScenarioUnit(unit); why.Refused()) {
                    return Refusal::Because("unit %d of player %d %s", i, p, why.Reason());
                }
            }
        }
        return {};
    };
    // Both calls advance the same offset. The file holds the auxiliary units of all players before
    // the first of the others, so the calls cannot change places.
    if (const Refusal why = readGroup(image->groupA, true); why.Refused()) return why;
    if (const Refusal why = readGroup(image->groupB, false); why.Refused()) return why;

    // What is left decides about events: 0 bytes mean none, and 1 to 1,049 bytes mean a truncated
    // file.
    const size_t tail = size - offset;
    if (tail == 0) return {};
    // Part of a table is a file cut short, not a scenario without events.
    if (tail < kHexEventTableSize) return Refusal::Because("the event table is cut short at %zu bytes", tail);
    image->hasEvents = true;
    std::memcpy(image->events, data.data() + offset, kHexEventTableSize);
    return CheckHexEvents(image->events);
}

// Adds a signed amount to a player's prestige pool, kept within 0..60000.
void AddPrestige(int32_t player, int32_t amount) {
    // AdjustPlayerCounter takes a size and a direction, so -50 is passed as 50 with direction 1.
    if (amount >= 0) {
        AdjustPlayerCounter(amount, player, 0);
    } else {
        AdjustPlayerCounter(-amount, player, 1);
    }
}

void PreloadUnitIcon(const UnitRecord& unit) {
    // The equipment's shapes are loaded before its icon is looked up by name; an icon that is not
    // found is simply not preloaded.
    LoadUnitShapes(static_cast<int16_t>(unit.equipIx));
    int16_t position = 0;
    if (FindShapeName(unit.Equipment()->iconName, &position)) PreloadShapeTable(&gUnitShapes[position]);
}

void PreloadPlayerIcons(int p) {
    for (const UnitRecord& unit : gUnits[p]) {
        if (unit.status >= UNIT_ARMY) PreloadUnitIcon(unit);
    }
}

// A kept unit's scenario name becomes a custom name, since the scenario's
// strings go with the next scenario.
void KeepScenarioName(UnitRecord& unit) {
    unit.flags &= ~UF_SCENARIO_UNIT_NAME;
    // The index is tested again because units kept from before this load did not pass
    // CheckScenarioUnit.
    const char* name = unit.nameIx < kScenarioTextSlots ? gGlobalText[kScenarioUnitSection][unit.nameIx] : nullptr;
    const int16_t slot = name ? AllocGlobalTextEntry(1, kCustomNameSize) : -1;
    // Without a source string or a free slot the unit goes on with neither name flag, and nameIx
    // falls back to its equipment.
    if (slot < 0) {
        unit.nameIx = unit.equipIx;
        return;
    }
    unit.flags |= UF_CUSTOM_NAME;
    unit.nameIx = static_cast<uint16_t>(slot);
    // Copies at most 20 characters and leaves the last byte of the 21-byte entry untouched.
    std::strncpy(gGlobalText[1][slot], name, kCustomNameSize - 1);
}

// Enters one record of the file for player p.
void LoadUnitRecord(const UnitRecord& record, int p, uint8_t core) {
    // Outside the editor an army unit at 0,0 is not entered: it takes no slot and adds no glory
    // cost.
    if (record.x == 0 && record.y == 0 && record.status == UNIT_ARMY && !gScenarioEditing) return;
    // The slot is taken first, so the map object and the location map get
    // the unit's real index, and a record without a slot makes no object.
    const int16_t slot = FindFreeUnitSlot(p);
    if (slot < 0) return;
    UnitRecord& unit = gUnits[p][slot];
    // The file's owner, index and object belong to the game that wrote it, so all three are
    // replaced before the unit is placed.
    unit = record;
    unit.player = static_cast<uint8_t>(p);
    unit.unitIx = slot;
    unit.objectIx = -1;
    PlaceUnitObject(&unit, p, core);
    // The file's own auxiliary flag does not decide. Only a human player's units, loaded with
    // `core` while gCampaignIx is 0, lose the flag below; all others get it, including those of
    // the second group.
    const bool becomesCore = core && !gPlayers[p].computer && gCampaignIx == 0;
    InitNewUnit(&unit);
    ScenarioPlayer& side = gScenario.sides[p];
    // LoadScenario has set the sum to 0 for each player it loads, so the total comes from the
    // units entered and not from the file.
    side.glorySpent = AddGlory(side.glorySpent, unit.Equipment()->gloryCost);
    if (becomesCore) {
        unit.flags &= ~UF_AUXILIARY;
    } else {
        unit.flags |= UF_AUXILIARY;
    }
    if (unit.flags & UF_KEY_UNIT) ++gPlayerRecords[p].keyUnitCount;
}

void SetMapNameFromPath(const char* path) {
    // The map is expected to share the scenario's base name, so the name in the header is replaced
    // by one built from the path.
    char name[kPathMax];
    GetFileNamePart(path, name);
    AppendMapExtension(name);
    // A name longer than the field keeps the file's own (terminated) name.
    if (name[0] && std::strlen(name) < sizeof gScenario.mapName) {
        // At most 19 characters get here; zero-filling first leaves no remains of a longer old
        // name.
        std::memset(gScenario.mapName, 0, sizeof gScenario.mapName);
        std::memcpy(gScenario.mapName, name, std::strlen(name));
    }
    gScenario.mapName[sizeof gScenario.mapName - 1] = '\0';
}

// Common exit for failures once the file has been read; it puts the cursor back to shape 0.
bool Fail() {
    SetCursorShape(0);
    return false;
}

}  // namespace

// `core` selects the campaign handling of units, names and prestige. `loadMap` also loads the map
// and what is counted from it, `ownSides` gives each player a side of its own, and `preloadIcons`
// prepares the icons of armies that are kept rather than loaded.
bool LoadScenario(const char* path, uint8_t core, uint8_t loadMap, uint8_t ownSides, uint8_t preloadIcons) {
    if (!path) return false;
    FILE* file = plat::OpenFile(path, "rb");
    if (!file) {
        DebugLog(0, "could not load %s scenario file \n", path);
        return false;
    }
    // One byte more than the largest valid file, so an oversized one shows up as too long without
    // being read to its end.
    std::vector<uint8_t> data(kMaxScenarioFileSize + 1);
    const size_t size = std::fread(data.data(), 1, data.size(), file);
    std::fclose(file);
    static ScenarioImage image;
    // The static image outlives the call, so it is reset to drop the units and events of the
    // previous load.
    image = ScenarioImage{};
    if (const Refusal why = CheckScenarioImage(data, size, &image); why.Refused()) {
        DebugLog(kLogErrors, "could not load %s scenario file: %s\n", path, why.Reason());
        return Fail();
    }

    std::memcpy(&gScenario, &image.header, sizeof gScenario);
    // Has to follow the header copy, which would otherwise overwrite the new name.
    SetMapNameFromPath(path);

    // False means the player keeps the units already in gUnits and the file's units for that
    // player are passed over.
    bool loadUnits[kMaxPlayers] = {};
    if (gNetworkGame) {
        for (int p = 0; p < kMaxPlayers; ++p) {
            if (gMultiPlayerTable[p].army) continue;
            loadUnits[p] = true;
            gScenario.sides[p].glorySpent = 0;
            ClearPlayerUnits(p);
        }
        // Runs after the units are cleared, so that shapes only they used can go.
        FreeUnusedUnitShapes();
    } else if (gCampaignIx != 0) {
        // Here nobody's units are cleared one by one: CleanupUnitsAfterScenario settles which
        // stay, and the file's units are added beside them.
        for (int p = 0; p < kMaxPlayers; ++p) {
            loadUnits[p] = true;
            gScenario.sides[p].glorySpent = 0;
        }
        CleanupUnitsAfterScenario(core);
    } else {
        for (int p = 0; p < kMaxPlayers; ++p) {
            // Outside a network game only the local player can bring an army; every other slot is
            // filled from the file.
            if (p == gWhichPlayerAmI && gMultiPlayerTable[p].army) continue;
            loadUnits[p] = true;
            gScenario.sides[p].glorySpent = 0;
            ClearPlayerUnits(p);
        }
        FreeUnusedUnitShapes();
    }

    // The location map and object lists must be empty before units are entered, or they would
    // still refer to the previous battle.
    ClearUnitLocationMap();
    ClearHexObjectLists();
    ClearPlayerSlotsInGame();
    for (int p = 0; p < kMaxPlayers; ++p) {
        const ScenarioPlayer& side = gScenario.sides[p];
        // This reads the race from the file, so it has to come before DeriveSideRaces writes its
        // own values. The slots are also needed before the units, because LoadUnitRecord looks at
        // gPlayers[p].computer.
        if (side.race == 0) continue;
        SetPlayerSlot(p, side.side, side.aiStance);
        if (ownSides) gPlayers[p].side = static_cast<uint8_t>(p);
    }

    // Both groups of the file are entered: the units the writer saved without
    // the auxiliary flag come back like the others.
    for (int p = 0; p < kMaxPlayers; ++p) {
        // Zeroed ahead of both groups, since LoadUnitRecord counts key units in either.
        gPlayerRecords[p].keyUnitCount = 0;
        if (!loadUnits[p]) continue;
        for (const UnitRecord& record : image.groupA[p]) LoadUnitRecord(record, p, core);
    }
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!loadUnits[p]) continue;
        for (const UnitRecord& record : image.groupB[p]) LoadUnitRecord(record, p, core);
    }

    if (!gNetworkGame) {
        // The level is taken once, before any experience is given, so the same figure serves every
        // player.
        const uint8_t level = GetArmyAverageLevel();
        for (int p = 0; p < kMaxPlayers; ++p) {
            if (gScenario.sides[p].unitCount + gScenario.sides[p].coreUnitCount > 0) GrantScenarioExperience(p, level);
        }
    }
    // Needs the units in place, because it counts them by race.
    DeriveSideRaces();

    if (image.hasEvents) {
        std::memcpy(gHexEvents, image.events, sizeof gHexEvents);
        // A record without any effect is freed, so CountHexEvents does not count it: one at 12,7
        // with all these fields zero becomes -1,-1.
        for (HexEventRecord& event : gHexEvents) {
            if (!event.glory && !event.experience && !event.equipIx && !event.special && !event.damage &&
                !event.objectiveMask && !event.messageIx) {
                event.x = -1;
                event.y = -1;
            }
        }
    } else {
        ClearHexEvents();
    }

    // Must come before the names are kept below, since KeepScenarioName copies from the texts
    // loaded here.
    if (!LoadScenarioText(path)) return Fail();

    if (core) {
        for (int p = 0; p < kMaxPlayers; ++p) {
            if (gPlayers[p].computer) continue;
            for (UnitRecord& unit : gUnits[p]) {
                if (!loadUnits[p] && preloadIcons && unit.status >= UNIT_ARMY) PreloadUnitIcon(unit);
                // Auxiliary units keep their scenario name, as only the others are carried on as
                // core units.
                if (unit.status != UNIT_FREE && !(unit.flags & UF_AUXILIARY) && (unit.flags & UF_SCENARIO_UNIT_NAME)) {
                    KeepScenarioName(unit);
                }
            }
        }
    } else {
        for (int p = 0; p < kMaxPlayers; ++p) {
            ScenarioPlayer& side = gScenario.sides[p];
            // The spent glory was rebuilt from the units, so the budget may need raising: 300 with
            // 350 spent becomes 350.
            if (gPlayers[p].active && side.gloryBudget < side.glorySpent) side.gloryBudget = side.glorySpent;
            if (!loadUnits[p] && preloadIcons) PreloadPlayerIcons(p);
        }
    }

    if (loadMap) {
        char mapPath[kPathMax];
        std::strncpy(mapPath, path, sizeof mapPath - 1);
        mapPath[sizeof mapPath - 1] = '\0';
        // The map is looked for from the scenario's path first, then by the name in the header;
        // the load fails only when both attempts do.
        if (!LoadMapFile(mapPath, 0) && !(gScenario.mapName[0] && LoadMapFile(gScenario.mapName, 1))) {
            DebugLog(0, "ERROR in load scenario map = [%s] \n", gScenario.mapName);
            return Fail();
        }
        BuildObjectiveHexList();
        // Uses the size of the map just loaded. Without `loadMap` the counts stay as the file has
        // them.
        CountDeployHexes();
    }
    SaveAllObjectBackgrounds();
    SetStartingPrestige(core);
    gScenarioLoaded = 1;
    CountHexEvents();
    SetCursorShape(0);
    return true;
}

// Averages only units whose status is exactly UNIT_ARMY, so units on the map do not count. The
// division rounds down: levels 2, 3 and 3 give 8 / 3 = 2. With no such unit, or no valid local
// player, the result is 0.
uint8_t GetArmyAverageLevel() {
    if (gWhichPlayerAmI < 0 || gWhichPlayerAmI >= kMaxPlayers) return 0;
    uint32_t sum = 0;
    uint32_t count = 0;
    for (const UnitRecord& unit : gUnits[gWhichPlayerAmI]) {
        if (unit.status != UNIT_ARMY) continue;
        sum += unit.level;
        ++count;
    }
    return count ? static_cast<uint8_t>(sum / count) : 0;
}

void GrantScenarioExperience(int32_t player, uint8_t armyLevel) {
    if (player < 0 || player >= kMaxPlayers) return;
    // With an army level of 3 the base is 2 for scale 0, 3 for scale 1 and 4 for any other scale.
    int base = armyLevel + 1;
    if (gGloryScale == 0) {
        base = armyLevel - 1;
    } else if (gGloryScale == 1) {
        base = armyLevel;
    }
    for (UnitRecord& unit : gUnits[player]) {
        if (unit.status < UNIT_ON_MAP) continue;
        int level = base;
        if (unit.flags & UF_KEY_UNIT) {
            level = base + 2;
        } else if (unit.Equipment()->unitFlags & EQUIP_FREE) {
            level = base - 2;
        } else {
            // A roll of 71 to 100 gives one level more, 31 to 70 the base, and 30 or less one
            // level less.
            const int32_t roll = ROLL_DICE(1, 100);
            if (roll > 70) {
                level = base + 1;
            } else if (roll <= 30) {
                level = base - 1;
            }
        }
        // The low end can be negative, such as -3 for a free unit with army level 0 and scale 0,
        // so it is clamped before the multiplication. Level 4 with a roll of 57 gives 457
        // experience, and the maximum of 1,099 fits the int16_t.
        level = std::clamp(level, 0, 10);
        AddExperience(static_cast<int16_t>(level * 100 + ROLL_DICE(1, 99)), &unit);
    }
}

void DeriveSideRaces() {
    int counts[kMaxPlayers][4] = {};
    for (int p = 0; p < kMaxPlayers; ++p) {
        for (const UnitRecord& unit : gUnits[p]) {
            // The race test also guards the index into the four columns, of which column 0 stays
            // unused.
            if (unit.status >= UNIT_ON_MAP && unit.race >= RACE_SYLHARI && unit.race <= RACE_VRAKKAN) {
                ++counts[p][unit.race];
            }
        }
    }
    // A campaign goes by presence, not majority: one Sylhari unit of player 0 outweighs twenty
    // Vrakkan. Only the first two sides are set, and they always get different races.
    if (gCampaignGame) {
        uint8_t& race0 = gScenario.sides[0].race;
        uint8_t& race1 = gScenario.sides[1].race;
        if (counts[0][RACE_SYLHARI]) {
            race0 = RACE_SYLHARI;
            race1 = counts[1][RACE_VRAKKAN] ? RACE_VRAKKAN : RACE_IMPERIAL;
        } else if (counts[0][RACE_VRAKKAN]) {
            race0 = RACE_VRAKKAN;
            race1 = RACE_IMPERIAL;
        } else if (counts[1][RACE_SYLHARI]) {
            race0 = RACE_IMPERIAL;
            race1 = RACE_SYLHARI;
        } else {
            race0 = RACE_SYLHARI;
            race1 = RACE_VRAKKAN;
        }
        return;
    }
    for (int p = 0; p < kMaxPlayers; ++p) {
        const int s = counts[p][RACE_SYLHARI];
        const int i = counts[p][RACE_IMPERIAL];
        const int v = counts[p][RACE_VRAKKAN];
        uint8_t race;
        // The largest count wins, and ties go to Sylhari first, then Imperial: 4 Imperial and 4
        // Vrakkan give Imperial. A player with nothing on the map gets Sylhari, since 0 >= 0 holds
        // twice.
        if (s >= i) {
            race = s >= v ? RACE_SYLHARI : RACE_VRAKKAN;
        } else {
            race = i >= v ? RACE_IMPERIAL : RACE_VRAKKAN;
        }
        gScenario.sides[p].race = race;
    }
}

void SetStartingPrestige(uint8_t core) {
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!gPlayers[p].active) continue;
        PlayerStatsRecord& record = gPlayerRecords[p];
        if (core && !gPlayers[p].computer) {
            const CampaignBlock* block = CurrentCampaignBlock();
            // Without a campaign block nothing is added and no cap applies.
            const int16_t modifier = block ? static_cast<int16_t>(block->prestigeMod) : 0;
            const int32_t cap = block ? block->prestigeCap : 0;
            record.glory = AddGlory(record.glory, modifier);
            AddPrestige(p, modifier);
            const int16_t maneuver = record.selectedManeuver;
            // An index outside the table means no maneuver is selected. The cost is added to glory
            // only, not to prestige.
            if (maneuver >= 0 && maneuver < kManeuverCount) {
                record.glory = AddGlory(record.glory, gManeuvers[maneuver].cost);
            }
            // A cap of 0 means no limit, and a negative one counts as 0 instead of wrapping in the
            // unsigned pool.
            if (cap != 0 && gPlayerPrestige[p] > cap) gPlayerPrestige[p] = static_cast<uint16_t>(std::max(cap, 0));
            // Comes last so that glory respects the capped pool: prestige 500 capped at 400 brings
            // a glory of 450 down to 400. The cast cannot overflow, because the pool is smaller
            // than an int16_t value here.
            if (record.glory > gPlayerPrestige[p]) record.glory = static_cast<int16_t>(gPlayerPrestige[p]);
            continue;
        }
        if (gPlayers[p].computer) {
            gPlayerPrestige[p] = static_cast<uint16_t>(gScenario.sides[p].startPrestige & 0xFFFF);
        } else {
            // A human player outside the campaign pays for the units held, so they must be loaded
            // before this runs.
            AdjustPlayerCounter(SumPlayerUnitValue(p, 0), p, 1);
        }
        // The modifier is a percentage: 150 turns 1,000 into 1,500. Zero or less leaves the pool
        // alone.
        if (gPrestigeMod[p] > 0) {
            // Scaled up, the pool stays within its ceiling rather than wrap.
            const uint64_t scaled = uint64_t(gPlayerPrestige[p]) * uint32_t(gPrestigeMod[p]) / 100;
            gPlayerPrestige[p] = static_cast<uint16_t>(std::min<uint64_t>(scaled, kPrestigeCeiling));
        }
    }
}

void CountHexEvents() {
    int count = 0;
    for (const HexEventRecord& event : gHexEvents) {
        // Free records have x = -1. At most 50 can count, which fits the byte.
        if (event.x >= 0) ++count;
    }
    gScenario.hexEventCount = static_cast<uint8_t>(count);
}

void CountDeployHexes() {
    std::memset(gScenario.deployHexCount, 0, sizeof gScenario.deployHexCount);
    // Cells outside a smaller map are not counted, and a larger map cannot lead past the 45 x 40
    // cells.
    const int columns = std::min<int>(gGameMap.max.x, kMapColumns);
    const int rows = std::min<int>(gGameMap.max.y, kMapRows);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            const uint8_t zone = gScenario.cells[y][x].deployZone();
            // Zones are stored as player + 1, so zone 3 counts for player 2. The three-bit field
            // can hold up to 7, hence the upper bound.
            if (zone >= 1 && zone <= kMaxPlayers) ++gScenario.deployHexCount[zone - 1];
        }
    }
}
