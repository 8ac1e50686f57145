// Army management (mode 20): the budget by the screen it came from, the
// lists it builds, buying, selling and moving units by dragging them between
// the rows, and the commit or drop of the changes on leaving.
#include "screens/army_manage.h"

#include "editors/scenario_editor.h"
#include "editors/unit_creation.h"
#include "engine/button_drawing.h"
#include "engine/buttons.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "engine/message_boxes.h"
#include "engine/modal_loops.h"
#include "engine/page_output.h"
#include "foundation/debug.h"
#include "foundation/program.h"
#include "foundation/text_tables.h"
#include "foundation/unit_shapes.h"
#include "net/multiplayer_setup.h"
#include "net/save_load_screen.h"
#include "net/session.h"
#include "screens/campaign.h"
#include "screens/career_screen.h"
#include "screens/description_panes.h"
#include "screens/encyclopedia.h"
#include "screens/info_panel.h"
#include "screens/screen_state.h"
#include "world/equipment.h"
#include "world/objects.h"
#include "world/scenario_file.h"
#include "world/service_record.h"
#include "world/turns.h"
#include "world/unit_names.h"
#include "world/units.h"

#include <cstdio>
#include <cstring>
#include <iterator>

// Runs the screen where a player splits units between army and reserve and trades glory for new
// ones. EnterManageScreen picks a button table and has SetManageBudget set the glory figures and
// call BuildManageLists, which sorts unit records into the shop, reserve and army lists behind the
// visible rows. Clicks reach ManageButton with the button's number in gHotSpotIx; pressing a slot
// starts a drag, which ManageButtonRelease turns into a move, a purchase or a sale.
// CommitManageLists writes the division into the records and has to run before LeaveManageLists,
// which frees units still marked UNIT_SHOP.
int32_t gGloryAvailable = 0;
// Rises with a purchase and falls with a sale or discard from the army, even when RefundArmyUnit
// gives nothing back to gGloryAvailable.
int32_t gGloryUsed = 0;
// 0 selects the table used from the campaign, 1 the table for the other entry modes; Table() reads
// any value but 0 as 1.
int16_t gManageTableIx = 1;
// The mode the screen was entered from. It chooses the budget rules, decides whether purchases
// cost anything, and is the mode returned to on leaving.
int16_t gManageEntryMode = 0;
// The flags of the last BuildManageLists call, kept so that the lists can be rebuilt under the
// same rules after an army is loaded.
int16_t gManageListFlags = 0;
// Holds gPrevGameMode while a sub-screen is open; ReturnToManageScreen puts it back.
int16_t gManageReturnMode = 0;
UnitRecord* gManageUnit = nullptr;
// The list the selection was made from. For kShopList the info panel shows the type alone, without
// a unit.
int16_t gManageSource = kNoList;
// The list a drag started from, kNoList while nothing is dragged. ManageButton and both drop
// functions decide by it.
int16_t gManageDragList = kNoList;
uint8_t gManageUpperList = kShopList;
uint8_t gManageClassFilter = 0;
uint8_t gManageRaceFilter = 0;
int16_t gArmyUnitCount = 0;
// Set from MANAGE_NO_ARMY_LIMIT on each build of the lists; while it is set, ArmyHasRoom does not
// look at the deployment zone.
uint8_t gArmyLimitOff = 0;
int16_t gArmyRowOffset = 0;
int16_t gManageAnimFrame = 0;

namespace {

// These numbers are positions in the two button tables, compared with gHotSpotIx. Inserting or
// removing a table entry shifts the ones after it, so constants and tables have to change
// together.
constexpr int16_t kUpperBack = 9;
constexpr int16_t kUpperForward = 10;
constexpr int16_t kArmyBack = 11;
constexpr int16_t kArmyForward = 12;
constexpr int16_t kRaceAll = 13;
constexpr int16_t kAllToReserve = 17;
constexpr int16_t kLoadArmy = 18;
constexpr int16_t kSaveArmy = 19;
constexpr int16_t kWargear = 20;
constexpr int16_t kPath = 21;
constexpr int16_t kFirstTab = 22;
constexpr int16_t kLeave = 25;
constexpr int16_t kAccept = 26;
// Slots take consecutive numbers, 30 to 37 here and 41 to 48 for the army row, so that button
// minus first slot is the index into gManageRows.
constexpr int16_t kFirstUpperSlot = 30;
constexpr int16_t kFirstArmySlot = 41;
constexpr int16_t kUpperArea = 68;
constexpr int16_t kArmyArea = 69;
constexpr int16_t kShowShop = 70;
constexpr int16_t kShowReserve = 71;
constexpr int16_t kSkills = 72;
constexpr int16_t kDiscard = 73;

// Indices into gGuiText, read through GuiText.
constexpr int kGuiSell = 145;
constexpr int kGuiSaveArmy = 254;
constexpr int kGuiTooMany = 360;
constexpr int kGuiNoGlory = 361;
constexpr int kGuiArmyFull = 362;

constexpr uint16_t kOn = BTN_ENABLED | BTN_PICTURE | BTN_PRE_DRAW;
// Slots act on the press rather than the release, which is what lets StartDrag begin a drag while
// the mouse button is still down.
constexpr uint16_t kSlot = BTN_ENABLED | BTN_ON_PRESS;
constexpr uint16_t kSpot = BTN_GREYED;
constexpr uint16_t kArea = BTN_ENABLED | BTN_ON_PRESS;
// No flags at all: the entry only keeps its place, so that the buttons after it keep their
// numbers.
constexpr uint16_t kHidden = 0;

// Gives an empty string for an index outside the table or an entry without text, so callers can
// pass the result to a %s format unchecked.
const char* GuiText(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(gGuiText)) || gGuiText[index] == nullptr) return "";
    return gGuiText[index];
}

// Falls back to player 0 when no valid local player is set, so the result can index the per-player
// arrays. Unlike LocalPlayer in the army file code, it leaves gWhichPlayerAmI as it is.
int32_t Me() { return gWhichPlayerAmI >= 0 && gWhichPlayerAmI < kMaxPlayers ? gWhichPlayerAmI : 0; }

ButtonRecord* Table() { return gManageButtons[gManageTableIx == 0 ? 0 : 1]; }

