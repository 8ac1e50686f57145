// Drawing army management: the picture, the titles with the glory figures,
// the two rows of units with their price plates and marks, the animated
// banners and the information panel of the selected unit.
#include "engine/buttons.h"
#include "engine/shape_drawing.h"
#include "foundation/program.h"
#include "foundation/shape_tables.h"
#include "foundation/text_draw.h"
#include "foundation/text_tables.h"
#include "foundation/unit_shapes.h"
#include "net/multiplayer_setup.h"
#include "screens/army_manage.h"
#include "screens/info_panel.h"
#include "screens/player_name.h"
#include "world/turns.h"
#include "engine/game_modes.h"
#include "world/equipment.h"
#include "world/units.h"

#include <iterator>

namespace {

// Index of the unit name's button in the active table. The pre-draw callback and DrawRenameField
// both take their rectangle from it, so the entry must keep this position in both tables.
constexpr int16_t kNameBox = 51;

// An index out of range or a missing text gives an empty string instead of null, because several
// callers pass the result straight on as a format string.
const char* GuiText(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(gGuiText)) || gGuiText[index] == nullptr) return "";
    return gGuiText[index];
}

ButtonRecord* Table() { return gManageButtons[gManageTableIx == 0 ? 0 : 1]; }

// The screen's picture back under a rectangle.
void RestoreBackground(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // The target starts at left, top, so each layer is shifted back by that much to land where the
    // full redraw puts it: with top 339 the strip at 517 is drawn at 178. The layers and their
    // order must match those in DrawManageScreen, or restored patches will stand out.
    SurfaceRect target = {left, top, right, bottom, gBackSurface};
    DrawShape(&target, &gManageShapes, 0, -left, -top);
    if (gManageTableIx != 0) DrawShape(&target, &gManageShapes, 1, -left, 517 - top);
    if (gManageUpperList == kReserveList) DrawShape(&target, &gManageShapes, 5, -left, 83 - top);
}

// Four columns, 90 pixels apart: slots 0 to 3 give 205, 295, 385 and 475, and slot 5 is back at
// 295.
int32_t SlotX(int slot) { return (slot % 4) * 90 + 205; }

void DrawSlotUnit(const UnitRecord* unit, int32_t x, int32_t y) {
    const uint16_t icon = unit->Equipment()->iconShapeIx;
    if (icon >= kMaxShapeNames) return;
    // Shapes are loaded on first use; a count of 0 means this icon's table is still empty.
    if (gUnitShapes[icon].count == 0) LoadUnitShapes(static_cast<int16_t>(unit->equipIx));
    DrawShapeFitted(&gScreenTarget, &gUnitShapes[icon], 3, x, y, 59, 71, DDBLT_KEYSRC | DDBLT_WAIT, nullptr);
}

void DrawRow(int16_t list, int32_t top, bool army) {
    for (int slot = 0; slot < kManageRowSlots; ++slot) {
        const int32_t x = SlotX(slot);
        const int32_t y = top + (slot < 4 ? 0 : 90);
        const ManageNode* node = gManageRows[list][slot];
        if (node == nullptr) {
            // Only the army row shows its empty places.
            if (!army) continue;
            // The place in the whole army is the slot plus the scroll offset. With offset 8 and a
            // limit of 12, slot 3 is place 11 and open, while slot 4 is place 12 and closed.
            const bool open = gArmyLimitOff || slot + gArmyRowOffset < ArmySizeLimit(gWhichPlayerAmI);
            DrawShape(&gScreenTarget, &gManageShapes, open ? 7 : 8, x, y);
            continue;
        }
        const UnitRecord* unit = node->unit;
        DrawSlotUnit(unit, x, y);
        // Drawn after the unit so that the selection mark lies over its picture.
        if (unit == gManageUnit) DrawShape(&gScreenTarget, &gManageShapes, 2, x - 6, y - 4);
        if (list == kShopList) {
            DrawShape(&gScreenTarget, &gManageShapes, 6, x, y + 60);
            const EquipRecord* type = unit->Equipment();
            if (type->unitFlags & EQUIP_FREE) {
                SelectTextColor(12);
                PrintAt(x + 20, y + 61, &gScreenTarget, "Free");
            } else {
                // A price equal to the glory left still counts as affordable; only a higher one
                // changes the colour.
                SelectTextColor(type->gloryCost > gGloryAvailable ? 6 : 12);
                PrintAt(x + 20, y + 61, &gScreenTarget, "%d", type->gloryCost);
            }
        } else if (CanUpgradeUnit(unit)) {
            SelectTextColor(12);
            PrintAt(x + 45, y + 5, &gScreenTarget, "+");
        }
    }
    SelectTextColor(0);
}

