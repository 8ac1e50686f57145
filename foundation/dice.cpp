// The two generators of the dice. The step and the value are part of the
// network contract: peers given the same seed must draw the same numbers.
#include "foundation/dice.h"

#include "foundation/debug.h"
#include "net/session.h"
#include "platform/clock.h"

// Two generators share one step function but keep separate states, so NextRandom draws never
// disturb the dice. SetRandomSeed starts both from the same seed; GetDiceState and SetDiceState
// touch the dice alone.
int32_t gRandomSeed = 0;

namespace {

constexpr int kDiceChannel = 37;

uint32_t sDiceState = 1;
uint32_t sSecondState = 1;

uint32_t Step(uint32_t* state) {
    *state = *state * 214013u + 2531011u;
    // From state 1 the step gives 2745024, whose value is 41; a six-sided die then shows 41 % 6 +
    // 1 = 6.
    return (*state >> 16) & 0x7FFF;
}

}  // namespace

void ResetDiceGlobals() {
    gRandomSeed = 0;
    sDiceState = 1;
    sSecondState = 1;
}

int32_t RollDice(int32_t count, int32_t sides, int32_t line, const char* file) {
    int32_t sum = 0;
    for (int32_t i = 0; i < count; ++i) {
        // The test keeps zero out of the remainder.
        const int32_t die = sides >= 1 ? static_cast<int32_t>(Step(&sDiceState)) % sides : 0;
        sum += die + 1;
    }
    DebugLog(kDiceChannel, "RollDice(%d,%d) = %d from %s at line %d \n", count, sides, sum, file ? file : "", line);
    return sum;
}

uint32_t NextRandom(uint32_t n) {
    if (n == 0) n = 1;
    return Step(&sSecondState) % n;
}

int32_t GetNewSeed() {
    // Peers whose dice are in step draw the same seed here, which their clocks could not promise.
    if (gNetworkGame) return static_cast<int32_t>(Step(&sDiceState));
    return static_cast<int32_t>(plat::CurrentUnixTime());
}

void SetRandomSeed(int32_t seed, int32_t line, const char* file) {
    // Repeating the seed outside a network game lets both sequences run on instead of restarting
    // them.
    if (!gNetworkGame && seed == gRandomSeed) return;
    DebugLog(kDiceChannel, "Setting seed: %d  file:%s, line:%d\n", seed, file ? file : "", line);
    gRandomSeed = seed;
    sDiceState = static_cast<uint32_t>(seed);
    sSecondState = static_cast<uint32_t>(seed);
}

uint32_t GetDiceState() { return sDiceState; }

void SetDiceState(uint32_t state) { sDiceState = state; }

void InitRandom() { SetRandomSeed(GetNewSeed(), __LINE__, __FILE__); }

int16_t DaysInMonth(int16_t month, int16_t year) {
    static const int16_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month out of range gives 0 days.
    if (month < 1 || month > 12) return 0;
    int16_t days = kDays[month - 1];
    if (month == 2 && year % 4 == 0) ++days;
    return days;
}
