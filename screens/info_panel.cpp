/*
 * Draws a three-tab panel about a unit or its equipment type and keeps the tab, page and scroll
 * position behind it. A screen first hands over its button numbers with SetInfoTabLayout; the
 * subject comes from SetInfoSubject, which DrawUnitInfoPanel also calls. The page helpers pick a
 * power or special and set up its description pane, and the scroll helpers move gInfoTextLine,
 * which the next draw uses as the first line printed. Helpers that show, enable or mark buttons
 * leave them alone unless their table is the live gHotSpotList.
 */
#include "screens/info_panel.h"

#include "engine/buttons.h"
#include "engine/shape_drawing.h"
#include "foundation/program.h"
#include "foundation/shape_tables.h"
#include "foundation/text_draw.h"
#include "foundation/text_tables.h"
#include "foundation/unit_shapes.h"
#include "rules/specials.h"
#include "rules/thaumer_powers.h"
#include "screens/army_manage.h"
#include "screens/description_panes.h"
#include "world/equipment.h"
#include "world/unit_names.h"
#include "world/units.h"

int16_t gInfoTab = 0;
int16_t gPowerPage = 0;
int16_t gWargearPage = 0;
int16_t gInfoTextLine = 0;
// Line count of the current text when wrapped to gInfoPaneRect. It is 0 for a null text, which
// leaves nothing to scroll.
int16_t gInfoPaneLines = 0;
int16_t gInfoPanePage = 3;
SurfaceRect gInfoPaneRect = {0, 0, 0, 0, nullptr};

namespace {

// A copy of the caller's layout, though the button table it points to still belongs to the caller.
// Until a layout is set the table is null and LayoutCurrent is false.
InfoTabLayout gLayout = {};
int16_t gPaneUp = -1;
int16_t gPaneDown = -1;

// The state bits SetInfoTabButtons wipes before it sets new ones, so a tab that was left loses its
// mark.
constexpr uint16_t kTabFlags = BTN_CHECKED | BTN_PRESSED | BTN_GREYED;

// Both ends of the range are included. A negative first means the layout has no such controls.
void SetHover(ButtonRecord* table, int16_t first, int16_t last, bool on) {
    if (table == nullptr || first < 0) return;
    for (int16_t button = first; button <= last; ++button) {
        if (on) {
            table[button].flags &= static_cast<uint16_t>(~BTN_NO_HOVER);
        } else {
            table[button].flags |= BTN_NO_HOVER;
        }
    }
}

}  // namespace

void SetInfoTabLayout(const InfoTabLayout& layout) { gLayout = layout; }

