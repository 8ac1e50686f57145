// The movie players: the opening movie's player (mode 49) and the other
// player (mode 25), their modal loops and window procedures.
#include "engine/movie.h"

#include "engine/audio.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "engine/modal_loops.h"
#include "engine/shapes16.h"
#include "engine/small_ui.h"
#include "foundation/debug.h"
#include "foundation/draw_targets.h"
#include "foundation/program.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/surface.h"
#include "platform/window.h"

// Set only while PlayBinkMovie has a movie open and null otherwise. The window procedure can be
// called before the open and after the close, so the code it reaches tests these for null first.
plat::HBINK gBink = nullptr;
plat::HBINKBUFFER gBinkBuffer = nullptr;
// Raised by the window procedure or by the last frame. The movie loop reads it before every pass,
// so the movie is closed in PlayBinkMovie and not inside a message handler.
uint8_t gBinkDone = 0;

plat::HSMACK gSmack = nullptr;
uint8_t gSmackDone = 0;
// The movie's top-left on the page. Decoding and repainting both add it, so it must be set before
// the loop starts.
int16_t gSmackX = 0;
int16_t gSmackY = 0;
// Stays 0 until a frame has been decoded onto the page; a paint message before that copies and
// flips nothing.
uint8_t gSmackShown = 0;

namespace {

// A movie that is not there is no fault (the program may be started from
// another folder); one that is there but cannot be played is.
void LogRefusedMovie(const char* player, const char* path) {
    if (!plat::FileExists(path)) {
        DebugLog(kLogNotes, "%s : no movie %s \n", player, path);
    } else {
        DebugLog(kLogErrors, "%s : movie refused: %s \n", player, plat::BinkGetError());
    }
}

void SetCooperativeLevel(DWORD flags) {
    if (gDirectDraw1 != nullptr) gDirectDraw1->SetCooperativeLevel(gMainWindow, flags);
}

// The movie loop: the window's messages (a key or a mouse-button release ends
// the movie), and the next frame when it is due.
void RunMovieLoop(uint8_t* done, void (*idle)()) {
    // The result of RunModalLoop can be dropped: a quit message is posted again there, and the
    // caller then closes its movie as after a normal end. With kNone the loop draws nothing of the
    // game over the movie.
    ModalLoop loop;
    loop.running = [done] { return *done == 0; };
    loop.translate = true;
    loop.output = ModalOutput::kNone;
    loop.beforeIdle = idle;
    RunModalLoop(loop);
}

void BinkIdle() {
    // A nonzero BinkWait means the next frame is not due yet. The sleep of 1 ms gives up the
    // processor, and the loop then looks for messages again.
    if (plat::BinkWait(gBink)) {
        plat::Sleep(1);
    } else {
        PlayBinkFrame(gMainWindow);
    }
}

void SmackIdle() {
    if (plat::SmackWait(gSmack) == 0) DoAdvance(gMainWindow);
}

void ReturnAfterMovie(uint8_t redrawAfter) {
    // Without redrawAfter the movie's game mode stays set, and the change to another mode is left
    // to the caller.
    if (!redrawAfter) return;
    ReturnToPreviousGameMode();
    ForceRedraw(1);
}

}  // namespace

// --- The opening movie's player --------------------------------------------------------

void PlayBinkMovie(const char* path, uint8_t redrawAfter) {
    // The last movie left this at 1, which would end the new loop at its first check.
    gBinkDone = 0;
    HideMouseCursor();
    SetGameMode(GAME_BINK_MOVIE, 0);
    FillSurface(gPrimarySurface, 0);
    FillSurface(gBackSurface, 0);
    // Bink draws into the window through its own buffer, so exclusive full screen is given up
    // first. It is taken back below on every path, also when the movie was refused.
    SetCooperativeLevel(DDSCL_NORMAL);
    // Bink takes the sound system when a movie is opened, so this has to come before BinkOpen.
    plat::BinkSetSoundSystem(plat::BinkOpenMiles, gMilesDriver);

    gBink = plat::BinkOpen(path, 0);
    if (gBink == nullptr) {
        LogRefusedMovie("PlayBinkMovie", path);
    } else {
        gBinkBuffer = plat::BinkBufferOpen(gMainWindow, gBink->Width, gBink->Height, 0);
        if (gBinkBuffer == nullptr) {
            DebugLog(kLogErrors, "PlayBinkMovie : no buffer for a movie of %u x %u \n", gBink->Width, gBink->Height);
            // Closing and clearing the handle makes a missing buffer look like a refused movie:
            // the playing step is skipped, while the display level and the cursor are still
            // restored.
            plat::BinkClose(gBink);
            gBink = nullptr;
        }
    }
    if (gBink != nullptr) {
        plat::BinkBufferSetOffset(gBinkBuffer, kBinkOffsetX, kBinkOffsetY);
        RunMovieLoop(&gBinkDone, BinkIdle);
        plat::BinkClose(gBink);
        gBink = nullptr;
        plat::BinkBufferClose(gBinkBuffer);
        gBinkBuffer = nullptr;
    }

    SetCooperativeLevel(DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE);
    // The cursor comes back before the redraw: the page output then saves
    // the new picture under it. Shown after, it would save its own picture,
    // which the redraw had put on the page, and leave it behind when it moves.
    ShowMouseCursor();
    ReturnAfterMovie(redrawAfter);
}