bool IsUpperSlot(int16_t button) { return button >= kFirstUpperSlot && button < kFirstUpperSlot + kManageRowSlots; }
bool IsArmySlot(int16_t button) { return button >= kFirstArmySlot && button < kFirstArmySlot + kManageRowSlots; }

bool IsFreeInShop(const UnitRecord* unit) { return (unit->Equipment()->unitFlags & EQUIP_FREE) != 0; }

// Glory figures of 16 bits (the campaign's tally, a side's record) take the
// screen's figures held at their limits.
int16_t Glory16(int32_t value) { return AddGlory(0, value); }

// The button's flags made "shown greyed": picture and pre-draw, not enabled.
void Grey(ButtonRecord* table, int16_t button) {
    // Checked and pressed are cleared too, so a button that must look checked while greyed needs
    // CheckButton after this call, as the career case of SetManageBudget does.
    table[button].flags = static_cast<uint16_t>((table[button].flags & ~(BTN_ENABLED | BTN_CHECKED | BTN_PRESSED)) |
                                                BTN_PICTURE | BTN_PRE_DRAW | BTN_GREYED);
}

void Enable(ButtonRecord* table, int16_t button, bool on) {
    if (on) {
        table[button].flags = static_cast<uint16_t>((table[button].flags & ~BTN_GREYED) | BTN_ENABLED | BTN_PICTURE);
    } else {
        Grey(table, button);
    }
}

void CheckButton(ButtonRecord* table, int16_t button, bool on) {
    if (on) {
        table[button].flags |= BTN_CHECKED | BTN_PRESSED;
    } else {
        table[button].flags &= static_cast<uint16_t>(~(BTN_CHECKED | BTN_PRESSED));
    }
}

// The info panel's controls on the current management table.
void RefreshInfoControls() {
    // A shop entry is passed as equipment without a unit: its record only stands for the type on
    // offer.
    SetInfoSubject(gManageUnit != nullptr ? gManageUnit->Equipment() : nullptr,
                   gManageSource == kShopList ? nullptr : gManageUnit);
    SetInfoTabButtons(Table(), kFirstTab, gManageUnit != nullptr);
    ShowInfoTabControls();
    UpdateWargearPageButtons();
    UpdatePowerPageButtons();
}

void SetManageInfoLayout() {
    // The numbers are entries of the management tables: 56 to 66 are the figure spots, 74 and 75
    // the power page buttons, 76 and 77 the wargear page buttons, 78 to 81 the pane scroll
    // buttons. They have to follow any renumbering of the tables.
    SetInfoTabLayout(InfoTabLayout{Table(), kFirstTab, 56, 66, -1, -1, -1, -1, 74, 75, 78, 79, 76, 77, 80, 81});
}

// The army row's arrows follow its list: back while an entry lies before
// slot 0, forward while one lies after slot 7; the upper row's the same.
void UpdateRowArrows() {
    ButtonRecord* table = Table();
    const struct {
        int16_t list;
        int16_t back;
        int16_t forward;
    } rows[] = {{gManageUpperList, kUpperBack, kUpperForward}, {kArmyList, kArmyBack, kArmyForward}};
    for (const auto& row : rows) {
        ManageNode* const* slots = gManageRows[row.list];
        // An empty first or last slot means that nothing lies beyond it, so its arrow is greyed
        // without asking for a neighbour.
        const bool before = slots[0] != nullptr && PrevInNameOrder(slots[0]) != nullptr;
        const bool after = slots[kManageRowSlots - 1] != nullptr && NextInNameOrder(slots[kManageRowSlots - 1]);
        Enable(table, row.back, before);
        Enable(table, row.forward, after);
    }
}

void FillRows() {
    FillManageRow(gManageRaceFilter, gManageClassFilter, kShopList);
    FillManageRow(gManageRaceFilter, gManageClassFilter, kReserveList);
    FillManageRow(gManageRaceFilter, gManageClassFilter, kArmyList);
}

// A unit record given back: free slot, no custom name, no map object.
void FreeUnitRecord(UnitRecord* unit) {
    // The map object is freed while objectIx still names it, and the index is then cleared so the
    // free record no longer refers to it. Callers take the unit out of its list first.
    unit->status = UNIT_FREE;
    ClearCustomName(unit);
    FreeObject(unit->objectIx);
    unit->objectIx = -1;
}

// Strictly below the limit: with 10 deployment hexes and 9 units there is room for one more, with
// 10 there is none.
bool ArmyHasRoom() { return gArmyLimitOff || gArmyUnitCount < ArmySizeLimit(Me()); }

void Notice(int text) { ShowNoticeBox(0, 0, "%s", GuiText(text)); }

// Sells or discards an army unit: its cost leaves glory used and, unless it
// has fought (experience) or the war room pays for everything, comes back.
void RefundArmyUnit(const UnitRecord* unit) {
    // Free types were not charged in BuyIntoArmy, so nothing is given back for them either.
    if (IsFreeInShop(unit)) return;
    const int32_t cost = unit->Equipment()->gloryCost;
    gGloryUsed -= cost;
    // With 100 available and 200 used, selling an unfought unit of cost 40 outside the war room
    // gives 140 and 160. If the unit has experience, the result is 100 and 160.
    if (gManageEntryMode != GAME_WAR_ROOM && unit->experience == 0) gGloryAvailable += cost;
}

// A new unit of the selected shop entry's type into the army, paid for.
void BuyIntoArmy(const UnitRecord* entry) {
    const bool free = IsFreeInShop(entry);
    const int32_t cost = entry->Equipment()->gloryCost;
    // The price is tested in the war room as well, although nothing is deducted there, so a type
    // costing more than its 999 is refused.
    if (!free && cost > gGloryAvailable) {
        Notice(kGuiNoGlory);
        return;
    }
    const int16_t slot = CreateUnit(Me(), entry->equipIx, -1, 1);
    UnitRecord* unit = GetUnit(Me(), slot);
    // The new unit needs a slot of the player's own row, which the shop entries occupy too.
    // Payment comes last, so neither this exit nor the failed list entry below costs glory.
    if (unit == nullptr) {
        DebugLog(kLogErrors, "ManageButtonRelease : no room for a new unit of equipment %d \n", entry->equipIx);
        return;
    }
    // UNIT_SHOP marks the purchase as not yet committed: CommitManageLists gives it a real status,
    // while LeaveManageLists frees any unit that still carries this one.
    unit->status = UNIT_SHOP;
    if (!AddToManageList(unit, kArmyList)) {
        FreeUnitRecord(unit);
        return;
    }
    ++gArmyUnitCount;
    if (free) return;
    if (gManageEntryMode != GAME_WAR_ROOM) gGloryAvailable -= cost;
    gGloryUsed += cost;
}

