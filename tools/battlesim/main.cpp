// battlesim PROGRAM_FOLDER SCENARIO SEED: plays a scenario between computer
// players on the headless backend and prints the unit-table checksum at the
// end of every game turn, then the result. For scenario authors, and to
// check by hand that a battle replays bit for bit (same seed, same lines).
#include "tools/battlesim/battle_runner.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool ParseSeed(const char* text, uint32_t* seed) {
    if (text == nullptr || *text == '\0') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0' || text[0] == '-' || value > 0xFFFFFFFFull) return false;
    *seed = static_cast<uint32_t>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: battlesim PROGRAM_FOLDER SCENARIO SEED\n");
        return 2;
    }
    uint32_t seed = 0;
    if (!ParseSeed(argv[3], &seed)) {
        std::fprintf(stderr, "battlesim: the seed must be a number from 0 to 4294967295: %s\n", argv[3]);
        return 2;
    }
    std::string error;
    if (!battlesim::StartBattleProgram(argv[1], &error)) {
        std::fprintf(stderr, "battlesim: %s\n", error.c_str());
        return 1;
    }
    const battlesim::BattleOutcome outcome = battlesim::RunBattle(argv[2], seed);
    for (const battlesim::TurnRecord& turn : outcome.turns) {
        std::printf("turn %d checksum %08X\n", turn.turn, turn.checksum);
    }
    battlesim::StopBattleProgram();
    if (!outcome.ok) {
        std::fprintf(stderr, "battlesim: %s\n", outcome.error.c_str());
        return 1;
    }
    std::printf("%s\n", outcome.ResultLine().c_str());
    return 0;
}
