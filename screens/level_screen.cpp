/*
 * Lets the active player raise and lower counters in several categories, each with a fixed weight,
 * and prints the figures into text boxes. LevelScreenButton changes a counter, then recomputes
 * gLevelTotal before printing, because the printing reads the stored total. The remaining helpers
 * stand apart from the counters: they test whether a hex lies within an enemy's reach, search the
 * equipment list, and walk a unit in from or out to a map corner.
 */
#include "screens/level_screen.h"

#include "engine/buttons.h"
#include "engine/game_modes.h"
#include "foundation/settings.h"
#include "foundation/text_draw.h"
#include "world/animation.h"
#include "world/equipment.h"
#include "world/hex.h"
#include "world/objects.h"
#include "world/turns.h"
#include "world/units.h"

#include <cstring>

// Indexed by category. Category 0 weighs nothing, so its counter never changes the total.
const uint8_t gLevelWeights[kLevelCategories] = {0, 2, 2, 2, 11, 10, 6, 4};
// Maps a row on the screen to its category: row 0 is category 4, with weight 11. Categories 0, 2
// and 3 have no row, though 2 and 3 still count in the total.
const uint8_t gLevelItemCategories[kLevelItems] = {4, 5, 1, 7, 6};
uint16_t gLevelTotal = 0;
uint8_t gLevelItem = kNoLevelItem;
ObjectRecord* gLevelObject = nullptr;

namespace {

constexpr int16_t kFirstCounterBox = 217;
constexpr int16_t kPointsBox = 222;
constexpr int16_t kTotalBox = 223;
constexpr int16_t kPercentBox = 211;

// Null when no valid player is active; callers test for it before reading counters.
PlayerSlot* ActiveSlot() {
    return (gActivePlayer >= 0 && gActivePlayer < kMaxPlayers) ? &gPlayers[gActivePlayer] : nullptr;
}

uint16_t Counter(const PlayerSlot& slot, int category) { return static_cast<uint16_t>(slot.levelCounts[category]); }

void ComputeTotal() {
    gLevelTotal = 0;
    const PlayerSlot* slot = ActiveSlot();
    if (slot == nullptr) return;
    uint32_t total = 0;
    // Two in category 4 and one in category 7 make 2 * 11 + 1 * 4 = 26. The sum is kept in 32 bits
    // and cut to 16 when stored.
    for (int c = 0; c < kLevelCategories; ++c) total += static_cast<uint32_t>(Counter(*slot, c)) * gLevelWeights[c];
    gLevelTotal = static_cast<uint16_t>(total);
}

// The screen's item test: no item is ever offered for selection.
bool ItemOffered(int) { return false; }

uint16_t Points() { return gActivePlayer >= 0 && gActivePlayer < kMaxPlayers ? gPlayerPrestige[gActivePlayer] : 0; }

void PrintLevelValues() {
    const PlayerSlot* slot = ActiveSlot();
    if (slot == nullptr) return;
    for (int item = 0; item < kLevelItems; ++item) {
        // The counter boxes are numbered in row order, so rows 0 to 4 fill boxes 217 to 221.
        PrintInTextBox(static_cast<int16_t>(kFirstCounterBox + item), "%d", Counter(*slot, gLevelItemCategories[item]));
    }
    PrintInTextBox(kPointsBox, "%d", Points());
    PrintInTextBox(kTotalBox, "%d", gLevelTotal);
}

// Inactive players and those on the unit's own side are no enemies. The player number must be a
// valid index.
bool IsEnemyOf(const UnitRecord& unit, int player) {
    return player != unit.player && gPlayers[player].active && gPlayers[player].side != unit.side;
}

// Walks the unit between its hex and a hex by the unit animation.
void MoveLevelUnit(UnitRecord* unit, int16_t column, int16_t row) {
    if (unit == nullptr || unit->status < UNIT_ON_MAP) return;
    AnimateUnitTo(unit, column, row);
}

}  // namespace

void EnterLevelScreen() {
    gLevelItem = kNoLevelItem;
    const PlayerSlot* slot = ActiveSlot();
    if (slot != nullptr && slot->active) {
        for (int item = 0; item < kLevelItems; ++item) {
            if (ItemOffered(item)) gLevelItem = static_cast<uint8_t>(item);
        }
    }
    ComputeTotal();
}

void DrawLevelScreen() {}

void LeaveLevelScreen() { SetGameMode(GAME_MAIN, 1); }

// Without a selected item this is the total. For a selected one it is the count, or the weight
// while the count is 0: row 0 shows 3 for three, but 11 for none.
uint16_t LevelShownValue() {
    const PlayerSlot* slot = ActiveSlot();
    if (gLevelItem >= kLevelItems || slot == nullptr) return gLevelTotal;
    const uint8_t category = gLevelItemCategories[gLevelItem];
    const uint16_t count = Counter(*slot, category);
    return count != 0 ? count : gLevelWeights[category];
}

