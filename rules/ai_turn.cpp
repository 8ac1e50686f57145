/*
 * Runs one computer player's turn as a fixed sequence of phases over the player's unit slots.
 * RunAiTurn first lets the planning calls fill in orders and goals, then sets the action count and
 * starts the phases that move and fight. The phases share their results through the unit records,
 * above all aiOrder, so their order matters: orders are wiped, then damaged units are marked, then
 * the planners run. A status text is redrawn before each phase, and the last phases are skipped
 * once the battle has a winner.
 */
#include "rules/ai_turn.h"

#include "engine/game_modes.h"
#include "engine/page_output.h"
#include "foundation/text_draw.h"
#include "foundation/text_tables.h"
#include "rules/ai_attack.h"
#include "rules/ai_helpers.h"
#include "rules/ai_movement.h"
#include "rules/ai_planning.h"
#include "rules/ai_powers.h"
#include "rules/ai_recovery.h"
#include "world/turns.h"
#include "world/units.h"
#include "world/victory.h"

const AiStance gAiStances[kAiStanceCount] = {
    {0.3F, 1},
    {0.5F, 0},
    {0.7F, -1},
};

int16_t gAiActionsLeft = 0;
uint16_t gAiTurnBudget = 0;

namespace {

constexpr int16_t kStatusBox = 1;
constexpr int16_t kMessageBox = 3;
constexpr int kStatusTextSection = 3;
constexpr int kStatusTextSlot = 38;
// With this code the text is drawn and its rectangle marked dirty, but UpdatePage is not called.
constexpr int16_t kNoUpdateCode = 666;
constexpr uint16_t kTurnBudget = 10000;

// Phase codes of the status text.
enum : int16_t {
    kCodeThreatMap = 39,
    kCodeClearOrders = 40,
    kCodeDamage = 41,
    kCodeObjectives = 42,
    kCodeGoals = 43,
    kCodeAdvance = 44,
    kCodeHold = 45,
    kCodeSeize = 46,
    kCodeRecover = 47,
    kCodeScout = 48,
    kCodePowers = 49,
    kCodeKill = 50,
    kCodeArrived = 51,
    kCodeWaves = 52,
    kCodeOrdered = 53,
    kCodeApproach = 54,
};

// Hexes SeizeHexes is called for: victory hexes, then untriggered event hexes.
constexpr uint8_t kSeizeVictory = 3;
constexpr uint8_t kSeizeEvent = 2;

// Relies on curStrength not exceeding maxStrength, since the difference is cut to 8 bits: 10 and 7
// give 3.
uint8_t StrengthLost(const UnitRecord& unit) { return static_cast<uint8_t>(unit.maxStrength - unit.curStrength); }

bool BattleEnded() { return gGameMode == GAME_WINNER; }

}  // namespace

uint8_t AiStanceOf(int32_t player) {
    if (player < 0 || player >= kMaxPlayers) return 0;
    const uint8_t stance = gPlayers[player].strategy;
    return stance < kAiStanceCount ? stance : static_cast<uint8_t>(kAiStanceCount - 1);
}

// An out-of-range stance reads the last row, so the table is never indexed past its end. Storing
// the product in a float matters because the cast truncates: 10 x 0.7F is slightly below 7 in
// wider precision and would give 6, but rounds to 7.0 as a float and gives 7.
uint8_t AiRetreatThreshold(uint8_t maxStrength, uint8_t stance) {
    const float fraction = gAiStances[stance < kAiStanceCount ? stance : kAiStanceCount - 1].retreatFraction;
    const float product = static_cast<float>(maxStrength) * fraction;
    return static_cast<uint8_t>(product);
}

// The code itself is not printed: each phase shows the same text, and the code only decides
// whether the page is updated at once. A missing text prints as an empty string.
void ShowAiThinking(int16_t code) {
    ClearTextBox(kStatusBox);
    ClearTextBox(kMessageBox);
    SelectTextColor(0);
    const char* text = gGlobalText[kStatusTextSection][kStatusTextSlot];
    PrintInTextBox(kStatusBox, "%s", text != nullptr ? text : "");
    const TextBoxRecord& box = gTextBoxes[kStatusBox];
    AddDirtyRect(box.left, box.top, box.right, box.bottom);
    if (code != kNoUpdateCode) UpdatePage(0);
    SelectTextColor(0);
}

