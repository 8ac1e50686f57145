/*
 * Casts the powers of the player's thaumers, one unit at a time. A search scores each usable power
 * at the hexes in reach and the best pair wins; a score of 2 or more is cast from where the unit
 * stands, while a lower one starts a second search over hexes it could move to first. Both
 * searches share gAiPowerTried, which has to be cleared for each thaumer, and read the unit
 * location map, which has to be built before them.
 */
#include "rules/ai_powers.h"

#include "rules/ai_helpers.h"
#include "rules/ai_movement.h"
#include "rules/ai_recovery.h"
#include "rules/thaumer_powers.h"
#include "world/equipment.h"
#include "world/move_grid.h"
#include "world/turns.h"

#include <algorithm>
#include <cstring>

uint8_t gAiPowerTried[kMapRows][kMapColumns];

namespace {

constexpr uint8_t kActivationSelf = 2;
constexpr uint8_t kActivationTarget = 3;
// The limit is exclusive: a target 4 hexes away passes, one 5 away does not.
constexpr uint16_t kCastReach = 5;  // target hexes closer than this

// The local player's target check for the power at the hex.
bool MayCastAt(uint8_t power, int16_t x, int16_t y) {
    // CanCastPowerAt takes no power argument, so the power is passed through gCastPower. The old
    // value goes back afterwards, so that scoring leaves no power selected.
    const uint8_t saved = gCastPower;
    gCastPower = power;
    const bool allowed = CanCastPowerAt(x, y);
    gCastPower = saved;
    return allowed;
}

struct PowerChoice {
    uint8_t score = 0;
    uint8_t power = 0;
    int16_t x = 0;
    int16_t y = 0;
};

void Consider(PowerChoice* best, uint8_t score, uint8_t power, int16_t x, int16_t y) {
    // Ties keep the earlier choice, and a score of 0 never replaces the empty one.
    if (score > best->score) *best = PowerChoice{score, power, x, y};
}

// The caster becomes the active unit (as the local player's selection makes
// it, so that a replay or a peer knows who casts), and the power's handler
// casts it; a cast that took effect ends like the local player's.
void CastPower(UnitRecord* unit, uint8_t power, int16_t x, int16_t y) {
    SetUnitActive(unit->player, unit->unitIx, 0, 0, 0);
    gCastPower = power;
    if (gThaumerPowers[power].handler(x, y, 0)) {
        FinishPowerCast(unit);
    } else {
        gCastPower = 0;
    }
}

}  // namespace

uint8_t GetFirstPowerOfRace(const UnitRecord* unit) { return unit != nullptr ? FirstPowerOfRace(unit->race) : 0; }

uint8_t GetAiPowerCount(const UnitRecord* unit) {
    // A null unit also gives 0 here, which keeps the next line from reading its level.
    if (GetFirstPowerOfRace(unit) == 0) return 0;
    return std::min<uint8_t>(unit->thaumerLevel, kPowersPerRace);
}

void ClearPowerTries() { std::memset(gAiPowerTried, 0, sizeof gAiPowerTried); }

uint8_t FindBestPowerFromHex(UnitRecord* unit, int16_t* x, int16_t* y, uint8_t* power) {
    if (!IsUnitOnMap(unit)) return 0;
    const int16_t ux = unit->x, uy = unit->y;
    // The caster's own hex is opened again, so it can be scored even if an earlier casting hex
    // already had it as a target.
    if (IsGridHex(ux, uy)) gAiPowerTried[uy][ux] = 0;
    const uint8_t first = GetFirstPowerOfRace(unit);
    // One past the last usable power: first 5 with a count of 2 gives powers 5 and 6. A race
    // without powers gives an empty range.
    const uint8_t last = static_cast<uint8_t>(first + GetAiPowerCount(unit));
    PowerChoice best;

    const int16_t x1 = AiBoxHigh(ux, 4, AiMapColumns()), y1 = AiBoxHigh(uy, 5, AiMapRows());
    for (int16_t cx = AiBoxLow(ux, 4); cx <= x1; ++cx) {
        for (int16_t cy = AiBoxLow(uy, 5); cy <= y1; ++cy) {
            if (gAiPowerTried[cy][cx]) continue;
            const UnitRecord* occupant = AiUnitAt(cx, cy);
            for (uint8_t p = first; p < last; ++p) {
                const PowerDef& row = gThaumerPowers[p];
                if (row.activation != kActivationTarget) continue;
                // An own-unit power needs a unit of the same player, not just of the same side.
                // Kinds above it need some unit on the hex; kinds below it also accept an empty
                // one.
                if (row.targetKind == POWER_TARGET_OWN_UNIT &&
                    (occupant == nullptr || occupant->player != unit->player)) {
                    continue;
                }
                if (row.targetKind > POWER_TARGET_OWN_UNIT && occupant == nullptr) continue;
                if (HexDistance(ux, uy, cx, cy) >= kCastReach) continue;
                // Tested outside the power loop but set inside it, so the first power to reach a
                // hex does not shut out the others. A hex out of reach stays unmarked for a later
                // casting hex.
                gAiPowerTried[cy][cx] = 1;
                if (!MayCastAt(p, cx, cy)) continue;
                Consider(&best, row.scorer(unit, cx, cy), p, cx, cy);
            }
        }
    }
    // Self powers ignore the tried map and are scored again at every casting hex.
    for (uint8_t p = first; p < last; ++p) {
        const PowerDef& row = gThaumerPowers[p];
        if (row.activation == kActivationSelf) Consider(&best, row.scorer(unit, ux, uy), p, ux, uy);
    }
    if (best.score != 0) {
        *x = best.x;
        *y = best.y;
        *power = best.power;
    }
    return best.score;
}