void SellFromArmy(UnitRecord* unit) {
    if (!ShowMessageBox(0, 12, "%s", GuiText(kGuiSell))) return;
    // The refund reads the unit's type and experience, so it comes before the record is given
    // back. A refusal in the message box returns before anything has changed.
    RefundArmyUnit(unit);
    RemoveFromManageList(unit, kArmyList);
    FreeUnitRecord(unit);
    --gArmyUnitCount;
    SelectManageUnit(nullptr, kNoList);
}

void MoveBetween(UnitRecord* unit, int16_t from, int16_t to) {
    RemoveFromManageList(unit, from);
    // When the target list does not take the unit, it goes back to the one it came from, so it is
    // not left out of both.
    if (!AddToManageList(unit, to)) AddToManageList(unit, from);
}

// The drop of a drag onto the upper row: back to the reserve, or sold.
void DropOnUpperRow() {
    // Only a drag from the army means anything here; an entry dropped back on the upper row it
    // came from is ignored.
    if (gManageDragList != kArmyList || gManageUnit == nullptr) return;
    // The visible list decides the meaning of the drop: onto the reserve it is a plain move
    // without glory, onto the shop it is a sale.
    if (gManageUpperList == kReserveList) {
        MoveBetween(gManageUnit, kArmyList, kReserveList);
        --gArmyUnitCount;
    } else {
        SellFromArmy(gManageUnit);
    }
}

// The drop onto the army row: from the reserve, or bought from the shop.
void DropOnArmyRow() {
    if ((gManageDragList != kShopList && gManageDragList != kReserveList) || gManageUnit == nullptr) return;
    // The room is tested for both sources, since a unit from the reserve fills an army place just
    // as a bought one does.
    if (!ArmyHasRoom()) {
        Notice(kGuiArmyFull);
        return;
    }
    if (gManageDragList == kReserveList) {
        MoveBetween(gManageUnit, kReserveList, kArmyList);
        ++gArmyUnitCount;
    } else {
        BuyIntoArmy(gManageUnit);
    }
}

void StartDrag() {
    const int16_t button = gHotSpotIx;
    const bool upper = IsUpperSlot(button);
    const int16_t list = upper ? gManageUpperList : kArmyList;
    // Turns the button into a slot index: button 33 is slot 3 of the upper row, button 43 slot 2
    // of the army row. A slot without an entry starts no drag.
    ManageNode* node = gManageRows[list][button - (upper ? kFirstUpperSlot : kFirstArmySlot)];
    if (node == nullptr) return;
    SelectManageUnit(node->unit, list);
    gManageDragList = list;
    const uint16_t icon = node->unit->Equipment()->iconShapeIx;
    // An icon number beyond the shape table leaves the cursor unchanged, but the drag still goes
    // on.
    if (icon < kMaxShapeNames) SetCursorFromTable(&gUnitShapes[icon], 4);
    gScreenDirty = 1;
    gPanelDirty = 1;
}

// Discards the selected unit from the list it was taken from (or, with no
// drag, the army or the reserve that holds it).
void DiscardSelected() {
    UnitRecord* unit = gManageUnit;
    if (unit == nullptr) return;
    int16_t list = gManageDragList;
    // Without a drag the lists are searched, so a selected shop entry, which is in neither the
    // army nor the reserve, is not discarded.
    if (list == kNoList) {
        if (IsUnitInManageList(unit, kArmyList)) {
            list = kArmyList;
        } else if (IsUnitInManageList(unit, kReserveList)) {
            list = kReserveList;
        } else {
            return;
        }
    }
    if (!ShowMessageBox(0, 12, "%s", GuiText(kGuiSell))) return;
    // Only an army unit changes the glory figures and the army count; one discarded from the
    // reserve brings nothing back.
    if (list == kArmyList) {
        RefundArmyUnit(unit);
        --gArmyUnitCount;
    }
    RemoveFromManageList(unit, list);
    if (list == kShopList) {
        unit->status = UNIT_FREE;
    } else {
        FreeUnitRecord(unit);
    }
    SelectManageUnit(nullptr, kNoList);
    FillManageRow(gManageRaceFilter, gManageClassFilter, list);
}

void OfferSaveArmy() {
    // WriteArmy sorts units by the list that holds them, so the offer has to come while the
    // management lists still stand.
    if (ShowMessageBox(0, 12, "%s", GuiText(kGuiSaveArmy))) SaveArmyModal();
}

void BackToEntryMode() {
    const int32_t mode = gManageEntryMode;
    SetGameMode(mode, 1);
}

void LeaveWithoutChanges() {
    // In a network game the whole army goes to the reserve and is committed there. Units bought on
    // this visit become UNIT_RESERVE as well, so LeaveManageLists does not free them.
    if (gNetworkGame) {
        MoveArmyToReserve();
        CommitManageLists();
        LeaveManageLists();
    } else {
        if (gManageEntryMode == GAME_WAR_ROOM) OfferSaveArmy();
        // Without a commit the moved units keep the status they came with, purchases still marked
        // UNIT_SHOP are freed, and the glory figures are not written back.
        LeaveManageLists();
    }
    BackToEntryMode();
}

void AcceptChanges() {
    if (gManageEntryMode == GAME_CAREER || gManageEntryMode == GAME_WAR_ROOM) OfferSaveArmy();
    // The commit has to precede LeaveManageLists: it replaces UNIT_SHOP on the purchases, which
    // would otherwise be freed with their records.
    CommitManageLists();
    // The career screen puts the opened army back from its copy: the copy is
    // taken once the division is committed, so that it keeps it.
    if (gManageEntryMode == GAME_CAREER) KeepCareerArmy();
    LeaveManageLists();
    BackToEntryMode();
}

void EnterSubScreen(int32_t mode) {
    // Saved before SetGameMode changes the mode, because ReturnToManageScreen needs the mode that
    // preceded management rather than the sub-screen's.
    gManageReturnMode = static_cast<int16_t>(gPrevGameMode);
    SetGameMode(mode, 1);
}

