// The turn-info (mode 10), deploy-info (mode 48) and winner (mode 11)
// panels: which one follows when the turn passes, their texts, drawing,
// scrolling and dismissal.
#include "screens/winner_screen.h"

#include "engine/audio.h"
#include "engine/buttons.h"
#include "screens/screen_state.h"
#include "engine/game_modes.h"
#include "engine/map_objects.h"
#include "engine/map_view.h"
#include "engine/page_output.h"
#include "engine/shape_drawing.h"
#include "foundation/debug.h"
#include "foundation/dice.h"
#include "foundation/draw_targets.h"
#include "foundation/memory.h"
#include "foundation/program.h"
#include "foundation/shape_tables.h"
#include "foundation/text_draw.h"
#include "foundation/text_tables.h"
#include "net/messages.h"
#include "net/multiplayer_setup.h"
#include "net/replay.h"
#include "net/senders.h"
#include "net/session.h"
#include "platform/clock.h"
#include "screens/battle_screen.h"
#include "screens/campaign.h"
#include "screens/deployment.h"
#include "world/equipment.h"
#include "world/hex_shading.h"
#include "world/map_file.h"
#include "world/scenario_file.h"
#include "world/spotting.h"
#include "world/turns.h"
#include "world/units.h"
#include "world/victory.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

// Runs the panel that lies over the battle map between turns and at the end of the battle.
// DoNewTurnInfo and ShowWinnerScreen pick a mode, the enter routines build the text into
// gWinnerText, DrawWinnerScreen paints map, text and arrows, and FullScreenButton chooses the way
// on from gGameMode. The modes share one button table, one text and one scroll position, so a new
// text goes in through SetWinnerText, which also scrolls back to the top. While gInMessage is set,
// the panel is closed by AutoCloseWinnerScreen instead of a click.
char* gWinnerText = nullptr;
int16_t gWinnerTextTop = 0;
int16_t gWinnerTextLines = 0;
int16_t gTipNumber = 0;

namespace {

// These two are positions in gWinnerButtons; ArrowFlags indexes the table with them, so they must
// follow its order.
constexpr int16_t kScrollDownButton = 0;
constexpr int16_t kScrollUpButton = 1;
constexpr uint16_t kArrowFlags = BTN_PRE_DRAW | BTN_PICTURE | BTN_ENABLED;
constexpr int16_t kVisibleLines = 7;

// The text block picture and the text inside it.
constexpr int32_t kBlockLeft = 160;
constexpr int32_t kBlockTop = 150;
// Its corner repeats kBlockLeft and kBlockTop, which ClearWinnerTextArea uses; change them
// together.
constexpr RECT kBlockRect = {160, 150, 640, 329};
constexpr RECT kTextRect = {193, 167, 604, 279};

// Built at each call, so it takes whatever surface gBackSurface is at that moment.
SurfaceRect TextTarget() {
    return SurfaceRect{kTextRect.left, kTextRect.top, kTextRect.right, kTextRect.bottom, gBackSurface};
}

// An index outside the table gives null, an unfilled entry an empty string. FormatGui and
// FormatGuiNumber search the result at once, so they need an index inside the table.
const char* GuiText(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(sizeof gGuiText / sizeof gGuiText[0])) return nullptr;
    return gGuiText[index] != nullptr ? gGuiText[index] : "";
}

// A gui text used as a format with one argument; the format is the text
// table's own, so it is checked to take one string before it is used.
std::string FormatGui(int32_t index, const char* argument) {
    const char* format = GuiText(index);
    char out[512];
    const char* s = std::strstr(format, "%s");
    // Only a format whose single percent sign begins its "%s" is split around the argument: "a %s
    // b" with "X" gives "a X b". With anything else the argument is appended to the unchanged
    // format, so the table's text never reaches snprintf as a format. Either way the result is cut
    // at 511 characters.
    if (s == nullptr || std::strchr(s + 2, '%') != nullptr || std::strchr(format, '%') != s) {
        std::snprintf(out, sizeof out, "%s%s", format, argument);
    } else {
        std::snprintf(out, sizeof out, "%.*s%s%s", static_cast<int>(s - format), format, argument, s + 2);
    }
    return out;
}

