#include "screens/army_file.h"

#include "foundation/debug.h"
#include "foundation/paths.h"
#include "net/multiplayer_setup.h"
#include "platform/files.h"
#include "rules/specials.h"
#include "screens/army_manage.h"
#include "world/equipment.h"
#include "world/turns.h"
#include "world/unit_placement.h"
#include "world/units.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kRecordSize = sizeof(UnitRecord);
// The header and a full row of units: no army file is longer.
constexpr size_t kMaxArmyFileSize = sizeof(ArmyFileHeader) + kUnitsPerPlayer * kRecordSize;

int32_t LocalPlayer() {
    if (gWhichPlayerAmI == -1) gWhichPlayerAmI = 0;
    return gWhichPlayerAmI >= 0 && gWhichPlayerAmI < kMaxPlayers ? gWhichPlayerAmI : 0;
}

// A unit of the file: in the reserve or the army, of a type in use, with
// specials the game knows.
Refusal CheckArmyUnit(const UnitRecord& unit) {
    if (unit.status != UNIT_RESERVE && unit.status != UNIT_ARMY) {
        return Refusal::Because("has status %u, neither reserve nor army", unit.status);
    }
    if (unit.equipIx == 0 || unit.equipIx >= gNumEquipment || unit.equipIx >= kMaxEquipment ||
        !(gEquipment[unit.equipIx].unitFlags & EQUIP_IN_USE)) {
        return Refusal::Because("has equipment %u, which names no type in use", unit.equipIx);
    }
    for (int16_t special : unit.special_IX) {
        if (special < 0 || special >= kSpecialCount) return Refusal::Because("has special %d", special);
    }
    return {};
}

// Puts one checked record into the player's row, in its own slot where that
// is free, with a map object. False when no slot is left.
bool InstallUnit(UnitRecord record, int32_t player, uint8_t keepStatus) {
    const int16_t slot = GetFreeUnitSlot(player, record.unitIx);
    if (slot < 0) return false;
    record.objectIx = -1;
    record.unitIx = slot;
    record.player = static_cast<uint8_t>(player);
    gUnits[player][slot] = record;
    PlaceUnitObject(&gUnits[player][slot], player, keepStatus);
    return true;
}

}  // namespace

Refusal CheckArmyImage(const uint8_t* data, size_t size) {
    if (data == nullptr || size < sizeof(ArmyFileHeader)) {
        return Refusal::Because("the header is cut short at %zu bytes", size);
    }
    ArmyFileHeader header;
    std::memcpy(&header, data, sizeof header);
    if (header.count > kUnitsPerPlayer) {
        return Refusal::Because("it holds %u units, more than the %d a player has", header.count, kUnitsPerPlayer);
    }
    if (size - sizeof header < header.count * kRecordSize) {
        return Refusal::Because("the units are cut short: %u announced", header.count);
    }
    for (uint16_t i = 0; i < header.count; ++i) {
        UnitRecord unit;
        std::memcpy(&unit, data + sizeof header + i * kRecordSize, kRecordSize);
        if (const Refusal why = CheckArmyUnit(unit); why.Refused()) {
            return Refusal::Because("unit %u %s", i, why.Reason());
        }
    }
    return {};
}

uint8_t WriteArmy(FILE* file) {
    if (file == nullptr) return 0;
    const int32_t me = gWhichPlayerAmI >= 0 && gWhichPlayerAmI < kMaxPlayers ? gWhichPlayerAmI : 0;
    ArmyFileHeader header{};
    std::memcpy(header.playerName, gPlayerName, sizeof header.playerName);
    header.playerName[sizeof header.playerName - 1] = '\0';
    header.gloryUsed = static_cast<uint32_t>(gGloryUsed);
    if (std::fwrite(&header, sizeof header, 1, file) != 1) {
        DebugLog(kLogErrors, "error in save game : line - %d\n", __LINE__);
        return 0;
    }
    for (const UnitRecord& unit : gUnits[me]) {
        if (unit.unitIx == -1) continue;
        UnitRecord copy = unit;
        if (IsUnitInManageList(&unit, kReserveList)) {
            copy.status = UNIT_RESERVE;
        } else if (IsUnitInManageList(&unit, kArmyList)) {
            copy.status = UNIT_ARMY;
        } else {
            continue;
        }
        copy.equipmentRef = 0;  // the file never holds a host pointer
        if (std::fwrite(&copy, kRecordSize, 1, file) != 1) {
            DebugLog(kLogErrors, "error in save game : line - %d\n", __LINE__);
            return 0;
        }
        ++header.count;
    }
    if (std::fseek(file, 0, SEEK_SET) != 0 || std::fwrite(&header.count, sizeof header.count, 1, file) != 1) {
        DebugLog(kLogErrors, "error in save game : line - %d\n", __LINE__);
        return 0;
    }
    return 1;
}

