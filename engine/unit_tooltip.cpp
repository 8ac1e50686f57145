// The pop-up of a unit under the mouse: a short line in the battle screen's
// text box, or a small box over the map with the unit's name, its type and,
// while an attack is predicted, both sides' losses.
#include "engine/cursor.h"
#include "engine/map_objects.h"
#include "engine/map_view.h"
#include "foundation/popup_messages.h"
#include "foundation/settings.h"
#include "foundation/text_draw.h"
#include "foundation/text_format.h"
#include "foundation/text_tables.h"
#include "world/hex.h"
#include "world/turns.h"
#include "world/unit_names.h"
#include "world/units.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Builds the text for a unit and shows it in one of two ways. The short form prints one line in
// the text box and returns; the long form collects name, type and predicted losses, measures the
// widest line and places a pop-up near the hex under the mouse, kept inside the view.
// ShowAttackTooltip is the long form for the defender with the loss line added.
constexpr int kShortFormText = 407;
constexpr int kAttackLabelSection = 3;
constexpr int kAttackerLossLabel = 20;
constexpr int kDefenderLossLabel = 21;
constexpr int32_t kPlayerTooltipColours[4] = {7, 5, 12, 17};

// Passing a null pointer to %s or to std::string is undefined, so an empty text slot becomes "".
const char* Text(const char* text) { return text != nullptr ? text : ""; }

const char* EquipmentName(const UnitRecord& unit) {
    return unit.equipIx < kGlobalTextSlots ? Text(gGlobalText[0][unit.equipIx]) : "";
}

// A unit without a name of its own shows its equipment's name; the long form then finds name and
// type equal and leaves out the second line.
const char* DisplayName(const UnitRecord& unit) {
    const char* name = GetUnitName(&unit);
    return name != nullptr ? name : EquipmentName(unit);
}

}  // namespace

void ShowUnitTooltip(UnitRecord* unit, uint8_t shortForm, uint8_t withAttack, int32_t first, int32_t second) {
    if (unit == nullptr || unit->status < UNIT_ON_MAP) return;
    if (shortForm || !gDetailedTooltip) {
        const bool known = gPlayers[unit->player & 3].side == gViewSide || (unit->spotState & 0x0F) >= 1 || !gFogOfWar;
        if (!known) return;
        // The line's format comes from a text table: it is used only when it
        // takes exactly what is passed.
        const char* format = gGuiText[kShortFormText];
        SelectTextColor(12);
        if (format != nullptr && FormatTakes(format, "sdd")) {
            PrintInTextBox(1, format, DisplayName(*unit), unit->curStrength, unit->level);
        } else {
            PrintInTextBox(1, "%s", DisplayName(*unit));
        }
        return;
    }

    std::string text = DisplayName(*unit);
    const std::string type = EquipmentName(*unit);
    int32_t width = GetTextWidth(text.c_str());
    int lines = 1;
    if (text != type) {
        text += "\n" + type;
        width = std::max(width, GetTextWidth(type.c_str()));
        lines = 2;
    }
    if (withAttack) {
        char line[kPopupTextLength];
        // The numbers are left-aligned in three places, so a loss of 5 is followed by two spaces.
        std::snprintf(line, sizeof line, "%s%-3d%s%-3d", Text(gGlobalText[kAttackLabelSection][kAttackerLossLabel]),
                      first, Text(gGlobalText[kAttackLabelSection][kDefenderLossLabel]), second);
        text += "\n";
        text += line;
        width = std::max(width, GetTextWidth(line));
    }
    // Ten pixels a line plus two lines' worth: name and type give 10 * (2 + 2) = 40.
    const int32_t height = 10 * (lines + 2);

    int16_t column = 0;
    int16_t row = 0;
    int16_t hexX = 0;
    int16_t hexY = 0;
    // When the mouse is over no hex, hexX and hexY stay 0 and the limits below bring the box into
    // the view.
    if (ScreenToHex(gMouseX, gMouseY, &column, &row)) HexToPixel(column, row, &hexX, &hexY);
    // From picture to screen pixels, centred on the hex's x.
    int32_t left = hexX - gViewX + gViewLeft - width / 2;
    int32_t top = hexY - gViewY + gViewTop - 40;
    top = std::max<int32_t>(top, gViewTop);
    if (top + height > gViewBottom) top = gViewBottom - height;
    left = std::max<int32_t>(left, gViewLeft);
    // With gViewRight 639, a box 100 wide at 570 would end at 670 and moves to 539. This limit
    // comes last, so it wins over the left one when the box is wider than the view.
    if (left + width > gViewRight) left = gViewRight - width;
    SelectTextColor(kPlayerTooltipColours[unit->player & 3]);
    // The text goes through "%s" because a percent sign in a name would otherwise be read as a
    // format.
    ShowPopupMessage(left, top, 0, "%s", text.c_str());
}

// The box describes the defender, but the attacker's loss comes first in its loss line.
void ShowAttackTooltip(UnitRecord* attacker, UnitRecord* defender, int32_t attackerLoss, int32_t defenderLoss) {
    (void)attacker;
    ShowUnitTooltip(defender, 0, 1, attackerLoss, defenderLoss);
}