void DrawBanners() {
    const int32_t choice = gBannerChoice < 3 ? gBannerChoice : 0;
    // Each banner has 8 animation frames. The player's own start at 64, so choice 2 at animation
    // frame 5 draws 85. The class banners fill 0 to 63, so class filter 3 at the same step draws
    // 21.
    const int32_t own = 64 + choice * 8 + gManageAnimFrame;
    const int32_t upper = gManageClassFilter != 0 ? (gManageClassFilter - 1) * 8 + gManageAnimFrame : own;
    // The background goes back first, otherwise the previous animation frame would show around the
    // new one.
    RestoreBackground(88, 99, 168, 219);
    DrawShape(&gScreenTarget, &gBannersShapes, upper, 88, 99);
    RestoreBackground(88, 339, 168, 459);
    DrawShape(&gScreenTarget, &gBannersShapes, own, 88, 339);
}

}  // namespace

// Bit 1 of gPanelDirty asks for a full redraw and bit 2 for the next banner frame only. When both
// are set the full redraw wins and the animation does not advance. The bits are cleared at the end
// in every case, so a request is served once.
void DrawManageScreen() {
    if (gPanelDirty & 1) {
        DrawShape(&gScreenTarget, &gManageShapes, 0, 0, 0);
        if (gManageTableIx != 0) DrawShape(&gScreenTarget, &gManageShapes, 1, 0, 517);
        if (gManageUpperList == kReserveList) DrawShape(&gScreenTarget, &gManageShapes, 5, 0, 83);
        SelectTextColor(17);
        PrintAt(38, 56, &gScreenTarget, "%s", GuiText(gManageUpperList == kReserveList ? 255 : 256));
        if (gManageEntryMode != GAME_CAREER && gManageEntryMode != GAME_WAR_ROOM) {
            // The GUI text is itself the format here and in the lines below, so its placeholders
            // must match the arguments in number and type.
            PrintAt(210, 56, &gScreenTarget, GuiText(257), gGloryAvailable);
        }
        if (gArmyLimitOff) {
            PrintAt(38, 295, &gScreenTarget, GuiText(258), gPlayerName);
        } else {
            PrintAt(38, 295, &gScreenTarget, GuiText(372), gPlayerName, gArmyUnitCount, ArmySizeLimit(gWhichPlayerAmI));
        }
        PrintAt(400, 56, &gScreenTarget, GuiText(259), gGloryUsed);
        if (gManageUnit != nullptr) {
            PrintAt(400, 295, &gScreenTarget, GuiText(260), gManageUnit->Equipment()->gloryCost);
            // Units from the shop, or with no source list, are shown as a type; reserve and army
            // units are shown with the flag at 0.
            const bool typeOnly = gManageSource == kShopList || gManageSource == kNoList;
            DrawUnitInfoPanel(gManageUnit->Equipment(), gManageUnit, typeOnly ? 1 : 0);
        } else if (gInfoTab == 1 || gInfoTab == 2) {
            // With nothing selected, these two tabs get the bare panel picture in place of the
            // unit's figures.
            DrawShape(&gScreenTarget, &gStatsShapes, 0, 588, 198);
        }
        SelectTextColor(0);
        DrawBanners();
        DrawRow(gManageUpperList, 97, /*army=*/false);
        DrawRow(kArmyList, 336, /*army=*/true);
        DrawButtonTable(Table());
    } else if (gPanelDirty & 2) {
        // Wraps within 0 to 7, which keeps the frame sums in DrawBanners inside one banner.
        gManageAnimFrame = static_cast<int16_t>((gManageAnimFrame + 1) % 8);
        DrawBanners();
    }
    gPanelDirty = 0;
    gManageScreenTime = gNow;
}

void ManageButtonPreDraw(int16_t button) {
    if (button != kNameBox) return;
    const ButtonRecord& b = Table()[button];
    // The button's right and bottom edges are inclusive, while the restored rectangle ends before
    // its own, hence the added 1.
    RestoreBackground(b.left, b.top, b.right + 1, b.bottom + 1);
}

void ManageButtonPostDraw(int16_t) {}

void DrawRenameField(const char* text) {
    const ButtonRecord& b = Table()[kNameBox];
    // Wipes the earlier text on every call; a shortened name would otherwise leave its last
    // letters behind.
    RestoreBackground(b.left, b.top, b.right + 1, b.bottom + 1);
    SurfaceRect target = {b.left, b.top, b.right, b.bottom, gBackSurface};
    SelectTextColor(12);
    PrintBlinking(&target, "%s", text);
    SelectTextColor(0);
}
