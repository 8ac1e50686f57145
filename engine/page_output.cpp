/*
 * Brings the picture drawn in the back buffer onto the visible page, either whole by a flip or as
 * a list of dirty rectangles copied across. UpdateScreen draws the current mode with its overlays
 * and flips; RedrawStep calls it when a redraw is due and otherwise has UpdatePage copy the marked
 * parts. After a flip the marked parts are copied from the visible page back, so that both pages
 * agree. The cursor thread is suspended meanwhile, as cursor and tooltip are drawn into the back
 * buffer for the output and then taken out again.
 */
#include "engine/page_output.h"

#include "engine/buttons.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "engine/overlays.h"
#include "foundation/debug.h"
#include "foundation/program.h"
#include "platform/clock.h"
#include "screens/file_options.h"

namespace {

constexpr int32_t kScreenWidth = 800;
constexpr int32_t kScreenHeight = 600;

// The DirectDraw call of the three wrappers: repeated while the hardware is
// busy, a lost surface restored when `restore` is set (the blit is not
// repeated).
uint8_t BlitWithRecovery(plat::Surface* destination, RECT* dstRect, plat::Surface* source, RECT* srcRect, DWORD flags,
                         DDBLTFX* effects, int32_t line, bool logRects, bool restore = true) {
    if (destination == nullptr) return 0;
    for (;;) {
        HRESULT result = destination->Blt(dstRect, source, srcRect, flags, effects);
        if (result == DD_OK) return 1;
        if (result == DDERR_WASSTILLDRAWING) continue;
        if (result == DDERR_SURFACELOST) {
            if (restore) RestoreAll();
            return 0;
        }
        // The line is the calling wrapper's own, so the report shows which of the three failed.
        ReportDDError(result, line, __FILE__);
        if (logRects) {
            if (srcRect != nullptr) {
                DebugLog(0, "src %d,%d %d,%d\n", static_cast<int>(srcRect->left), static_cast<int>(srcRect->top),
                         static_cast<int>(srcRect->right), static_cast<int>(srcRect->bottom));
            }
            if (dstRect != nullptr) {
                DebugLog(0, "dst %d,%d %d,%d\n", static_cast<int>(dstRect->left), static_cast<int>(dstRect->top),
                         static_cast<int>(dstRect->right), static_cast<int>(dstRect->bottom));
            }
        }
        return 0;
    }
}

// Clips a source rectangle placed at (*x, *y) against limits of width by
// height: the part before the left or top edge is cut from the source, the
// part past the right or bottom limit likewise. False when nothing is left on
// the destination.
bool ClipToLimits(RECT* source, int32_t* x, int32_t* y, int32_t limitX, int32_t limitY) {
    int32_t width = source->right - source->left;
    int32_t height = source->bottom - source->top;
    if (*x + width < 1 || *x >= limitX || *y + height < 1 || *y >= limitY) return false;
    // The left and top cuts come first, so the tests for the far edges measure the source again. A
    // source 0..100 at x = -30 becomes 30..100 at x = 0; at x = 750 with a limit of 800 it becomes
    // 0..50. Rectangle and position change in place, so callers hand in copies.
    if (*x < 0) {
        source->left -= *x;
        *x = 0;
    }
    if (*y < 0) {
        source->top -= *y;
        *y = 0;
    }
    if (*x + (source->right - source->left) > limitX) source->right = source->left + (limitX - *x);
    if (*y + (source->bottom - source->top) > limitY) source->bottom = source->top + (limitY - *y);
    return true;
}

// The rectangles of one composition of the cursor and tooltip into the back
// buffer: the cursor's background without the tooltip (save-under 0) and
// with it (save-under 1).
struct CursorComposition {
    RECT cleanRect;
    RECT cleanSaveRect;
    RECT withTooltipRect;
    RECT withTooltipSaveRect;
};

void ComposeCursorIntoBack(CursorComposition* c) {
    // The order matters: save 0 is taken from the bare picture, save 1 after the tooltip is drawn
    // but before the cursor is, so neither save holds the cursor itself.
    SaveUnderCursor(gBackSurface, gCursorSaveSurface[0], &c->cleanRect, &c->cleanSaveRect);
    SaveUnderTooltip(gBackSurface, 0);
    DrawTooltip(0);
    SaveUnderCursor(gBackSurface, gCursorSaveSurface[1], &c->withTooltipRect, &c->withTooltipSaveRect);
    DrawMouseCursor(0);
}

// Takes the tooltip and the cursor out of the back buffer again and hands the
// cursor thread the background now on screen.
void RemoveCursorFromBack(CursorComposition* c) {
    // The two saves restored here were taken before anything was drawn, so the bare picture comes
    // back even where cursor and tooltip overlap. The cursor thread gets save 1 instead, because
    // the tooltip is still on the screen.
    RestoreUnderTooltip(gBackSurface, 0);
    RestoreUnderCursor(gBackSurface, gCursorSaveSurface[0], &c->cleanRect, &c->cleanSaveRect);
    CopyCursorSave(&c->withTooltipSaveRect);
}

void CopyTooltipToScreen() {
    // The tooltip may lie outside the dirty rectangles, so it gets a copy of its own, which must
    // be made before RemoveCursorFromBack erases it from the back buffer. An empty rectangle means
    // there is nothing to copy.
    RECT rect = gTooltipRect;
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    gPrimarySurface->BltFast(static_cast<DWORD>(rect.left), static_cast<DWORD>(rect.top), gBackSurface, &rect,
                             DDBLTFAST_WAIT);
}

bool IsOverlayMode(int32_t mode) {
    return mode == GAME_WAIT || mode == GAME_MESSAGE_BOX || mode == GAME_NOTICE || mode == GAME_TEXT_INPUT ||
           mode == GAME_POPUP_TEXT || mode == GAME_FILE_OPTIONS;
}

// The overlays under which the screen beneath draws with its own buttons.
bool DrawsWithPreviousButtons(int32_t mode) {
    return mode == GAME_MESSAGE_BOX || mode == GAME_NOTICE || mode == GAME_TEXT_INPUT || mode == GAME_FILE_OPTIONS;
}

// Clamps an inclusive screen rectangle and makes its right and bottom edges
// exclusive; false when no part of it lies on the screen.
bool ToScreenRect(int32_t left, int32_t top, int32_t right, int32_t bottom, RECT* out) {
    // Edges -5, 10, 900, 20 become 0, 10, 800, 21. A rectangle wholly outside ends up empty after
    // clamping: for 850..900 the right edge is cut to 800, which is less than the left.
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right > kScreenWidth - 1) right = kScreenWidth - 1;
    if (bottom > kScreenHeight - 1) bottom = kScreenHeight - 1;
    ++right;
    ++bottom;
    if (left >= right || top >= bottom) return false;
    *out = RECT{left, top, right, bottom};
    return true;
}

