// Operations of the engine that later work builds; each does nothing until
// its real definition replaces it here.
#include "engine/audio.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "engine/map_objects.h"
#include "engine/map_view.h"
#include "engine/movie.h"
#include "engine/overlays.h"
#include "platform/window.h"

LRESULT MovieWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return plat::DefWindowProc(w, m, wp, lp); }
LRESULT BinkMovieWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return plat::DefWindowProc(w, m, wp, lp); }

void PlayBinkMovie(const char*, uint8_t) {}
void PlaySmack(const char*, uint8_t) {}

int16_t gViewX = 0, gViewY = 0;
int16_t gViewLeft = 0, gViewTop = 0, gViewRight = 799, gViewBottom = 529;
int16_t gZoomOut = 0;
int16_t gMapPictureWidth = 0, gMapPictureHeight = 0;
int16_t gCurrentMap = -1;
uint8_t LoadMapPicture(int16_t, uint8_t) { return 0; }
uint8_t CopyMapToBack() { return 1; }
void DrawAllHexFlags() {}

void RedrawMap(uint8_t, uint8_t) {}
void StartRandomFidget() {}
void EraseAllObjects() {}

void StopFidget(int16_t) {}
void DrawActiveObjects() {}
void AnimateUnitLoss(int16_t) {}
uint8_t AnimateUnitFire(int16_t) { return 0; }
uint8_t AnimateUnitHit(int16_t, int16_t) { return 0; }
void ShowAttackTooltip(UnitRecord*, UnitRecord*, int32_t, int32_t) {}
void DrawHexFlag(int16_t, int16_t, SurfaceRect*) {}
void RedrawObjectHexes() {}
bool ScrollToObject(ObjectRecord*, uint8_t) { return false; }
void ScrollObjectIntoView(ObjectRecord*) {}
void CenterViewOnHex(int16_t, int16_t) {}
