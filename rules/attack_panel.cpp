// The result panel of an attack.
#include "rules/attack_panel.h"

#include "engine/buttons.h"
#include "engine/map_view.h"
#include "engine/shape_drawing.h"
#include "foundation/draw_targets.h"
#include "foundation/program.h"
#include "foundation/shape_tables.h"
#include "foundation/text_draw.h"
#include "screens/battle_screen.h"
#include "screens/campaign.h"
#include "world/turns.h"

// ShowAttackResult fills these three arrays before it makes the panel's button table current, and
// the drawing below only reads them.
int16_t gResultWounds[2] = {};
int16_t gResultCasualties[2] = {};
int16_t gResultBadges[2] = {};

// The first button spans the whole 800 x 600 screen and has the same closing function in three
// callback slots, so input anywhere on it dismisses the panel. The BTN_END record closes the table
// and must stay last.
ButtonRecord gResultPanelButtons[2] = {
    {BTN_ENABLED | BTN_PICTURE | BTN_POST_DRAW, 0, 0, 799, 599, -1, -1, 0, nullptr, DrawCombatResultPanel,
     CloseCombatResultPanel, CloseCombatResultPanel, CloseCombatResultPanel, nullptr},
    {BTN_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace {

constexpr int32_t kPanelFrame = 3;
constexpr int32_t kAttackerMarkerFrame = 4;
constexpr int32_t kDefenderMarkerFrame = 5;

// Positions of one side of the panel.
struct PanelSide {
    int32_t badgeX;
    int32_t numbersX;
    int32_t markerX;
};
// The sides mirror each other: the numbers stand inward of the badges, right of 308 on the left
// side and left of 469 on the right.
constexpr PanelSide kLeftSide = {308, 362, 310};
constexpr PanelSide kRightSide = {469, 416, 471};
constexpr int32_t kBadgeY = 477;
constexpr int32_t kWoundsY = 486;
constexpr int32_t kCasualtiesY = 503;
constexpr int32_t kMarkerY = 504;

// The badge frame of a result badge: the race itself in a campaign game,
// otherwise the player's emblem.
int32_t BadgeFrame(int16_t badge) {
    if (gCampaignGame) return badge;
    return PlayerEmblemFrame(badge);
}

// Position and unit are separate arguments, so either unit can be drawn on either side while
// keeping its own numbers and marker.
void DrawSide(const PanelSide& side, int unit, int32_t markerFrame) {
    DrawShape(&gScreenTarget, &gBadgesShapes, BadgeFrame(gResultBadges[unit]), side.badgeX, kBadgeY);
    PrintAt(side.numbersX, kWoundsY, &gScreenTarget, "%d", gResultWounds[unit]);
    PrintAt(side.numbersX, kCasualtiesY, &gScreenTarget, "%d", gResultCasualties[unit]);
    DrawShape(&gScreenTarget, &gViewUnitShapes, markerFrame, side.markerX, kMarkerY);
}

}  // namespace

void DrawCombatResultPanel(int16_t) {
    DrawShape(&gScreenTarget, &gViewUnitShapes, kPanelFrame, 300, 471);
    SelectTextColor(0);
    // The local player's unit is shown on the left.
    const bool defenderLeft =
        (gCampaignGame && gResultBadges[1] == 0) || gResultBadges[1] == static_cast<int16_t>(gWhichPlayerAmI);
    // Outside a campaign, with local player 2 and badges 0 and 2, the defender goes left with
    // marker frame 5 and the attacker right with frame 4. If neither unit matches, the attacker
    // stays left.
    const int leftUnit = defenderLeft ? 1 : 0;
    const int rightUnit = 1 - leftUnit;
    DrawSide(kLeftSide, leftUnit, leftUnit == 0 ? kAttackerMarkerFrame : kDefenderMarkerFrame);
    DrawSide(kRightSide, rightUnit, rightUnit == 0 ? kAttackerMarkerFrame : kDefenderMarkerFrame);
}

// Can run twice for one panel, from the button and again when ShowAttackResult's wait returns; the
// second call sets the same values again.
void CloseCombatResultPanel() {
    SetButtonTable(gMainButtons);
    gScreenDirty = 1;
}
