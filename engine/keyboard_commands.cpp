// The keyboard commands: the accelerator table that the main loop translates
// key presses through, and what each command does by game mode.
#include "engine/game_modes.h"
#include "engine/map_view.h"
#include "engine/page_output.h"
#include "foundation/program.h"
#include "net/save_load_screen.h"
#include "platform/window.h"
#include "screens/map_chooser.h"
#include "screens/scenario_select.h"
#include "world/scenario_list.h"

#include <algorithm>
#include <iterator>

namespace {

// Turns key presses into command numbers and carries them out according to the current game mode.
// Start-up registers the table before loading it; later a command number reaches
// HandleMenuCommand, which reads the mode and picks the action. Esc goes to the mode's own
// routine, while the arrows move the map view or a list. Map scrolling changes the shared view
// origin and marks the screen dirty instead of drawing.
constexpr int kAcceleratorTable = 102;

// FVIRTKEY makes the key field a virtual-key code, so Shift, Ctrl and Alt must match the entry
// exactly: A, Ctrl+A and Alt+A are three separate commands.
constexpr BYTE kKey = FVIRTKEY | FNOINVERT;

// Resource 102. Only Ctrl+Q, the arrows, Esc and Alt+A act; every other
// command reaches the window procedure and is ignored.
const ACCEL kAccelerators[] = {
    {kKey, '1', 40023},
    {kKey, '2', 40024},
    {kKey, '3', 40025},
    {kKey, '4', 40026},
    {kKey, '5', 40027},
    {kKey, '6', 40028},
    {kKey, '7', 40029},
    {kKey, '8', 40034},
    {kKey, VK_UP, CMD_UP},
    {kKey, VK_DOWN, CMD_DOWN},
    {kKey, VK_LEFT, CMD_LEFT},
    {kKey, VK_RIGHT, CMD_RIGHT},
    {kKey, VK_ESCAPE, CMD_ESCAPE},
    {kKey, 'N', 40008},
    {kKey, 'A', 40015},
    {kKey | FCONTROL, 'A', 40039},
    {kKey | FALT, 'A', CMD_REBUILD_LIST},
    {kKey, 'C', 40019},
    {kKey, 'D', 40011},
    {kKey | FALT, 'E', 40031},
    {kKey | FSHIFT, 'E', 40018},
    {kKey, 'F', 40012},
    {kKey | FSHIFT, 'F', 40047},
    {kKey, 'I', 40013},
    {kKey, 'L', 40053},
    {kKey | FCONTROL, 'L', 40037},
    {kKey | FALT, 'M', 40030},
    {kKey, 'O', 40021},
    {kKey, 'P', 40022},
    {kKey | FCONTROL, 'Q', CMD_QUIT},
    {kKey, 'R', 40010},
    {kKey | FALT, 'R', 40033},
    {kKey | FSHIFT, 'R', 40017},
    {kKey, 'S', 40016},
    {kKey | FCONTROL, 'S', 40036},
    {kKey | FALT, 'S', 40032},
    {kKey, 'T', 40020},
    {kKey, 'V', 40014},
    {kKey, 'X', 40009},
    {kKey, VK_SPACE, 40035},
    {kKey, VK_ADD, 40048},
    {kKey, VK_SUBTRACT, 40049},
};
static_assert(std::size(kAccelerators) == 42, "the accelerator table has 42 entries");

// The largest view origin that keeps the view inside the picture; a picture
// smaller than the view leaves the origin at 0.
int32_t ScrollLimit(int32_t pictureSize, int32_t viewSize) {
    // Zoomed out, the view spans twice as many picture pixels. A picture of 2000 and a view of 600
    // give 1399, or 799 when zoomed out.
    const int32_t limit = pictureSize - (gZoomOut ? 2 * viewSize : viewSize) - 1;
    return std::max(limit, 0);
}

// The arrow commands on the battle screen move the map view.
void ScrollMainView(int32_t command) {
    const int32_t step = gScrollStep;
    switch (command) {
        case CMD_UP:
            gViewY = static_cast<int16_t>(std::max(gViewY - step, 0));
            break;
        case CMD_DOWN:
            // The view edges are inclusive, hence the + 1: edges 0 and 599 make 600 pixels. The
            // sum is clamped before it is narrowed to 16 bits.
            gViewY = static_cast<int16_t>(
                std::min(gViewY + step, ScrollLimit(gMapPictureHeight, gViewBottom - gViewTop + 1)));
            break;
        case CMD_LEFT:
            gViewX = static_cast<int16_t>(std::max(gViewX - step, 0));
            break;
        case CMD_RIGHT:
            gViewX = static_cast<int16_t>(
                std::min(gViewX + step, ScrollLimit(gMapPictureWidth, gViewRight - gViewLeft + 1)));
            break;
        // Other commands leave before the dirty mark, so they cause no redraw here.
        default:
            return;
    }
    gScreenDirty = 1;
}

bool IsSaveLoadMode(int32_t mode) { return mode == GAME_SAVE || mode == GAME_LOAD || mode == GAME_EDITOR_SAVE; }

bool IsScenarioListMode(int32_t mode) { return mode == GAME_SCENARIO_LIST || mode == GAME_SCENARIO_SELECT; }

}  // namespace

void RegisterGameAccelerators() {
    // The table has static storage, so the pointer stays valid after this call.
    plat::RegisterAcceleratorResource(kAcceleratorTable, kAccelerators, static_cast<int>(std::size(kAccelerators)));
}

void HandleMenuCommand(int32_t command) {
    // Read once, so the tests below keep using the mode the key arrived in even if a called
    // routine switches it.
    const int32_t mode = gGameMode;
    if (mode == GAME_SCENARIO_SELECT && command == CMD_REBUILD_LIST) {
        BuildScenarioList(0);
        ForceRedraw(1);
    }
    // Esc ends here in every mode, with or without a routine.
    if (command == CMD_ESCAPE) {
        const GameModeRoutine escape = GetGameModeRoutines(mode).escape;
        if (escape != nullptr) escape();
        return;
    }
    if (mode == GAME_MAIN) ScrollMainView(command);
    if (command == CMD_QUIT) endgame(__LINE__, __FILE__);
    if (command == CMD_UP) {
        // On the title screen Up flips the page; Down has no counterpart there.
        if (mode == GAME_TITLE) {
            FlipPage();
        } else if (IsSaveLoadMode(mode)) {
            ScrollSaveListUp();
        } else if (IsScenarioListMode(mode)) {
            ScrollScenarioListUp();
        } else if (mode == GAME_LOAD_MAP) {
            ScrollMapListUp();
        }
    }
    if (command == CMD_DOWN) {
        if (IsSaveLoadMode(mode)) {
            ScrollSaveListDown();
        } else if (IsScenarioListMode(mode)) {
            ScrollScenarioListDown();
        } else if (mode == GAME_LOAD_MAP) {
            ScrollMapListDown();
        }
    }
}
