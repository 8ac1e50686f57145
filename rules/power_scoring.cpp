// The computer player's power target scores.
#include "rules/power_scoring.h"

#include "rules/side_sight.h"
#include "world/equipment.h"
#include "world/hex.h"
#include "world/units.h"

#include <algorithm>

namespace {

// Directions 0 and 4 are left out: they step along the column and reach a hex that does not touch
// the start.
constexpr uint8_t kNeighbourDirections[6] = {1, 2, 3, 5, 6, 7};

bool IsImmune(const UnitRecord* unit) { return (unit->flags & UF_POWER_IMMUNE) != 0; }

// +1 for a glory value above 200, +1 more above 400.
int32_t GloryTerms(const UnitRecord* unit) {
    // Both limits are strict and add up: a glory value of 200 gives 0, 201 gives 1 and 401 gives
    // 2.
    return (unit->gloryValue > 200 ? 1 : 0) + (unit->gloryValue > 400 ? 1 : 0);
}

// +1 when the damage beats the unit's defence, +1 more when by more than 4.
int32_t DamageTerms(int32_t damage, const UnitRecord* unit) {
    // Against defence 10, damage 10 gives 0, damage 14 gives 1 and damage 15 gives 2.
    return (damage > unit->defense ? 1 : 0) + (damage > unit->defense + 4 ? 1 : 0);
}

bool AtFullStrength(const UnitRecord* unit) { return unit->curStrength == unit->maxStrength; }

int32_t StrengthTerms(const UnitRecord* unit) {
    // A full unit earns both points and 8 men of 10 earn one (32 > 30), while 7 of 10 earn none
    // (28 < 30).
    return (AboveThreeQuarters(unit) ? 1 : 0) + (AtFullStrength(unit) ? 1 : 0);
}

// Has neither moved nor attacked this turn.
bool IsFresh(const UnitRecord* unit) { return (unit->flags & UF_MAY_ATTACK) && (unit->flags & UF_MAY_MOVE); }

UnitRecord* Seen(const UnitRecord* caster, int16_t x, int16_t y) { return UnitSeenBySide(x, y, caster->side); }

// A unit of another side on the hex, seen by the caster's side (spotted or
// without fog of war), not immune to powers.
UnitRecord* EnemyTarget(const UnitRecord* caster, int16_t x, int16_t y) {
    UnitRecord* unit = Seen(caster, x, y);
    // The test is on the side, not the player, so a unit of an allied player is no target either.
    // The null check has to come first.
    return unit != nullptr && unit->side != caster->side && !IsImmune(unit) ? unit : nullptr;
}

// A seen, fresh unit of the caster's own player, not immune.
UnitRecord* FreshOwnUnit(const UnitRecord* caster, int16_t x, int16_t y) {
    UnitRecord* unit = Seen(caster, x, y);
    // Here the player is compared, so an ally's unit is refused although it shares the caster's
    // side.
    if (unit == nullptr || unit->player != caster->player || IsImmune(unit) || !IsFresh(unit)) return nullptr;
    return unit;
}

// Clamping before the cast matters for negative sums: -1 would otherwise wrap to 255 and turn a
// harmful cast into the best one.
uint8_t Score(int32_t score) { return static_cast<uint8_t>(std::clamp(score, 0, 255)); }

// Visits the hex and its neighbours on the map.
template <typename Visit>
void ForHexAndNeighbours(int16_t x, int16_t y, Visit visit) {
    // The centre is passed on as given; only the neighbours are checked against the map.
    visit(x, y);
    for (uint8_t direction : kNeighbourDirections) {
        // StepHex moves the coordinates it is given, so each direction starts again from a fresh
        // copy of the centre.
        int16_t column = x;
        int16_t row = y;
        if (StepHex(direction, &column, &row) && IsMapHex(column, row)) visit(column, row);
    }
}

// Holocaust and Psychic Scream: every unit struck counts 1 plus the terms of
// the centre's damage, for an enemy, against the cast for one of the
// caster's own side; the total is not below 0.
uint8_t ScoreBlast(const UnitRecord* caster, int16_t x, int16_t y, int32_t damage, bool thaumersOnly) {
    // Signed, because losses on the caster's own side may outweigh the gains while the hexes are
    // still being summed.
    int32_t total = 0;
    ForHexAndNeighbours(x, y, [&](int16_t column, int16_t row) {
        const UnitRecord* unit = Seen(caster, column, row);
        // Leaves the visit of this one hex; the remaining hexes are still counted.
        if (unit == nullptr || IsImmune(unit)) return;
        if (thaumersOnly && unit->Equipment()->classType != CLASS_THAUMER) return;
        const int32_t worth = 1 + DamageTerms(damage, unit) + GloryTerms(unit);
        // An enemy worth 3 beside a friend worth 2 leaves 1; the other way round the sum is -1 and
        // the score 0. The caster has no exemption: inside the area it counts against the cast
        // like others of its side.
        total += unit->side != caster->side ? worth : -worth;
    });
    return Score(total);
}

}  // namespace