void SetClassFilter(uint8_t cls) {
    ButtonRecord* table = Table();
    // Exactly one of the nine filter buttons stays checked, and its number is itself the filter
    // value passed to FillManageRow.
    for (int16_t b = 0; b <= 8; ++b) CheckButton(table, b, b == cls);
    gManageClassFilter = cls;
    FillRows();
    gArmyRowOffset = 0;
}

void SetRaceFilter(int16_t button) {
    // The buttons do not stand in race order: 13 gives 0, 14 gives 2, 15 gives 3 and 16 gives 1.
    static const uint8_t kRaceOfButton[4] = {0, 2, 3, 1};
    ButtonRecord* table = Table();
    for (int16_t b = kRaceAll; b < kRaceAll + 4; ++b) CheckButton(table, b, b == button);
    gManageRaceFilter = kRaceOfButton[button - kRaceAll];
    FillRows();
    gArmyRowOffset = 0;
}

void ShowUpperList(uint8_t list) {
    ButtonRecord* table = Table();
    CheckButton(table, kShowShop, list == kShopList);
    CheckButton(table, kShowReserve, list == kReserveList);
    gManageUpperList = list;
    // The selection may belong to the list that has just left the row, so it is dropped, which
    // also greys the buttons for owned units.
    SelectManageUnit(nullptr, kNoList);
}

// The buttons that act on an owned unit are shown for the selection.
void UpdateUnitButtons() {
    ButtonRecord* table = Table();
    const bool owned = gManageUnit != nullptr && (gManageSource == kReserveList || gManageSource == kArmyList);
    for (int16_t b : {kWargear, kPath, kSkills, kDiscard}) Enable(table, b, owned);
}

void RemoveShopEntries() {
    // Takes the head until none is left. The unit is read before its node goes, and its record is
    // given back because a shop entry occupies one of the player's unit slots.
    while (ManageNode* node = gManageLists[kShopList].nameHead) {
        UnitRecord* unit = node->unit;
        RemoveManageNode(node, kShopList);
        FreeUnitRecord(unit);
    }
}

// The entries share their drawing, help and release handlers and differ in what a click and a
// right click do.
#define MANAGE(flags, l, t, r, b, shape, help, click, right)                                                        \
    {                                                                                                               \
        flags, l, t, r, b, shape, help, 0, ManageButtonPreDraw, ManageButtonPostDraw, click, right, ShowButtonHelp, \
            ManageButtonRelease                                                                                     \
    }
// The help texts of the filters by class 0..8.
constexpr int16_t kClassHelp[9] = {199, 200, 203, 204, 201, 207, 206, 202, 205};
// Filters stand 60 pixels apart with consecutive shapes: number 2 spans x 134 to 189 and uses
// shape 208.
#define FILTER(k) MANAGE(kOn, 14 + 60 * (k), 10, 69 + 60 * (k), 41, 206 + (k), kClassHelp[k], ManageButton, nullptr)
// Two lines of four slots. Slot 5 is the second of the lower line: x 295 to 354, y 187 to 262.
#define UPPER_SLOT(i)                                                                                          \
    MANAGE(kSlot, 205 + 90 * ((i) % 4), (i) < 4 ? 97 : 187, 264 + 90 * ((i) % 4), (i) < 4 ? 172 : 262, -1, -1, \
           ManageButton, ManageRightClick)
// The same grid as the upper row, 239 pixels lower.
#define ARMY_SLOT(i)                                                                                            \
    MANAGE(kSlot, 205 + 90 * ((i) % 4), (i) < 4 ? 336 : 426, 264 + 90 * ((i) % 4), (i) < 4 ? 411 : 501, -1, -1, \
           ManageButton, ManageRightClick)
#define FILLER                               MANAGE(kHidden, 0, 0, 0, 0, -1, -1, nullptr, nullptr)
#define SPOT(l, t, r, b, help)               MANAGE(kSpot, l, t, r, b, -1, help, nullptr, ManageRightClick)
// Starts out greyed; the info panel code, told these buttons' numbers by SetManageInfoLayout,
// updates them for the tab in view.
#define PANE(l, t, r, b, shape, help, click) MANAGE(BTN_GREYED, l, t, r, b, shape, help, click, nullptr)

