// The dice: one generator for every chance in the rules, kept bit-exact so
// that network peers given the same seed roll the same dice, and a second,
// separate generator for idle animations and the campaign and briefing
// screens. Both have the state step s = s * 214013 + 2531011 (mod 2^32) and
// the value (s >> 16) & 0x7FFF. Main thread only.
#pragma once

#include <cstdint>

extern int32_t gRandomSeed;  // the last seed given to SetRandomSeed
// Puts the seed and both generators back as the program starts them (tests run one after
// another in one process).
void ResetDiceGlobals();

// Sum of `count` dice of `sides` sides; a die of fewer than one side counts 1
// without a draw. `line` and `file` name the caller for the log.
int32_t RollDice(int32_t count, int32_t sides, int32_t line, const char* file);
// A draw of the second generator, 0 .. n - 1 (n 0 counts as 1).
uint32_t NextRandom(uint32_t n);
// The next dice value in a network game (it uses up a die), else the time in
// whole seconds since 1970.
int32_t GetNewSeed();
// Seeds both generators; outside network games the seed already set changes nothing.
void SetRandomSeed(int32_t seed, int32_t line, const char* file);
void InitRandom();
// The dice generator's state, so that a computation that may draw dice but
// must not use them up (an attack prediction) can put the generator back.
uint32_t GetDiceState();
void SetDiceState(uint32_t state);
// Days of month 1..12; February has 29 in years divisible by 4.
int16_t DaysInMonth(int16_t month, int16_t year);

#define ROLL_DICE(count, sides) RollDice((count), (sides), __LINE__, __FILE__)
