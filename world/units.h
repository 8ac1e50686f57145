// The unit table: four players of 170 slots, each a 128-byte UnitRecord that
// holds the squad's whole state. The record is written raw into saved games,
// army and scenario files and a network message, so its layout is binding.
#pragma once

#include <cstddef>
#include <cstdint>

struct EquipRecord;

constexpr int kMaxPlayers = 4;
constexpr int kUnitsPerPlayer = 170;
constexpr int kUnitSpecialSlots = 10;

// UnitRecord.status
enum UnitStatus : uint8_t {
    UNIT_FREE = 0,
    UNIT_RESERVE = 1,
    UNIT_ARMY = 2,
    UNIT_ON_MAP = 3,
    UNIT_SHOP = 4,
};

// UnitRecord.flags
enum UnitFlag : uint32_t {
    UF_AUXILIARY = 0x1,
    UF_ACTED = 0x2,
    UF_MOVED = 0x4,
    UF_ATTACKED = 0x8,
    UF_GAVE_SUPPORT_FIRE = 0x10,
    UF_CUSTOM_NAME = 0x20,
    UF_SCENARIO_UNIT_NAME = 0x40,
    UF_IN_PLACE_LIST = 0x80,
    UF_CORE = 0x100,
    UF_MAY_ATTACK = 0x200,
    UF_MAY_MOVE = 0x400,
    UF_MAY_SUPPORT = 0x800,
    UF_REST_OR_CAST = 0x1000,
    UF_SKIPPED = 0x2000,
    UF_SEEN_MOVING = 0x4000,
    UF_SEEN_FIRING = 0x8000,
    UF_SINGLE_ENTITY = 0x10000,
    UF_BROKEN = 0x40000,
    UF_IGNORES_ZONES = 0x100000,
    UF_MOVE_AGAIN = 0x200000,
    UF_HIDDEN = 0x400000,
    UF_SABOTAGED = 0x800000,
    UF_RAPID_FIRE = 0x1000000,
    UF_INSPIRING = 0x2000000,
    UF_TORMENTING = 0x4000000,
    UF_DISPIRITING = 0x8000000,
    UF_POWER_IMMUNE = 0x10000000,
    UF_KEY_UNIT = 0x20000000,
};

#pragma pack(push, 1)
struct UnitRecord {
    uint32_t flags;
    uint32_t equipmentRef;  // file image of the original's equipment pointer; never read (see Equipment())
    uint16_t nameIx;
    int16_t x;
    int16_t y;
    int16_t objectIx;
    int16_t unitIx;
    uint8_t trackIx;
    uint8_t reserved19[4];
    int16_t experience;
    uint16_t equipIx;
    uint8_t level;
    uint8_t status;
    uint8_t player;
    uint8_t side;
    uint8_t race;
    uint8_t movesLeft;
    uint8_t aiOrder;
    int16_t aiGoalX;
    int16_t aiGoalY;
    int16_t rot;
    uint8_t startPlaced;
    uint8_t maxStrength;
    uint8_t kills[8];
    uint8_t spotState;
    uint8_t timesAttacked;
    uint8_t frame;
    uint8_t wounds;
    uint8_t casualties;
    uint8_t curStrength;
    uint32_t specialEvents;
    int16_t special_IX[kUnitSpecialSlots];
    int32_t specialValue;
    uint8_t melee;
    uint8_t longRange;
    uint8_t defense;
    uint8_t move;
    uint8_t leadership;
    uint8_t initiative;
    uint8_t spotRange;
    uint8_t thaumerLevel;
    uint16_t gloryValue;
    uint8_t reserved94;
    uint8_t reserved95[33];

    // The unit's equipment record, &gEquipment[equipIx]; record 0 (an empty
    // type) for an index outside the table, so a bad file cannot lead a
    // reader outside it.
    EquipRecord* Equipment() const;
};
#pragma pack(pop)
static_assert(sizeof(UnitRecord) == 128, "UnitRecord is 128 bytes");
static_assert(offsetof(UnitRecord, nameIx) == 8);
static_assert(offsetof(UnitRecord, objectIx) == 14);
static_assert(offsetof(UnitRecord, trackIx) == 18);
static_assert(offsetof(UnitRecord, experience) == 23);
static_assert(offsetof(UnitRecord, equipIx) == 25);
static_assert(offsetof(UnitRecord, status) == 28);
static_assert(offsetof(UnitRecord, movesLeft) == 32);
static_assert(offsetof(UnitRecord, rot) == 38);
static_assert(offsetof(UnitRecord, maxStrength) == 41);
static_assert(offsetof(UnitRecord, kills) == 42);
static_assert(offsetof(UnitRecord, spotState) == 50);
static_assert(offsetof(UnitRecord, wounds) == 53);
static_assert(offsetof(UnitRecord, specialEvents) == 56);
static_assert(offsetof(UnitRecord, special_IX) == 60);
static_assert(offsetof(UnitRecord, specialValue) == 80);
static_assert(offsetof(UnitRecord, melee) == 84);
static_assert(offsetof(UnitRecord, thaumerLevel) == 91);
static_assert(offsetof(UnitRecord, gloryValue) == 92);
static_assert(offsetof(UnitRecord, reserved94) == 94);

