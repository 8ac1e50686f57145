/*
 * Chooses the text for the power and special description panes and keeps their scroll buttons in
 * step with the scroll position. The text comes from an equipment type in the encyclopedia or for
 * a chosen path, and from a unit otherwise. Both panes share gInfoTextLine, gInfoPaneLines and
 * gInfoPanePage, so setting up one replaces the scroll state of the other. A setup call has to
 * come before scrolling, because it records the buttons that the scroll functions update.
 */
#include "screens/description_panes.h"

#include "engine/buttons.h"
#include "engine/game_modes.h"
#include "foundation/program.h"
#include "foundation/text_draw.h"
#include "foundation/text_tables.h"
#include "rules/specials.h"
#include "screens/army_manage.h"
#include "screens/encyclopedia.h"
#include "screens/info_panel.h"
#include "screens/path_screen.h"
#include "screens/unit_info_screen.h"
#include "world/equipment.h"
#include "world/units.h"

namespace {

constexpr int kPowersPerRace = 4;
constexpr int kPowerTexts = 12;
constexpr int16_t kPage = 11;
constexpr int16_t kUnitInfoPage = 3;
constexpr SurfaceRect kPane = {607, 258, 748, 466, nullptr};
constexpr SurfaceRect kUnitInfoPane = {398, 226, 585, 283, nullptr};

// Button numbers in the table that was current at setup; -1 stands for none.
int16_t gPowerUp = -1, gPowerDown = -1;
int16_t gSpecialUp = -1, gSpecialDown = -1;

// The unit the pane describes off the encyclopedia.
const UnitRecord* PaneUnit() { return gGameMode == GAME_UNIT_INFO ? gUnitInfoPtr : gManageUnit; }

// The type a pane describes by itself, without a unit: the open
// encyclopedia entry's, or the path chosen on the path screen; null for the
// unit's own.
const EquipRecord* PaneType() {
    // Null here can also mean that no entry is open, so callers test the mode as well before
    // falling back to a unit.
    if (gGameMode == GAME_ENCYCLOPEDIA) return gPediaEntry != nullptr ? gPediaEntry->equipment : nullptr;
    if (gGameMode == GAME_PATH) return gPathChoice;
    return nullptr;
}

void StartPane(int16_t up, int16_t down, const char* text) {
    // The unit information screen has a smaller pane, with a page of 3 lines instead of 11.
    const bool unitInfo = gGameMode == GAME_UNIT_INFO;
    SetupTextPane(text, up, down, unitInfo ? kUnitInfoPane : kPane, unitInfo ? kUnitInfoPage : kPage);
}

void UpdateButtons(int16_t up, int16_t down) {
    if (gHotSpotList == nullptr) return;
    // The numbers are checked against the current table because it may have changed since setup.
    // The test for the down button is the one ScrollDown uses, and the two must stay alike or an
    // enabled button would do nothing.
    if (down >= 0 && down < gHotSpotCount) EnableButton(down, gInfoPaneLines >= gInfoTextLine + gInfoPanePage ? 1 : 0);
    if (up >= 0 && up < gHotSpotCount) EnableButton(up, gInfoTextLine > 0 ? 1 : 0);
}

void ScrollDown() {
    if (gInfoPaneLines >= gInfoTextLine + gInfoPanePage) ++gInfoTextLine;
    gPanelDirty = 1;
    gScreenDirty = 1;
}

void ScrollUp() {
    if (gInfoTextLine > 0) --gInfoTextLine;
    gPanelDirty = 1;
    gScreenDirty = 1;
}

}  // namespace

uint8_t EquipPowerCount(const EquipRecord* equipment) {
    if (equipment == nullptr || equipment->race < 1 || equipment->race > 3) return 0;
    // Capped at the four texts a race has: a thaumerPower of 6 counts as 4.
    return equipment->thaumerPower < kPowersPerRace ? equipment->thaumerPower : kPowersPerRace;
}

const char* PowerText(uint8_t race, int16_t page) {
    if (race < 1 || race > 3 || page < 0 || page >= kPowersPerRace) return nullptr;
    // Races count from 1 and pages from 0: race 2, page 1 is text 5, and race 3, page 3 is text
    // 11, the last.
    const int index = (race - 1) * kPowersPerRace + page;
    return index < kPowerTexts ? gThaumerText[index] : nullptr;
}

const char* PowerPaneText() {
    // The mode is tested besides the type so that an encyclopedia with no open entry gives null
    // instead of the selected unit's powers.
    if (const EquipRecord* type = PaneType(); type != nullptr || gGameMode == GAME_ENCYCLOPEDIA) {
        return EquipPowerCount(type) != 0 ? PowerText(type->race, gPowerPage) : nullptr;
    }
    // A unit's powers are its type's, as long as it is a thaumer at all.
    const UnitRecord* unit = PaneUnit();
    if (unit == nullptr || unit->thaumerLevel == 0) return nullptr;
    const EquipRecord* type = unit->Equipment();
    return EquipPowerCount(type) != 0 ? PowerText(unit->race, gPowerPage) : nullptr;
}

const char* SpecialPaneText() {
    int16_t special = 0;
    if (const EquipRecord* type = PaneType(); type != nullptr || gGameMode == GAME_ENCYCLOPEDIA) {
        if (type != nullptr && gWargearPage >= 0 && gWargearPage < 4)
            special = static_cast<int16_t>(type->specials[gWargearPage]);
    } else if (const UnitRecord* unit = PaneUnit();
               unit != nullptr && gWargearPage >= 0 && gWargearPage < kUnitSpecialSlots) {
        // A unit is bounded by kUnitSpecialSlots, a type by its four slots; a page outside the
        // range leaves special at 0.
        special = unit->special_IX[gWargearPage];
    }
    // Special 0 marks an empty slot and has no description.
    return special > 0 && special < kSpecialCount ? gSpecialDescriptions[special] : nullptr;
}

void SetupPowerTextPane(int16_t upButton, int16_t downButton) {
    gPowerUp = upButton;
    gPowerDown = downButton;
    StartPane(upButton, downButton, PowerPaneText());
    // Must follow StartPane, since the button states depend on the line count and page it sets.
    UpdatePowerPaneButtons();
}

void UpdatePowerPaneButtons() { UpdateButtons(gPowerUp, gPowerDown); }

void PowerPaneScrollDown() {
    ScrollDown();
    UpdatePowerPaneButtons();
}

void PowerPaneScrollUp() {
    ScrollUp();
    UpdatePowerPaneButtons();
}

void SetupSpecialTextPane(int16_t upButton, int16_t downButton) {
    gSpecialUp = upButton;
    gSpecialDown = downButton;
    StartPane(upButton, downButton, SpecialPaneText());
    UpdateSpecialPaneButtons();
}

void UpdateSpecialPaneButtons() { UpdateButtons(gSpecialUp, gSpecialDown); }

void SpecialPaneScrollDown() {
    ScrollDown();
    UpdateSpecialPaneButtons();
}

void SpecialPaneScrollUp() {
    ScrollUp();
    UpdateSpecialPaneButtons();
}
