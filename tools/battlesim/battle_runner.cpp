#include "tools/battlesim/battle_runner.h"

#include "app/main_loop.h"
#include "screens/winner_screen.h"
#include "app/startup.h"
#include "engine/game_modes.h"
#include "foundation/dice.h"
#include "foundation/settings.h"
#include "platform/headless.h"
#include "rules/ai_planning.h"
#include "world/scenario_file.h"
#include "world/scenario_load.h"
#include "world/turns.h"
#include "world/unit_placement.h"
#include "world/units.h"
#include "world/victory.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace battlesim {

namespace {

// The virtual clock when a battle starts (the headless start-up value).
constexpr DWORD kBattleClock = 1000;
// A scenario without a turn limit is given up after this many game turns.
constexpr int16_t kTurnCap = 200;

std::string sProgramFolder;
bool sStarted = false;

// The fields of a unit record by offset, to name where two tables differ.
struct FieldName {
    size_t offset;
    const char* name;
};
const FieldName kUnitFields[] = {
    {offsetof(UnitRecord, flags), "flags"},
    {offsetof(UnitRecord, equipmentRef), "equipmentRef"},
    {offsetof(UnitRecord, nameIx), "nameIx"},
    {offsetof(UnitRecord, x), "x"},
    {offsetof(UnitRecord, y), "y"},
    {offsetof(UnitRecord, objectIx), "objectIx"},
    {offsetof(UnitRecord, unitIx), "unitIx"},
    {offsetof(UnitRecord, trackIx), "trackIx"},
    {offsetof(UnitRecord, reserved19), "reserved19"},
    {offsetof(UnitRecord, experience), "experience"},
    {offsetof(UnitRecord, equipIx), "equipIx"},
    {offsetof(UnitRecord, level), "level"},
    {offsetof(UnitRecord, status), "status"},
    {offsetof(UnitRecord, player), "player"},
    {offsetof(UnitRecord, side), "side"},
    {offsetof(UnitRecord, race), "race"},
    {offsetof(UnitRecord, movesLeft), "movesLeft"},
    {offsetof(UnitRecord, aiOrder), "aiOrder"},
    {offsetof(UnitRecord, aiGoalX), "aiGoalX"},
    {offsetof(UnitRecord, aiGoalY), "aiGoalY"},
    {offsetof(UnitRecord, rot), "rot"},
    {offsetof(UnitRecord, startPlaced), "startPlaced"},
    {offsetof(UnitRecord, maxStrength), "maxStrength"},
    {offsetof(UnitRecord, kills), "kills"},
    {offsetof(UnitRecord, spotState), "spotState"},
    {offsetof(UnitRecord, timesAttacked), "timesAttacked"},
    {offsetof(UnitRecord, frame), "frame"},
    {offsetof(UnitRecord, wounds), "wounds"},
    {offsetof(UnitRecord, casualties), "casualties"},
    {offsetof(UnitRecord, curStrength), "curStrength"},
    {offsetof(UnitRecord, specialEvents), "specialEvents"},
    {offsetof(UnitRecord, special_IX), "special_IX"},
    {offsetof(UnitRecord, specialValue), "specialValue"},
    {offsetof(UnitRecord, melee), "melee"},
    {offsetof(UnitRecord, longRange), "longRange"},
    {offsetof(UnitRecord, defense), "defense"},
    {offsetof(UnitRecord, move), "move"},
    {offsetof(UnitRecord, leadership), "leadership"},
    {offsetof(UnitRecord, initiative), "initiative"},
    {offsetof(UnitRecord, spotRange), "spotRange"},
    {offsetof(UnitRecord, thaumerLevel), "thaumerLevel"},
    {offsetof(UnitRecord, gloryValue), "gloryValue"},
    {offsetof(UnitRecord, reserved94), "reserved94"},
    {offsetof(UnitRecord, reserved95), "reserved95"},
};

const char* FieldAt(size_t offset) {
    const char* name = "?";
    for (const FieldName& field : kUnitFields) {
        if (field.offset <= offset) name = field.name;
    }
    return name;
}

TurnRecord Snapshot(int16_t turn) {
    TurnRecord record;
    record.turn = turn;
    record.checksum = UnitTableChecksum();
    const auto* bytes = reinterpret_cast<const uint8_t*>(gUnits);
    record.units.assign(bytes, bytes + sizeof gUnits);
    return record;
}

// A scenario is named by its file name alone: nothing in it may lead out of
// the scenario folder.
bool IsPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("/\\:") == std::string::npos;
}