namespace {

// Both subject pointers are borrowed, so the records must outlive their use here. A type without a
// unit is a valid subject; no type means the page buttons are hidden.
const EquipRecord* gSubjectType = nullptr;
const UnitRecord* gSubjectUnit = nullptr;

constexpr SurfaceRect kPanelPane = {607, 242, 748, 441, nullptr};
// Specials from this number on are drawn with an icon at frame special + 53, so the first one uses
// frame 76; lower numbers get their name alone, further left.
constexpr int16_t kFirstIconSpecial = 23;
// The labelled sheet of the statistics tab, after the icons of stats.s16.
constexpr int32_t kStatsSheetFrame = 40;

// Leaves both buttons disabled even when shown; the arrow and pane updates that follow enable
// those that can act. It uses the layout's table without a null test, so callers check
// LayoutCurrent first.
void SetPair(int16_t first, int16_t second, bool on) {
    for (int16_t button : {first, second}) {
        if (button < 0) continue;
        ShowTableButton(gLayout.table, button, on ? 1 : 0);
        EnableTableButton(gLayout.table, button, 0);
        // Done after the disabling call, so a hidden button is left without the greyed mark.
        if (!on) gLayout.table[button].flags &= static_cast<uint16_t>(~BTN_GREYED);
    }
}

void EnableIf(int16_t button, bool on) {
    if (button >= 0) EnableTableButton(gLayout.table, button, on ? 1 : 0);
}

// Another screen's table may be live while this layout is still stored; button numbers mean
// nothing there, so the helpers test this before touching a button.
bool LayoutCurrent() { return gLayout.table != nullptr && gLayout.table == gHotSpotList; }

// Powers lie in consecutive blocks, one for each race: race 1 starts at 0, race 2 at
// kPowersPerRace. Any other race, or no type, gives -1.
int PowerBaseOf(const EquipRecord* type) {
    if (type == nullptr || type->race < 1 || type->race > 3) return -1;
    return (type->race - 1) * kPowersPerRace;
}

// With three powers, page 0 enables only the forward arrow, page 1 both and page 2 only the back
// arrow. With none, both stay off.
void UpdatePowerArrows() {
    const int32_t count = InfoPowerCount();
    EnableIf(gLayout.powerBack, gPowerPage > 0);
    EnableIf(gLayout.powerNext, gPowerPage < count - 1);
}

// An arrow is enabled only if the neighbouring slot holds a special, so paging stops at the first
// empty slot.
void UpdateWargearArrows() {
    EnableIf(gLayout.wargearBack, gWargearPage > 0 && InfoSpecialAt(gWargearPage - 1) != 0);
    EnableIf(gLayout.wargearNext, gWargearPage < kUnitSpecialSlots - 1 && InfoSpecialAt(gWargearPage + 1) != 0);
}

void PrintStat(int32_t column, int32_t y, int32_t value, int32_t colour) {
    // Values below 10 start 4 pixels further right, to sit under two-digit ones.
    const int32_t x = column == 0 ? (value < 10 ? 627 : 623) : (value < 10 ? 725 : 721);
    SelectTextColor(colour);
    PrintAt(x, y, &gScreenTarget, "%d", value);
}

}  // namespace

void SetInfoSubject(const EquipRecord* equipment, const UnitRecord* unit) {
    gSubjectUnit = unit;
    // The given type wins over the unit's own. With neither, the type becomes null and the pages
    // have no subject.
    gSubjectType = equipment != nullptr ? equipment : (unit != nullptr ? unit->Equipment() : nullptr);
}

int32_t InfoPowerCount() { return EquipPowerCount(gSubjectType); }

// Out-of-range pages, empty slots and unknown numbers all come back as 0, so a nonzero result can
// index the special name and description tables.
int16_t InfoSpecialAt(int32_t page) {
    if (page < 0 || page >= kUnitSpecialSlots) return 0;
    int32_t special = 0;
    // A unit's own list replaces the type's entirely: an empty slot in it does not fall back to
    // the type. The type has just four slots.
    if (gSubjectUnit != nullptr) {
        special = gSubjectUnit->special_IX[page];
    } else if (gSubjectType != nullptr && page < 4) {
        special = gSubjectType->specials[page];
    }
    return special > 0 && special < kSpecialCount ? static_cast<int16_t>(special) : 0;
}

void UpdatePowerPageButtons() {
    // The page returns to 0 even if the layout is not live, so a page of the previous subject
    // cannot carry over.
    gPowerPage = 0;
    if (!LayoutCurrent()) return;
    const bool shown = gInfoTab == 1 && gSubjectType != nullptr;
    SetPair(gLayout.powerBack, gLayout.powerNext, shown);
    SetPair(gLayout.powerDown, gLayout.powerUp, shown);
    // A subject without powers keeps its arrows and pane buttons visible but disabled, as SetPair
    // left them.
    if (!shown || InfoPowerCount() == 0) return;
    UpdatePowerArrows();
    SetupPowerTextPane(gLayout.powerUp, gLayout.powerDown);
}

void UpdateWargearPageButtons() {
    gWargearPage = 0;
    if (!LayoutCurrent()) return;
    const bool shown = gInfoTab == 2 && gSubjectType != nullptr;
    SetPair(gLayout.wargearBack, gLayout.wargearNext, shown);
    SetPair(gLayout.specialDown, gLayout.specialUp, shown);
    if (!shown) return;
    // This has to follow SetPair, which switches both arrows off, and the reset of gWargearPage,
    // from which the neighbours are found.
    UpdateWargearArrows();
    SetupSpecialTextPane(gLayout.specialUp, gLayout.specialDown);
}

