// The three manage lists (shop, reserve, army) of army management: each
// entry linked into three orders, by race, by class and by name, and the
// windows of eight entries the rows show.
#include "foundation/debug.h"
#include "foundation/memory.h"
#include "foundation/text_tables.h"
#include "screens/army_manage.h"
#include "screens/campaign.h"
#include "world/equipment.h"
#include "world/units.h"

#include <cstring>

// A node sits in one race chain, one class chain and the name chain of its list at the same time.
// The lists own the nodes but not the units they point to.
ManageOrders gManageLists[3];
// These are borrowed pointers into the lists. RemoveManageNode clears the slots of a node it
// frees, and a new entry appears only when the row is filled again.
ManageNode* gManageRows[3][kManageRowSlots];

namespace {

bool IsList(int16_t list) { return list >= kShopList && list <= kArmyList; }

uint8_t RaceOf(const UnitRecord* unit) {
    const uint8_t race = unit->Equipment()->race;
    // An unexpected race goes to chain 0, which keeps the index inside the head and tail arrays.
    // Since filter value 0 means all, such entries show only while no race filter is set.
    return race < 4 ? race : 0;
}

uint8_t ClassOf(const UnitRecord* unit) {
    const uint8_t cls = unit->Equipment()->classType;
    // Same fallback as for the race: class 0 is shown only without a class filter.
    return cls < 9 ? cls : 0;
}

// The entry's name: text section 0 at the unit's nameIx.
const char* NameOf(const UnitRecord* unit) {
    const char* name = unit->nameIx < kGlobalTextSlots ? gGlobalText[0][unit->nameIx] : nullptr;
    // Never null, so the result can go to strcmp; entries without a name sort first.
    return name != nullptr ? name : "";
}

// Byte by byte, with case.
int CompareNames(const UnitRecord* a, const UnitRecord* b) {
    return std::strcmp(NameOf(a), NameOf(b));  // strcmp compares as unsigned char
}

// One order of a list: which links of the node it uses and its head and tail.
struct Chain {
    // Pointers to members let Insert and Unlink serve all three orders with the same code.
    ManageNode* ManageNode::*back;
    ManageNode* ManageNode::*next;
    ManageNode** head;
    ManageNode** tail;
};

Chain RaceChain(ManageOrders& o, uint8_t race) {
    return {&ManageNode::raceBack, &ManageNode::raceNext, &o.raceHead[race], &o.raceTail[race]};
}
Chain ClassChain(ManageOrders& o, uint8_t cls) {
    return {&ManageNode::classBack, &ManageNode::classNext, &o.classHead[cls], &o.classTail[cls]};
}
Chain NameChain(ManageOrders& o) { return {&ManageNode::nameBack, &ManageNode::nameNext, &o.nameHead, &o.nameTail}; }

// In front of the first entry whose name compares equal or greater, else last.
void Insert(const Chain& c, ManageNode* node) {
    // With A and C in the chain, a new B stops at C, takes C as next and A as back, and both
    // neighbours are then pointed at B. A new entry goes before equal names in every chain, so the
    // three orders agree on entries with the same name.
    ManageNode* at = *c.head;
    while (at != nullptr && CompareNames(at->unit, node->unit) < 0) at = at->*c.next;
    node->*c.next = at;
    if (at == nullptr) {
        node->*c.back = *c.tail;
        if (*c.tail != nullptr) (*c.tail)->*c.next = node;
        *c.tail = node;
    } else {
        node->*c.back = at->*c.back;
        at->*c.back = node;
    }
    // No predecessor means the node is the new head, whether the chain was empty or the node sorts
    // first.
    if (node->*c.back == nullptr) {
        *c.head = node;
    } else {
        (node->*c.back)->*c.next = node;
    }
}

// The chain must be the one the node was inserted into, since the head and tail are corrected only
// for the chain passed in.
void Unlink(const Chain& c, ManageNode* node) {
    ManageNode* back = node->*c.back;
    ManageNode* next = node->*c.next;
    if (back != nullptr) back->*c.next = next;
    if (next != nullptr) next->*c.back = back;
    if (*c.head == node) *c.head = next;
    if (*c.tail == node) *c.tail = back;
    node->*c.back = nullptr;
    node->*c.next = nullptr;
}

// The next entry after `node` in the order a row with these filters walks.
ManageNode* RowNext(ManageNode* node, uint8_t raceFilter, uint8_t classFilter) {
    // The class filter decides the chain and a race filter then only skips entries in it; with a
    // race filter alone the race chain is enough. A null node gives null in all three cases.
    if (classFilter != 0) return NextInClassOrder(node, raceFilter != 0 ? 1 : 0);
    if (raceFilter != 0) return NextInRaceOrder(node, 0);
    return NextInNameOrder(node);
}

ManageNode* RowPrev(ManageNode* node, uint8_t raceFilter, uint8_t classFilter) {
    if (classFilter != 0) return PrevInClassOrder(node, raceFilter != 0 ? 1 : 0);
    if (raceFilter != 0) return PrevInRaceOrder(node, 0);
    return PrevInNameOrder(node);
}

bool Passes(const ManageNode* node, uint8_t raceFilter, uint8_t classFilter) {
    return (raceFilter == 0 || RaceOf(node->unit) == raceFilter) &&
           (classFilter == 0 || ClassOf(node->unit) == classFilter);
}

// Fills the row's slots from `first` on.
void FillFrom(int16_t list, ManageNode* first) {
    // Once the order runs out, the remaining slots are set to null, so nothing from the previous
    // window stays behind.
    ManageNode** row = gManageRows[list];
    ManageNode* node = first;
    for (int slot = 0; slot < kManageRowSlots; ++slot) {
        row[slot] = node;
        if (node != nullptr) node = RowNext(node, gManageRaceFilter, gManageClassFilter);
    }
}

}  // namespace