// The same rule as FormatGui, for one "%d": "a %d b" with 3 gives "a 3 b", and a format with no
// "%d" or with a further percent sign gets the digits at its end.
std::string FormatGuiNumber(int32_t index, int32_t number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", number);
    const char* format = GuiText(index);
    const char* d = std::strstr(format, "%d");
    if (d == nullptr || std::strchr(format, '%') != d || std::strchr(d + 2, '%') != nullptr) {
        return std::string(format) + digits;
    }
    return std::string(format, static_cast<size_t>(d - format)) + digits + (d + 2);
}

// Replaces the panel text; on failure the panel shows none.
void SetWinnerText(const std::string& text) {
    MemFree(gWinnerText);
    // The block is zeroed and one byte longer than the text, so the copy below needs no terminator
    // of its own.
    gWinnerText = static_cast<char*>(MEM_CALLOC(static_cast<uint32_t>(text.size() + 1), 1));
    if (gWinnerText == nullptr) {
        DebugLog(kLogErrors, "Unable to allocate string\n");
    } else {
        std::memcpy(gWinnerText, text.c_str(), text.size());
    }
    // Reset even when the allocation failed, so a scroll position never outlives the text it
    // belonged to.
    gWinnerTextTop = 0;
}

// A slot out of range or without text gives an empty string, so BuildPanelText can print the
// result without a test.
const char* ScenarioDescription() {
    const int16_t slot = gScenario.descriptionIx;
    if (slot < 0 || slot >= kGlobalTextSlots || gGlobalText[4][slot] == nullptr) return "";
    return gGlobalText[4][slot];
}

bool IsPlayerIndex(int32_t player) { return player >= 0 && player < kMaxPlayers; }

// The active player's name, or null when the panel names the player by number.
const char* ActivePlayerName() {
    // In a network game gPlayerName is used whoever is active; otherwise only when the active
    // player is the local one.
    if (gNetworkGame || gActivePlayer == gWhichPlayerAmI) return gPlayerName;
    return nullptr;
}

// Builds the turn-info or deploy-info text. A player other than the local
// one is named by number (so two players at one machine can tell whose
// turn it is).
void BuildPanelText(int32_t mode) {
    const char* name = ActivePlayerName();
    const bool turn = mode == GAME_TURN_INFO;
    std::string line;
    if (name != nullptr) {
        line = FormatGui(turn ? 67 : 375, name);
    } else {
        // Player indexes start at 0 but are shown from 1, so index 0 reads as player 1.
        line = FormatGuiNumber(turn ? 68 : 376, gActivePlayer + 1);
    }
    char text[1024];
    if (mode == GAME_TURN_INFO) {
        std::snprintf(text, sizeof text, "%s\n\n%s %d", ScenarioDescription(), line.c_str(), gGameTurn);
    } else {
        std::snprintf(text, sizeof text, "%s\n\n%s", ScenarioDescription(), line.c_str());
    }
    SetWinnerText(text);
}

// The equipment names of the units the next campaign block gives; empty
// outside a campaign or after its last block.
std::string GainedUnitsText(const std::string& before) {
    std::string text = before;
    bool first = true;
    // The units come from the block after the current one, so the last block, kCampaignBlocks - 1,
    // has none to list.
    if (gCampaignIx < 0 || gCampaignIx >= kCampaignBlocks - 1) return text;
    for (int i = 0; i < kUnitsGainedListed; ++i) {
        const int16_t equipIx = CampaignUnitGained(static_cast<int16_t>(gCampaignIx + 1), i);
        if (equipIx <= 0 || equipIx >= kGlobalTextSlots) continue;
        // The heading is put around the text only when the first valid unit turns up, so a block
        // that gives no units returns the text as it came in.
        if (first) {
            text = FormatGui(355, text.c_str());
            first = false;
        }
        const char* name = gGlobalText[0][equipIx];
        text += std::string(name != nullptr ? name : "") + "\n";
    }
    return text;
}

// Writes the whole flags word, dropping other bits set there. The arrow stays enabled even when it
// cannot scroll; the click handlers test the limits themselves.
void ArrowFlags(int16_t button, bool canScroll) {
    ButtonRecord& b = gWinnerButtons[button];
    b.flags = static_cast<uint16_t>(kArrowFlags | (canScroll ? 0 : BTN_NO_HOVER));
}