uint8_t ReadArmy(FILE* file) {
    if (file == nullptr) return 0;
    // The checking pass reads the whole file: nothing of the game changes
    // unless all of it can be used.
    std::vector<uint8_t> data(kMaxArmyFileSize + 1);
    const size_t size = std::fread(data.data(), 1, data.size(), file);
    if (const Refusal why = CheckArmyImage(data.data(), size); why.Refused()) {
        DebugLog(kLogErrors, "error in load game : line - %d (%s)\n", __LINE__, why.Reason());
        return 0;
    }
    ArmyFileHeader header;
    std::memcpy(&header, data.data(), sizeof header);
    header.playerName[sizeof header.playerName - 1] = '\0';

    const int32_t me = LocalPlayer();
    WipePlayerUnits(me);
    std::memcpy(gPlayerName, header.playerName, sizeof gPlayerName);
    gGloryUsed = static_cast<int32_t>(header.gloryUsed);
    for (uint16_t i = 0; i < header.count; ++i) {
        UnitRecord unit;
        std::memcpy(&unit, data.data() + sizeof header + i * kRecordSize, kRecordSize);
        // The file holds no names: a unit named in another session takes
        // its type's name rather than whatever text has that number now.
        if (unit.flags & (UF_CUSTOM_NAME | UF_SCENARIO_UNIT_NAME)) {
            unit.flags &= ~static_cast<uint32_t>(UF_CUSTOM_NAME | UF_SCENARIO_UNIT_NAME);
            unit.nameIx = unit.equipIx;
        }
        InstallUnit(unit, me, 1);
    }
    return 1;
}

uint8_t SaveArmyFile(const char* path) {
    if (path == nullptr || path[0] == '\0') return 0;
    // Written beside the old file and put in its place at the end, so a
    // failed save keeps the army saved before.
    const std::string temporary = std::string(path) + ".tmp";
    FILE* file = CreateFileForWrite(temporary.c_str(), path);
    if (file == nullptr) {
        DebugLog(kLogErrors, "could not open file %s \n", path);
        return 0;
    }
    bool written = WriteArmy(file) != 0;
    if (std::fclose(file) != 0) written = false;
    if (!written || !plat::MoveFileReplace(temporary.c_str(), path)) {
        plat::DeleteFile(temporary.c_str());
        DebugLog(kLogErrors, "Cannot Save Army - invalid file %s\n", path);
        return 0;
    }
    return 1;
}

uint8_t LoadArmyFile(const char* path) {
    FILE* file = OpenFileRW(path);
    if (file == nullptr) {
        DebugLog(kLogErrors, "could not open file %s \n", path != nullptr ? path : "");
        return 0;
    }
    const uint8_t loaded = ReadArmy(file);
    std::fclose(file);
    if (!loaded) DebugLog(kLogErrors, "Cannot Load Army - invalid file %s\n", path);
    return loaded;
}

void WipePlayerUnits(int32_t player) {
    if (player < 0 || player >= kMaxPlayers) return;
    for (UnitRecord& unit : gUnits[player]) {
        if (unit.status != UNIT_FREE) RemoveUnit(&unit, 0, 1);
    }
}

void RestoreUnitsFromBackup(int32_t player, const UnitRecord* backup) {
    if (backup == nullptr || player < 0 || player >= kMaxPlayers) return;
    for (int i = 0; i < kUnitsPerPlayer; ++i) {
        const UnitRecord& record = backup[i];
        if (record.unitIx == -1 || (record.status != UNIT_RESERVE && record.status != UNIT_ARMY)) continue;
        DebugLog(kLogNotes, "Adding unit id: %d\n", record.unitIx);
        // Each keeps the side it was on: the copy was taken once the
        // division was committed.
        InstallUnit(record, player, 1);
    }
}