void PlayBinkFrame(HWND) {
    if (gBink == nullptr || gBinkBuffer == nullptr) return;
    plat::BinkDoFrame(gBink);
    // When the lock fails only the copy is skipped. The frame was already decoded and the movie
    // still moves on, so it reaches its end.
    if (plat::BinkBufferLock(gBinkBuffer)) {
        plat::BinkCopyToBuffer(gBink, gBinkBuffer->Buffer, gBinkBuffer->BufferPitch, gBinkBuffer->Height, 0, 0,
                               gBinkBuffer->SurfaceType);
        plat::BinkBufferUnlock(gBinkBuffer);
    }
    const int32_t rects = plat::BinkGetRects(gBink, gBinkBuffer->SurfaceType);
    plat::BinkBufferBlit(gBinkBuffer, gBink->FrameRects, static_cast<uint32_t>(rects));
    // Bink counts frames from 1: in a movie of 300 frames the last has FrameNum 300, and there is
    // no next frame to ask for.
    if (gBink->FrameNum == gBink->Frames) {
        gBinkDone = 1;
    } else {
        plat::BinkNextFrame(gBink);
    }
}

void PaintBinkWindow(HWND) {
    FillSurface(gPrimarySurface, 0);
    if (gBinkBuffer != nullptr) plat::BinkBufferBlit(gBinkBuffer, nullptr, 0);
}

LRESULT BinkMovieWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            PaintBinkWindow(window);
            return 0;
        case WM_KEYDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            gBinkDone = 1;
            return 0;
        case WM_KILLFOCUS:
            if (gBink != nullptr) plat::BinkPause(gBink, 1);
            break;
        case WM_SETFOCUS:
            if (gBink != nullptr) plat::BinkPause(gBink, 0);
            break;
        case WM_WINDOWPOSCHANGING: {
            auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
            // Bink may change x and y in place to a position its buffer can be drawn at. With
            // SWP_NOMOVE Windows ignores both, so there is nothing to adjust.
            if (pos != nullptr && !(pos->flags & SWP_NOMOVE) && gBinkBuffer != nullptr) {
                plat::BinkBufferCheckWinPos(gBinkBuffer, &pos->x, &pos->y);
            }
            break;
        }
        case WM_WINDOWPOSCHANGED:
            if (gBinkBuffer != nullptr) plat::BinkBufferSetOffset(gBinkBuffer, kBinkOffsetX, kBinkOffsetY);
            break;
        // Answering 1 tells Windows the background is done, so it does not erase the movie with
        // the window's brush.
        case WM_ERASEBKGND:
            return 1;
        case WM_DESTROY:
            plat::PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return plat::DefWindowProc(window, message, wParam, lParam);
}

// --- The other player -----------------------------------------------------------------

void PlaySmack(const char* path, uint8_t redrawAfter) {
    SetGameMode(GAME_SMACKER_MOVIE, 0);
    gSmack = plat::SmackOpen(path, plat::SMACKTRACKS, -1);
    if (gSmack == nullptr) {
        LogRefusedMovie("PlaySmack", path);
        ReturnAfterMovie(redrawAfter);
        return;
    }
    // A larger movie would be decoded past the page's edges. This test also keeps the subtractions
    // below from going under zero, as the sizes are unsigned.
    if (gSmack->Width > kSmackMaxWidth || gSmack->Height > kSmackMaxHeight) {
        DebugLog(kLogErrors, "PlaySmack : movie %s of %u x %u is larger than %u x %u \n", path, gSmack->Width,
                 gSmack->Height, kSmackMaxWidth, kSmackMaxHeight);
        plat::SmackClose(gSmack);
        gSmack = nullptr;
        ReturnAfterMovie(redrawAfter);
        return;
    }
    if (gSmack->Width < kSmackMaxWidth || gSmack->Height < kSmackMaxHeight) {
        // Both halves are rounded down. With a limit of 640, a movie 321 wide gets 320 - 160 =
        // 160, leaving 160 columns on its left and 159 on its right.
        gSmackX = static_cast<int16_t>(kSmackMaxWidth / 2 - gSmack->Width / 2);
        gSmackY = static_cast<int16_t>(kSmackMaxHeight / 2 - gSmack->Height / 2);
    } else {
        gSmackX = 0;
        gSmackY = 0;
    }
    gSmackShown = 0;
    ClearMoviePages();
    gSmackDone = 0;
    RunMovieLoop(&gSmackDone, SmackIdle);

    plat::SmackClose(gSmack);
    gSmack = nullptr;
    // The last picture is still on the page here, so the palette fades first and the pages are
    // blacked after it. The redraw is asked for before the palette comes back.
    FadePaletteOut();
    ClearMoviePages();
    if (redrawAfter) {
        ReturnAfterMovie(redrawAfter);
        FadePaletteIn();
        NormalPalette();
    }
}