void ClearWinnerTextArea() {
    SurfaceRect target = TextTarget();
    // The offsets are negative, 160 - 193 = -33 and 150 - 167 = -17: the block picture is placed
    // from its own corner while the target is just the text area, so the background under the text
    // matches what DrawWinnerText drew.
    DrawShape(&target, &gTextBlokShapes, 0, kBlockLeft - kTextRect.left, kBlockTop - kTextRect.top);
}

void PrintWinnerText() {
    if (gWinnerText == nullptr) {
        ArrowFlags(kScrollDownButton, /*canScroll=*/false);
        ArrowFlags(kScrollUpButton, /*canScroll=*/false);
        return;
    }
    const SurfaceRect target = TextTarget();
    SelectTextColor(16);
    PrintWrapped(gWinnerTextTop, gWinnerText, &target, 0);
    ArrowFlags(kScrollUpButton, gWinnerTextTop > 0);
    // Counted before the down arrow is set, since its test needs the count for the present text.
    gWinnerTextLines = CountTextLines(gWinnerText, &target);
    // True while more than seven lines remain from the top one. With 10 lines, top 2 leaves 8 and
    // can scroll, top 3 leaves 7 and cannot; WinnerTextScrollDown stops at the same place.
    ArrowFlags(kScrollDownButton, gWinnerTextLines - gWinnerTextTop >= kVisibleLines + 1);
}

void DrawWinnerText() {
    SurfaceRect block = {kBlockRect.left, kBlockRect.top, kBlockRect.right, kBlockRect.bottom, gBackSurface};
    DrawShape(&block, &gTextBlokShapes, 0, 0, 0);
    SelectTextColor(16);
    if (gWinnerText == nullptr) {
        // A turn or deploy text that is missing is built again at the next draw; a winner text is
        // not, and the panel then stays without words.
        if (gGameMode == GAME_DEPLOY_INFO || gGameMode == GAME_TURN_INFO) {
            BuildPanelText(gGameMode);
        } else if (gCampaignGame) {
            DebugLog(kLogErrors, "Should never get into gWinnerText == NULL\n");
        }
    }
    PrintWinnerText();
    SelectTextColor(0);
}

void RefreshScrolledText() {
    const SurfaceRect target = TextTarget();
    gWinnerTextLines = CountTextLines(gWinnerText, &target);
    ClearWinnerTextArea();
    PrintWinnerText();
    SelectTextColor(0);
    gScreenDirty = 1;
}

// Fills a surface with colour 0.
void Blacken(plat::Surface* surface) {
    if (surface == nullptr) return;
    DDBLTFX fx = {};
    // DirectDraw requires the structure's size to be filled in before the call.
    fx.dwSize = sizeof fx;
    fx.dwFillColor = 0;
    surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

// The panel text of the winner screen.
void BuildWinnerText() {
    // Results 0 to 2 count for the active player and 3 against him. A campaign compares him with
    // player 0, other games with gWhichPlayerAmI. With local player 0 and active player 1, result
    // 3 is a win and result 1 a loss; a result outside 0 to 3 is a loss for either.
    bool won = false;
    if (gCampaignGame) {
        won = (gActivePlayer == 0 && gVictoryResult >= 0 && gVictoryResult <= 2) ||
              (gActivePlayer != 0 && gVictoryResult == 3);
    } else {
        won = (gVictoryResult >= 0 && gVictoryResult <= 2 && gActivePlayer == gWhichPlayerAmI) ||
              (gVictoryResult == 3 && gActivePlayer != gWhichPlayerAmI);
    }
    std::string text;
    if (won) {
        PlayMusicTrack(1);
        text = FormatGui(5, "\n\n");
        if (gCampaignGame) text = GainedUnitsText(text);
    } else {
        text = FormatGui(6, ".\n\n");
    }
    SetWinnerText(text);
}

}  // namespace

