// The scenario header, the hex-event table, their resets, the string
// housekeeping before a save and the scenario file writer.
#include "world/scenario_file.h"

#include "editors/scenario_editor.h"
#include "foundation/debug.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/scenario_text.h"
#include "foundation/text_tables.h"
#include "platform/files.h"
#include "world/equipment.h"
#include "world/move_grid.h"
#include "world/turns.h"
#include "world/unit_placement.h"
#include "world/units.h"

#include <cstring>
#include <string>

ScenarioHeader gScenario;
HexEventRecord gHexEvents[kMaxHexEvents];

// Leaves plain zeros, which is not the state ClearHexEvents gives: a zeroed event stands at hex
// 0,0 instead of having the x of -1. Scenario texts are not freed here.
void ResetScenarioGlobals() {
    std::memset(&gScenario, 0, sizeof gScenario);
    std::memset(gHexEvents, 0, sizeof gHexEvents);
}

namespace {

constexpr int kSpecialCount = 79;  // rows of the special-ability table

bool IsFreeSlot(const char* text) { return text == nullptr; }

// Frees the unreferenced slots 1..99 of a section and moves every later text
// down into the lowest free slot, calling `renumber` (from, to) for each move.
template <typename Renumber>
void CompactSection(int32_t section, const bool (&used)[kScenarioTextSlots], Renumber renumber) {
    // Slot 0 is left alone, as index 0 stands for no label. With texts in slots 1, 3 and 5 and
    // slot 3 unused, 3 is freed and 5 moves to 2. The pointer moves, not the characters.
    // Renumbering follows each move at once, and targets lie below the slot being visited, so a
    // reference is moved at most once per pass.
    char** slots = gGlobalText[section];
    for (int i = 1; i < kScenarioTextSlots; ++i) {
        if (!used[i] && slots[i]) {
            MemFree(slots[i]);
            slots[i] = nullptr;
        }
    }
    for (int i = 1; i < kScenarioTextSlots; ++i) {
        if (!slots[i]) continue;
        int j = 1;
        while (j < i && !IsFreeSlot(slots[j])) ++j;
        if (j >= i) continue;
        slots[j] = slots[i];
        slots[i] = nullptr;
        renumber(static_cast<uint16_t>(i), static_cast<uint16_t>(j));
    }
}

// Gives null for an event index beyond the table as well as for a cell without an event, so
// callers need no range check of their own.
HexEventRecord* CellEvent(const ScenarioCell& cell) {
    if (!cell.hasEvent() || cell.eventIx() >= kMaxHexEvents) return nullptr;
    return &gHexEvents[cell.eventIx()];
}

bool WriteRecord(FILE* file, const void* data, size_t size) { return std::fwrite(data, size, 1, file) == 1; }

// One group of units: for each player with a non-zero count, its units in use
// whose auxiliary flag is `auxiliary`, in slot order. Player 0's units are
// written as reserve units when `player0AsReserve`; the table keeps them.
bool WriteUnitGroup(FILE* file, bool auxiliary, bool player0AsReserve) {
    for (int p = 0; p < kMaxPlayers; ++p) {
        const ScenarioPlayer& side = gScenario.sides[p];
        // These are the counts stored in the header, so SaveScenarioFile refreshes them first; a
        // stale zero would drop the player's whole group from the file.
        if ((auxiliary ? side.unitCount : side.coreUnitCount) == 0) continue;
        for (const UnitRecord& unit : gUnits[p]) {
            if (unit.status == UNIT_FREE || ((unit.flags & UF_AUXILIARY) != 0) != auxiliary) continue;
            UnitRecord record = unit;
            if (p == 0 && player0AsReserve) record.status = UNIT_RESERVE;
            if (!WriteRecord(file, &record, sizeof record)) return false;
        }
    }
    return true;
}

}  // namespace