// There is no check for duplicates: adding a unit twice makes two entries, and FindManageNode then
// returns just one of them. Callers that need a single entry must ask IsUnitInManageList first.
uint8_t AddToManageList(UnitRecord* unit, int16_t list) {
    if (unit == nullptr || !IsList(list)) return 0;
    auto* node = static_cast<ManageNode*>(MEM_CALLOC(1, sizeof(ManageNode)));
    if (node == nullptr) {
        DebugLog(kLogErrors, "AddToManageList : no memory for the entry of unit %d \n", unit->unitIx);
        return 0;
    }
    node->unit = unit;
    ManageOrders& o = gManageLists[list];
    Insert(RaceChain(o, RaceOf(unit)), node);
    Insert(ClassChain(o, ClassOf(unit)), node);
    Insert(NameChain(o), node);
    return 1;
}

// The race and class chains are worked out from the unit's equipment at this moment. The unit must
// therefore still exist and have the race and class it had when it was added, so take it off the
// list before changing its equipment.
uint8_t RemoveManageNode(ManageNode* node, int16_t list) {
    if (node == nullptr || !IsList(list)) return 0;
    ManageOrders& o = gManageLists[list];
    Unlink(RaceChain(o, RaceOf(node->unit)), node);
    Unlink(ClassChain(o, ClassOf(node->unit)), node);
    Unlink(NameChain(o), node);
    // Leaves a hole in the row rather than closing the gap; FillManageRow or a scroll builds a
    // full window again.
    for (ManageNode*& slot : gManageRows[list]) {
        if (slot == node) slot = nullptr;
    }
    MemFree(node);
    return 1;
}

// Compares addresses, not contents, and walks the name order because that chain holds each entry
// of the list.
ManageNode* FindManageNode(const UnitRecord* unit, int16_t list) {
    if (unit == nullptr || !IsList(list)) return nullptr;
    for (ManageNode* node = gManageLists[list].nameHead; node != nullptr; node = node->nameNext) {
        if (node->unit == unit) return node;
    }
    return nullptr;
}

// A unit that is not on the list is harmless: the search gives null and RemoveManageNode returns
// 0.
void RemoveFromManageList(UnitRecord* unit, int16_t list) { RemoveManageNode(FindManageNode(unit, list), list); }

uint8_t IsUnitInManageList(const UnitRecord* unit, int16_t list) { return FindManageNode(unit, list) ? 1 : 0; }

// With sameRace set, walks back past units of another race until one matches the starting node's
// unit; null means none is left.
ManageNode* PrevInClassOrder(ManageNode* node, uint8_t sameRace) {
    if (node == nullptr) return nullptr;
    ManageNode* at = node->classBack;
    while (sameRace && at != nullptr && at->unit->race != node->unit->race) at = at->classBack;
    return at;
}

ManageNode* NextInClassOrder(ManageNode* node, uint8_t sameRace) {
    if (node == nullptr) return nullptr;
    ManageNode* at = node->classNext;
    while (sameRace && at != nullptr && at->unit->race != node->unit->race) at = at->classNext;
    return at;
}

// The race chain mixes classes, so sameClass skips entries until the class agrees with the
// starting node's.
ManageNode* PrevInRaceOrder(ManageNode* node, uint8_t sameClass) {
    if (node == nullptr) return nullptr;
    ManageNode* at = node->raceBack;
    while (sameClass && at != nullptr && ClassOf(at->unit) != ClassOf(node->unit)) at = at->raceBack;
    return at;
}

ManageNode* NextInRaceOrder(ManageNode* node, uint8_t sameClass) {
    if (node == nullptr) return nullptr;
    ManageNode* at = node->raceNext;
    while (sameClass && at != nullptr && ClassOf(at->unit) != ClassOf(node->unit)) at = at->raceNext;
    return at;
}

ManageNode* PrevInNameOrder(ManageNode* node) { return node != nullptr ? node->nameBack : nullptr; }
ManageNode* NextInNameOrder(ManageNode* node) { return node != nullptr ? node->nameNext : nullptr; }

