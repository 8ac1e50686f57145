// A headless battle between computer players: a demo scenario with every
// player slot computer-controlled, played through the main loop's own turn
// steps (the computer turn, the end of the player turn, the start of the
// game turn, the victory check) on the virtual clock until the battle is
// decided or its turn limit has passed. The unit table is kept at the end
// of every game turn, so that two battles can be compared byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace battlesim {

// The state at the end of one game turn (or of the battle, when it was
// decided in mid-turn).
struct TurnRecord {
    int16_t turn = 0;
    uint32_t checksum = 0;       // UnitTableChecksum() then
    std::vector<uint8_t> units;  // the whole unit table then
};

struct BattleOutcome {
    bool ok = false;    // the battle ran to a decision or to its turn limit
    std::string error;  // why not
    std::vector<TurnRecord> turns;
    int8_t victoryResult = -1;  // gVictoryResult at the end
    uint8_t winningSide = 4;    // gWinningSide at the end, 4 none
    bool turnLimit = false;     // ended because the turn limit passed
    int16_t lastTurn = 0;       // the game turn the battle ended in

    // "result: ..." naming the winning side or the turn limit.
    std::string ResultLine() const;
};

// Brings the program up headless with its program folder (once per
// process); false with the reason when it cannot start.
bool StartBattleProgram(const std::string& programFolder, std::string* error);
// Plays the scenario (a file name in the program folder's scenario folder)
// with `seed` as the moment the battle starts: the dice and every seed the
// game draws from the time follow from it.
BattleOutcome RunBattle(const std::string& scenarioFile, uint32_t seed);
// The start of RunBattle: the scenario loaded with every slot computer-
// controlled and its first game turn begun; false with the reason when the
// scenario is missing or refused. The caller then plays it with the main
// loop's computer-turn step.
bool BeginBattle(const std::string& scenarioFile, uint32_t seed, std::string* error);
// One pass of the battle: the panel before a turn dismissed, the computer
// player to move plays its turn through the main loop's step, and the
// victory check the winner screen makes.
void PlayTurnStep();
// Releases what StartBattleProgram made.
void StopBattleProgram();

// A 32-bit FNV-1a hash of the whole unit table.
uint32_t UnitTableChecksum();
// Empty when both battles kept the same unit table at the end of every
// turn; otherwise the first turn, unit and field that differ.
std::string FirstDifference(const BattleOutcome& a, const BattleOutcome& b);

}  // namespace battlesim
