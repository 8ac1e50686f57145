// Unit customisation: the button table, the lists of owned and offered
// specials, adding and removing within the allowances, and the way back to
// army management with the unit's specials kept or put back.
#include "screens/customize.h"

#include "editors/scenario_editor.h"
#include "engine/button_drawing.h"
#include "engine/buttons.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "engine/page_output.h"
#include "engine/shape_drawing.h"
#include "foundation/debug.h"
#include "foundation/popup_messages.h"
#include "foundation/program.h"
#include "foundation/shape_tables.h"
#include "foundation/text_draw.h"
#include "foundation/text_tables.h"
#include "foundation/unit_shapes.h"
#include "rules/specials.h"
#include "screens/army_manage.h"
#include "screens/description_panes.h"
#include "screens/info_panel.h"
#include "screens/screen_state.h"
#include "world/equipment.h"
#include "world/service_record.h"
#include "world/unit_names.h"
#include "world/unit_stats.h"
#include "world/units.h"

#include <algorithm>
#include <cstring>
#include <iterator>

// Picks the range of specials listed: 0 mutations, 1 wargear, 2 skills; another value lists from
// the first skill to the last wargear.
int16_t gCustomizeMode = 0;
// These three count how many more specials of a kind the unit may take. Adding lowers them,
// removing raises them, and artefacts draw on the wargear one.
int16_t gSkillsLeft = 0;
int16_t gMutationsLeft = 0;
int16_t gWargearLeft = 0;
// Both lists are filled from the front by BuildCustomizeLists, and 0 marks an empty place. The
// selections below are indexes into them, -1 for none.
uint8_t gOwnedSpecials[4] = {};
uint8_t gChoosableSpecials[4] = {};
int16_t gOwnedSel = -1;
int16_t gChoosableSel = -1;
// How many offered specials are skipped before the first slot; it counts entries of the offered
// list, not special ids.
int16_t gCustomizeFirstRow = 0;
uint16_t gSpecialsBackup[10] = {};
// Working copy of the owner's artefact stock. Adding and removing change this copy, and the
// player's record is written when the screen is accepted.
uint8_t gStockCopy[34] = {};

