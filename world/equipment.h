// Unit types: the table of 100 equipment records read at start-up from the
// equipment file ("DemoEqp.eqp"), their names (text section 0, from the file
// of the same name with ".txt"), and the routines that fill an equipment
// choice in a dialog. The file stores the records raw.
#pragma once

#include "platform/win32.h"

#include <cstddef>
#include <cstdint>

constexpr int kMaxEquipment = 100;

// EquipRecord.classType
enum EquipClass : uint8_t {
    CLASS_NONE = 0,
    CLASS_AERIAL = 1,
    CLASS_ASSAULT = 2,
    CLASS_DEVASTATOR = 3,
    CLASS_WAR_MACHINE = 4,
    CLASS_TACTICAL = 5,
    CLASS_SCOUT = 6,
    CLASS_ARTILLERY = 7,
    CLASS_THAUMER = 8,
};

// EquipRecord.race (and UnitRecord.race)
enum Race : uint8_t {
    RACE_ANY = 0,
    RACE_SYLHARI = 1,
    RACE_IMPERIAL = 2,
    RACE_VRAKKAN = 3,
};

// EquipRecord.moveMode: the column of the terrain cost table.
enum MoveMode : uint8_t {
    MOVE_OPEN = 0,
    MOVE_FORMATION = 1,
    MOVE_HOVER = 2,
    MOVE_MOTORIZED = 3,
    MOVE_FLYING = 4,
    MOVE_WALKER = 5,
};

// EquipRecord.unitFlags
enum EquipFlag : uint32_t {
    EQUIP_IN_USE = 0x1,
    EQUIP_FREE = 0x80,
    EQUIP_VEHICLE = 0x1000,
    EQUIP_POWER_MARK = 0x2000,
    EQUIP_RESISTANT = 0x4000,
};

#pragma pack(push, 1)
struct EquipRecord {
    uint16_t equipIx;
    uint8_t classType;
    uint8_t race;
    uint8_t moveMode;
    uint8_t maxMove;
    uint8_t initiative;
    uint8_t attackCount;
    uint8_t attackMelee;
    uint8_t attackLong;
    uint8_t defense;
    uint8_t life;
    uint8_t spotRange;
    uint8_t leadership;
    uint8_t thaumerPower;
    uint32_t unitFlags;
    uint16_t specials[4];
    uint16_t gloryCost;
    uint16_t iconShapeIx;
    char iconName[6];
    uint16_t fireSound;
    uint16_t moveSound;
    uint16_t deathSound;
    uint8_t upgradeLevel;
    uint8_t upgradeOptions[7];
    uint8_t reserved51[4];
    uint8_t campaignStep;
    uint8_t hitEffect;
    uint8_t reserved57[11];
};
#pragma pack(pop)
static_assert(sizeof(EquipRecord) == 68, "EquipRecord is 68 bytes");
static_assert(offsetof(EquipRecord, unitFlags) == 15);
static_assert(offsetof(EquipRecord, specials) == 19);
static_assert(offsetof(EquipRecord, gloryCost) == 27);
static_assert(offsetof(EquipRecord, iconName) == 31);
static_assert(offsetof(EquipRecord, fireSound) == 37);
static_assert(offsetof(EquipRecord, upgradeLevel) == 43);
static_assert(offsetof(EquipRecord, campaignStep) == 55);
static_assert(offsetof(EquipRecord, hitEffect) == 56);

extern EquipRecord gEquipment[kMaxEquipment];
extern uint16_t gNumEquipment;  // records in the file (highest equipIx + 1)
extern char gEquipFileName[256];
extern uint8_t gEquipChanged;

// Dialog controls of the equipment choice.
constexpr int kEquipNameCombo = 1015;
constexpr int kCountryCombo = 1017;
constexpr int kClassCombo = 1019;
extern int16_t gNumDialog;
extern int16_t gDialogEquipIx[100];
extern int16_t gEquipAllCountries, gEquipCountryFilter;
extern int16_t gEquipAllClasses, gEquipClassFilter;
extern char gCountryNames[17][20];
extern int16_t gCountryCount;
// Puts the equipment table and the choice state back as the program starts them (tests run one after
// another in one process).
void ResetEquipmentGlobals();
extern char gClassNames[9][20];

// Loads the records and their names; false when the file cannot be opened or
// read or holds more records than the table (the table is then left empty).
bool LoadEquipmentFile(const char* path);
// Writes `count` records and the names file beside it.
bool SaveEquipmentFile(uint16_t count, const char* path);
void FillEquipCombo(HWND dialog);
void ClearEquipCombo(HWND dialog);
void FillRaceCombo(HWND dialog);
void FillClassCombo(HWND dialog);
int16_t FindDialogEquipEntry(int16_t equipIx);