// The two tables differ in buttons 13..16 and 18 (the second) and 19 (the first).
#define MANAGE_TABLE(race, load, save)                                                                                \
    {                                                                                                                 \
        FILTER(0), FILTER(1), FILTER(2), FILTER(3), FILTER(4), FILTER(5), FILTER(6), FILTER(7), FILTER(8),            \
            MANAGE(kOn, 545, 100, 569, 120, 341, 24, ManageButton, nullptr),                                          \
            MANAGE(kOn, 545, 236, 569, 256, 335, 25, ManageButton, nullptr),                                          \
            MANAGE(kOn, 545, 340, 569, 360, 341, 24, ManageButton, nullptr),                                          \
            MANAGE(kOn, 545, 476, 569, 496, 335, 25, ManageButton, nullptr),                                          \
            MANAGE(race, 200, 522, 255, 553, 215, 208, ManageButton, nullptr),                                        \
            MANAGE(race, 260, 522, 315, 553, 216, 210, ManageButton, nullptr),                                        \
            MANAGE(race, 320, 522, 375, 553, 217, 211, ManageButton, nullptr),                                        \
            MANAGE(race, 380, 522, 435, 553, 218, 209, ManageButton, nullptr),                                        \
            MANAGE(kOn, 24, 340, 79, 371, 230, 81, ManageButton, nullptr),                                            \
            MANAGE(load, 24, 176, 79, 207, 231, 330, ManageButton, nullptr),                                          \
            MANAGE(save, 24, 176, 79, 207, 232, 331, ManageButton, nullptr),                                          \
            MANAGE(kOn, 24, 412, 79, 443, 233, 245, ManageButton, nullptr),                                           \
            MANAGE(kOn, 24, 484, 79, 515, 234, -1, ManageButton, nullptr),                                            \
            MANAGE(kOn | BTN_ON_PRESS, 589, 504, 640, 532, 312, 243, ManageButton, nullptr),                          \
            MANAGE(kOn | BTN_ON_PRESS, 650, 504, 701, 532, 313, 244, ManageButton, nullptr),                          \
            MANAGE(kOn | BTN_ON_PRESS, 711, 504, 762, 532, 314, 245, ManageButton, nullptr),                          \
            MANAGE(kOn, 605, 549, 672, 588, 228, 26, ManageButton, nullptr),                                          \
            MANAGE(kOn, 682, 549, 749, 588, 229, 198, ManageButton, nullptr), FILLER, FILLER, FILLER, UPPER_SLOT(0),  \
            UPPER_SLOT(1), UPPER_SLOT(2), UPPER_SLOT(3), UPPER_SLOT(4), UPPER_SLOT(5), UPPER_SLOT(6), UPPER_SLOT(7),  \
            FILLER, FILLER, FILLER, ARMY_SLOT(0), ARMY_SLOT(1), ARMY_SLOT(2), ARMY_SLOT(3), ARMY_SLOT(4),             \
            ARMY_SLOT(5), ARMY_SLOT(6), ARMY_SLOT(7), FILLER, SPOT(572, 19, 653, 136, -1),                            \
            MANAGE(BTN_ENABLED, 671, 26, 772, 102, -1, 146, RenameManageUnit, nullptr), SPOT(658, 99, 684, 125, 329), \
            SPOT(635, 158, 659, 182, 22), SPOT(696, 155, 716, 175, 21), SPOT(665, 172, 687, 194, 23),                 \
            SPOT(690, 266, 760, 296, 17), SPOT(592, 218, 662, 248, 13), SPOT(592, 266, 662, 296, 16),                 \
            SPOT(592, 314, 662, 344, 14), SPOT(690, 218, 760, 248, 19), SPOT(690, 314, 760, 344, 15),                 \
            SPOT(690, 363, 760, 393, 12), SPOT(690, 411, 760, 441, 20), SPOT(592, 411, 662, 441, 18),                 \
            SPOT(717, 405, 757, 421, 377), SPOT(592, 363, 662, 393, 10), FILLER,                                      \
            MANAGE(kArea, 200, 92, 540, 280, -1, -1, nullptr, nullptr),                                               \
            MANAGE(kArea, 200, 331, 540, 515, -1, -1, nullptr, nullptr),                                              \
            MANAGE(kOn, 24, 100, 79, 131, 237, 83, ManageButton, nullptr),                                            \
            MANAGE(kOn, 24, 136, 79, 167, 243, 81, ManageButton, nullptr),                                            \
            MANAGE(kOn, 24, 448, 79, 479, 235, 214, ManageButton, nullptr),                                           \
            MANAGE(kOn, 24, 376, 79, 407, 236, 332, ManageButton, nullptr),                                           \
            PANE(600, 453, 632, 480, 315, 368, ManagePowerPageButton),                                                \
            PANE(721, 453, 753, 480, 318, 367, ManagePowerPageButton),                                                \
            PANE(600, 453, 632, 480, 315, 366, ManageWargearPageButton),                                              \
            PANE(721, 453, 753, 480, 318, 365, ManageWargearPageButton),                                              \
            PANE(647, 453, 679, 480, 316, 364, PowerPaneScrollDown),                                                  \
            PANE(681, 453, 713, 480, 317, 363, PowerPaneScrollUp),                                                    \
            PANE(647, 453, 679, 480, 316, 364, SpecialPaneScrollDown),                                                \
            PANE(681, 453, 713, 480, 317, 363, SpecialPaneScrollUp),                                                  \
            MANAGE(BTN_GREYED, 0, 0, 800, 600, -1, -1, nullptr, nullptr), {                                           \
            BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr                        \
        }                                                                                                             \
    }

}  // namespace

// Each table has 83 buttons, 0 to 82, and the BTN_END entry. Load and save share one rectangle, so
// each table shows just one of them: the campaign's saves, the other loads.
ButtonRecord gManageButtons[2][84] = {MANAGE_TABLE(kHidden, kHidden, kOn), MANAGE_TABLE(kOn, kOn, kHidden)};

namespace {
// Exists to run these calls during static initialisation. It has to stay below gManageButtons, so
// that the tables are filled by then.
const bool kManageButtonsRemembered = RememberTableStart(gManageButtons[0], std::size(gManageButtons[0])) &&
                                      RememberTableStart(gManageButtons[1], std::size(gManageButtons[1]));
}  // namespace

// One unit for each hex of the player's deployment zone; an invalid player gets 0, which leaves
// room for none.
int32_t ArmySizeLimit(int32_t player) {
    if (player < 0 || player >= kMaxPlayers) return 0;
    // Read as the count of the zone's hexes it is: a zone of more than 127
    // hexes must not turn into a negative limit that sends the whole army
    // to the reserve.
    return gScenario.deployHexCount[player];
}

void ResetManageGlobals() {
    // The lists go first, then each variable returns to the value it is defined with above. A new
    // screen global needs a line here too.
    FreeManageLists();
    gGloryAvailable = gGloryUsed = 0;
    gManageTableIx = 1;
    gManageEntryMode = gManageListFlags = gManageReturnMode = 0;
    gManageUnit = nullptr;
    gManageSource = gManageDragList = kNoList;
    gManageUpperList = kShopList;
    gManageClassFilter = gManageRaceFilter = 0;
    gArmyUnitCount = 0;
    gArmyLimitOff = 0;
    gArmyRowOffset = 0;
    gManageAnimFrame = 0;
}