// Multiplying out avoids a rounded quotient. Exactly three quarters does not pass: 3 men of 4
// compare 12 > 12.
bool AboveThreeQuarters(const UnitRecord* unit) { return 4 * unit->curStrength > 3 * unit->maxStrength; }

bool AboveSevenTenths(const UnitRecord* unit) { return 10 * unit->curStrength > 7 * unit->maxStrength; }

// Counts around the caster and ignores the target hex. The score starts at 1, so this cast is not
// ruled out even with no neighbours; six units of the same player make 7.
uint8_t ScoreFortune(UnitRecord* caster, int16_t, int16_t) {
    int32_t score = 1;
    for (uint8_t direction : kNeighbourDirections) {
        int16_t column = caster->x;
        int16_t row = caster->y;
        if (!StepHex(direction, &column, &row) || !IsMapHex(column, row)) continue;
        const UnitRecord* unit = Seen(caster, column, row);
        if (unit != nullptr && unit->player == caster->player && !IsImmune(unit)) ++score;
    }
    return Score(score);
}

uint8_t ScoreExecutioner(UnitRecord* caster, int16_t x, int16_t y) {
    const UnitRecord* target = EnemyTarget(caster, x, y);
    if (target == nullptr) return 0;
    // Ranges from 1 to 5: the base, up to two points for damage and up to two for glory value.
    return Score(1 + DamageTerms(caster->melee, target) + GloryTerms(target));
}

uint8_t ScoreDoom(UnitRecord* caster, int16_t x, int16_t y) {
    const UnitRecord* target = EnemyTarget(caster, x, y);
    if (target == nullptr) return 0;
    return Score(1 + StrengthTerms(target) + GloryTerms(target));
}

uint8_t ScoreEldritchStorm(UnitRecord* caster, int16_t x, int16_t y) {
    const UnitRecord* target = EnemyTarget(caster, x, y);
    if (target == nullptr) return 0;
    // The level is halved in integers: level 5 gives damage 2 + 14 = 16, which earns both damage
    // points against defence 11 and one against defence 12.
    return Score(2 + DamageTerms(caster->level / 2 + 14, target) + GloryTerms(target));
}

// A constant 1 allows the cast anywhere but loses to a power that scores 2 or more.
uint8_t ScoreFireAura(UnitRecord*, int16_t, int16_t) { return 1; }

uint8_t ScoreWindStorm(UnitRecord* caster, int16_t x, int16_t y) {
    const UnitRecord* target = EnemyTarget(caster, x, y);
    if (target == nullptr) return 0;
    return Score(2 + (target->move >= 4 ? 1 : 0) + GloryTerms(target));
}

uint8_t ScoreLightningArc(UnitRecord* caster, int16_t x, int16_t y) {
    const UnitRecord* target = EnemyTarget(caster, x, y);
    if (target == nullptr) return 0;
    const int32_t damage = caster->level + 16;
    // Adds a third damage step below the usual two. At level 4 the damage is 20: defence 21 earns
    // one point (22 > 21), defence 19 two and defence 15 three.
    return Score(1 + (damage + 2 > target->defense ? 1 : 0) + DamageTerms(damage, target) + GloryTerms(target));
}

uint8_t ScoreHolocaust(UnitRecord* caster, int16_t x, int16_t y) {
    return ScoreBlast(caster, x, y, caster->level / 2 + 12, /*thaumersOnly=*/false);
}

uint8_t ScoreHypnoticGaze(UnitRecord* caster, int16_t x, int16_t y) {
    const UnitRecord* unit = FreshOwnUnit(caster, x, y);
    if (unit == nullptr) return 0;
    return Score(1 + StrengthTerms(unit) + GloryTerms(unit));
}

uint8_t ScoreHorror(UnitRecord* caster, int16_t x, int16_t y) {
    const UnitRecord* target = EnemyTarget(caster, x, y);
    if (target == nullptr) return 0;
    // Uses the lower limit of seven tenths: 29 men of 40 pass here (290 > 280) but would fail
    // three quarters (116 < 120).
    return Score(1 + (AboveSevenTenths(target) ? 1 : 0) + (AtFullStrength(target) ? 1 : 0) + GloryTerms(target));
}

uint8_t ScorePsychicScream(UnitRecord* caster, int16_t x, int16_t y) {
    return ScoreBlast(caster, x, y, caster->level / 2 + 16, /*thaumersOnly=*/true);
}

// Sums the caster's own fresh units in the area and subtracts nothing, so enemies there do not
// matter. With no such unit the total stays 0, which means no cast.
uint8_t ScoreCatalyst(UnitRecord* caster, int16_t x, int16_t y) {
    int32_t total = 0;
    ForHexAndNeighbours(x, y, [&](int16_t column, int16_t row) {
        if (const UnitRecord* unit = FreshOwnUnit(caster, column, row)) {
            total += 1 + StrengthTerms(unit) + GloryTerms(unit);
        }
    });
    return Score(total);
}