void DoAdvance(HWND window) {
    // Without the focus no frame is decoded or counted, so the movie stands still and goes on from
    // the same frame later.
    if (gSmack == nullptr || plat::GetFocus() != window) return;
    if (gSmack->NewPalette) SetMoviePalette();
    if (gPrimarySurface != nullptr) {
        DDSURFACEDESC desc = {};
        // DirectDraw refuses the description unless its size is filled in.
        desc.dwSize = sizeof desc;
        HRESULT result = gPrimarySurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
        // A lost surface is restored and locked once more. If that fails too, the frame is not
        // drawn, but the count below still advances.
        if (result == DDERR_SURFACELOST) {
            RestoreAll();
            result = gPrimarySurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
        }
        if (result == DD_OK) {
            // The decoder is told the whole page's height, so that a movie
            // centred below the page's top still ends within the page.
            plat::SmackToBuffer(gSmack, static_cast<uint32_t>(gSmackX), static_cast<uint32_t>(gSmackY),
                                static_cast<uint32_t>(desc.lPitch), desc.dwHeight, desc.lpSurface, 0);
            // SmackToBuffer only names the target; the pixels are written here, so the surface
            // must stay locked until this returns.
            plat::SmackDoFrame(gSmack);
            gSmackShown = 1;
            gPrimarySurface->Unlock(nullptr);
        }
    }
    // Smacker counts frames from 0: of 100 frames the last has FrameNum 99, and 99 + 1 equals
    // Frames.
    if (gSmack->Frames == gSmack->FrameNum + 1) {
        gSmackDone = 1;
    } else {
        plat::SmackNextFrame(gSmack);
    }
}

void PaintMovieWindow(HWND) {
    if (!gSmackShown || gSmack == nullptr) return;
    RepaintMovieRect(0, 0, static_cast<int32_t>(gSmack->Width), static_cast<int32_t>(gSmack->Height));
    FlipMoviePage();
}

void RepaintMovieRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (gPrimarySurface == nullptr || gBackSurface == nullptr) return;
    // x and y are relative to the movie, the rectangle to the page: with gSmackX 160, x 10 and
    // width 50 it runs from 170 to 220. The copy lands at the same place on the back surface,
    // ready for the flip.
    RECT rect = {gSmackX + x, gSmackY + y, gSmackX + x + width, gSmackY + y + height};
    HRESULT result = gBackSurface->BltFast(static_cast<DWORD>(rect.left), static_cast<DWORD>(rect.top), gPrimarySurface,
                                           &rect, DDBLTFAST_WAIT);
    if (result == DDERR_SURFACELOST) {
        RestoreAll();
        SetMoviePalette();
        gBackSurface->BltFast(static_cast<DWORD>(rect.left), static_cast<DWORD>(rect.top), gPrimarySurface, &rect,
                              DDBLTFAST_WAIT);
    }
}

void FlipMoviePage() {
    if (gPrimarySurface == nullptr) return;
    // The cursor thread is held while the pages change places. Past this point every way out
    // reaches ResumeCursorThread; keep it so when adding a return.
    SuspendCursorThread();
    HRESULT result;
    do {
        result = gPrimarySurface->Flip(nullptr, DDFLIP_WAIT);
        if (result == DD_OK) break;
        ReportDDError(result, __LINE__, __FILE__);
        if (result == DDERR_SURFACELOST) RestoreAll();
    } while (result == DDERR_WASSTILLDRAWING);
    ResumeCursorThread();
}

void ClearMoviePages() {
    if (gBackSurface == nullptr) return;
    DDBLTFX fx = {};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = 0;
    // The back surface is blacked before and after the flip, so the page shown and the one behind
    // it both end up black, including the border around a smaller movie.
    gBackSurface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    FlipMoviePage();
    gBackSurface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

void SetMoviePalette() {
    if (gPalette == nullptr || gSmack == nullptr) return;
    for (size_t i = 0; i < kPaletteEntries; ++i) {
        // The movie's palette holds three bytes per entry, red first: entry 5 comes from bytes 15,
        // 16 and 17.
        gPalette->entries[i].red = gSmack->Palette[i * 3];
        gPalette->entries[i].green = gSmack->Palette[i * 3 + 1];
        gPalette->entries[i].blue = gSmack->Palette[i * 3 + 2];
        gPalette->entries[i].flags = 0;
    }
}

LRESULT MovieWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            PaintMovieWindow(window);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_KEYDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            gSmackDone = 1;
            return 0;
        case WM_QUERYNEWPALETTE:
        case WM_PALETTECHANGED:
            // The palette belongs to the surfaces of an 8-bit display; the
            // 16-bit pages have none to set again.
            if (message == WM_QUERYNEWPALETTE || reinterpret_cast<HWND>(wParam) != window) SetMoviePalette();
            return 0;
        default:
            return plat::DefWindowProc(window, message, wParam, lParam);
    }
}