// Walks by the filters passed in, while the scroll functions use gManageRaceFilter and
// gManageClassFilter. The two must agree, or scrolling continues in another order than the row was
// filled in. Filling also drops the current selection.
void FillManageRow(uint8_t raceFilter, uint8_t classFilter, int16_t list) {
    if (!IsList(list)) return;
    // Each chain is kept in name order, so the first match found here is also where the filtered
    // walk has to begin.
    ManageNode* first = gManageLists[list].nameHead;
    while (first != nullptr && !Passes(first, raceFilter, classFilter)) first = first->nameNext;
    ManageNode** row = gManageRows[list];
    ManageNode* node = first;
    for (int slot = 0; slot < kManageRowSlots; ++slot) {
        row[slot] = node;
        if (node != nullptr) node = RowNext(node, raceFilter, classFilter);
    }
    SelectManageUnit(nullptr, kNoList);
}

void ScrollManageRowForward(int16_t list) {
    if (!IsList(list)) return;
    // An empty last slot means there is no further page: RowNext gives null for it and the row
    // stays as it is.
    ManageNode* last = gManageRows[list][kManageRowSlots - 1];
    ManageNode* next = RowNext(last, gManageRaceFilter, gManageClassFilter);
    if (next == nullptr) return;
    FillFrom(list, next);
    // DrawRow adds this offset to the slot to tell open army places from closed ones, so it has to
    // move with the window.
    if (list == kArmyList) gArmyRowOffset = static_cast<int16_t>(gArmyRowOffset + kManageRowSlots);
}

void ScrollManageRowBack(int16_t list) {
    if (!IsList(list)) return;
    ManageNode* first = gManageRows[list][0];
    if (first == nullptr) return;
    ManageNode* start = first;
    // Goes back up to 8 entries and stops early at the start of the order. If only 3 entries come
    // before the window, the new one starts at the first of them and overlaps the old.
    for (int step = 0; step < kManageRowSlots; ++step) {
        ManageNode* back = RowPrev(start, gManageRaceFilter, gManageClassFilter);
        if (back == nullptr) break;
        start = back;
    }
    if (start == first) return;
    FillFrom(list, start);
    if (list == kArmyList) {
        gArmyRowOffset = static_cast<int16_t>(gArmyRowOffset - kManageRowSlots);
        // A short step back still subtracts a full 8, so the offset is held at 0.
        if (gArmyRowOffset < 0) gArmyRowOffset = 0;
    }
}

// Removing a node reads its unit's equipment, so call this before the units themselves are freed.
// The units are left untouched.
void FreeManageLists() {
    for (int16_t list = kShopList; list <= kArmyList; ++list) {
        while (gManageLists[list].nameHead != nullptr) RemoveManageNode(gManageLists[list].nameHead, list);
        std::memset(&gManageLists[list], 0, sizeof gManageLists[list]);
    }
    std::memset(gManageRows, 0, sizeof gManageRows);
}

int16_t GetUnitCostValue(const UnitRecord* unit) {
    if (unit == nullptr) return 0;
    // The product is cut to 16 bits and read as signed: 300 times 200 is 60000 and comes back as
    // -5536.
    return static_cast<int16_t>(static_cast<uint16_t>(unit->maxStrength * unit->Equipment()->gloryCost));
}

void ClearCustomName(UnitRecord* unit) {
    if (unit == nullptr || !(unit->flags & UF_CUSTOM_NAME)) return;
    // The flag is cleared below even when the index is outside the text table; only the freeing is
    // skipped.
    if (unit->nameIx < kGlobalTextSlots) FreeGlobalTextEntry(1, unit->nameIx);
    unit->flags &= ~static_cast<uint32_t>(UF_CUSTOM_NAME);
}

// One option that passes is enough. Options that are 0 or beyond the equipment table are skipped.
uint8_t CanUpgradeUnit(const UnitRecord* unit) {
    if (unit == nullptr || unit->race != RACE_SYLHARI) return 0;
    const EquipRecord* equipment = unit->Equipment();
    for (uint8_t option : equipment->upgradeOptions) {
        if (option == 0 || option >= kMaxEquipment) continue;
        const EquipRecord& target = gEquipment[option];
        const int32_t difference = static_cast<int16_t>(target.gloryCost - equipment->gloryCost);
        // The required level comes from the present equipment, so it is the same for each option,
        // while the campaign step belongs to the target. The price difference must be below the
        // glory left: 50 more with 50 available gives no mark.
        if (equipment->upgradeLevel <= unit->level && target.campaignStep <= gCampaignIx + 1 &&
            difference < gGloryAvailable) {
            return 1;
        }
    }
    return 0;
}

// Searches upward only and does not wrap round, so a caller that wants to cycle has to restart at
// the first record itself when this returns 0.
uint8_t NextEquipOfSameRace(int16_t* equipIx) {
    if (equipIx == nullptr || *equipIx < 0 || *equipIx >= kMaxEquipment) return 0;
    const uint8_t race = gEquipment[*equipIx].race;
    // The loaded count is capped at the table size so the loop cannot run past gEquipment.
    const int records = gNumEquipment < kMaxEquipment ? gNumEquipment : kMaxEquipment;
    for (int i = *equipIx + 1; i < records; ++i) {
        if (gEquipment[i].race != race) continue;
        *equipIx = static_cast<int16_t>(i);
        return 1;
    }
    return 0;
}
