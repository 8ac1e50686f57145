// The two full-screen movie players, each a modal loop in a game mode and
// window procedure of its own: the opening movie (mode 49) plays into a
// buffer shown at (80, 164) of the window with its sound through the sound
// driver; the other player (mode 25) decodes straight onto the visible page,
// centred in a 640 x 480 area. Both end at the last frame, on any key press
// or on the release of either mouse button. A movie that cannot be opened
// ends its player at once (a missing file is noted, a damaged one logged as
// an error with its reason) and the program goes on. Main thread only; the
// network queue is not drained meanwhile.
#pragma once

#include "platform/movie.h"
#include "platform/win32.h"

#include <cstdint>

// The opening movie's player (mode 49).
extern plat::HBINK gBink;              // the open movie, null when none
extern plat::HBINKBUFFER gBinkBuffer;  // its output buffer, null when none
extern uint8_t gBinkDone;              // the movie is to end

// The other player (mode 25).
extern plat::HSMACK gSmack;  // the open movie, null when none
extern uint8_t gSmackDone;
extern int16_t gSmackX, gSmackY;  // top-left corner of the movie on the screen
extern uint8_t gSmackShown;       // at least one frame has been drawn

// Where the opening movie's picture lies in the window.
constexpr int32_t kBinkOffsetX = 80;
constexpr int32_t kBinkOffsetY = 164;
// The largest movie the other player shows, and the area it is centred in.
constexpr uint32_t kSmackMaxWidth = 640;
constexpr uint32_t kSmackMaxHeight = 480;

// Plays the movie at a path relative to the current directory; afterwards,
// with redrawAfter, the previous mode returns and the screen is redrawn.
void PlayBinkMovie(const char* path, uint8_t redrawAfter);
void PaintBinkWindow(HWND window);
// Decodes and shows one frame; the last one ends the movie.
void PlayBinkFrame(HWND window);

// Plays a movie (a game path) in mode 25; afterwards, with redrawAfter, the
// previous mode returns and the screen is redrawn.
void PlaySmack(const char* path, uint8_t redrawAfter);
// Decodes one frame onto the visible page while the window has the focus;
// the last one ends the movie.
void DoAdvance(HWND window);
void PaintMovieWindow(HWND window);
// Copies a rectangle of the movie (relative to its corner) from the visible
// page to the back buffer.
void RepaintMovieRect(int32_t x, int32_t y, int32_t width, int32_t height);
void FlipMoviePage();
// Both pages black.
void ClearMoviePages();
// The movie's palette into the display's palette (none on a 16-bit display).
void SetMoviePalette();