// Returns the first problem found; an empty Refusal means the header is accepted. The side number
// is checked for players with a non-zero race. Both unit counts must be non-negative before their
// sum is compared, or a negative one could hide an excess in the other. Holder and deployment zone
// may equal kMaxPlayers, one more than a player index allows.
Refusal CheckScenarioHeader(const ScenarioHeader& header) {
    for (int p = 0; p < kMaxPlayers; ++p) {
        const ScenarioPlayer& side = header.sides[p];
        if (side.race != 0 && side.side >= kMaxPlayers)
            return Refusal::Because("player %d is on side %u", p, side.side);
        if (side.unitCount < 0 || side.coreUnitCount < 0 || side.unitCount + side.coreUnitCount > kUnitsPerPlayer) {
            return Refusal::Because("player %d has %d and %d units", p, side.unitCount, side.coreUnitCount);
        }
    }
    for (int row = 0; row < kMapRows; ++row) {
        for (int column = 0; column < kMapColumns; ++column) {
            const ScenarioCell& cell = header.cells[row][column];
            if (cell.hasEvent() && cell.eventIx() >= kMaxHexEvents) {
                return Refusal::Because("hex %d,%d names event %u", column, row, cell.eventIx());
            }
            if (cell.labelIx >= kScenarioTextSlots) {
                return Refusal::Because("hex %d,%d names label %u", column, row, cell.labelIx);
            }
            if (cell.owner() > kMaxPlayers || cell.deployZone() > kMaxPlayers) {
                return Refusal::Because("hex %d,%d names holder %u and deployment zone %u", column, row, cell.owner(),
                                        cell.deployZone());
            }
        }
    }
    return {};
}

Refusal CheckHexEvents(const HexEventRecord* events) {
    if (!events) return Refusal::Because("no event table");
    for (int i = 0; i < kMaxHexEvents; ++i) {
        const HexEventRecord& event = events[i];
        // An x of -1 marks an event without a place, and its y is then not checked. The remaining
        // fields are checked even for such an event, so they must stay in range; 255 is the one
        // unitOwner accepted beyond the players.
        if (event.x != -1 && (event.x < 0 || event.x >= kMapColumns || event.y < 0 || event.y >= kMapRows)) {
            return Refusal::Because("event %d stands off the grid at %d,%d", i, event.x, event.y);
        }
        if (event.unitOwner >= kMaxPlayers && event.unitOwner != 255) {
            return Refusal::Because("event %d gives a unit to player %u", i, event.unitOwner);
        }
        if (event.equipIx >= kMaxEquipment) return Refusal::Because("event %d names equipment %u", i, event.equipIx);
        if (event.special >= kSpecialCount) return Refusal::Because("event %d names special %u", i, event.special);
        if (event.messageIx >= kScenarioTextSlots) {
            return Refusal::Because("event %d names message %u", i, event.messageIx);
        }
    }
    return {};
}

// Resets the header, its cells included, and then sets the non-zero defaults. The unit table,
// gHexEvents and the scenario texts keep their contents.
void NewScenarioHeader() {
    std::memset(&gScenario, 0, sizeof gScenario);
    gScenario.firstSide = 0;
    gScenario.reserved7 = 2;
    gScenario.startDay = 7;
    gScenario.startMonth = 12;
    gScenario.startYear = 41;
    std::memset(gScenario.editorValue, 10, sizeof gScenario.editorValue);
    gScenario.reserved17 = 10;
    for (ScenarioPlayer& side : gScenario.sides) {
        side.airTransport = 3;
        side.seaTransport = 3;
    }
}

void ClearHexEvents() {
    for (HexEventRecord& event : gHexEvents) {
        event.x = -1;
        event.y = -1;
        event.glory = 0;
        event.experience = 0;
        event.equipIx = 0;
        event.unitOwner = 0;
        event.special = 0;
        event.damage = 0;
        event.objectiveMask = 0;
        event.messageIx = 0;
    }
}

void ClearScenarioLabels() {
    for (auto& row : gScenario.cells) {
        for (ScenarioCell& cell : row) {
            // The bound keeps a bad index from reaching past the text slots. The slot is set to
            // null at once, so a second cell naming the same label does not free the same text
            // again.
            if (cell.labelIx != 0 && cell.labelIx < kScenarioTextSlots) {
                char*& text = gGlobalText[kScenarioTextSection][cell.labelIx];
                MemFree(text);
                text = nullptr;
            }
            cell = ScenarioCell{};
        }
    }
}

// The memset drops the label indexes, so ClearScenarioLabels has no texts to free through them and
// just puts each cell at its defaults. The location map is rebuilt last, after the units are
// removed, which also clears any computed reach. Call ClearHexEvents as well to empty gHexEvents.
void ClearScenario() {
    std::memset(&gScenario, 0, sizeof gScenario);
    FreeScenarioText();
    InitScenarioUnitText();
    // Housekeeping: clearing a scenario credits no glory and ends no battle.
    for (auto& player : gUnits) {
        for (UnitRecord& unit : player) {
            if (unit.status != UNIT_FREE) RemoveUnit(&unit, 0, 1);
        }
    }
    ClearScenarioLabels();
    BuildUnitLocationMap();
}