void ClearAiOrders(int32_t player) {
    if (player < 0 || player >= kMaxPlayers) return;
    for (UnitRecord& unit : gUnits[player]) {
        if (unit.status != UNIT_FREE) unit.aiOrder = AI_ORDER_NONE;
    }
}

// Units that already hold an order are passed over. The split compares half the losses, in whole
// numbers, with the casualties. For a unit of 10 with 5 lost under stance 0, the threshold is 3,
// so it counts as damaged; with 1 casualty, 2 > 1 gives withdraw, with 2 casualties, 2 > 2 fails
// and it rests. A broken unit withdraws whatever the split.
void AssessDamage(int32_t player) {
    if (player < 0 || player >= kMaxPlayers) return;
    const uint8_t stance = AiStanceOf(player);
    for (UnitRecord& unit : gUnits[player]) {
        if (unit.aiOrder != AI_ORDER_NONE || !IsUnitOnMap(&unit)) continue;
        const uint8_t lost = StrengthLost(unit);
        if (lost < AiRetreatThreshold(unit.maxStrength, stance)) continue;
        if (HasUnitFlag(&unit, UF_BROKEN) || lost / 2 > unit.casualties) {
            unit.aiOrder = AI_ORDER_WITHDRAW;
        } else {
            unit.aiOrder = AI_ORDER_REST;
        }
    }
}

uint8_t GetDamageState(const UnitRecord* unit) {
    if (!IsUnitOnMap(unit)) return 0;
    const uint8_t lost = StrengthLost(*unit);
    // Answered before the threshold is asked, because the threshold truncates to 0 for very small
    // units (3 x 0.3F) and could not tell a whole unit from a damaged one.
    if (lost == 0) return 0;
    if (lost < AiRetreatThreshold(unit->maxStrength, AiStanceOf(unit->player))) return 2;
    if (lost / 2 >= unit->casualties) return 7;
    return 5;
}

void RunAiTurn(int16_t player) {
    // Done before the player test, so no unit stays active even when the slot is refused.
    gActiveUnit = -1;
    if (player < 0 || player >= kMaxPlayers || !gPlayers[player].active) return;

    ClearFreshAiGoals();
    ShowAiThinking(kCodeThreatMap);
    BuildThreatMap(player);
    ShowAiThinking(kCodeClearOrders);
    // Must come before AssessDamage, which skips units with an order: one left from the last turn
    // would keep a damaged unit from being marked.
    ClearAiOrders(player);
    ShowAiThinking(kCodeDamage);
    AssessDamage(player);
    ShowAiThinking(kCodeObjectives);
    PlanObjectives(player);
    ShowAiThinking(kCodeGoals);
    PlanGoals(player);
    ShowAiThinking(kCodeAdvance);
    PlanAdvance(player);

    gAiTurnBudget = kTurnBudget;
    // The count is signed and the budget unsigned; 10000 fits both, but a budget above 32767 would
    // not survive this cast.
    gAiActionsLeft = static_cast<int16_t>(gAiTurnBudget);

    ShowAiThinking(kCodeHold);
    HoldObjectives(player);
    ShowAiThinking(kCodeSeize);
    SeizeHexes(player, kSeizeVictory);
    ShowAiThinking(kCodeHold);
    ReinforceObjectives(player);
    ShowAiThinking(kCodeRecover);
    RecoverUnits(player);
    ShowAiThinking(kCodeSeize);
    SeizeHexes(player, kSeizeEvent);
    ShowAiThinking(kCodeScout);
    ScoutEnemyClusters(player);
    ShowAiThinking(kCodePowers);
    UseThaumerPowers(player);
    ShowAiThinking(kCodeKill);
    KillingAttacks(player);
    ShowAiThinking(kCodeArrived);
    HoldArrivedUnits(player);
    ShowAiThinking(kCodeWaves);
    AttackWaves(player);
    // A second pass of the same waves. From here on each phase first asks whether the battle has
    // ended, so no more units act after a win.
    if (!BattleEnded()) {
        ShowAiThinking(kCodeWaves);
        AttackWaves(player);
    }
    if (!BattleEnded()) {
        ShowAiThinking(kCodeOrdered);
        AdvanceOrderedUnits(player);
    }
    if (!BattleEnded()) {
        ShowAiThinking(kCodeApproach);
        ApproachOrderedUnits(player);
    }
}