bool CoversScreen(const RECT& r) {
    return r.left <= 0 && r.top <= 0 && r.right >= kScreenWidth && r.bottom >= kScreenHeight;
}

}  // namespace

int16_t gCurrentPage = 0;
// The first gDirtyCount entries count. They lie on the screen and have exclusive right and bottom
// edges, since both adding functions pass them through ToScreenRect.
RECT gDirtyRects[kMaxDirtyRects];
int16_t gDirtyCount = 0;
// While set, the whole page is output, the list is ignored and further rectangles are not
// recorded.
uint8_t gFullUpdate = 0;
// UpdateScreen keeps the current mode's own list here while gHotSpotList may hold the previous
// mode's.
ButtonRecord* gDrawHotSpotList = nullptr;
SurfaceRect gPaneRect = {0, 0, 0, 0, nullptr};

uint8_t BltScaledToBack(int32_t x, int32_t y, plat::Surface* source, RECT* srcRect, DDBLTFX* effects, DWORD flags,
                        float scale) {
    if (srcRect == nullptr || scale <= 0.0f) return 0;
    RECT src = *srcRect;
    if (src.right - src.left <= 0 || src.bottom - src.top <= 0) return 1;
    // Position and limits are in units before scaling: at scale 0.5 the screen measures 1600 x
    // 1200 and x = 100 lands on 50.
    int32_t limitX = static_cast<int32_t>(static_cast<float>(kScreenWidth) / scale);
    int32_t limitY = static_cast<int32_t>(static_cast<float>(kScreenHeight) / scale);
    if (!ClipToLimits(&src, &x, &y, limitX, limitY)) return 1;

    float sx = scale * static_cast<float>(x);
    float sy = scale * static_cast<float>(y);
    int32_t w = static_cast<int32_t>(scale * static_cast<float>(src.right - src.left));
    int32_t h = static_cast<int32_t>(scale * static_cast<float>(src.bottom - src.top));
    RECT dst;
    dst.left = static_cast<int16_t>(static_cast<int32_t>(sx));
    dst.top = static_cast<int16_t>(static_cast<int32_t>(sy));
    // Adding the whole number w to the unrounded position keeps the width at w. With scale 0.5, x
    // = 101 and a source 51 wide, sx is 50.5 and w is 25, so the edges are 50 and 75.
    dst.right = static_cast<int16_t>(static_cast<int32_t>(sx + static_cast<float>(w)));
    dst.bottom = static_cast<int16_t>(static_cast<int32_t>(sy + static_cast<float>(h)));
    return BlitWithRecovery(gBackSurface, &dst, source, &src, flags, effects, __LINE__, /*logRects=*/false);
}

