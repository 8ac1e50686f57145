// Army management (mode 20): the local player buys units, sells them, and
// divides the units he owns between the army that goes into battle and the
// reserve, within a glory budget that the screen it came from decides. The
// units for sale are real records of the player's row of gUnits (status 4,
// "shop entry"); bought units stay at status 4 until the accept button
// commits the lists (reserve 1, army 2). Also the helpers other screens use:
// the class sort of the deployment list and the unit cost value.
#pragma once

#include "foundation/draw_targets.h"
#include "foundation/shape_tables.h"

#include <cstdint>

struct ButtonRecord;
struct EquipRecord;
struct UnitRecord;
struct PlaceEntry;

// The manage lists.
constexpr int16_t kShopList = 0;
constexpr int16_t kReserveList = 1;
constexpr int16_t kArmyList = 2;
constexpr int16_t kNoList = 3;
constexpr int kManageRowSlots = 8;

// BuildManageLists flags.
constexpr int16_t MANAGE_ALL_EQUIPMENT = 0x01;
constexpr int16_t MANAGE_CAMPAIGN_EQUIPMENT = 0x02;
constexpr int16_t MANAGE_OWNED_UNITS = 0x04;
constexpr int16_t MANAGE_RACE_OF_UNITS = 0x08;
constexpr int16_t MANAGE_NO_ARMY_LIMIT = 0x10;

// One entry of a manage list, linked into the list's three orders: among the
// entries of its equipment race, of its equipment class, and all of them,
// each in name order. In memory only.
struct ManageNode {
    UnitRecord* unit;
    ManageNode* raceBack;
    ManageNode* raceNext;
    ManageNode* classBack;
    ManageNode* classNext;
    ManageNode* nameBack;
    ManageNode* nameNext;
};

// Heads and tails of the orders of one list: a chain per race 0..3, per
// class 0..8, and the name order.
struct ManageOrders {
    ManageNode* raceHead[4];
    ManageNode* raceTail[4];
    ManageNode* classHead[9];
    ManageNode* classTail[9];
    ManageNode* nameHead;
    ManageNode* nameTail;
};
extern ManageOrders gManageLists[3];
// The windows of 8 consecutive entries each row shows, per list.
extern ManageNode* gManageRows[3][kManageRowSlots];

// The glory the player may still spend, and what the army costs.
extern int32_t gGloryAvailable;
extern int32_t gGloryUsed;

extern int16_t gManageTableIx;    // 0 entered from the campaign screen, 1 otherwise
extern int16_t gManageEntryMode;  // mode the screen was entered from
extern int16_t gManageListFlags;  // flags of the last BuildManageLists
extern int16_t gManageReturnMode;
extern UnitRecord* gManageUnit;  // the selected unit, null none
extern int16_t gManageSource;    // list of the selected unit, kNoList none
extern int16_t gManageDragList;  // list of the row a drag started in, kNoList none
extern uint8_t gManageUpperList;
extern uint8_t gManageClassFilter;  // 0 all, else the class 1..8 the rows show
extern uint8_t gManageRaceFilter;   // 0 all, else the race 1..3 the rows show
extern int16_t gArmyUnitCount;
extern uint8_t gArmyLimitOff;
extern int16_t gArmyRowOffset;
extern int16_t gManageAnimFrame;
extern ButtonRecord gManageButtons[2][84];

// Per equipment class 0..8, the first position of a unit of that class in
// the list SortUnitsByClass sorted last; -1 none.
extern int16_t gClassFirstPos[9];

// Keys the entries (units of the active player) by the class order of their
// equipment class, class 0 first, and sorts them by key keeping the order of
// equal keys.
void SortUnitsByClass(PlaceEntry* entries, int16_t count);
// The unit's maxStrength times its equipment's glory cost (low 16 bits).
int16_t GetUnitCostValue(const UnitRecord* unit);
// Frees the unit's custom name (text section 1) and clears its flag.
void ClearCustomName(UnitRecord* unit);

// Enter and draw routines of mode 20; its Esc command does nothing.
void EnterManageScreen();
// Back to mode 20 from a screen it opened for the selected unit, without
// the enter routine: the lists, budget and selection stand as they were,
// and the mode the management screen returns to is its own again.
void ReturnToManageScreen();
void DrawManageScreen();
void ManageEscape();
// Button callbacks of the two tables.
void ManageButton();
void ManageButtonRelease();
void ManageRightClick();
void RenameManageUnit();
void ManagePowerPageButton();
void ManageWargearPageButton();
void ManageButtonPreDraw(int16_t button);
void ManageButtonPostDraw(int16_t button);
// The name box's edit field while the selected unit is renamed.
void DrawRenameField(const char* text);

// The glory figures and the lists, by gManageEntryMode.
void SetManageBudget();
// Fills the three lists (flag bits above) and their rows; selects the first
// shop entry.
void BuildManageLists(int16_t flags);
// Into each order of the list in front of the first entry whose name
// compares equal or greater; 0 when no node can be allocated (the unit then
// stays out of the list).
uint8_t AddToManageList(UnitRecord* unit, int16_t list);
// Unlinks the node from the three orders of the list and frees it.
uint8_t RemoveManageNode(ManageNode* node, int16_t list);
void RemoveFromManageList(UnitRecord* unit, int16_t list);
uint8_t IsUnitInManageList(const UnitRecord* unit, int16_t list);
ManageNode* FindManageNode(const UnitRecord* unit, int16_t list);
// The row of the list from its first entry that passes the filters.
void FillManageRow(uint8_t raceFilter, uint8_t classFilter, int16_t list);
void ScrollManageRowBack(int16_t list);
void ScrollManageRowForward(int16_t list);
void SelectManageUnit(UnitRecord* unit, int16_t source);
void MoveArmyToReserve();
// Reserve units get status 1, army units 2; the glory figures go back to
// where the screen took them from.
void CommitManageLists();
// Frees the shop entries and the units bought and not committed, and every node.
void LeaveManageLists();
// Removes every node of the three lists; the variant also frees the shop entries.
void FreeManageLists();
void FreeShopAndManageLists();

ManageNode* PrevInClassOrder(ManageNode* node, uint8_t sameRace);
ManageNode* NextInClassOrder(ManageNode* node, uint8_t sameRace);
ManageNode* PrevInRaceOrder(ManageNode* node, uint8_t sameClass);
ManageNode* NextInRaceOrder(ManageNode* node, uint8_t sameClass);
ManageNode* PrevInNameOrder(ManageNode* node);
ManageNode* NextInNameOrder(ManageNode* node);

// Whether the "+" upgrade mark is shown for the unit.
uint8_t CanUpgradeUnit(const UnitRecord* unit);
// Advances the index to the next equipment record of the same race; 0 (the
// index unchanged) when there is none.
uint8_t NextEquipOfSameRace(int16_t* equipIx);
// The player's army size limit: the hexes of its deployment zone (gScenario).
int32_t ArmySizeLimit(int32_t player);

// Draws a frame into the box (x, y, w x h) of the target: scaled down keeping
// its aspect ratio when larger, else at its own size, centred.
void DrawShapeFitted(SurfaceRect* target, ShapeTable* table, int32_t frame, int32_t x, int32_t y, int32_t w, int32_t h,
                     DWORD flags, DDBLTFX* effects);
// Puts the screen's state back as the program starts it (tests run one after
// another in one process).
void ResetManageGlobals();