void CompactScenarioStrings() {
    bool used[kScenarioTextSlots] = {};
    for (const auto& player : gUnits) {
        for (const UnitRecord& unit : player) {
            // nameIx is a slot of the scenario unit section just for units with this flag; other
            // units must neither mark a slot nor be renumbered.
            if (unit.status != UNIT_FREE && (unit.flags & UF_SCENARIO_UNIT_NAME) && unit.nameIx < kScenarioTextSlots) {
                used[unit.nameIx] = true;
            }
        }
    }
    CompactSection(kScenarioUnitSection, used, [](uint16_t from, uint16_t to) {
        for (auto& player : gUnits) {
            for (UnitRecord& unit : player) {
                if (unit.status != UNIT_FREE && (unit.flags & UF_SCENARIO_UNIT_NAME) && unit.nameIx == from) {
                    unit.nameIx = to;
                }
            }
        }
    });

    // Labels and event messages share one section, so both are marked before it is compacted;
    // otherwise one kind would be freed as unused. A message counts as used when a cell names its
    // event.
    std::memset(used, 0, sizeof used);
    for (const auto& row : gScenario.cells) {
        for (const ScenarioCell& cell : row) {
            if (cell.labelIx < kScenarioTextSlots) used[cell.labelIx] = true;
            const HexEventRecord* event = CellEvent(cell);
            if (event && event->messageIx < kScenarioTextSlots) used[event->messageIx] = true;
        }
    }
    CompactSection(kScenarioTextSection, used, [](uint16_t from, uint16_t to) {
        for (auto& row : gScenario.cells) {
            for (ScenarioCell& cell : row) {
                if (cell.labelIx == from) cell.labelIx = to;
                HexEventRecord* event = CellEvent(cell);
                if (event && event->messageIx == from) event->messageIx = to;
            }
        }
    });
}

bool SaveScenarioFile(const char* path, uint8_t withDescription) {
    if (!path) return false;
    // Runs before anything is written, because cells, events and units store the slot numbers it
    // changes. It also takes effect when the save fails later.
    CompactScenarioStrings();
    // The scenario path must leave room for the text files' names.
    char textPath[kPathMax];
    if (std::strlen(path) + 6 >= sizeof textPath) return false;
    std::memcpy(textPath, path, std::strlen(path) + 1);

    // Written beside the old file and put in its place at the end, so a
    // failed save keeps the previous scenario.
    const std::string temporary = std::string(path) + ".tmp";
    FILE* file = CreateFileForWrite(temporary.c_str(), path);
    if (!file) return false;

    for (int p = 0; p < kMaxPlayers; ++p) {
        int16_t withoutFlag = 0;
        int16_t withFlag = 0;
        CountUnitsByFlagBit(p, &withoutFlag, &withFlag);
        gScenario.sides[p].coreUnitCount = withoutFlag;
        gScenario.sides[p].unitCount = withFlag;
    }
    if (gScenarioEditing) {
        for (int p = 0; p < gMaxPlayers && p < kMaxPlayers; ++p) {
            if (gScenario.sides[p].race == 0) gScenario.sides[p].race = 1;
        }
    }
    // The file order is header, auxiliary units, other units, events. The chain stops at the first
    // failed write.
    bool written = WriteRecord(file, &gScenario, sizeof gScenario) &&
                   WriteUnitGroup(file, /*auxiliary=*/true, !gScenarioEditing) &&
                   WriteUnitGroup(file, /*auxiliary=*/false, /*player0AsReserve=*/true) &&
                   WriteRecord(file, gHexEvents, sizeof gHexEvents);
    // Buffered data may reach the disk only at fclose, so its failure counts as a failed write and
    // the old file stays.
    if (std::fclose(file) != 0) written = false;
    if (!written || !plat::MoveFileReplace(temporary.c_str(), path)) {
        plat::DeleteFile(temporary.c_str());
        return false;
    }

    SetLanguageExtension(textPath);
    SaveScenario(textPath);

    if (withDescription) {
        char name[sizeof gScenario.descriptionName + 8];
        // The name may fill its field without a terminator, hence the bounded length. The 5 bytes
        // copied after it are the extension and its terminating zero: a name of 3 characters takes
        // 8 bytes in all.
        const size_t length = strnlen(gScenario.descriptionName, sizeof gScenario.descriptionName - 1);
        std::memcpy(name, gScenario.descriptionName, length);
        std::memcpy(name + length, ".ply", 5);
        char descriptionPath[kPathMax];
        MakeUserScenPath(name, descriptionPath);
        // A false from here concerns the description; the scenario file itself has already been
        // replaced.
        if (!descriptionPath[0] || !WriteScenarioDescription(descriptionPath)) return false;
    }
    return true;
}