uint8_t BltToPrimary(int32_t x, int32_t y, plat::Surface* source, RECT srcRect, DDBLTFX* effects, DWORD flags) {
    if (gPrimarySurface == nullptr) return 0;
    DDSURFACEDESC desc = {};
    // GetSurfaceDesc needs dwSize filled in beforehand. The clipping limits then come from the
    // surface itself, not from the 800 x 600 constants.
    desc.dwSize = sizeof(desc);
    gPrimarySurface->GetSurfaceDesc(&desc);
    int32_t width = srcRect.right - srcRect.left;
    int32_t height = srcRect.bottom - srcRect.top;
    if (width < 0 || height < 0) return 1;
    if (width > 0 && height > 0 &&
        !ClipToLimits(&srcRect, &x, &y, static_cast<int32_t>(desc.dwWidth), static_cast<int32_t>(desc.dwHeight))) {
        return 1;
    }
    RECT dst = {x, y, x + (srcRect.right - srcRect.left), y + (srcRect.bottom - srcRect.top)};
    // The cursor thread draws through here and must not restore the display
    // (the restore redraws everything); the main thread's next output does.
    return BlitWithRecovery(gPrimarySurface, &dst, source, &srcRect, flags, effects, __LINE__, /*logRects=*/false,
                            /*restore=*/false);
}

uint8_t BltToBack(plat::Surface* source, RECT* srcRect, RECT* dstRect, DDBLTFX* effects, DWORD flags) {
    // Nothing is clipped here, and a rectangle reaching past its surface makes Blt fail; the
    // logged rectangles then show it.
    return BlitWithRecovery(gBackSurface, dstRect, source, srcRect, flags, effects, __LINE__, /*logRects=*/true);
}

uint8_t UpdateScreen() {
    ButtonRecord* savedList = gHotSpotList;
    int16_t savedCount = gHotSpotCount;
    gDrawHotSpotList = savedList;
    if (!gGameActive) return 0;

    int32_t mode = gGameMode;
    int32_t screenMode = IsOverlayMode(mode) ? gPrevGameMode : mode;
    // The screen beneath needs its own buttons while it is drawn. The current list is put back
    // before the overlay's box is drawn over it.
    if (DrawsWithPreviousButtons(mode) && gPrevGameMode != GAME_FILE_OPTIONS) {
        gHotSpotList = gPrevHotSpotList;
        gHotSpotCount = gPrevHotSpotCount;
    }
    DrawGameModeScreen(screenMode);
    gHotSpotList = savedList;
    gHotSpotCount = savedCount;

    switch (mode) {
        case GAME_FILE_OPTIONS:
            DrawFileOptScreen();
            break;
        case GAME_MESSAGE_BOX:
            DrawMessageBox();
            break;
        case GAME_POPUP_TEXT:
            DrawPopupText();
            break;
        case GAME_NOTICE:
            DrawNoticeBox();
            break;
        default:
            break;
    }
    if (gShowNoticeOverlay) DrawNoticeBox();

    FlipPage();
    gScreenDirty = 0;
    return 1;
}

