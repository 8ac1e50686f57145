// Operations of the editors that later work builds; each does nothing until
// its real definition replaces it here.
#include "editors/map_editor.h"
#include "engine/buttons.h"
#include "editors/scenario_editor.h"
#include "platform/window.h"
#include "editors/scenario_settings.h"
#include "editors/hex_editor.h"
#include "foundation/pending_calls.h"

// Hands every message to the default procedure and returns its answer unchanged, so nothing is
// handled here.
LRESULT EditMapWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return plat::DefWindowProc(w, m, wp, lp); }
uint8_t gScenarioEditing = 0;
ButtonRecord gMapEditButtons[1] = {};
// __func__ is the name of the enclosing function, so each stub reports itself; moved into a shared
// helper, it would name the helper instead.
void InitScenSettingsScreen() { NotePendingCall(__func__); }
void DrawScenSettingsScreen() { NotePendingCall(__func__); }
void InitPrestigeEditScreen() { NotePendingCall(__func__); }
void DrawPrestigeEditScreen() { NotePendingCall(__func__); }
void InitUnitEditScreen() { NotePendingCall(__func__); }
void DrawUnitEditScreen() { NotePendingCall(__func__); }
void InitHexEditScreen() { NotePendingCall(__func__); }
void InitScenEditScreen() { NotePendingCall(__func__); }
void InitMapEditScreen() { NotePendingCall(__func__); }
// Draw routines of modes 35, 37 and 38 also return a value, 1 or true, while those of modes 32 to
// 34 return nothing.
uint8_t DrawHexEditScreen() {
    NotePendingCall(__func__);
    return 1;
}
uint8_t DrawMapEditScreen() {
    NotePendingCall(__func__);
    return 1;
}
bool DrawScenEditScreen() {
    NotePendingCall(__func__);
    return true;
}
