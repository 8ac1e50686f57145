// One player of a network game on the headless backend, for the tests that
// run several real instances of the program together over loopback:
//   netplay_player --folder <program folder> --script <file> --log <file>
// The script is what the player does, one step a line, each step taken once
// the input of the one before has been played:
//   until <condition>    hold until the condition holds (60 s of real time at most)
//   click <x> <y>        a left click at a point of the picture
//   button <n>           a click on the middle of button n of the current table
//   column <n>           the same for button n of the local player's column
//                        of the staging room (n + the player's slot)
//   type <text>          the text's keys, then Return
//   wait <ms>            let this much virtual time pass
//   pick <name>          a click on the session of that name in the list
//   autoplay computer    from now on the computer plays this player's turns
//   autoplay endturn     from now on this player ends each turn at once
//   die                  the process is killed (no goodbye to the others)
//   close                the window is closed
// Conditions: "mode <n>", "hotspots <n>", "sessions <n>" (at least n
// listed), "session <name>" (listed), "players <n>" (at least n in the player table), "slot <n>" (the
// local player's slot), "chat <text>" (a chat line holds the text),
// "turn <n>" (game turn n reached on the battle map), "active <n>" (the
// player of slot n moves on the battle map), "over" (the battle is
// decided), "host" (this machine hosts the session), "started" (the game
// start has begun), "notice <text>" (a notice shown said it), "file <path>"
// (the file exists: the test's signal).
// The log gets the program's own log lines, every notice shown, the chat,
// and at the end of the battle its result and the checksums of every
// player's units, which the tests compare across instances.
#include "app/main_loop.h"
#include "engine/buttons.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "engine/message_boxes.h"
#include "foundation/debug.h"
#include "net/messages.h"
#include "net/multiplayer_setup.h"
#include "net/multiplayer_start.h"
#include "net/session.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "rules/ai_turn.h"
#include "screens/battle_screen.h"
#include "world/animation.h"
#include "world/turns.h"
#include "world/units.h"
#include "world/victory.h"

#include <cctype>
#include <chrono>
#include <cstdarg>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr auto kUntilLimit = std::chrono::seconds(60);
constexpr int kEndTurnButton = 15;
// Looks at the queue a player leaves between two inputs, so that screens
// that animate their entry have taken the first before the second comes
// (counted in looks, not in time: a modal loop may run without moving the
// virtual clock).
constexpr int kSettleLooks = 300;
int gSettle = 0;
constexpr int kDeployDoneX = 761;
constexpr int kDeployDoneY = 578;

std::FILE* gLog = nullptr;
std::vector<std::string> gSteps;
size_t gNext = 0;
bool gHolding = false;
SteadyClock::time_point gHoldSince;
enum class Autoplay { kOff, kComputer, kEndTurn } gAutoplay = Autoplay::kOff;
bool gInAiTurn = false;
bool gOverLogged = false;
std::string gLastNotice;
int16_t gChatLogged = 0;

void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::fprintf(gLog, "%s\n", line);
    std::fflush(gLog);
}