// Coming back from one of the modes listed first keeps lists, filters, selection and budget; any
// other mode starts a new visit and rebuilds them. Treating a return as a new visit would reset
// the glory figures and lose track of the purchases.
void EnterManageScreen() {
    const int32_t prev = gPrevGameMode;
    if (prev == GAME_ENCYCLOPEDIA || prev == GAME_WAIT || prev == GAME_TEXT_INPUT || prev == GAME_LOAD ||
        prev == GAME_SAVE || prev == GAME_MESSAGE_BOX) {
        SetButtonTable(Table());
    } else {
        gManageTableIx = prev == GAME_CAMPAIGN ? 0 : 1;
        ButtonRecord* table = Table();
        SetButtonTable(table);
        for (int16_t b = 1; b <= 8; ++b) CheckButton(table, b, /*on=*/false);
        CheckButton(table, 0, /*on=*/true);
        for (int16_t b = kRaceAll + 1; b < kRaceAll + 4; ++b) CheckButton(table, b, /*on=*/false);
        CheckButton(table, kRaceAll, /*on=*/true);
        CheckButton(table, kShowShop, /*on=*/true);
        CheckButton(table, kShowReserve, /*on=*/false);
        // The career case of SetManageBudget leaves this button greyed in table 1, and the tables
        // outlive a visit, so it is switched on again here.
        if (gManageTableIx == 1) Enable(table, kShowShop, /*on=*/true);
        for (int16_t b : {kShowReserve, kAllToReserve, kWargear, kSkills, kPath, kDiscard}) Grey(table, b);
        Enable(table, kShowReserve, /*on=*/true);
        Enable(table, kAllToReserve, /*on=*/true);
        gManageClassFilter = 0;
        gManageAnimFrame = 0;
        gPowerPage = 0;
        gWargearPage = 0;
        gArmyRowOffset = 0;
        // BuildManageLists adds to this count without clearing it, so it has to be 0 before
        // SetManageBudget runs.
        gArmyUnitCount = 0;
        gManageRaceFilter = 0;
        gManageUpperList = kShopList;
        // Set before SetManageBudget, which picks the budget by it.
        gManageEntryMode = static_cast<int16_t>(prev);
        gManageUnit = nullptr;
        gManageSource = kNoList;
        SetManageBudget();
        // Reads the filled rows, so it has to follow SetManageBudget.
        UpdateRowArrows();
        UpdateUnitButtons();
    }
    SetManageInfoLayout();
    RefreshInfoControls();
    gManageDragList = kNoList;
    ForceRedraw(0);
}

void ReturnToManageScreen() {
    // Mode 20 is where these screens are opened from; the mode before the
    // switch may be a text entry (the unit renamed on the way).
    gGameMode = GAME_MANAGE;
    gPrevGameMode = gManageReturnMode;
    gPanelDirty = 1;
    // The number still refers to the sub-screen's table, where it names a different button.
    gHotSpotIx = -1;
    SetButtonTable(Table());
    SetManageInfoLayout();
    RefreshInfoControls();
    gButtonsHidden = 0;
    ForceRedraw(1);
}

void SetManageBudget() {
    const int32_t me = Me();
    const ScenarioPlayer& side = gScenario.sides[me];
    ButtonRecord* table = Table();
    switch (gManageEntryMode) {
        case GAME_CAREER:
            // gGloryUsed is left as it stands. The upper row is fixed to the reserve, with both
            // list buttons greyed, so nothing can be bought on a visit from the career screen.
            gGloryAvailable = 0;
            gManageUpperList = kReserveList;
            for (int16_t b : {kShowShop, kShowReserve}) {
                Grey(table, b);
                CheckButton(table, b, /*on=*/true);
            }
            BuildManageLists(0x15);
            break;
        case GAME_WAR_ROOM:
            gGloryUsed = 0;
            // BuyIntoArmy and RefundArmyUnit leave this figure alone in the war room, so it stays
            // at 999 for the whole visit.
            gGloryAvailable = 999;
            BuildManageLists(0x11);
            break;
        case GAME_SCENARIO_SIDES:
        case GAME_SCENARIO_SELECT:
            gGloryUsed = side.glorySpent;
            // A side with a budget of 500 and 180 spent starts with 320 available and 180 used.
            gGloryAvailable = side.gloryBudget - gGloryUsed;
            BuildManageLists(gManageEntryMode == GAME_SCENARIO_SIDES ? 0x15 : 0x05);
            break;
        case GAME_MULTIPLAYER:
            gGloryUsed = 0;
            // The full allowance; BuildManageLists then takes off the cost of the units the player
            // already owns.
            gGloryAvailable = gPrestigeMod[me];
            BuildManageLists(gRaceRestriction ? 0x0D : 0x05);
            break;
        default:
            gWhichPlayerAmI = 0;
            // Total prestige less the glory still unspent: 1000 and 250 give 750 used.
            gGloryUsed = static_cast<int32_t>(gPlayerPrestige[0]) - gPlayerRecords[0].glory;
            gGloryAvailable = gPlayerRecords[0].glory;
            BuildManageLists(0x06);
            break;
    }
}

