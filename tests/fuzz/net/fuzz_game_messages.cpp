// The game-message check and the play dispatch behind it, on arbitrary
// messages from a peer in a small battle. The first byte picks the sender's
// slot and whether the header is built around the rest (so that the checks
// of every type's payload are reached) or taken as it comes; the second byte
// picks the type of a built header. The world is put back after each input.
// Whatever is played must leave every table within its bounds.
#include "engine/game_modes.h"
#include "net/messages.h"
#include "net/multiplayer_setup.h"
#include "net/multiplayer_start.h"
#include "net/session.h"
#include "platform/headless.h"
#include "world/equipment.h"
#include "world/map_file.h"
#include "world/move_grid.h"
#include "world/objects.h"
#include "world/turns.h"
#include "world/units.h"
#include "world/victory.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kIds[4] = {1001, 1002, 1003, 1004};

// The state that Restore copies back before each input; the map and equipment are not part of it.
struct World {
    UnitRecord units[kMaxPlayers][kUnitsPerPlayer];
    PlayerSlot players[4];
    MultiPlayerEntry table[4];
};

// Writes the map and equipment straight into the globals, once, and returns the units, players and
// player table for Restore to copy.
World MakeWorld() {
    plat::headless::Reset();
    plat::headless::ThrowOnExit();
    std::memset(&gGameMap, 0, sizeof gGameMap);
    gGameMap.max.x = 20;
    gGameMap.max.y = 16;
    std::memset(gEquipment, 0, sizeof gEquipment);
    gNumEquipment = 4;
    for (uint16_t e = 1; e < 3; ++e) {
        gEquipment[e].equipIx = e;
        gEquipment[e].classType = e == 1 ? CLASS_ASSAULT : CLASS_THAUMER;
        gEquipment[e].attackMelee = 5;
        gEquipment[e].life = 10;
        gEquipment[e].maxMove = 4;
        gEquipment[e].gloryCost = 100;
        gEquipment[e].unitFlags = EQUIP_IN_USE;
    }
    World w{};
    for (int p = 0; p < 3; ++p) {
        w.players[p].active = 1;
        w.players[p].side = static_cast<uint8_t>(p);
        w.table[p] = MultiPlayerEntry{1, static_cast<uint8_t>(p == 0), kIds[p], "player", 0};
        for (int u = 0; u < 3; ++u) {
            UnitRecord& unit = w.units[p][u];
            unit.player = static_cast<uint8_t>(p);
            unit.unitIx = static_cast<int16_t>(u);
            // Units 0 and 1 use equipment 1, the assault class, and unit 2 uses equipment 2, the
            // thaumer.
            unit.equipIx = static_cast<uint16_t>(1 + (u == 2));
            unit.status = u == 1 ? UNIT_ARMY : UNIT_ON_MAP;
            // Players get separate columns, 2 to 4, 6 to 8 and 10 to 12, so no two units start on
            // one hex and all fit the 20 by 16 map.
            unit.x = static_cast<int16_t>(2 + 4 * p + u);
            unit.y = static_cast<int16_t>(3 + u);
            unit.objectIx = -1;
            unit.maxStrength = unit.curStrength = 10;
            unit.side = static_cast<uint8_t>(p);
            unit.flags = UF_MAY_MOVE | UF_MAY_ATTACK;
        }
    }
    return w;
}

// The copy sizes come from the globals, so the arrays in World must be at least as large as those.
void Restore(const World& w) {
    std::memcpy(gUnits, w.units, sizeof gUnits);
    std::memcpy(gPlayers, w.players, sizeof gPlayers);
    std::memcpy(gMultiPlayerTable, w.table, sizeof gMultiPlayerTable);
    // The restored units have objectIx -1, so objects left by the previous input must go too.
    for (int16_t i = 0; i < kMaxObjects; ++i) FreeObject(i);
    ClearUnitLocationMap();
    gMultiOptions = MultiOptions{};
    gMultiOptions.numPlayers = 3;
    gMaxPlayers = 3;
    gNetworkGame = 1;
    gNetworkGameStarted = 1;
    gWhichPlayerAmI = 0;
    gPlayerID = static_cast<int32_t>(kIds[0]);
    gActivePlayer = 1;
    gActiveUnit = -1;
    gGameMode = GAME_MAIN;
    gForcedWinner = 255;
    gDeclaringUnits = 0;
    ResetMessageLayer();
}

void CheckBounds() {
    for (const auto& player : gUnits) {
        for (const UnitRecord& unit : player) {
            // The comparison also covers any status above UNIT_ON_MAP.
            if (unit.status >= UNIT_ON_MAP && !IsGridHex(unit.x, unit.y)) std::abort();
            if (unit.status != UNIT_FREE && unit.equipIx >= kMaxEquipment) std::abort();
        }
    }
    if (gMultiOptions.numPlayers > kMaxPlayers) std::abort();
    for (const MultiPlayerEntry& e : gMultiPlayerTable) {
        if (std::memchr(e.name, '\0', sizeof e.name) == nullptr) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const World world = MakeWorld();
    if (size < 2) return 0;
    Restore(world);
    // The low two bits are the slot, bit 2 clear asks for a built header, and bit 3 sets
    // gDeclaringUnits. So 0x09 is slot 1, built, declaring.
    const int slot = data[0] & 3;
    const bool built = (data[0] & 4) == 0;
    // Must follow Restore, which sets this to 0.
    gDeclaringUnits = (data[0] & 8) != 0 ? 1 : 0;
    std::vector<uint8_t> message;
    if (built) {
        const int16_t type = static_cast<int16_t>(data[1] % kGameMessageTypes);
        // Capped so that header and payload together fit kReceiveBufferSize; the size check above
        // keeps the subtraction from wrapping.
        const size_t n = std::min<size_t>(size - 2, kReceiveBufferSize - sizeof(GameMessageHeader));
        // The length and checksum are worked out from the payload copied below, so the header
        // agrees with it.
        GameMessageHeader header{type, static_cast<int16_t>(n),
                                 ComputeMessageChecksum(static_cast<int32_t>(n), data + 2), static_cast<int32_t>(size),
                                 static_cast<int8_t>(slot)};
        message.resize(sizeof header + n);
        std::memcpy(message.data(), &header, sizeof header);
        std::memcpy(message.data() + sizeof header, data + 2, n);
    } else {
        // Here the second byte belongs to the message. The end is one past kReceiveBufferSize
        // because the copy starts at data + 1.
        message.assign(data + 1, data + std::min<size_t>(size, kReceiveBufferSize + 1));
    }
    try {
        // Slot 3 sends as 4242, an id in no row of the player table.
        EvaluateGameMessage(message.data(), static_cast<int32_t>(message.size()), slot < 3 ? kIds[slot] : 4242, 0);
    } catch (const plat::headless::ExitCalled&) {}
    CheckBounds();
    return 0;
}