// The arrows must stay at places 0 and 1. Their rectangles lie inside the third record, which
// covers the whole 800 by 600 screen and dismisses the panel.
ButtonRecord gWinnerButtons[] = {
    {kArrowFlags, 331, 291, 367, 325, 410, 25, 126, NoButtonBackground, nullptr, WinnerTextScrollDown, nullptr,
     ShowButtonHelp, nullptr},
    {kArrowFlags, 433, 291, 469, 325, 412, 24, 126, NoButtonBackground, nullptr, WinnerTextScrollUp, nullptr,
     ShowButtonHelp, nullptr},
    {BTN_ENABLED, 0, 0, 799, 599, -1, -1, 0, nullptr, nullptr, FullScreenButton, FullScreenButton, ShowButtonHelp,
     nullptr},
    {BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace {
// Must come after the table in this file, as initialisation follows the order of definition. The
// size passed counts the BTN_END record too, four in all.
const bool kWinnerButtonsRemembered = RememberTableStart(gWinnerButtons, std::size(gWinnerButtons));
}  // namespace

// While gRoundOver is 0 the deployment is still running. A human then gets his place list and the
// deploy panel; a computer player outside a campaign is marked as done and the turn passes to the
// next human who has not deployed. In the other cases the turn panel follows.
void DoNewTurnInfo(uint8_t fromMessage) {
    DebugLog(kLogNotes, "DoNewTurnInfo \n");
    if (!IsPlayerIndex(gActivePlayer)) return;
    if (!gPlayers[gActivePlayer].computer) {
        if (!gRoundOver) {
            BuildPlaceList(gActivePlayer);
            SetGameMode(GAME_DEPLOY_INFO, 1);
        } else {
            SetGameMode(GAME_TURN_INFO, 1);
        }
    } else if (gCampaignGame || gRoundOver) {
        SetGameMode(GAME_TURN_INFO, 1);
    } else {
        gPlayers[gActivePlayer].hadTurn = 1;
        int32_t found = -1;
        // Looks round the table starting after the active player: from 2 it tries 3, 0, 1 and then
        // 2 itself, which fails as a computer player that has had its turn.
        for (int step = 1; step <= 4; ++step) {
            const int32_t slot = (gActivePlayer + step) % 4;
            const PlayerSlot& p = gPlayers[slot];
            if (p.active && !p.hadTurn && !p.computer) {
                found = slot;
                break;
            }
        }
        if (found < 0) {
            // No human is left to deploy: the deployment is over for all, and
            // the battle goes on with the computer's turn rather than
            // standing still on the screen it started from.
            DebugLog(kLogNotes, "unable to find player to deploy\n");
            gRoundOver = 1;
            SetGameMode(GAME_TURN_INFO, 1);
            // Repeated here because the return skips the same test at the end.
            if (gInMessage) AutoCloseWinnerScreen();
            return;
        }
        SetViewSide(found);
        // The old player's turn is ended while gActivePlayer still names him; the index moves to
        // the new player below, before NextUnitToAct picks a unit.
        EndOwnTurn(gActivePlayer);
        StartOwnTurn(found);
        UpdateEnemySpotted(gPlayers[found].side);
        gActivePlayer = static_cast<int16_t>(found);
        gActiveUnit = -1;
        gActiveUnit = NextUnitToAct();
        if (gEmailGame) NewReplay();
        SetUnitActive(gActivePlayer, gActiveUnit, 1, 1, 0);
        // A change of turn that arrived by message is not sent out again.
        if (!fromMessage) MessageEndTurn();
        BuildPlaceList(gActivePlayer);
        SetGameMode(GAME_DEPLOY_INFO, 1);
    }
    if (gInMessage) AutoCloseWinnerScreen();
}

bool ShowWinnerScreen(int32_t) {
    CancelChatInput();
    SetGameMode(GAME_WINNER, 1);
    // The mode is set first because FullScreenButton, called at the end of the wait, decides by
    // gGameMode.
    if (gInMessage) AutoCloseWinnerScreen();
    return false;
}

void ShowTurnInfo() { SetGameMode(GAME_TURN_INFO, 1); }

void InitTurnInfoScreen() {
    SetButtonTable(gWinnerButtons);
    ClearHexShading();
    RedrawMap(0, 1);
    gScreenDirty = 1;
    if (gGameMode == GAME_TURN_INFO || gGameMode == GAME_DEPLOY_INFO) {
        BuildPanelText(gGameMode);
    } else if (gCampaignGame && gWinningSide < 4) {
        SetWinnerText(GainedUnitsText("You bring glory to the Sylhari!\n\n"));
    }
    gTipNumber = static_cast<int16_t>(ROLL_DICE(1, gTipCount) - 1);
    gScreenDirty = 1;
}

void InitWinnerScreen() {
    SetButtonTable(gWinnerButtons);
    ClearHexShading();
    RedrawMap(0, 1);
    gScreenDirty = 1;
    // Coming back from a message box keeps the text and its scroll position; going on would check
    // the victory again and restart the music of a win.
    if (gPrevGameMode == GAME_MESSAGE_BOX) return;
    CheckVictoryConditions();
    BuildWinnerText();
}

void DrawWinnerScreen() {
    if (!gPanelDirty) return;
    gPanelDirty = 0;
    DrawMainPanel();
    const int16_t page = gCurrentPage;
    // Each page remembers the view last copied to it, so after the map has moved a page is copied
    // again when its own turn comes, even if the other is already up to date.
    if (gScreenDirty || gPageViewX[page] != gViewX || gPageViewY[page] != gViewY) {
        DebugLog(kLogNotes, "Drawing Map from DrawWinnerScreen 1\n");
        gPageViewX[page] = gViewX;
        gPageViewY[page] = gViewY;
        CopyMapViewToBack(gViewX, gViewY, 0);
        DebugLog(kLogNotes, "Finished Drawing Map from DrawWinnerScreen 1\n");
    }
    if (!DrawActiveObjects()) DebugLog(kLogErrors, "DrawMainScreen : failed to draw active object \n");
    SelectTextColor(12);
    if (gScreenDirty) {
        DebugLog(kLogNotes, "Drawing Map from DrawWinnerScreen 2\n");
        // This second copy follows the active objects and depends on gScreenDirty alone; a moved
        // view by itself does not cause it.
        CopyMapViewToBack(gViewX, gViewY, 1);
        DebugLog(kLogNotes, "Finished Drawing Map from DrawWinnerScreen 2\n");
    }
    // Drawn after the map so that it lies on top, and before the buttons because it sets the arrow
    // flags they are drawn with.
    DrawWinnerText();
    DrawCurrentButtons();
}

void WinnerTextScrollUp() {
    // The text needs no test of its own: SetWinnerText leaves the top at 0 when it has none, and
    // the scroll down that raises it tests the text first.
    if (gWinnerTextTop <= 0) return;
    --gWinnerTextTop;
    RefreshScrolledText();
}

void WinnerTextScrollDown() {
    if (gWinnerText == nullptr || gWinnerTextTop + kVisibleLines >= gWinnerTextLines) return;
    ++gWinnerTextTop;
    RefreshScrolledText();
}

void FullScreenButton() {
    SelectTextColor(0);
    DebugLog(kLogNotes, "FullScreenButton \n");
    if (gGameMode == GAME_TURN_INFO) {
        SetGameMode(GAME_MAIN, 1);
        return;
    }
    if (gGameMode == GAME_DEPLOY_INFO) {
        gDeployRestart = 1;
        DebugLog(kLogNotes, "Set Game Mode, GAME_DEPLOY_UNITS \n");
        SetGameMode(GAME_DEPLOY_UNITS, 1);
        return;
    }
    // Reached only when the battle is over; the turn and deploy panels returned above with the map
    // intact.
    std::memset(&gGameMap, 0, sizeof gGameMap);
    gZoomOut = 0;
    gStrategicMap = 0;
    Blacken(gMapSurface);
    Blacken(gMapBackSurface);
    if (!gCampaignGame) {
        SetGameMode(GAME_WAR_ROOM, 1);
        return;
    }
    const uint8_t playerSide = gPlayers[0].side;
    // Any winner other than player 0's side counts as result 3, whatever gVictoryResult holds:
    // with player 0 on side 0 and side 1 winning, a stored 1 is passed on as 3.
    const int8_t result = gWinningSide != playerSide ? 3 : gVictoryResult;
    if (CampaignBranch(gCampaignIx, result) == 1) {
        SetGameMode(GAME_BRIEFING, 1);
    } else if (gGameMode != GAME_BRIEFING) {
        // A campaign that cannot go on leaves no battle screen without a map.
        SetGameMode(GAME_TITLE, 1);
    }
}

void AutoCloseWinnerScreen() {
    const uint32_t start = plat::timeGetTime();
    // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFF00 to
    // 0x100 it gives 512.
    while (plat::timeGetTime() - start < 1000) {}
    FullScreenButton();
}