void BuildManageLists(int16_t flags) {
    const int32_t me = Me();
    gManageListFlags = flags;
    FreeManageLists();
    gArmyLimitOff = (flags & MANAGE_NO_ARMY_LIMIT) ? 1 : 0;
    const int32_t limit = ArmySizeLimit(me);
    int32_t armyFound = 0;
    int32_t moved = 0;
    int32_t race = -1;
    if (flags & MANAGE_OWNED_UNITS) {
        // For these entry modes, units already on the map count as part of the army; otherwise
        // they stay out of the lists.
        const bool mapUnitsToo = gScenarioEditing || gManageEntryMode == GAME_SCENARIO_SELECT ||
                                 gManageEntryMode == GAME_CAREER || gManageEntryMode == GAME_SCENARIO_SIDES;
        for (UnitRecord& unit : gUnits[me]) {
            int16_t list = kNoList;
            if (unit.status == UNIT_RESERVE) {
                list = kReserveList;
            } else if (unit.status == UNIT_ARMY || (unit.status == UNIT_ON_MAP && mapUnitsToo)) {
                list = kArmyList;
                ++armyFound;
                // Slot order decides who stays. With a limit of 10 and 12 army units, the last 2
                // found are listed in the reserve and the closing notice gives 12 and 10. Their
                // status does not change before a commit.
                if (!gArmyLimitOff && gArmyUnitCount >= limit) {
                    list = kReserveList;
                    ++moved;
                } else {
                    ++gArmyUnitCount;
                }
            } else {
                continue;
            }
            // The last listed unit sets the race. With no owned units it stays -1 and the shop is
            // not narrowed by race.
            if (flags & MANAGE_RACE_OF_UNITS) race = unit.race;
            if (gNetworkGame) {
                const int32_t cost = unit.Equipment()->gloryCost;
                // Charges units owned before this visit: an allowance of 500 and a unit of cost
                // 120 leave 380 available and 120 used.
                gGloryAvailable -= cost;
                gGloryUsed += cost;
            }
            // The count was raised before the unit was listed, so a failed entry takes it back.
            if (!AddToManageList(&unit, list) && list == kArmyList) --gArmyUnitCount;
            const uint16_t icon = unit.Equipment()->iconShapeIx;
            if (icon < kMaxShapeNames && gUnitShapes[icon].count == 0)
                LoadUnitShapes(static_cast<int16_t>(unit.equipIx));
        }
    }
    // Bounded by the array as well as by the number of records. The loop starts at 1 because
    // record 0 names no type, which is also why CheckArmyUnit refuses it.
    const int records = gNumEquipment < kMaxEquipment ? gNumEquipment : kMaxEquipment;
    for (int e = 1; e < records; ++e) {
        const EquipRecord& equipment = gEquipment[e];
        if (!(equipment.unitFlags & EQUIP_IN_USE)) continue;
        bool wanted = false;
        if (flags & MANAGE_ALL_EQUIPMENT) {
            wanted = !(flags & MANAGE_RACE_OF_UNITS) || race < 0 || equipment.race == race;
        } else if (flags & MANAGE_CAMPAIGN_EQUIPMENT) {
            // With gCampaignIx at 2, types of steps 1 to 3 are offered; step 0 marks a type that
            // the campaign shop does not carry.
            wanted = equipment.campaignStep != 0 && equipment.campaignStep <= gCampaignIx + 1;
        }
        if (!wanted) continue;
        // A shop entry is a real unit record in the player's row, created only to stand for its
        // type. It has to be removed again on leaving, or it would keep its slot.
        UnitRecord* entry = GetUnit(me, CreateUnit(me, static_cast<uint16_t>(e), -1, 1));
        if (entry == nullptr) break;  // the player's slots are full: the shop ends here
        entry->status = UNIT_SHOP;
        if (!AddToManageList(entry, kShopList)) FreeUnitRecord(entry);
    }
    FillRows();
    // The first entry of the upper row is selected: the shop's, or the
    // reserve's where the row shows the reserve (from the career screen).
    ManageNode* first = gManageLists[gManageUpperList].nameHead;
    SelectManageUnit(first != nullptr ? first->unit : nullptr, first != nullptr ? gManageUpperList : kNoList);
    if (moved > 0) ShowNoticeBox(0, 0, GuiText(kGuiTooMany), armyFound, limit);
}

void SelectManageUnit(UnitRecord* unit, int16_t source) {
    // Choosing the selected unit again changes nothing, so its power and wargear pages stay where
    // they were. A null unit passes through and clears the selection.
    if (unit != nullptr && unit == gManageUnit) return;
    ButtonRecord* table = Table();
    gManageUnit = unit;
    if (unit == nullptr) {
        gManageSource = kNoList;
    } else {
        gManageSource = source;
        gPowerPage = 0;
        gWargearPage = 0;
    }
    // The controls are touched only while this table is the active one; the selection can also
    // change while another screen's buttons are up.
    if (table == gHotSpotList) {
        UpdateUnitButtons();
        RefreshInfoControls();
    }
}

void MoveArmyToReserve() {
    // Changes only the lists: no glory comes back, and the units take the reserve status at the
    // next commit.
    while (ManageNode* node = gManageLists[kArmyList].nameHead) {
        UnitRecord* unit = node->unit;
        RemoveManageNode(node, kArmyList);
        AddToManageList(unit, kReserveList);
    }
    gArmyUnitCount = 0;
    gArmyRowOffset = 0;
    FillRows();
}

void CommitManageLists() {
    for (ManageNode* node = gManageLists[kReserveList].nameHead; node != nullptr; node = node->nameNext) {
        node->unit->status = UNIT_RESERVE;
    }
    for (ManageNode* node = gManageLists[kArmyList].nameHead; node != nullptr; node = node->nameNext) {
        // In the scenario editor a unit placed on the map is listed with the army but must keep
        // its map status.
        if (gScenarioEditing && node->unit->status == UNIT_ON_MAP) continue;
        node->unit->status = UNIT_ARMY;
    }
    if (!gNetworkGame) gPlayerRecords[0].glory = Glory16(gGloryAvailable);
    if (gManageEntryMode == GAME_SCENARIO_SIDES) {
        ScenarioPlayer& side = gScenario.sides[Me()];
        side.glorySpent = Glory16(gGloryUsed);
        // The sum lets the next visit work out the same figures: 280 available and 220 used are
        // stored as a budget of 500 with 220 spent.
        side.gloryBudget = Glory16(static_cast<int32_t>(gGloryAvailable) + gGloryUsed);
    }
}

void LeaveManageLists() {
    // Shop entries go first. What is still UNIT_SHOP in the other two lists is then a purchase
    // that was not committed, and its record is freed; units with another status only lose their
    // list node.
    RemoveShopEntries();
    for (int16_t list : {kReserveList, kArmyList}) {
        while (ManageNode* node = gManageLists[list].nameHead) {
            UnitRecord* unit = node->unit;
            RemoveManageNode(node, list);
            if (unit->status == UNIT_SHOP) FreeUnitRecord(unit);
        }
    }
    FreeManageLists();
    gManageUnit = nullptr;
    gManageSource = kNoList;
}

void FreeShopAndManageLists() {
    // Frees the records of shop entries only. LeaveManageLists also looks through the reserve and
    // the army for uncommitted purchases, which this function does not.
    RemoveShopEntries();
    FreeManageLists();
    gManageUnit = nullptr;
    gManageSource = kNoList;
}

void ManageEscape() {}