void StepPowerPage(int32_t step) {
    const int32_t page = gPowerPage + step;
    if (page < 0 || page >= InfoPowerCount()) return;
    gPowerPage = static_cast<int16_t>(page);
    // The page has changed by now even when the layout is not live; only the buttons, the pane and
    // the redraw are skipped.
    if (!LayoutCurrent()) return;
    SetupPowerTextPane(gLayout.powerUp, gLayout.powerDown);
    UpdatePowerArrows();
    gPanelDirty = 1;
    gScreenDirty = 1;
}

void StepWargearPage(int32_t step) {
    const int32_t page = gWargearPage + step;
    // This is also the range check, since InfoSpecialAt gives 0 for a page below 0 or past the
    // last slot.
    if (InfoSpecialAt(page) == 0) return;
    gWargearPage = static_cast<int16_t>(page);
    if (!LayoutCurrent()) return;
    SetupSpecialTextPane(gLayout.specialUp, gLayout.specialDown);
    UpdateWargearArrows();
    gPanelDirty = 1;
    gScreenDirty = 1;
}

// Sets the page subject as a side effect, so paging and arrows refer to what was last drawn. A
// null equipment draws nothing and keeps the old subject.
void DrawUnitInfoPanel(const EquipRecord* equipment, const UnitRecord* unit, uint8_t showEquipOnly) {
    if (equipment == nullptr) return;
    const UnitRecord* shown = showEquipOnly ? nullptr : unit;
    SetInfoSubject(equipment, shown);
    const uint16_t icon = equipment->iconShapeIx;
    if (icon < kMaxShapeNames) {
        // Shapes are loaded at first need; a count of 0 marks a set that is not loaded yet.
        if (gUnitPShapes[icon].count == 0) LoadUnitShapes(static_cast<int16_t>(equipment->equipIx));
        DrawShape(&gScreenTarget, &gUnitPShapes[icon], 0, 572, 19);
    }
    const char* name = shown != nullptr ? GetUnitName(shown) : GetEquipName(equipment);
    SelectTextColor(12);
    if (name != nullptr) {
        const SurfaceRect box = {673, 32, 772, 102, gBackSurface};
        PrintWrapped(0, name, &box, 0);
    }
    const uint8_t race = shown != nullptr ? shown->race : equipment->race;
    DrawShape(&gScreenTarget, &gStatsShapes, race + 10, 635, 158);
    DrawShape(&gScreenTarget, &gStatsShapes, equipment->classType + 2, 696, 155);
    DrawShape(&gScreenTarget, &gStatsShapes, equipment->life == 10 ? 1 : 2, 665, 172);
    if (shown != nullptr && shown->experience >= 100) {
        // One frame for each full hundred of experience: 100 gives frame 20 and 250 gives 21.
        // Below 100 nothing is drawn.
        DrawShape(&gScreenTarget, &gStatsShapes, shown->experience / 100 + 19, 658, 99);
    }
    const SurfaceRect pane = {kPanelPane.left, kPanelPane.top, kPanelPane.right, kPanelPane.bottom, gBackSurface};
    if (gInfoTab == 0) {
        DrawShape(&gScreenTarget, &gStatsShapes, kStatsSheetFrame, 588, 198);
        const EquipRecord& e = *equipment;
        // Movement is shown in thirds of the stored value, so a maxMove of 18 prints as 6. The
        // unit's movesLeft is divided the same way to stay comparable.
        const int32_t moveBase = e.maxMove / 3;
        if (shown != nullptr) {
            const UnitRecord& u = *shown;
            PrintStat(0, 228, u.curStrength, GetStatColour(u.curStrength, e.life));
            PrintStat(0, 276, u.defense, GetStatColour(u.defense, e.defense));
            PrintStat(0, 324, u.leadership, GetStatColour(u.leadership, e.leadership));
            PrintStat(0, 373, u.initiative, GetStatColour(u.initiative, e.initiative));
            PrintStat(0, 421, u.spotRange, GetStatColour(u.spotRange, e.spotRange));
            PrintStat(1, 228, (u.flags & UF_SINGLE_ENTITY) ? 10 : e.attackCount, 0);
            PrintStat(1, 276, u.melee, GetStatColour(u.melee, e.attackMelee));
            PrintStat(1, 324, u.longRange, GetStatColour(u.longRange, e.attackLong));
            // Without a long-range value the range shown is 1 instead of the weapon's range.
            PrintStat(1, 373, u.longRange != 0 ? GetUnitRange(&e) : 1, 0);
            PrintStat(1, 421, u.movesLeft / 3, GetStatColour(u.movesLeft / 3, moveBase));
        } else {
            PrintStat(0, 228, e.life, 0);
            PrintStat(0, 276, e.defense, 0);
            PrintStat(0, 324, e.leadership, 0);
            PrintStat(0, 373, e.initiative, 0);
            PrintStat(0, 421, e.spotRange, 0);
            PrintStat(1, 228, e.attackCount, 0);
            PrintStat(1, 276, e.attackMelee, 0);
            PrintStat(1, 324, e.attackLong, 0);
            PrintStat(1, 373, e.attackLong != 0 ? GetUnitRange(&e) : 1, 0);
            PrintStat(1, 421, moveBase, 0);
        }
        DrawShape(&gScreenTarget, &gStatsShapes, e.moveMode + 14, 717, 405);
        if (gLayout.table != nullptr && gLayout.statsLast >= 0) {
            // The hot spot before the last statistics one explains the movement mode, so its help
            // text follows the type: mode 2 gives text 379.
            SetTableButtonHelpText(gLayout.table, gLayout.statsLast - 1, static_cast<int16_t>(377 + e.moveMode));
        }
        if (shown != nullptr) {
            SelectTextColor(0);
            PrintAt(shown->experience >= 10 ? 621 : 625, 449, &gScreenTarget, "Exp:");
            PrintAt(625, 469, &gScreenTarget, "%d", shown->experience);
            PrintAt(705, 449, &gScreenTarget, "Level at:");
            // The next level's threshold: a unit at level 2 sees 300.
            PrintAt(705, 469, &gScreenTarget, "%d", (shown->level + 1) * 100);
        }
    } else if (gInfoTab == 1) {
        DrawShape(&gScreenTarget, &gStatsShapes, 0, 588, 198);
        SelectTextColor(0);
        const int base = PowerBaseOf(equipment);
        if (InfoPowerCount() == 0 || base < 0) {
            const SurfaceRect box = {607, 208, 748, 437, gBackSurface};
            PrintWrapped(0, gGuiText[12] != nullptr ? gGuiText[12] : "", &box, 0);
        } else {
            const int power = base + gPowerPage;
            DrawShape(&gScreenTarget, &gPsyIconShapes, power, 607, 208);
            // Names sit one row further on than the icon frames: power 0 uses frame 0 and name row
            // 1. The test keeps the last power inside the table.
            if (power + 1 < kPowerRows) PrintAt(640, 212, &gScreenTarget, "%s", gThaumerPowers[power + 1].name);
            if (const char* text = PowerText(equipment->race, gPowerPage)) PrintWrapped(gInfoTextLine, text, &pane, 0);
        }
    } else {
        DrawShape(&gScreenTarget, &gStatsShapes, 0, 588, 198);
        SelectTextColor(0);
        const int16_t special = InfoSpecialAt(gWargearPage);
        if (special == 0) {
            const SurfaceRect box = {607, 208, 748, 437, gBackSurface};
            PrintWrapped(0, gThaumerText[13] != nullptr ? gThaumerText[13] : "", &box, 0);
        } else {
            const char* specialName = gSpecialNames[special] != nullptr ? gSpecialNames[special] : "";
            if (special >= kFirstIconSpecial) {
                DrawShape(&gScreenTarget, &gKstBtnsShapes, special + 53, 607, 196);
                PrintAt(652, 208, &gScreenTarget, "%s", specialName);
            } else {
                PrintAt(607, 208, &gScreenTarget, "%s", specialName);
            }
            if (gSpecialDescriptions[special] != nullptr) {
                PrintWrapped(gInfoTextLine, gSpecialDescriptions[special], &pane, 0);
            }
        }
    }
    // Puts the text colour back to 0 for whatever prints next.
    SelectTextColor(0);
}