namespace {

// These are indexes into gCustomizeButtons, so a button inserted or moved there shifts every
// constant after it. The slot groups are runs: 2 to 5 offered, 8 to 10 owned, 11 to 13 tabs.
constexpr int16_t kScrollUp = 0;
constexpr int16_t kScrollDown = 1;
constexpr int16_t kFirstChoosable = 2;
constexpr int16_t kAdd = 6;
constexpr int16_t kRemove = 7;
constexpr int16_t kFirstOwned = 8;
constexpr int16_t kFirstTab = 11;
constexpr int16_t kCancel = 14;
constexpr int16_t kAccept = 15;
constexpr int16_t kPowerBack = 16;
constexpr int16_t kPowerNext = 17;
constexpr int16_t kWargearBack = 18;
constexpr int16_t kWargearNext = 19;
constexpr int16_t kPowerDown = 20;
constexpr int16_t kPowerUp = 21;
constexpr int16_t kSpecialDown = 22;
constexpr int16_t kSpecialUp = 23;
constexpr int16_t kStatsFirst = 30;
constexpr int16_t kStatsLast = 40;

constexpr int kOwnedSlots = 3;
constexpr int kChoosableSlots = 4;

// The groups are inclusive, ascending and adjoining; BadgeFrame and the default case of ModeRange
// rely on that order.
constexpr uint16_t kFirstSkill = 23;
constexpr uint16_t kLastSkill = 33;
constexpr uint16_t kFirstMutation = 34;
constexpr uint16_t kLastMutation = 45;

// A slot's button picture: the special's icon among the button shapes.
constexpr int16_t kSpecialShapeBase = 229;

constexpr uint16_t kOn = BTN_ENABLED | BTN_PICTURE | BTN_PRE_DRAW;
constexpr uint16_t kEmptySlot = BTN_PICTURE | BTN_GREYED | BTN_NO_HOVER | BTN_PRE_DRAW;
constexpr uint16_t kSpot = BTN_GREYED;

UnitRecord* Unit() { return gManageUnit; }

bool IsSkill(uint16_t s) { return s >= kFirstSkill && s <= kLastSkill; }
bool IsMutation(uint16_t s) { return s >= kFirstMutation && s <= kLastMutation; }
bool IsWargear(uint16_t s) { return s >= kFirstWargear && s <= kLastWargear; }
bool IsArtefact(uint16_t s) { return s >= kFirstArtefact && s <= kLastArtefact; }

// Null when there is no unit or its player index lies outside the records; callers then treat the
// unit as having no stock.
uint8_t* OwnerStock(const UnitRecord* unit) {
    if (unit == nullptr || unit->player >= std::size(gPlayerRecords)) return nullptr;
    return gPlayerRecords[unit->player].artefactStock;
}

// Goes by the race in the equipment record, while SuitsUnit tests the unit's own race for
// mutations and wargear. The unit must not be null.
bool TakesArtefacts(const UnitRecord* unit) { return unit->Equipment()->race == RACE_SYLHARI; }

// The range of specials the mode works on.
void ModeRange(uint16_t* first, uint16_t* last) {
    switch (gCustomizeMode) {
        case 0:
            *first = kFirstMutation;
            *last = kLastMutation;
            break;
        case 1:
            *first = kFirstWargear;
            *last = kLastWargear;
            break;
        case 2:
            *first = kFirstSkill;
            *last = kLastSkill;
            break;
        default:
            *first = kFirstSkill;
            *last = kLastWargear;
            break;
    }
}

// Whether the unit may be offered the special (it does not hold it).
bool SuitsUnit(const UnitRecord* unit, uint16_t s) {
    // Skills depend on the equipment type, mutations and wargear on race. An artefact also needs
    // one left in the working copy, so taking the last one withdraws it from the offer and giving
    // it back restores it.
    if (IsSkill(s)) return IsSkillEquipment(static_cast<int16_t>(unit->equipIx)) != 0;
    if (IsMutation(s)) return unit->race == RACE_VRAKKAN;
    if (IsWargear(s)) return unit->race == RACE_IMPERIAL;
    if (IsArtefact(s)) return TakesArtefacts(unit) && gStockCopy[s - kFirstArtefact] > 0;
    return false;
}

// Every special the screen offers the unit now, in list order.
int CountOffered(UnitRecord* unit) {
    // Has to apply the same tests over the same ranges as BuildCustomizeLists, because
    // ScrollChoosable takes its limit from this count.
    uint16_t first = 0;
    uint16_t last = 0;
    ModeRange(&first, &last);
    int n = 0;
    for (uint16_t s = first; s <= last; ++s) n += !HasSpecial(unit, s) && SuitsUnit(unit, s) ? 1 : 0;
    if (TakesArtefacts(unit)) {
        for (uint16_t s = kFirstArtefact; s <= kLastArtefact; ++s) n += !HasSpecial(unit, s) && SuitsUnit(unit, s);
    }
    return n;
}

// The picture index is the id plus the base: special 23 with base 229 shows shape 252. An empty
// slot loses BTN_ENABLED and its shape along with the special.
void SetSlot(int16_t button, uint8_t special, uint16_t shapeBase) {
    ButtonRecord& b = gCustomizeButtons[button];
    if (special != 0) {
        b.flags = kOn;
        b.shape = static_cast<int16_t>(special + shapeBase);
    } else {
        b.flags = kEmptySlot;
        b.shape = -1;
    }
}

// The allowance a special of this kind uses; null for none.
int16_t* AllowanceOf(uint16_t s) {
    // Returns the counter itself, so that callers can both test and change it. An id of 0 fits no
    // group and gives null.
    if (IsSkill(s)) return &gSkillsLeft;
    if (IsMutation(s)) return &gMutationsLeft;
    if (IsWargear(s) || IsArtefact(s)) return &gWargearLeft;
    return nullptr;
}

void AddChosen() {
    UnitRecord* unit = Unit();
    if (unit == nullptr || gChoosableSel < 0 || gChoosableSel >= kChoosableSlots) return;
    // Copied out first, because AddSpecialToUnit clears the selection and rebuilds this list
    // before the id is last used.
    const uint16_t s = gChoosableSpecials[gChoosableSel];
    int16_t* allowance = AllowanceOf(s);
    if (s == 0 || allowance == nullptr) return;
    // The allowance and the stock are checked before the unit is touched, so a refusal here
    // changes nothing.
    if (*allowance <= 0) {
        DebugLog(kLogNotes, "CustomizeButton : special %d refused, the unit may take no more of its kind\n", s);
        return;
    }
    if (IsArtefact(s) && gStockCopy[s - kFirstArtefact] == 0) {
        DebugLog(kLogNotes, "CustomizeButton : artefact %d refused, none is left in stock\n", s);
        return;
    }
    DebugLog(kLogNotes, "Adding special %d to unit (%s - line %d)\n", s, __FILE__, __LINE__);
    AddSpecialToUnit(s);
    // Only what the unit now holds uses up its allowance and the stock: a
    // special the unit had no room for costs nothing.
    if (!HasSpecial(unit, s)) return;
    // The lists were already rebuilt inside AddSpecialToUnit. Lowering the stock afterwards does
    // not upset them, since a held special is listed as owned without a look at the stock.
    --*allowance;
    if (IsArtefact(s)) --gStockCopy[s - kFirstArtefact];
}

void RemoveOwned() {
    UnitRecord* unit = Unit();
    if (unit == nullptr || gOwnedSel < 0 || gOwnedSel >= kOwnedSlots) return;
    const uint16_t s = gOwnedSpecials[gOwnedSel];
    int16_t* allowance = AllowanceOf(s);
    if (s == 0 || allowance == nullptr) return;
    // The counters move only after the removal has succeeded; otherwise a failed click would hand
    // out an extra allowance.
    if (!RemoveSpecial(unit, s)) {
        DebugLog(kLogNotes, "CustomizeButton : special %d is not the unit's to remove\n", s);
        return;
    }
    ++*allowance;
    // The stock is a byte, and the test keeps 255 from wrapping to 0. It is raised before the
    // rebuild so that the artefact can be offered again at once.
    if (IsArtefact(s) && gStockCopy[s - kFirstArtefact] < UINT8_MAX) ++gStockCopy[s - kFirstArtefact];
    gOwnedSel = -1;
    BuildCustomizeLists();
}

void ScrollChoosable(int16_t step) {
    UnitRecord* unit = Unit();
    if (unit == nullptr) return;
    // The list stops once its last entry stands in the last slot.
    const int most = CountOffered(unit) - kChoosableSlots;
    // With 6 offered the limit is 2, so the first row runs from 0 to 2; with 3 offered it is -1
    // and scrolling down is refused. The limit is tested only going down, so a list that has
    // shrunk can still be scrolled back up.
    const int row = gCustomizeFirstRow + step;
    if (row < 0 || (step > 0 && row > most)) return;
    gCustomizeFirstRow = static_cast<int16_t>(row);
    if (gChoosableSel >= 0) {
        // The selection follows its special: slot 2 becomes slot 1 after one step down, and a
        // special that leaves the four slots is deselected.
        const int sel = gChoosableSel - step;
        gChoosableSel = static_cast<int16_t>(sel >= 0 && sel < kChoosableSlots ? sel : -1);
    }
    BuildCustomizeLists();
}

// Brings the information panel and the add and remove buttons in line with the current unit, tab
// and selections, so it has to run after those have changed. The subject is set first, because the
// controls that follow depend on it.
void RefreshInfoControls() {
    UnitRecord* unit = Unit();
    SetInfoSubject(unit != nullptr ? unit->Equipment() : nullptr, unit);
    SetInfoTabButtons(gCustomizeButtons, kFirstTab, unit != nullptr);
    ShowInfoTabControls();
    UpdateCustomizeWargearButtons();
    UpdateCustomizePowerButtons();
    UpdateCustomizeButtons();
}

// Edits are made on the live unit but on a copy of the stock. Accepting therefore only has to
// write the stock back, and cancelling only has to restore the unit's specials, as the player's
// stock was not changed.
void Leave(bool keep) {
    gFullUpdate = 1;
    SetCursorShape(0);
    if (keep) {
        if (uint8_t* stock = OwnerStock(Unit())) std::memcpy(stock, gStockCopy, sizeof gStockCopy);
    } else {
        RestoreUnitSpecials();
    }
    ClosePopupMessage();
    ReturnToManageScreen();
}

// The background under a rectangle grown by 5 pixels: the screen's picture,
// or for the panel's page controls the empty tab sheet behind them.
void RestoreAround(const ButtonRecord& b, bool onTabSheet) {
    // Shape positions are relative to the target, so subtracting its left and top puts the picture
    // back at its screen place. A button at (31, 93) gives a target at (26, 88) and draws the
    // picture at (-26, -88).
    SurfaceRect target = {b.left - 5, b.top - 5, b.right + 6, b.bottom + 6, gBackSurface};
    if (onTabSheet) {
        DrawShape(&target, &gStatsShapes, 0, 588 - target.left, 198 - target.top);
    } else {
        DrawShape(&target, &gConfigPanelShapes, 0, -target.left, -target.top);
    }
}

// The group badge of a special: skills, mutations, wargear and artefacts.
int32_t BadgeFrame(uint16_t s) {
    // Tested from the highest group down, so each test needs only a lower bound: 40 fails the
    // wargear test and gets 2, 23 gets 1.
    if (s >= kFirstWargear) return 3;
    if (s >= kFirstMutation) return 2;
    if (s >= kFirstSkill) return 1;
    DebugLog(kLogNotes, "Invalid configure shape\n");
    return -1;
}

// The picture, badge, price and description of one special in its area.
void DrawSpecialDetail(uint16_t s, const SurfaceRect& area, int32_t colour, int32_t x, int32_t y) {
    // Also turns away 0 and ids below the first skill, which would give a negative frame in the
    // subtraction below; the upper bound protects the description table.
    if (s < kFirstSkill || s >= kSpecialCount) return;
    const UnitRecord* unit = Unit();
    SelectTextColor(colour);
    DrawShape(&gScreenTarget, &gConfigShapes, s - kFirstSkill, x, y);
    DrawShape(&gScreenTarget, &gConfigPanelShapes, BadgeFrame(s), x, y + 119);
    PrintAt(x + 48, y + 121, &gScreenTarget, "Cost:");
    // Wargear mode shows a cost of 0. In the other modes the price comes from the unit's own cost,
    // so it is the same for each special shown.
    if (gCustomizeMode == 1) {
        PrintAt(x + 58, y + 136, &gScreenTarget, "0");
    } else if (unit != nullptr) {
        PrintAt(x + 50, y + 136, &gScreenTarget, "%d", SpecialPrice(unit->Equipment()->gloryCost));
    }
    if (gSpecialDescriptions[s] != nullptr) PrintWrapped(0, gSpecialDescriptions[s], &area, 0);
}

// Gives each entry the same draw and help callbacks, leaving the flags, place, picture, help
// number and click handler to the caller.
#define CUSTOM(flags, l, t, r, b, shape, help, click)                                                       \
    {                                                                                                       \
        flags, l, t, r, b, shape, help, 0, CustomizeButtonPreDraw, CustomizeButtonPostDraw, click, nullptr, \
            ShowButtonHelp, nullptr                                                                         \
    }
// Slots are 40 by 40 and begin empty; SetSlot enables them once a special is listed there.
#define SLOT(l, t)                           CUSTOM(kEmptySlot, l, t, (l) + 40, (t) + 40, -1, -1, CustomizeButton)
#define SPOT(l, t, r, b, help)               CUSTOM(kSpot, l, t, r, b, -1, help, nullptr)
#define PANE(l, t, r, b, shape, help, click) CUSTOM(BTN_GREYED, l, t, r, b, shape, help, click)

}  // namespace