uint8_t FindBestPowerHex(UnitRecord* unit, int16_t* x, int16_t* y, uint8_t* power, uint8_t scoreHere) {
    if (!IsUnitOnMap(unit) || HasUnitFlag(unit, UF_MOVED) || !HasUnitFlag(unit, UF_MAY_MOVE) || IsAtGoal(unit)) {
        return 0;
    }
    CalcMoveRange(unit, 255, 255);
    const int16_t ux = unit->x, uy = unit->y;
    // With 11 move points left the box reaches 3 hexes each way.
    const int32_t r = unit->movesLeft / 3;
    const int16_t x1 = AiBoxHigh(ux, r, AiMapColumns()), y1 = AiBoxHigh(uy, r, AiMapRows());
    PowerChoice best;
    // Starting from the score at the present hex means only a strictly better hex sets moveX;
    // otherwise it stays -1 and the unit does not move.
    best.score = scoreHere;
    int16_t moveX = -1, moveY = -1;
    for (int16_t cx = AiBoxLow(ux, r); cx <= x1; ++cx) {
        for (int16_t cy = AiBoxLow(uy, r); cy <= y1; ++cy) {
            if (GetHexMoveLeft(cx, cy) == 255) continue;
            // The record is placed on the trial hex so that distances and scorers work from there.
            // The real position must be back before the unit is moved.
            unit->x = cx;
            unit->y = cy;
            PowerChoice here;
            here.score = FindBestPowerFromHex(unit, &here.x, &here.y, &here.power);
            if (here.score <= best.score) continue;
            best = here;
            moveX = cx;
            moveY = cy;
        }
    }
    unit->x = ux;
    unit->y = uy;
    if (moveX < 0) return 0;

    AiMoveUnit(unit, moveX, moveY);
    TakeAiAction();
    if (!IsUnitOnMap(unit)) return 0;
    // The choice was made for the planned hex, so a unit that ended elsewhere has to choose again
    // from where it stands.
    if (unit->x != moveX || unit->y != moveY) {
        BuildUnitLocationMap();
        best = PowerChoice{};
        best.score = FindBestPowerFromHex(unit, &best.x, &best.y, &best.power);
        if (best.score == 0) return 0;
    }
    *x = best.x;
    *y = best.y;
    *power = best.power;
    return best.score;
}

void UseThaumerPowers(int32_t player) {
    if (!AiMayGoOn() || player < 0 || player >= kMaxPlayers) return;
    for (int u = 0; u < kUnitsPerPlayer; ++u) {
        if (!AiMayGoOn()) return;
        gActivePlayer = static_cast<int16_t>(player);
        gActiveUnit = static_cast<int16_t>(u);
        UnitRecord* unit = &gUnits[player][u];
        if (AiUnitClass(unit) != CLASS_THAUMER || !IsUnitOnMap(unit) || !HasUnitFlag(unit, UF_MAY_ATTACK)) continue;
        ClearPowerTries();
        BuildUnitLocationMap();
        int16_t x = 0, y = 0;
        uint8_t power = 0;
        const uint8_t score = FindBestPowerFromHex(unit, &x, &y, &power);
        // A score of 1 is not cast on the spot: if another hex offers 3 the unit moves and casts
        // from there, and if nothing beats 1 it does not cast.
        if (score < 2) {
            if (FindBestPowerHex(unit, &x, &y, &power, score) != 0 && IsUnitOnMap(unit) &&
                HasUnitFlag(unit, UF_MAY_ATTACK)) {
                CastPower(unit, power, x, y);
            }
            continue;
        }
        CastPower(unit, power, x, y);
        TakeAiAction();
        if (!IsUnitOnMap(unit)) continue;
        // After casting, a unit that has lost 0 to 2 strength goes on towards its goal; from 3 on
        // it falls back.
        if (GetStrengthLost(unit) < 3) {
            ApproachGoal(unit, 0);
        } else {
            WithdrawUnit(unit);
        }
    }
}
