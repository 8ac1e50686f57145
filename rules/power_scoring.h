// The computer player's scores of a thaumer power cast by a caster at a hex:
// higher is better, 0 means "do not cast here". They read the unit table
// only, change nothing and roll no dice. Units count as the caster's side
// sees them; an enemy is a unit of another side, so allies are neither
// targets nor gains. Ratios of men are compared exactly, in integers.
#pragma once

#include <cstdint>

struct UnitRecord;

// A computer player's score of a cast at a hex, 0 for "not here".
using PowerScorer = uint8_t (*)(UnitRecord* caster, int16_t x, int16_t y);

uint8_t ScoreFortune(UnitRecord* caster, int16_t x, int16_t y);
uint8_t ScoreExecutioner(UnitRecord* caster, int16_t x, int16_t y);
uint8_t ScoreDoom(UnitRecord* caster, int16_t x, int16_t y);
uint8_t ScoreEldritchStorm(UnitRecord* caster, int16_t x, int16_t y);
uint8_t ScoreFireAura(UnitRecord* caster, int16_t x, int16_t y);
uint8_t ScoreWindStorm(UnitRecord* caster, int16_t x, int16_t y);
uint8_t ScoreLightningArc(UnitRecord* caster, int16_t x, int16_t y);
uint8_t ScoreHolocaust(UnitRecord* caster, int16_t x, int16_t y);
uint8_t ScoreHypnoticGaze(UnitRecord* caster, int16_t x, int16_t y);
uint8_t ScoreHorror(UnitRecord* caster, int16_t x, int16_t y);
uint8_t ScorePsychicScream(UnitRecord* caster, int16_t x, int16_t y);
uint8_t ScoreCatalyst(UnitRecord* caster, int16_t x, int16_t y);

// The shared terms. Of a unit's share of men: above 3/4, above 7/10.
bool AboveThreeQuarters(const UnitRecord* unit);
bool AboveSevenTenths(const UnitRecord* unit);