void FlipPage() {
    if (gPrimarySurface == nullptr || gBackSurface == nullptr) return;
    SuspendCursorThread();
    CursorComposition composition = {};
    ComposeCursorIntoBack(&composition);
    for (;;) {
        HRESULT result = gPrimarySurface->Flip(nullptr, DDFLIP_WAIT);
        if (result == DD_OK) {
            gCurrentPage = static_cast<int16_t>(1 - gCurrentPage);
            // The flip leaves the previous picture in the back buffer, so the marked parts are
            // copied from the page now visible. That copy can bring cursor and tooltip along, so
            // they are taken out after it.
            UpdatePage(1);
            RemoveCursorFromBack(&composition);
            break;
        }
        ReportDDError(result, __LINE__, __FILE__);
        if (result == DDERR_WASSTILLDRAWING) continue;
        if (result == DDERR_SURFACELOST) RestoreAll();
        break;
    }
    ResumeCursorThread();
}

uint8_t UpdatePage(int32_t direction) {
    // A full update to the screen goes by flip. gFullUpdate is still set then, so FlipPage's own
    // call with direction 1 copies the whole page back and clears the mark.
    if (direction == 0 && gFullUpdate) {
        FlipPage();
        return 1;
    }
    plat::Surface* destination = direction == 0 ? gPrimarySurface : gBackSurface;
    plat::Surface* source = direction == 0 ? gBackSurface : gPrimarySurface;
    if (!gFullUpdate && gDirtyCount == 0) return 1;
    if (destination == nullptr || source == nullptr) return 0;

    SuspendCursorThread();
    CursorComposition composition = {};
    // In the other direction FlipPage has already composed the cursor and takes it out itself.
    if (direction == 0) ComposeCursorIntoBack(&composition);

    uint8_t result = 1;
    if (gFullUpdate) {
        plat::Sleep(0);
        RECT whole = {0, 0, kScreenWidth, kScreenHeight};
        HRESULT hr = destination->BltFast(0, 0, source, &whole, DDBLTFAST_WAIT);
        if (hr != DD_OK) {
            ReportDDError(hr, __LINE__, __FILE__);
            result = 0;
        }
    } else {
        // A restore inside the loop redraws and flips, which empties the list.
        for (int i = 0; i < gDirtyCount; ++i) {
            RECT rect = gDirtyRects[i];
            HRESULT hr = destination->BltFast(static_cast<DWORD>(rect.left), static_cast<DWORD>(rect.top), source,
                                              &rect, DDBLTFAST_WAIT);
            if (hr == DD_OK) continue;
            if (hr == DDERR_SURFACELOST) {
                DebugLog(kLogNotes, "Restoring all graphics in UpdatePage()\n");
                HRESULT restored = RestoreAll();
                if (restored == DD_OK) continue;
                ReportDDError(restored, __LINE__, __FILE__);
                // This early return needs the same cleaning up as the normal end, or cursor and
                // tooltip would stay in the back buffer. The dirty list is not cleared on this
                // path.
                if (direction == 0) {
                    CopyTooltipToScreen();
                    RemoveCursorFromBack(&composition);
                }
                ResumeCursorThread();
                return 0;
            }
            ReportDDError(hr, __LINE__, __FILE__);
            result = 0;
            break;
        }
    }

    if (direction == 0) {
        CopyTooltipToScreen();
        RemoveCursorFromBack(&composition);
    }
    ResumeCursorThread();
    // Cleared after a reported error too, so a failing rectangle is not tried again by the next
    // call.
    ClearDirtyRects();
    return result;
}

void AddDirtyRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (gFullUpdate) return;
    RECT add;
    if (!ToScreenRect(left, top, right, bottom, &add)) return;

    bool merged = false;
    for (int i = 0; i < gDirtyCount; ++i) {
        RECT& r = gDirtyRects[i];
        // Rectangles that merely touch merge as well: 0..10 and 10..20 become 0..20. The first
        // match ends the search, so the grown rectangle may overlap a later entry, whose shared
        // pixels are then copied twice.
        if (add.left <= r.right && add.right >= r.left && add.top <= r.bottom && add.bottom >= r.top) {
            if (add.left < r.left) r.left = add.left;
            if (add.top < r.top) r.top = add.top;
            if (add.right > r.right) r.right = add.right;
            if (add.bottom > r.bottom) r.bottom = add.bottom;
            merged = true;
            break;
        }
    }
    if (!merged) {
        if (gDirtyCount < kMaxDirtyRects) {
            gDirtyRects[gDirtyCount++] = add;
        } else {
            gFullUpdate = 1;
        }
    }
    for (int i = 0; i < gDirtyCount; ++i) {
        // A rectangle that covers the screen, perhaps by merging, becomes a full update, which
        // UpdatePage sends by flip.
        if (CoversScreen(gDirtyRects[i])) gFullUpdate = 1;
    }
}

void AddDirtyRectUnmerged(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (gFullUpdate) return;
    RECT add;
    if (!ToScreenRect(left, top, right, bottom, &add)) return;
    // No merging and no test for covering the screen: here a full list is what leads to a full
    // update.
    if (gDirtyCount >= kMaxDirtyRects) {
        gFullUpdate = 1;
        return;
    }
    gDirtyRects[gDirtyCount++] = add;
}

void ClearDirtyRects() {
    // Both are reset together: with gFullUpdate left set the adding functions would drop every new
    // rectangle.
    gDirtyCount = 0;
    gFullUpdate = 0;
}

void FlipToGDI() {
    HideMouseCursor();
    if (gDirectDraw != nullptr) {
        // Brings the surface that GDI draws on to the front, so that ordinary windows and dialogs
        // can be seen.
        HRESULT result = gDirectDraw->FlipToGDISurface();
        if (result != DD_OK) {
            DebugLog(0, "flip failed \n");
            if (result == DDERR_INVALIDPARAMS) DebugLog(0, "invalid params \n");
            if (result == DDERR_INVALIDOBJECT) DebugLog(0, "invalid object \n");
            if (result == DDERR_NOTFOUND) DebugLog(0, "error not found \n");
        }
    }
    ShowMouseCursor();
}

void RedrawPage(int32_t page) {
    // UpdateScreen normally ends in a flip, which brings up the other page; a page that is already
    // current, or a number of 2 or more, does nothing.
    if (page < 2 && page != gCurrentPage) UpdateScreen();
}

void RedrawStep() {
    if (!IsRedrawDue()) {
        UpdatePage(0);
        return;
    }
    // Must come before UpdateScreen, which clears gScreenDirty; the values kept for both pages are
    // reset, not just the current one's.
    if (gScreenDirty) {
        gPageViewX[0] = -1;
        gPageViewX[1] = -1;
    }
    UpdateScreen();
}

HRESULT BltFastInPieces(plat::Surface* destination, plat::Surface* source, RECT* rect) {
    if (destination == nullptr || source == nullptr || rect == nullptr) return DDERR_INVALIDPARAMS;
    constexpr int kPieces = 5;
    int32_t width = rect->right - rect->left;
    int32_t height = rect->bottom - rect->top;
    // A width of 803 gives four pieces of 160 and a last one of 163. Below 5 pixels pieceWidth is
    // 0, so the first four are empty and skipped, and the last takes everything.
    int32_t pieceWidth = width / kPieces;
    int32_t pieceHeight = height / kPieces;
    HRESULT result = DD_OK;
    for (int row = 0; row < kPieces; ++row) {
        for (int column = 0; column < kPieces; ++column) {
            // The last piece of each row and column takes the remainder.
            RECT piece;
            piece.left = rect->left + column * pieceWidth;
            piece.top = rect->top + row * pieceHeight;
            piece.right = column == kPieces - 1 ? rect->right : piece.left + pieceWidth;
            piece.bottom = row == kPieces - 1 ? rect->bottom : piece.top + pieceHeight;
            if (piece.right <= piece.left || piece.bottom <= piece.top) continue;
            result = destination->BltFast(static_cast<DWORD>(piece.left), static_cast<DWORD>(piece.top), source, &piece,
                                          DDBLTFAST_WAIT);
        }
    }
    return result;
}