// The player's options that a battle between computer players runs with,
// whatever the program folder's settings file holds: nothing is shown that
// only costs time (moves, combat and map animations, idle fidgets, sound),
// and the rules' own options are the program's defaults.
void PinBattleSettings() {
    gShowMoves = 0;
    gCombatAnimations = 0;
    gMapAnimations = 0;
    gFidgetsOn = 0;
    gSoundOn = 0;
    gMusicOn = 0;
    gFogOfWar = 1;
    gGloryScale = 0;
}

bool Decided() { return gVictoryResult != -1 || gGameMode == GAME_WINNER; }

// The battle was decided by the last action: the check the winner screen
// makes when a side lost its last unit or its key unit.
void CheckForDecision() {
    if (!Decided()) CheckVictoryConditions();
}

}  // namespace

std::string BattleOutcome::ResultLine() const {
    char line[96];
    if (!ok) {
        std::snprintf(line, sizeof line, "result: none (%s)", error.c_str());
    } else if (turnLimit) {
        std::snprintf(line, sizeof line, "result: turn limit reached after turn %d", lastTurn);
    } else if (winningSide < kMaxPlayers) {
        std::snprintf(line, sizeof line, "result: side %d wins on turn %d", winningSide, lastTurn);
    } else {
        std::snprintf(line, sizeof line, "result: no side wins (turn %d)", lastTurn);
    }
    return line;
}

bool StartBattleProgram(const std::string& programFolder, std::string* error) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(programFolder, ec);
    if (ec || !std::filesystem::is_directory(folder, ec)) {
        *error = "no program folder " + programFolder;
        return false;
    }
    sProgramFolder = folder.string();
    plat::headless::Reset();
    plat::headless::SetProgramFolder(sProgramFolder);
    if (!DoInit(nullptr, SW_SHOW)) {
        *error = "the program did not start in " + programFolder + " (no demo data there?)";
        return false;
    }
    sStarted = true;
    return true;
}

void StopBattleProgram() {
    if (!sStarted) return;
    // The units' map objects go with their units.
    CleanupUnitsAfterScenario(0);
    ReleaseAll();
    sStarted = false;
}

bool BeginBattle(const std::string& scenarioFile, uint32_t seed, std::string* error) {
    if (!sStarted) {
        *error = "the program is not started";
        return false;
    }
    if (!IsPlainFileName(scenarioFile)) {
        *error = "a scenario is named by its file name alone: " + scenarioFile;
        return false;
    }
    const std::filesystem::path path = std::filesystem::path(sProgramFolder) / "scenario" / scenarioFile;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        *error = "no scenario " + scenarioFile + " in " + sProgramFolder + "/scenario";
        return false;
    }

    // A battle starts as a freshly started program would: the same clock,
    // the dice seeded from the moment, the computer player's tables empty.
    // The moment stands still while the battle runs, so that the seeds the
    // game takes from the time (every attack of a local game) are all the
    // seed itself and the dice run on as one sequence, whatever reads of the
    // clock the shown actions make (the first battle of a run loads and
    // caches more than the next).
    plat::headless::SetClock(kBattleClock);
    plat::headless::HoldUnixTime(seed);
    SetRandomSeed(static_cast<int32_t>(seed), __LINE__, __FILE__);
    SetDiceState(seed);
    ResetAiTables();
    PinBattleSettings();
    gForcedWinner = 255;
    gWhichPlayerAmI = 0;
    for (PlayerSlot& slot : gPlayers) slot.computer = 1;

    if (!LoadScenario(path.string().c_str(), 0, 1, 0, 0)) {
        *error = "the scenario " + scenarioFile + " was refused";
        return false;
    }
    gGameMode = GAME_MAIN;
    BeginScenarioTurns(0);
    plat::headless::SetClock(kBattleClock);
    return true;
}