extern UnitRecord gUnits[kMaxPlayers][kUnitsPerPlayer];
extern int16_t gActivePlayer;  // player whose turn it is, -1 none
extern int16_t gActiveUnit;    // selected unit of that player, -1 none

extern uint16_t gPlayerPrestige[kMaxPlayers];  // glory each player has to spend
// One byte per equipment record (room for all 100, whatever gNumEquipment
// holds when it is made): 1 when a unit that ClearPlayerUnits removed used
// it. Null until the first ClearPlayerUnits.
extern uint8_t* gEquipInUse;
extern int16_t gUnitUpkeepFactor[2];  // upkeep per glory cost, by the auxiliary flag: 10 and 10
extern uint8_t gUpgradeOptions[7];
constexpr uint16_t kPrestigeCeiling = 60000;

// Puts the unit table and its companions back as the program starts them
// (tests run one after another in one process).
void ResetUnitGlobals();

// The record at (player, unitIx); null when player (as an unsigned byte) is 4
// or more or unitIx is outside 0..169. The status is not looked at.
UnitRecord* GetUnit(int32_t player, int32_t unitIx);
// The player's lowest free slot, zero-filled; -1 when all 170 are used.
int16_t FindFreeUnitSlot(int32_t player);
// `wanted` when it is a free slot (not cleared), else FindFreeUnitSlot; -1
// for a player outside 0..3.
int16_t GetFreeUnitSlot(int32_t player, int32_t wanted);
// Fills a record whose equipIx is set: level 0, strength and move from the
// equipment, its specials, the cached stats. Returns true.
bool InitNewUnit(UnitRecord* unit);
uint8_t GetUnitClassType(const UnitRecord* unit);
// Attack range of an equipment's class.
uint8_t GetUnitRange(const EquipRecord* equipment);
uint8_t GetStrengthLost(const UnitRecord* unit);
void RestoreUnitStrength(UnitRecord* unit);
void RestoreMovePoints(UnitRecord* unit);
// No unit selected; the unit-location map is rebuilt.
void ClearActiveUnit();
bool IsUnitVisibleToLocal(const UnitRecord* unit);
// Text colour of a stat against its base: 12 above, 6 below, 0 equal.
uint8_t GetStatColour(int32_t value, int32_t base);
// The equipment's glory cost scaled by gGloryScale (1, 1/2, 1/4).
int16_t GetUnitGloryWorth(const UnitRecord* unit);
// Used slots of the player without and with the auxiliary flag.
void CountUnitsByFlagBit(int32_t player, int16_t* withoutBit, int16_t* withBit);
// Units on the map of players in the game whose slot side is `side`.
int16_t CountLiveUnitsOfSide(uint8_t side);
int16_t CountUsedUnitSlots();
// Sum of GetUnitCostValue over the player's non-core units of status 2 or
// more: mode 0 also without auxiliary units, mode 1 only units on the map in
// the player's deployment zone. 0 for a player not in the game.
int16_t SumPlayerUnitValue(int32_t player, int32_t mode);
// op 1 subtracts (floor 0); any other op adds (ceiling kPrestigeCeiling).
void AdjustPlayerCounter(int32_t amount, int32_t player, int32_t op);

bool IsSameUnit(const UnitRecord* a, const UnitRecord* b);
int16_t CountPlayerUnitSlots(int32_t player);
// The equipment name for kind 0 or 1, else null.
const char* GetUnitTypeName(const UnitRecord* unit, int32_t kind);
uint8_t GetUnitCasualtyCount(const UnitRecord* unit, uint8_t zeroFlag);
// gloryCost times the upkeep factor of the unit's kind.
int32_t GetUnitUpkeep(const UnitRecord* unit);
// Over used slots that are neither auxiliary nor core.
int32_t SumPlayerUpkeep(int32_t player);
int16_t NoUnitIndex();
// Copies the equipment's upgrade options into gUpgradeOptions when the unit's
// level has reached the equipment's upgrade level.
bool GetUpgradeOptions(const UnitRecord* unit);
// gloryCost / maxStrength; 0 for a unit without men.
int16_t GetGloryPerMan(const UnitRecord* unit);