void SetInfoTabButtons(ButtonRecord* table, int16_t firstButton, bool hasSubject) {
    if (table == nullptr || table != gHotSpotList) return;
    for (int16_t tab = 0; tab < 3; ++tab) {
        ButtonRecord& b = table[firstButton + tab];
        // Each tab starts as enabled and unmarked, so the result does not depend on its earlier
        // state.
        b.flags = static_cast<uint16_t>((b.flags & ~kTabFlags) | BTN_ENABLED);
        if (!hasSubject) {
            b.flags = static_cast<uint16_t>((b.flags & ~BTN_ENABLED) | BTN_GREYED);
        } else if (tab == gInfoTab) {
            b.flags |= BTN_CHECKED | BTN_PRESSED;
        }
    }
}

void ShowInfoTabControls() {
    ButtonRecord* table = gLayout.table;
    if (table == nullptr || table != gHotSpotList) return;
    SetHover(table, gLayout.statsFirst, gLayout.statsLast, gInfoTab == 0);
    SetHover(table, gLayout.powerFirst, gLayout.powerLast, gInfoTab == 1);
    SetHover(table, gLayout.wargearFirst, gLayout.wargearLast, gInfoTab == 2);
    for (int16_t button : {gLayout.powerBack, gLayout.powerNext, gLayout.powerDown, gLayout.powerUp}) {
        // Absent buttons are -1 and are skipped.
        if (button >= 0) SetHover(table, button, button, gInfoTab == 1);
    }
    for (int16_t button : {gLayout.wargearBack, gLayout.wargearNext, gLayout.specialDown, gLayout.specialUp}) {
        if (button >= 0) SetHover(table, button, button, gInfoTab == 2);
    }
}