BattleOutcome RunBattle(const std::string& scenarioFile, uint32_t seed) {
    BattleOutcome outcome;
    if (!BeginBattle(scenarioFile, seed, &outcome.error)) return outcome;

    const int16_t limit = gScenario.totalTurns != 0 ? gScenario.totalTurns : kTurnCap;
    const int32_t maxPlayerTurns = (limit + 2) * kMaxPlayers;
    for (int32_t pass = 0;; ++pass) {
        if (pass > maxPlayerTurns) {
            outcome.error = "the battle went on past its turn limit";
            return outcome;
        }
        if (gActivePlayer < 0 || gActivePlayer >= kMaxPlayers || !gPlayers[gActivePlayer].computer) {
            outcome.error = "no computer player to move";
            return outcome;
        }
        const int16_t turn = gGameTurn;
        PlayTurnStep();
        if (Decided()) {
            // Decided in this game turn, or when the next one began (the
            // turn limit passed, or the check found the battle over).
            outcome.turnLimit = gScenario.totalTurns != 0 && gGameTurn > gScenario.totalTurns;
            outcome.lastTurn = turn;
            outcome.turns.push_back(Snapshot(turn));
            break;
        }
        if (gGameTurn != turn) outcome.turns.push_back(Snapshot(turn));
        if (gScenario.totalTurns == 0 && gGameTurn > kTurnCap) {
            outcome.error = "no decision after " + std::to_string(kTurnCap) + " turns";
            return outcome;
        }
    }
    outcome.ok = true;
    outcome.victoryResult = gVictoryResult;
    outcome.winningSide = gWinningSide;
    return outcome;
}

void PlayTurnStep() {
    // The panel before a player's turn waits for a click, as a watching
    // player gives it.
    if (gGameMode == GAME_TURN_INFO) FullScreenButton();
    RunComputerTurnStep();
    CheckForDecision();
}

uint32_t UnitTableChecksum() {
    uint32_t hash = 2166136261u;
    const auto* bytes = reinterpret_cast<const uint8_t*>(gUnits);
    for (size_t i = 0; i < sizeof gUnits; ++i) {
        hash ^= bytes[i];
        hash *= 16777619u;
    }
    return hash;
}

std::string FirstDifference(const BattleOutcome& a, const BattleOutcome& b) {
    const size_t turns = std::min(a.turns.size(), b.turns.size());
    for (size_t t = 0; t < turns; ++t) {
        const TurnRecord& ta = a.turns[t];
        const TurnRecord& tb = b.turns[t];
        if (ta.turn != tb.turn) {
            return "turn " + std::to_string(ta.turn) + " against turn " + std::to_string(tb.turn);
        }
        for (size_t i = 0; i < ta.units.size() && i < tb.units.size(); ++i) {
            if (ta.units[i] == tb.units[i]) continue;
            const size_t unit = i / sizeof(UnitRecord);
            char text[160];
            std::snprintf(text, sizeof text, "turn %d, player %zu unit %zu, field %s (byte %zu: %u against %u)",
                          ta.turn, unit / kUnitsPerPlayer, unit % kUnitsPerPlayer, FieldAt(i % sizeof(UnitRecord)),
                          i % sizeof(UnitRecord), ta.units[i], tb.units[i]);
            return text;
        }
    }
    if (a.turns.size() != b.turns.size()) {
        return "one battle lasted " + std::to_string(a.turns.size()) + " turns, the other " +
               std::to_string(b.turns.size());
    }
    return "";
}

}  // namespace battlesim