void LogSink(int32_t channel, const char* text) {
    std::string line(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
    Log("%s %s", channel == kLogErrors ? "error:" : "note:", line.c_str());
}

std::string Rest(std::istringstream& in) {
    std::string rest;
    std::getline(in, rest);
    const size_t start = rest.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : rest.substr(start);
}

bool OnBattleMap() {
    return gGameMode == GAME_MAIN || gGameMode == GAME_TURN_INFO || gGameMode == GAME_DEPLOY_INFO ||
           gGameMode == GAME_DEPLOY_UNITS || gGameMode == GAME_NOTICE;
}

bool Holds(const std::string& condition) {
    std::istringstream in(condition);
    std::string word;
    in >> word;
    long n = 0;
    if (word == "mode") return in >> n && gGameMode == n;
    if (word == "hotspots") return in >> n && gHotSpotCount == n;
    if (word == "sessions") return in >> n && gSessionListCount >= n;
    if (word == "session") {
        const std::string name = Rest(in);
        for (int16_t i = 0; i < gSessionListCount; ++i) {
            if (gSessionList[i].name != nullptr && name == gSessionList[i].name) return true;
        }
        return false;
    }
    if (word == "slot") return in >> n && gWhichPlayerAmI == n;
    if (word == "host") return gIsHost != 0;
    if (word == "started") return gNetworkGameStarted != 0;
    if (word == "file") return access(Rest(in).c_str(), F_OK) == 0;
    if (word == "over") return gVictoryResult != -1 || gGameMode == GAME_WINNER;
    if (word == "turn") return in >> n && gGameTurn >= n && gNetworkGameStarted && OnBattleMap();
    if (word == "active") return in >> n && gActivePlayer == n && gNetworkGameStarted && gGameMode == GAME_MAIN;
    if (word == "players") {
        if (!(in >> n)) return false;
        long used = 0;
        for (const MultiPlayerEntry& e : gMultiPlayerTable) used += e.used != 0 ? 1 : 0;
        return used >= n;
    }
    if (word == "chat") {
        const std::string text = Rest(in);
        for (int16_t i = 0; i < gChatIx && i < kChatLines; ++i) {
            if (std::strstr(gChatLines[i].text, text.c_str()) != nullptr) return true;
        }
        return false;
    }
    if (word == "notice") return gLastNotice.find(Rest(in)) != std::string::npos;
    Log("FAIL: no such condition: %s", condition.c_str());
    std::_Exit(3);
}

// A click: the pointer moves there first, and the button goes down only once
// the program's cursor has followed it (the cursor thread moves it in real
// time), for the program finds its buttons where the cursor is.
struct PendingClick {
    bool due = false;
    int x = 0;
    int y = 0;
    SteadyClock::time_point since;
} gClick;

void Click(int x, int y) {
    plat::headless::MoveMouse(x, y);
    gClick = PendingClick{true, x, y, SteadyClock::now()};
}

// True once a pending click is made.
bool ClickMade() {
    if (!gClick.due) return true;
    if (gMouseX.load() != gClick.x || gMouseY.load() != gClick.y) {
        if (SteadyClock::now() - gClick.since > kUntilLimit) {
            Log("FAIL: the cursor never reached %d,%d", gClick.x, gClick.y);
            std::_Exit(3);
        }
        return false;
    }
    plat::headless::ButtonDown(gClick.x, gClick.y);
    plat::headless::ButtonUp(gClick.x, gClick.y);
    // A player looks at what the click did before the next step.
    gSettle = kSettleLooks;
    gClick.due = false;
    return false;
}

void ClickButton(int n) {
    if (gHotSpotList == nullptr || n < 0 || n >= gHotSpotCount) {
        Log("FAIL: no button %d in the current table (%d buttons)", n, gHotSpotCount);
        std::_Exit(3);
    }
    const ButtonRecord& b = gHotSpotList[n];
    Click((b.left + b.right) / 2, (b.top + b.bottom) / 2);
}

// The virtual key of the key that types `c` (0 for one without a key of its own).
WORD KeyOf(unsigned char c) {
    if (std::isalpha(c)) return static_cast<WORD>(std::toupper(c));
    if (std::isdigit(c)) return c;
    return c == ' ' ? VK_SPACE : 0;
}

void Type(const std::string& text) {
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        plat::headless::Press(KeyOf(u), u);
    }
    plat::headless::Press(VK_RETURN, '\r');
}

// One step of the script; false while it waits.
bool Step(const std::string& line) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "until") {
        const std::string condition = Rest(in);
        if (!gHolding) {
            gHolding = true;
            gHoldSince = SteadyClock::now();
        }
        if (!Holds(condition)) {
            if (SteadyClock::now() - gHoldSince > kUntilLimit) {
                Log("FAIL: waited too long for %s (mode %d)", condition.c_str(), gGameMode);
                std::_Exit(3);
            }
            return false;
        }
        gHolding = false;
        Log("reached: %s", condition.c_str());
        return true;
    }
    int x = 0, y = 0;
    if (word == "click" && in >> x >> y) {
        Click(x, y);
    } else if (word == "button" && in >> x) {
        ClickButton(x);
    } else if (word == "column" && in >> x) {
        // Button n of the local player's own column of the staging room.
        ClickButton(x + gWhichPlayerAmI);
    } else if (word == "pick") {
        // The session of that name in the list (its row among the five shown).
        const std::string name = Rest(in);
        for (int16_t i = 0; i < gSessionListCount; ++i) {
            if (gSessionList[i].name != nullptr && name == gSessionList[i].name && i < 5) ClickButton(i);
        }
    } else if (word == "type") {
        Type(Rest(in));
    } else if (word == "wait" && in >> x) {
        plat::headless::WaitMs(static_cast<DWORD>(x));
        return true;
    } else if (word == "autoplay") {
        const std::string how = Rest(in);
        gAutoplay = how == "computer" ? Autoplay::kComputer : how == "endturn" ? Autoplay::kEndTurn : Autoplay::kOff;
    } else if (word == "die") {
        Log("killed");
        std::raise(SIGKILL);
    } else if (word == "close") {
        plat::headless::CloseWindow();
    } else {
        Log("FAIL: not a script step: %s", line.c_str());
        std::_Exit(3);
    }
    // A player looks at what the input did before the next step.
    gSettle = kSettleLooks;
    return true;
}

// What the program showed since the last look: notices, chat and the end.
int8_t gSlotLogged = -1;
uint8_t gHostLogged = 0;