// Starts a new text at its top. Both buttons may be -1; the scroll state is shared, so a second
// call replaces the first pane.
void SetupTextPane(const char* text, int16_t upButton, int16_t downButton, const SurfaceRect& pane, int16_t page) {
    gInfoTextLine = 0;
    gInfoPaneLines = 0;
    gInfoPanePage = page;
    gPaneUp = upButton;
    gPaneDown = downButton;
    gInfoPaneRect = pane;
    // The pane constants carry a null surface, so the back surface is filled in before the lines
    // are counted.
    gInfoPaneRect.surface = gBackSurface;
    if (text != nullptr) gInfoPaneLines = CountTextLines(text, &gInfoPaneRect);
    UpdateTextPaneButtons();
}

void UpdateTextPaneButtons() {
    if (gHotSpotList == nullptr || gHotSpotList != gLayout.table) return;
    if (gPaneDown >= 0) EnableButton(gPaneDown, gInfoPaneLines >= gInfoTextLine + gInfoPanePage ? 1 : 0);
    if (gPaneUp >= 0) EnableButton(gPaneUp, gInfoTextLine > 0 ? 1 : 0);
}

void TextPaneScrollDown() {
    // The same test as for the down button, repeated because the call may come without the button
    // being enabled.
    if (gInfoPaneLines >= gInfoTextLine + gInfoPanePage) ++gInfoTextLine;
    gPanelDirty = 1;
    gScreenDirty = 1;
    UpdateTextPaneButtons();
}

void TextPaneScrollUp() {
    if (gInfoTextLine > 0) --gInfoTextLine;
    gPanelDirty = 1;
    gScreenDirty = 1;
    UpdateTextPaneButtons();
}
