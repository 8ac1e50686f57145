// Operations of the engine that later work builds; each does nothing until
// its real definition replaces it here.
#include "engine/audio.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "engine/movie.h"
#include "engine/overlays.h"
#include "platform/window.h"

LRESULT MovieWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return plat::DefWindowProc(w, m, wp, lp); }
LRESULT BinkMovieWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return plat::DefWindowProc(w, m, wp, lp); }

void PlayBinkMovie(const char*, uint8_t) {}
void PlaySmack(const char*, uint8_t) {}