// The unit only tells which players are enemies; the hex tested need not be its own.
uint8_t IsHexInEnemyRange(UnitRecord* unit, int16_t x, int16_t y) {
    if (unit == nullptr) return 0;
    for (int player = 0; player < kMaxPlayers; ++player) {
        if (!IsEnemyOf(*unit, player)) continue;
        for (const UnitRecord& enemy : gUnits[player]) {
            if (enemy.status <= UNIT_ARMY) continue;
            // Reach is half the strength less one, not below 0: strength 10 reaches 4 hexes, and
            // strength 3 only the enemy's own hex.
            int32_t reach = enemy.curStrength / 2;
            if (reach != 0) --reach;
            if (HexDistance(enemy.x, enemy.y, x, y) <= reach) return 1;
        }
    }
    return 0;
}

void LevelScreenButton() {
    PlayerSlot* slot = ActiveSlot();
    if (slot == nullptr) return;
    const int16_t button = gHotSpotIx;
    if (button == 5) {
        // Steps through the rows and wraps from the last to the first.
        gLevelItem = static_cast<uint8_t>(gLevelItem >= kLevelItems - 1 ? 0 : gLevelItem + 1);
    } else if (button >= 6 && button <= 10) {
        int16_t& count = slot->levelCounts[gLevelItemCategories[button - 6]];
        if (count > 0) --count;
    } else if (button >= 11 && button <= 15) {
        const uint8_t category = gLevelItemCategories[button - 11];
        // A counter rises only while the player's points cover the weight of its category; button
        // 12 is row 1, category 5, and needs 10.
        if (Points() >= gLevelWeights[category]) ++slot->levelCounts[category];
    } else if (button == 16) {
        std::memset(slot->levelCounts, 0, sizeof slot->levelCounts);
    } else if (button == 17) {
        LeaveLevelScreen();
        return;
    } else {
        return;
    }
    ComputeTotal();
    PrintLevelValues();
}

int16_t LevelPercent() { return 0; }

void DrawLevelPercentPanel() {
    const int16_t percent = LevelPercent();
    PrintInTextBox(kPercentBox, "%d%%", percent);
    PrintInTextBox(212, "%d", gLevelTotal);
    PrintInTextBox(213, "%d", Points());
    PrintInTextBox(214, "%d", LevelShownValue());
    // The test for no item comes first because that value is not a valid row index.
    PrintInTextBox(215, "%d", gLevelItem == kNoLevelItem ? 0 : gLevelWeights[gLevelItemCategories[gLevelItem]]);
    // The whole bar is cleared before its filled part is drawn, so a shorter bar leaves no
    // remains.
    FillRectAndMark(236, 100, 300, 110, TextColorToPixel(0));
    if (percent > 0) FillRectAndMark(236, 100, 236 + 64 * percent / 100, 110, TextColorToPixel(12));
}

// Scans the whole list without stopping, so the highest matching index wins. Entry 0 is not
// considered, and -1 means no match.
int16_t FindLastRaceEquipment(uint8_t race, uint32_t flag) {
    int16_t found = -1;
    for (int i = 1; i < gNumEquipment && i < kMaxEquipment; ++i) {
        if (gEquipment[i].race == race && (gEquipment[i].unitFlags & flag)) found = static_cast<int16_t>(i);
    }
    return found;
}

uint8_t IsHexInEnemyWeaponRange(UnitRecord* unit, int16_t x, int16_t y) {
    if (unit == nullptr) return 0;
    for (int player = 0; player < kMaxPlayers; ++player) {
        if (!IsEnemyOf(*unit, player)) continue;
        for (const UnitRecord& enemy : gUnits[player]) {
            if (enemy.status <= UNIT_ARMY) continue;
            // Under fog of war an enemy counts only if the low four bits of its spotState equal 1,
            // so the answer does not give away other units.
            if (gFogOfWar && (enemy.spotState & 0x0F) != 1) continue;
            if (HexDistance(enemy.x, enemy.y, x, y) <= GetUnitRange(enemy.Equipment())) return 1;
        }
    }
    return 0;
}

void BringLevelUnitOn(UnitRecord* unit) {
    if (unit == nullptr) return;
    // The destination is saved first, because the unit's own position is about to be replaced by
    // the corner.
    const int16_t column = unit->x;
    const int16_t row = unit->y;
    int16_t cornerColumn = column;
    int16_t cornerRow = row;
    NearestMapCorner(unit, &cornerColumn, &cornerRow);
    unit->x = cornerColumn;
    unit->y = cornerRow;
    // The map object moves along with the unit, so the walk also starts at the corner on screen.
    if (IsObjectIndex(unit->objectIx))
        HexToPixel(cornerColumn, cornerRow, &gObject[unit->objectIx].x, &gObject[unit->objectIx].y);
    MoveLevelUnit(unit, column, row);
}

void TakeLevelUnitOff(UnitRecord* unit) {
    if (unit == nullptr) return;
    // The corner goes into local copies, leaving the unit's position alone so that the walk starts
    // from where it stands.
    int16_t column = unit->x;
    int16_t row = unit->y;
    NearestMapCorner(unit, &column, &row);
    MoveLevelUnit(unit, column, row);
}
