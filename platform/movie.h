// The two movie players' calls over the program's own movie files
// (platform/movie_file.h). The Bink-style calls play a movie into an output
// buffer that is copied onto the game window's picture (the primary
// surface) at an offset; the Smacker-style calls decode straight into a
// 16-bit buffer the caller locked. Frames fall due on the platform clock
// (timeGetTime), so the headless backend plays a movie on its virtual clock.
// A movie's sound track plays through the sound driver given to
// BinkSetSoundSystem, paused and resumed with the movie. Main thread only.
#pragma once

#include "platform/audio.h"
#include "platform/win32.h"

#include <cstdint>

namespace plat {

struct MovieStream;  // the reader, its clock and its sound

// --- Bink-style calls ---------------------------------------------------------
struct BinkRect {
    int32_t Left;
    int32_t Top;
    int32_t Width;
    int32_t Height;
};
constexpr int kBinkMaxRects = 1;

// An open movie. FrameNum counts from 1: the frame BinkDoFrame decodes next
// and the frame shown after it; it equals Frames on the last frame.
struct BinkMovie {
    uint32_t Width;
    uint32_t Height;
    uint32_t Frames;
    uint32_t FrameNum;
    // What the last decoded frame changed, filled by BinkGetRects.
    BinkRect FrameRects[kBinkMaxRects];
    MovieStream* stream;
};
using HBINK = BinkMovie*;

// The only surface type the buffers hold: RGB565 pixels.
constexpr uint32_t BINKSURFACE565 = 10;

// An output buffer on a window: Width x Height pixels of SurfaceType, which
// BinkBufferBlit copies onto the window's picture with its top-left corner
// at (WindowX, WindowY). Buffer is set while the buffer is locked.
struct BinkBufferRecord {
    uint32_t Width;
    uint32_t Height;
    uint32_t SurfaceType;
    void* Buffer;
    int32_t BufferPitch;  // bytes per row
    int32_t WindowX;
    int32_t WindowY;
    HWND window;
    uint16_t* pixels;  // Width x Height, owned by the buffer
    bool locked;
};
using HBINKBUFFER = BinkBufferRecord*;

// A sound system: non-zero when a movie's sound can play through the driver.
using BinkSoundOpener = int32_t (*)(HDIGDRIVER driver);
// The sound system over the platform's sound layer: a driver that is open.
int32_t BinkOpenMiles(HDIGDRIVER driver);
// The sound system later movies play their sound through; non-zero when it
// can (a null driver: movies play silently).
int32_t BinkSetSoundSystem(BinkSoundOpener opener, HDIGDRIVER driver);

// Opens and checks the movie at a game path; null when it cannot be played,
// with the reason in BinkGetError. Its first frame falls due at once and
// its sound starts.
HBINK BinkOpen(const char* path, uint32_t flags);
const char* BinkGetError();
// Non-zero while the frame FrameNum is not yet due (always while paused).
int32_t BinkWait(HBINK bink);
// Decodes frame FrameNum into the movie's picture.
int32_t BinkDoFrame(HBINK bink);
// Moves on to the next frame (FrameNum + 1), due one frame time after the
// one before; nothing on the last frame.
void BinkNextFrame(HBINK bink);
// Non-zero pauses the movie's clock and its sound; zero resumes both.
int32_t BinkPause(HBINK bink, int32_t pause);
// Copies the picture into a buffer of destHeight rows of destPitch bytes,
// its top-left corner at (x, y); flags give the surface type, which must be
// BINKSURFACE565. Non-zero when refused.
int32_t BinkCopyToBuffer(HBINK bink, void* dest, int32_t destPitch, uint32_t destHeight, uint32_t x, uint32_t y,
                         uint32_t flags);
// Fills FrameRects with the part of the picture the last frame changed;
// the number of rectangles (0 when nothing changed).
int32_t BinkGetRects(HBINK bink, uint32_t flags);
void BinkClose(HBINK bink);

// A buffer of width x height on the window; null for a size out of range.
HBINKBUFFER BinkBufferOpen(HWND window, uint32_t width, uint32_t height, uint32_t flags);
void BinkBufferSetOffset(HBINKBUFFER buffer, int32_t x, int32_t y);
// Adjusts a proposed window position for the buffer; the buffer is copied
// by software at any place, so the position is left as it is. Non-zero.
int32_t BinkBufferCheckWinPos(HBINKBUFFER buffer, int32_t* x, int32_t* y);
// Non-zero, with Buffer and BufferPitch set, while locked.
int32_t BinkBufferLock(HBINKBUFFER buffer);
int32_t BinkBufferUnlock(HBINKBUFFER buffer);
// Copies these rectangles of the buffer (null: all of it) onto the window's
// picture at the buffer's offset, clipped to the picture.
void BinkBufferBlit(HBINKBUFFER buffer, const BinkRect* rects, uint32_t count);
void BinkBufferClose(HBINKBUFFER buffer);

// --- Smacker-style calls --------------------------------------------------------
// Flags of SmackOpen: the movie's sound tracks are to play.
constexpr uint32_t SMACKTRACKS = 0xFE000;

// An open movie. FrameNum counts from 0: the frame SmackDoFrame decodes;
// the last frame is Frames - 1. NewPalette is set while that frame brings a
// palette, Palette then holding its 256 colours of red, green and blue.
struct SmackMovie {
    uint32_t Width;
    uint32_t Height;
    uint32_t Frames;
    uint32_t FrameNum;
    uint32_t NewPalette;
    uint8_t Palette[768];
    MovieStream* stream;
    // The decode target (SmackToBuffer).
    uint8_t* target;
    uint32_t targetLeft;
    uint32_t targetTop;
    uint32_t targetPitch;
    uint32_t targetHeight;
};
using HSMACK = SmackMovie*;

// Opens and checks the movie at a game path; null when it cannot be played
// (the reason in BinkGetError). With SMACKTRACKS its sound plays through the
// sound system given to BinkSetSoundSystem. extraBuffer is not used.
HSMACK SmackOpen(const char* path, uint32_t flags, int32_t extraBuffer);
// Non-zero while the frame FrameNum is not yet due.
uint32_t SmackWait(HSMACK smack);
// Where SmackDoFrame draws: a buffer of `height` rows of `pitch` bytes of
// RGB565 pixels, the picture's top-left corner at (left, top); whatever
// would fall outside it is left out.
void SmackToBuffer(HSMACK smack, uint32_t left, uint32_t top, uint32_t pitch, uint32_t height, void* buffer,
                   uint32_t flags);
// Decodes frame FrameNum into the target.
uint32_t SmackDoFrame(HSMACK smack);
void SmackNextFrame(HSMACK smack);
void SmackClose(HSMACK smack);

}  // namespace plat