// Handles the clicks of both tables by button number. Branches that change the mode or start a
// drag return early; the others fall through to refresh the info panel and redraw.
void ManageButton() {
    const int16_t button = gHotSpotIx;
    // The release that ends a drag over another button is a drop.
    if (gManageDragList != kNoList && !IsUpperSlot(button) && !IsArmySlot(button)) {
        ManageButtonRelease();
        return;
    }
    ButtonRecord* table = Table();
    if (button >= 0 && button <= 8) {
        SetClassFilter(static_cast<uint8_t>(button));
    } else if (button == kUpperBack || button == kUpperForward) {
        if (button == kUpperBack) {
            ScrollManageRowBack(gManageUpperList);
        } else {
            ScrollManageRowForward(gManageUpperList);
        }
        // The selected unit may have scrolled out of view, so the selection is dropped.
        SelectManageUnit(nullptr, kNoList);
        UpdateRowArrows();
    } else if (button == kArmyBack || button == kArmyForward) {
        if (button == kArmyBack) {
            ScrollManageRowBack(kArmyList);
        } else {
            ScrollManageRowForward(kArmyList);
        }
        SelectManageUnit(nullptr, kNoList);
        UpdateRowArrows();
    } else if (button >= kRaceAll && button < kRaceAll + 4) {
        SetRaceFilter(button);
    } else if (button == kAllToReserve) {
        MoveArmyToReserve();
        SelectManageUnit(nullptr, kNoList);
    } else if (button == kLoadArmy && gManageTableIx == 1) {
        // The shop entries and the purchases not committed go before the
        // file replaces the player's units.
        LeaveManageLists();
        LoadArmyModal();
        gArmyUnitCount = 0;
        // BuildManageLists counts the army from the current total, hence the reset above. The
        // owned-units flag is added so that the loaded units are listed even if this visit's first
        // build left them out.
        BuildManageLists(static_cast<int16_t>(gManageListFlags | MANAGE_OWNED_UNITS));
    } else if (button == kSaveArmy && gManageTableIx == 0) {
        SaveArmyModal();
    } else if (button == kWargear) {
        EnterSubScreen(GAME_CUSTOMIZE_EQUIPMENT);
        return;
    } else if (button == kPath) {
        EnterSubScreen(GAME_PATH);
        return;
    } else if (button == kSkills) {
        if (gManageUnit == nullptr) return;
        // One button serves two screens, and the race of the selected unit decides which opens.
        EnterSubScreen(gManageUnit->race == RACE_SYLHARI ? GAME_CUSTOMIZE_SKILLS : GAME_CUSTOMIZE_MUTATIONS);
        return;
    } else if (button >= kFirstTab && button < kFirstTab + 3) {
        // Buttons 22 to 24 become tabs 0 to 2; without a selection the tab does not change.
        if (gManageUnit != nullptr) gInfoTab = static_cast<int16_t>(button - kFirstTab);
    } else if (button == kLeave) {
        LeaveWithoutChanges();
        return;
    } else if (button == kAccept) {
        AcceptChanges();
        return;
    } else if (IsUpperSlot(button) || IsArmySlot(button)) {
        // Returns without the common refresh: StartDrag selects the unit and marks the screen and
        // panel for redraw itself.
        StartDrag();
        return;
    } else if (button == kShowShop || button == kShowReserve) {
        ShowUpperList(button == kShowShop ? kShopList : kReserveList);
        UpdateRowArrows();
    } else if (button == kDiscard) {
        DiscardSelected();
        UpdateRowArrows();
    }
    (void)table;
    RefreshInfoControls();
    ForceRedraw(0);
}

void ManageButtonRelease() {
    ButtonRecord* table = Table();
    // A drag may end far from where it began, so every slot of both rows is released rather than
    // only the one under the cursor.
    for (int16_t i = 0; i < kManageRowSlots; ++i) {
        table[kFirstUpperSlot + i].flags &= static_cast<uint16_t>(~BTN_PRESSED);
        table[kFirstArmySlot + i].flags &= static_cast<uint16_t>(~BTN_PRESSED);
    }
    SetCursorShape(0);
    const int16_t button = gHotSpotIx;
    ManageNode* firstArmy = gManageRows[kArmyList][0];
    const int16_t from = gManageDragList;
    // A drop counts on a slot or on the area around the row; anywhere else it only ends the drag.
    if (IsUpperSlot(button) || button == kUpperArea) {
        DropOnUpperRow();
    } else if (IsArmySlot(button) || button == kArmyArea) {
        DropOnArmyRow();
    }
    // Cleared after the drop functions, which read it to learn where the unit came from.
    gManageDragList = kNoList;
    if (from != kNoList && gGameMode == GAME_MANAGE) {
        UnitRecord* kept = gManageUnit;
        const int16_t source = gManageSource;
        FillRows();
        if (kept != nullptr && (IsUnitInManageList(kept, source) || source == kShopList))
            SelectManageUnit(kept, source);
        // A different first entry means the army row has shifted, so its offset starts again from
        // 0.
        if (gManageRows[kArmyList][0] != firstArmy) gArmyRowOffset = 0;
    }
    UpdateRowArrows();
    RefreshInfoControls();
    ForceRedraw(0);
}

void ManageRightClick() {
    const int16_t button = gHotSpotIx;
    ManageNode* node = nullptr;
    int16_t list = kNoList;
    if (IsUpperSlot(button)) {
        list = gManageUpperList;
        node = gManageRows[list][button - kFirstUpperSlot];
    } else if (IsArmySlot(button)) {
        list = kArmyList;
        node = gManageRows[list][button - kFirstArmySlot];
    }
    if (node == nullptr) return;
    SelectManageUnit(node->unit, list);
    // Leaves management as the mode to return to. EnterManageScreen then finds GAME_ENCYCLOPEDIA
    // as the previous mode and keeps the lists and the budget.
    gPrevGameMode = gGameMode;
    gGameMode = GAME_ENCYCLOPEDIA;
    OpenEncyclopedia(node->unit->Equipment());
    ForceRedraw(1);
}

void ManagePowerPageButton() {
    // Button 75 steps forward and its partner 74 back.
    StepPowerPage(gHotSpotIx == 75 ? 1 : -1);
    ForceRedraw(0);
}

void ManageWargearPageButton() {
    // Button 77 steps forward and its partner 76 back.
    StepWargearPage(gHotSpotIx == 77 ? 1 : -1);
    ForceRedraw(0);
}

void RenameManageUnit() {
    UnitRecord* unit = gManageUnit;
    // Only units in the army or the reserve can be renamed. A shop entry is refused, since its
    // record merely stands for a type. A purchase not yet committed may be named; FreeUnitRecord
    // clears the name if it is dropped.
    if (unit == nullptr || (!IsUnitInManageList(unit, kArmyList) && !IsUnitInManageList(unit, kReserveList))) return;
    const bool ok = InputText(kCustomNameLength, 0, nullptr, DrawRenameField);
    // The name is set only if the input succeeded and was not aborted; the pending click and the
    // redraw follow either way.
    if (ok && !gEditAborted) SetCustomUnitName(unit, gEditText);
    ReplayPendingClick();
    ForceRedraw(1);
}