void Watch() {
    if (gWhichPlayerAmI != gSlotLogged) {
        gSlotLogged = gWhichPlayerAmI;
        Log("slot %d", gSlotLogged);
    }
    if (gIsHost != gHostLogged) {
        gHostLogged = gIsHost;
        Log("host %d", gHostLogged);
    }
    if (gGameMode == GAME_NOTICE && gLastNotice != gNoticeText) {
        gLastNotice = gNoticeText;
        Log("notice: %s", gNoticeText);
    }
    for (; gChatLogged < gChatIx && gChatLogged < kChatLines; ++gChatLogged) {
        Log("chat: %s", gChatLines[gChatLogged].text);
    }
    if (!gOverLogged && gNetworkGameStarted && (gVictoryResult != -1 || gGameMode == GAME_WINNER)) {
        gOverLogged = true;
        Log("over: turn %d result %d", gGameTurn, gVictoryResult);
        for (int p = 0; p < 4; ++p) Log("units %d: active %d checksum %08x", p, gPlayers[p].active, PlayerUnitsCrc(p));
    }
}

// The player's own moves while autoplay is on; true when it did something.
bool Autopilot() {
    if (gAutoplay == Autoplay::kOff || gOverLogged) return false;
    // A notice waits for a click anywhere, also one shown amid the computer's
    // turn or while the program waits for the others with its cursor still:
    // the click comes where the cursor stands.
    if (gGameMode == GAME_NOTICE) {
        plat::headless::ButtonDown(gMouseX.load(), gMouseY.load());
        plat::headless::ButtonUp(gMouseX.load(), gMouseY.load());
        gSettle = kSettleLooks;
        return true;
    }
    if (gInAiTurn || !gNetworkGameStarted) return false;
    if (gGameMode == GAME_DEPLOY_INFO || gGameMode == GAME_TURN_INFO) {
        Click(400, 300);
        return true;
    }
    const bool mine = gActivePlayer == gWhichPlayerAmI && gActivePlayer >= 0;
    if (!mine || gTankIsMoving) return false;
    if (gGameMode == GAME_DEPLOY_UNITS) {
        Click(kDeployDoneX, kDeployDoneY);
        return true;
    }
    if (gGameMode != GAME_MAIN) return false;
    if (gAutoplay == Autoplay::kEndTurn) {
        if (gHotSpotList != gMainButtons || !(gMainButtons[kEndTurnButton].flags & BTN_ENABLED)) return false;
        ClickButton(kEndTurnButton);
        return true;
    }
    gInAiTurn = true;
    Log("plays turn %d", gGameTurn);
    RunAiTurn(gActivePlayer);
    if (gVictoryResult == -1 && EndPlayerTurn(0) == -1) StartGameTurn(1, 0);
    gInAiTurn = false;
    return true;
}

bool Drive() {
    Watch();
    if (!plat::headless::ScriptDone() || !ClickMade()) return true;
    if (gSettle > 0) {
        --gSettle;
        return true;
    }
    if (Autopilot()) return true;
    bool waited = false;
    while (gNext < gSteps.size()) {
        if (!Step(gSteps[gNext])) {
            waited = true;
            break;
        }
        ++gNext;
        if (!plat::headless::ScriptDone() || gClick.due) break;
    }
    // Nothing to do here until another player acts: give the time away.
    if (waited && !gInAiTurn) std::this_thread::sleep_for(std::chrono::microseconds(500));
    return true;
}

bool ReadScript(const std::string& path) {
    std::ifstream file(path);
    if (!file) return false;
    std::string line;
    while (std::getline(file, line)) {
        line = line.substr(0, line.find('#'));
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
        gSteps.push_back(line);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder, script, log;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--folder") folder = argv[i + 1];
        if (option == "--script") script = argv[i + 1];
        if (option == "--log") log = argv[i + 1];
    }
    if (folder.empty() || script.empty() || log.empty()) {
        std::fprintf(stderr, "usage: %s --folder <program folder> --script <file> --log <file>\n", argv[0]);
        return 2;
    }
    gLog = std::fopen(log.c_str(), "w");
    if (gLog == nullptr || !ReadScript(script)) {
        std::fprintf(stderr, "cannot open the log %s or read the script %s\n", log.c_str(), script.c_str());
        return 2;
    }
    plat::headless::Reset();
    plat::headless::SetProgramFolder(folder);
    plat::headless::PaceWaits(/*on=*/true);
    plat::headless::SetDriver(Drive);
    // The window comes forward as it opens, as on a desktop.
    plat::headless::Activate(/*active=*/true);
    SetDebugLogSink(LogSink);
    char commandLine[] = "";
    const int code = WinMain(plat::GetModuleHandle(), nullptr, commandLine, SW_SHOW);
    Log("exit %d", code);
    return code;
}