// Handlers find entries by position, so the order must match the index constants above. The power
// and wargear controls share rectangles (16 with 18, 17 with 19, 20 with 22, 21 with 23) and are
// told apart by index alone. The BTN_END entry closes the table and must stay last.
ButtonRecord gCustomizeButtons[44] = {
    CUSTOM(kOn, 31, 93, 76, 117, 244, 267, CustomizeButton),
    CUSTOM(kOn, 31, 236, 76, 260, 245, 268, CustomizeButton),
    SLOT(86, 94),
    SLOT(86, 137),
    SLOT(86, 180),
    SLOT(86, 223),
    CUSTOM(BTN_GREYED | BTN_PICTURE | BTN_PRE_DRAW, 241, 282, 287, 321, 246, -1, CustomizeButton),
    CUSTOM(BTN_GREYED | BTN_PICTURE | BTN_PRE_DRAW, 288, 282, 334, 321, 247, -1, CustomizeButton),
    SLOT(35, 468),
    SLOT(86, 468),
    SLOT(137, 468),
    CUSTOM(kOn | BTN_ON_PRESS, 589, 504, 640, 532, 312, 243, CustomizeButton),
    CUSTOM(kOn | BTN_ON_PRESS, 650, 504, 701, 532, 313, 244, CustomizeButton),
    CUSTOM(kOn | BTN_ON_PRESS, 711, 504, 762, 532, 314, 245, CustomizeButton),
    CUSTOM(kOn, 605, 549, 672, 588, 228, 27, CustomizeButton),
    CUSTOM(kOn, 682, 549, 749, 588, 229, 227, CustomizeButton),
    PANE(600, 453, 632, 480, 315, 368, CustomizePowerPageButton),
    PANE(721, 453, 753, 480, 318, 367, CustomizePowerPageButton),
    PANE(600, 453, 632, 480, 315, 366, CustomizeWargearPageButton),
    PANE(721, 453, 753, 480, 318, 365, CustomizeWargearPageButton),
    PANE(647, 453, 679, 480, 316, 364, PowerPaneScrollDown),
    PANE(681, 453, 713, 480, 317, 363, PowerPaneScrollUp),
    PANE(647, 453, 679, 480, 316, 364, SpecialPaneScrollDown),
    PANE(681, 453, 713, 480, 317, 363, SpecialPaneScrollUp),
    // The information panel: picture, level badge, name box (renames), race,
    // class and squad marks, then the figures of the statistics tab (the
    // move mode the one before the last).
    SPOT(572, 19, 653, 136, -1),
    SPOT(658, 99, 684, 125, 329),
    CUSTOM(BTN_ENABLED, 671, 26, 772, 102, -1, 146, RenameManageUnit),
    SPOT(635, 158, 659, 182, 22),
    SPOT(696, 155, 716, 175, 21),
    SPOT(665, 172, 687, 194, 23),
    SPOT(690, 266, 760, 296, 17),
    SPOT(592, 218, 662, 248, 13),
    SPOT(592, 266, 662, 296, 16),
    SPOT(592, 314, 662, 344, 14),
    SPOT(690, 218, 760, 248, 19),
    SPOT(690, 314, 760, 344, 15),
    SPOT(690, 363, 760, 393, 12),
    SPOT(690, 411, 760, 441, 20),
    SPOT(592, 411, 662, 441, 18),
    SPOT(717, 405, 757, 421, 377),
    SPOT(592, 363, 662, 393, 10),
    SPOT(0, 0, 0, 0, -1),
    CUSTOM(BTN_GREYED, 0, 0, 800, 600, -1, -1, nullptr),
    {BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace {
// The value matters less than the call, which runs during static initialisation. It stands below
// the table because objects in one source file are initialised in the order of their definition.
const bool kCustomizeButtonsRemembered = RememberTableStart(gCustomizeButtons, std::size(gCustomizeButtons));
}  // namespace

void ResetCustomizeGlobals() {
    gCustomizeMode = gSkillsLeft = gMutationsLeft = gWargearLeft = 0;
    std::memset(gOwnedSpecials, 0, sizeof gOwnedSpecials);
    std::memset(gChoosableSpecials, 0, sizeof gChoosableSpecials);
    // -1 rather than 0, since 0 is a valid slot.
    gOwnedSel = gChoosableSel = -1;
    gCustomizeFirstRow = 0;
    std::memset(gSpecialsBackup, 0, sizeof gSpecialsBackup);
    std::memset(gStockCopy, 0, sizeof gStockCopy);
}

// Equipment types whose units may be offered skills; for others SuitsUnit leaves skills out of the
// list.
uint8_t IsSkillEquipment(int16_t equipIx) {
    switch (equipIx) {
        case 3:
        case 10:
        case 11:
        case 17:
        case 41:
        case 42:
        case 43:
            return 1;
        default:
            return 0;
    }
}

// Truncated, not rounded: a cost of 155 gives 170.5, cut to 170, so the price is 15. Costs below
// 10 give 0.
int32_t SpecialPrice(uint16_t gloryCost) {
    // A tenth more than the unit costs, less its cost, in whole glory.
    return static_cast<int32_t>(gloryCost * 1.1) - gloryCost;
}

void InitCustomizeScreen() {
    UnitRecord* unit = Unit();
    if (unit == nullptr) {
        // The current mode takes the previous one before that is overwritten, so without a unit
        // the screen hands straight back to where it was opened from.
        gGameMode = gPrevGameMode;
        gPrevGameMode = gManageReturnMode;
        return;
    }
    SetButtonTable(gCustomizeButtons);
    gScenarioEditing = 0;
    // The panel needs to know which entries of this table are its tabs, figures and page controls
    // before RefreshInfoControls sets them.
    SetInfoTabLayout(InfoTabLayout{gCustomizeButtons, kFirstTab, kStatsFirst, kStatsLast, -1, -1, -1, -1, kPowerBack,
                                   kPowerNext, kPowerDown, kPowerUp, kWargearBack, kWargearNext, kSpecialDown,
                                   kSpecialUp});
    RefreshInfoControls();
    // Back from a wait or from renaming the unit the screen goes on as it
    // was: the working copy of the stock keeps what was taken.
    if (gPrevGameMode == GAME_WAIT || gPrevGameMode == GAME_TEXT_INPUT) return;
    if (const uint8_t* stock = OwnerStock(unit)) {
        std::memcpy(gStockCopy, stock, sizeof gStockCopy);
    } else {
        // A zero stock means that no artefact passes SuitsUnit.
        std::memset(gStockCopy, 0, sizeof gStockCopy);
    }
    gCustomizeFirstRow = 0;
    // Each branch below sets one allowance and the others stay 0. In skills mode, for instance, an
    // offered artefact is refused until an owned one has been removed.
    gSkillsLeft = gMutationsLeft = gWargearLeft = 0;
    // Must come before the first edit and after the early return above; taken again on the way
    // back from renaming, the backup would hold the edited specials and cancelling would keep
    // them.
    StoreUnitSpecials();
    auto countHeld = [unit](uint16_t first, uint16_t last) {
        int16_t n = 0;
        for (uint16_t s = first; s <= last; ++s) n += HasSpecial(unit, s) ? 1 : 0;
        return n;
    };
    if (gGameMode == GAME_CUSTOMIZE_EQUIPMENT) {
        gCustomizeMode = 1;
        // One piece at most: a unit already holding wargear has to give it up before it can take
        // another.
        gWargearLeft = countHeld(kFirstWargear, kLastWargear) > 0 ? 0 : 1;
    } else if (gGameMode == GAME_CUSTOMIZE_SKILLS) {
        gCustomizeMode = 2;
        // Two skills in all: with one held, one is left. The clamp keeps a unit that holds three
        // from getting a negative count.
        gSkillsLeft = static_cast<int16_t>(std::max(0, 2 - countHeld(kFirstSkill, kLastSkill)));
    } else {
        gCustomizeMode = 0;
        gMutationsLeft = static_cast<int16_t>(std::max(0, 2 - countHeld(kFirstMutation, kLastMutation)));
    }
    BuildCustomizeLists();
    gOwnedSel = gChoosableSel = -1;
    // Needed again here, because RefreshInfoControls ran above with the selections of the previous
    // visit.
    UpdateCustomizeButtons();
    ForceRedraw(0);
}

// One walk over the ids sorts each into owned or offered, then the slot buttons are set from both
// lists. It has to run after each change to the unit's specials, the stock or the first row.
// Without a unit both lists stay zero and every slot is emptied.
void BuildCustomizeLists() {
    std::memset(gOwnedSpecials, 0, sizeof gOwnedSpecials);
    std::memset(gChoosableSpecials, 0, sizeof gChoosableSpecials);
    UnitRecord* unit = Unit();
    if (unit != nullptr) {
        int owned = 0;
        int offered = 0;
        int n = 0;
        auto visit = [&](uint16_t s) {
            if (owned == kOwnedSlots && offered == kChoosableSlots) return;
            if (HasSpecial(unit, s)) {
                // Held specials beyond the third are passed over; they do not fall through to the
                // offered list.
                if (owned < kOwnedSlots) gOwnedSpecials[owned++] = static_cast<uint8_t>(s);
            } else if (offered < kChoosableSlots && SuitsUnit(unit, s)) {
                // n counts suitable specials, shown or not. With first row 1 and 23 to 27 on
                // offer, 23 is skipped and the slots get 24 to 27.
                if (n >= gCustomizeFirstRow) gChoosableSpecials[offered++] = static_cast<uint8_t>(s);
                ++n;
            }
        };
        uint16_t first = 0;
        uint16_t last = 0;
        ModeRange(&first, &last);
        for (uint16_t s = first; s <= last; ++s) visit(s);
        if (TakesArtefacts(unit)) {
            for (uint16_t s = kFirstArtefact; s <= kLastArtefact; ++s) visit(s);
        }
    }
    for (int k = 0; k < kChoosableSlots; ++k) {
        SetSlot(static_cast<int16_t>(kFirstChoosable + k), gChoosableSpecials[k], kSpecialShapeBase);
    }
    for (int k = 0; k < kOwnedSlots; ++k) {
        SetSlot(static_cast<int16_t>(kFirstOwned + k), gOwnedSpecials[k], kSpecialShapeBase);
    }
}

// Add needs a selected offer and remove a selected owned special, so call this after changing
// either selection.
void UpdateCustomizeButtons() {
    EnableTableButton(gCustomizeButtons, kRemove, gOwnedSel >= 0 ? 1 : 0);
    EnableTableButton(gCustomizeButtons, kAdd, gChoosableSel >= 0 ? 1 : 0);
}

// Click handler shared by the slots, scroll arrows, tabs and command buttons, told apart by
// gHotSpotIx. Handled clicks end in one refresh and redraw, so the branches only change state.
void CustomizeButton() {
    const int16_t button = gHotSpotIx;
    if (button == kCancel || button == kAccept) {
        // Returns without the refresh below, because Leave has already handed over to the
        // management screen.
        Leave(button == kAccept);
        return;
    }
    if (button == kScrollUp) {
        ScrollChoosable(-1);
    } else if (button == kScrollDown) {
        ScrollChoosable(1);
    } else if (button >= kFirstChoosable && button < kFirstChoosable + kChoosableSlots) {
        gChoosableSel = static_cast<int16_t>(button - kFirstChoosable);
    } else if (button == kAdd) {
        AddChosen();
    } else if (button == kRemove) {
        RemoveOwned();
    } else if (button >= kFirstOwned && button < kFirstOwned + kOwnedSlots) {
        gOwnedSel = static_cast<int16_t>(button - kFirstOwned);
    } else if (button >= kFirstTab && button < kFirstTab + 3) {
        if (Unit() != nullptr) gInfoTab = static_cast<int16_t>(button - kFirstTab);
    } else {
        return;
    }
    RefreshInfoControls();
    ForceRedraw(0);
}

void CustomizePowerPageButton() {
    // One handler serves both arrows: the next button steps forward and a call from another button
    // steps back.
    StepPowerPage(gHotSpotIx == kPowerNext ? 1 : -1);
    ForceRedraw(0);
}

void CustomizeWargearPageButton() {
    StepWargearPage(gHotSpotIx == kWargearNext ? 1 : -1);
    ForceRedraw(0);
}

void AddSpecialToUnit(uint16_t special) {
    UnitRecord* unit = Unit();
    if (unit == nullptr) return;
    // The statistics and the selection change only on success, so a refused special stays
    // selected. Allowance and stock are left to AddChosen, which checks afterwards whether the
    // unit holds the special.
    if (AddSpecial(unit, special)) {
        RecalcUnitStats(unit);
        gChoosableSel = -1;
    } else {
        DebugLog(kLogNotes, "AddSpecialToUnit : special %d refused for the unit\n", special);
    }
    BuildCustomizeLists();
    ForceRedraw(0);
}

void StoreUnitSpecials() {
    DebugLog(kLogNotes, "Storing Unit Specials\n");
    const UnitRecord* unit = Unit();
    if (unit == nullptr) return;
    // Empty slots are copied as 0 and skipped on restore. kUnitSpecialSlots must not exceed the
    // ten entries of the backup.
    for (int i = 0; i < kUnitSpecialSlots; ++i) gSpecialsBackup[i] = static_cast<uint16_t>(unit->special_IX[i]);
}

void RestoreUnitSpecials() {
    DebugLog(kLogNotes, "Restoring Unit Specials\n");
    UnitRecord* unit = Unit();
    if (unit == nullptr) return;
    // Takes slot 0 on each pass, counting on RemoveSpecial to close the gap; with index i the loop
    // would step over specials that had moved forward.
    for (int i = 0; i < kUnitSpecialSlots; ++i) RemoveSpecial(unit, static_cast<uint16_t>(unit->special_IX[0]));
    for (uint16_t special : gSpecialsBackup) {
        if (special == 0) continue;
        DebugLog(kLogNotes, "Adding special %d to unit (%s - line %d)\n", special, __FILE__, __LINE__);
        AddSpecial(unit, special);
    }
    // Once at the end, after the whole set is back, rather than after each special.
    RecalcUnitStats(unit);
}

void UpdateCustomizePowerButtons() {
    // The page buttons are updated only while this screen's table is the active one, so a call
    // made under another screen does nothing.
    if (gHotSpotList == gCustomizeButtons) UpdatePowerPageButtons();
}

void UpdateCustomizeWargearButtons() {
    if (gHotSpotList == gCustomizeButtons) UpdateWargearPageButtons();
}

// Pages count from 0, one for each power: with 3 powers page 2 is the last.
bool HasNextPowerPage() { return gPowerPage < InfoPowerCount() - 1; }
bool HasPrevPowerPage() { return gPowerPage > 0; }
// The slot limit is tested first, so the lookup is not asked for an index past the last slot. An
// empty slot ends the pages.
bool HasNextWargearPage() { return gWargearPage < kUnitSpecialSlots - 1 && InfoSpecialAt(gWargearPage + 1) != 0; }
bool HasPrevWargearPage() { return gWargearPage > 0 && InfoSpecialAt(gWargearPage - 1) != 0; }

void DrawChoosableNames() {
    for (int k = 0; k < kChoosableSlots; ++k) {
        const uint8_t s = gChoosableSpecials[k];
        if (s == 0 || s >= kSpecialCount || gSpecialNames[s] == nullptr) continue;
        // Two lines of a name fit beside the slot's picture.
        const SurfaceRect box = {133, 96 + 43 * k, 216, 134 + 43 * k, gBackSurface};
        // The selected name gets its own colour; line k belongs to slot k, 43 pixels below the one
        // before, as in the button table.
        SelectTextColor(k == gChoosableSel ? 17 : 5);
        PrintWrapped(0, gSpecialNames[s], &box, 0);
    }
    SelectTextColor(0);
}

void DrawCustomizeScreen() {
    // Paints only when marked dirty. The background goes first because it covers the whole screen,
    // the buttons come last on top of it, and the flag is cleared once everything is drawn.
    if (!gPanelDirty) return;
    const UnitRecord* unit = Unit();
    DrawShape(&gScreenTarget, &gConfigPanelShapes, 0, 0, 0);
    SelectTextColor(13);
    PrintCentered(24, 54, 184, 74, &gScreenTarget, "Customizations:");
    PrintCentered(201, 54, 369, 74, &gScreenTarget, "Glory Available: %d", gGloryAvailable);
    PrintCentered(392, 54, 549, 74, &gScreenTarget, "Glory Used: %d", gGloryUsed);
    if (unit != nullptr) {
        const EquipRecord* type = unit->Equipment();
        const char* name = GetEquipName(type);
        PrintCentered(24, 293, 184, 313, &gScreenTarget, "%s", name != nullptr ? name : "");
        PrintCentered(392, 293, 549, 313, &gScreenTarget, "Unit Cost: %d", type->gloryCost);
    }
    DrawChoosableNames();
    // The special is checked as well as the index, because a rebuild can leave a selected slot
    // empty.
    if (gChoosableSel >= 0 && gChoosableSel < kChoosableSlots && gChoosableSpecials[gChoosableSel] != 0) {
        const SurfaceRect area = {341, 112, 529, 248, gBackSurface};
        DrawSpecialDetail(gChoosableSpecials[gChoosableSel], area, 17, 242, 104);
    }
    if (gOwnedSel >= 0 && gOwnedSel < kOwnedSlots && gOwnedSpecials[gOwnedSel] != 0) {
        const SurfaceRect area = {326, 355, 514, 491, gBackSurface};
        DrawSpecialDetail(gOwnedSpecials[gOwnedSel], area, 8, 227, 347);
    }
    SelectTextColor(0);
    if (unit != nullptr) {
        DrawUnitInfoPanel(unit->Equipment(), unit, 0);
        const uint16_t icon = unit->Equipment()->iconShapeIx;
        if (icon < kMaxShapeNames) {
            // Unit pictures are loaded on first use: a count of 0 means this one is not loaded
            // yet. The bound above guards the index into gUnitShapes.
            if (gUnitShapes[icon].count == 0) LoadUnitShapes(static_cast<int16_t>(unit->equipIx));
            DrawShapeFitted(&gScreenTarget, &gUnitShapes[icon], 4, 35, 333, 143, 131, DDBLT_KEYSRC | DDBLT_WAIT,
                            nullptr);
        }
    }
    DrawButtonTable(gCustomizeButtons);
    gPanelDirty = 0;
}

void CustomizeButtonPreDraw(int16_t button) {
    // Accepts 0 to 42; the last entry is the end marker and has no picture to restore.
    if (button < 0 || button >= static_cast<int16_t>(std::size(gCustomizeButtons)) - 1) return;
    // Indexes 16 to 23 are the panel's page and scroll controls, which lie on the tab sheet and
    // not on the screen picture.
    RestoreAround(gCustomizeButtons[button], button >= kPowerBack && button <= kSpecialUp);
}

void CustomizeButtonPostDraw(int16_t) {}

void DrawSpecialButtonLabel(int16_t button) {
    uint8_t special = 0;
    if (button >= kFirstChoosable && button < kFirstChoosable + kChoosableSlots) {
        special = gChoosableSpecials[button - kFirstChoosable];
    } else if (button >= kFirstOwned && button < kFirstOwned + kOwnedSlots) {
        special = gOwnedSpecials[button - kFirstOwned];
    }
    // Buttons outside the two slot groups leave special at 0 and end here, as do empty slots and
    // ids without a name.
    if (special == 0 || special >= kSpecialCount || gSpecialNames[special] == nullptr) return;
    const ButtonRecord& b = gCustomizeButtons[button];
    SelectTextColor(4);
    PrintAt(b.left, b.top, &gScreenTarget, "%s", gSpecialNames[special]);
    SelectTextColor(0);
}
