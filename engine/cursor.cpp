#include "engine/cursor.h"

#include "engine/page_output.h"
#include "engine/shapes16.h"
#include "foundation/debug.h"
#include "foundation/draw_targets.h"
#include "foundation/program.h"
#include "foundation/popup_messages.h"
#include "foundation/shape_tables.h"
#include "foundation/text_draw.h"
#include "foundation/worker_thread.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "rules/combatants.h"
#include "world/units.h"

#include <algorithm>
#include <chrono>

std::atomic<int16_t> gMouseX{0};
std::atomic<int16_t> gMouseY{0};
std::atomic<int16_t> gCursorFrame{-1};
std::atomic<int16_t> gCursorKind{CURSOR_FRAME};

RECT gCursorSourceRect = {0, 0, 0, 0};
int16_t gCursorHotX = 0;
int16_t gCursorHotY = 0;
RECT gCursorRect = {0, 0, 0, 0};
RECT gCursorSaveRect = {0, 0, 0, 0};

int16_t gCursorPendingKind = CURSOR_FRAME;
ShapeTable* gCursorPendingTable = nullptr;
int16_t gCursorPendingFrame = 0;
std::atomic<uint8_t> gCursorRebuild{0};

std::atomic<int16_t> gCursorShowCount{0};
std::atomic<int16_t> gCursorSuspendCount{0};
uint32_t gCursorAnimTime = 0;

uint8_t gAttackerRace = 0;
uint8_t gDefenderRace = 0;
int16_t gAttackerLoss = 0;
int16_t gDefenderLoss = 0;

std::atomic<DWORD> gMouseThreadId{0};
std::recursive_mutex gCursorLock;

namespace {

constexpr int32_t kScreenWidth = 800;
constexpr int32_t kScreenHeight = 600;
constexpr int32_t kSaveWidth = 130;  // the used part of the 140 x 120 save-under surfaces
constexpr int32_t kSaveHeight = 110;
constexpr int32_t kWorkWidth = 280;
constexpr int32_t kWorkHeight = 240;
// Larger moves in one tick are drawn by hiding and showing the cursor; smaller
// ones keep the old and the new 130 x 110 rectangle inside one work region.
constexpr int32_t kMaxStepX = 64;
constexpr int32_t kMaxStepY = 54;
constexpr uint32_t kAnimHalfStep = 500;
constexpr auto kTickPause = std::chrono::milliseconds(20);
// The combat cursor's pieces: the picture at (0, 0), the two units' race
// icons below it, and the predicted losses as digits between them.
constexpr int16_t kCombatFrames = 8;
constexpr int32_t kCombatIconRow = 44;
constexpr int32_t kDefenderIconColumn = 39;
constexpr int32_t kLossDigitRow = 32;
constexpr int32_t kAttackerDigitColumn = 8;  // two digits; one digit 2 pixels further right
constexpr int32_t kDefenderDigitColumn = 48;
constexpr int16_t kLargestShownLoss = 15;
constexpr int kRaceIconFrames = 8;
constexpr DWORD kKeyedBlit = DDBLT_KEYSRC | DDBLT_WAIT;
constexpr int kStartFailedExitCode = 1;

// The image a request resolves to, with a reference held on its surface so
// that it stays valid for the thread whatever happens to its shape set.
struct CursorImage {
    plat::Surface* surface = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

// The request's image, resolved when the request is made (shapes are loaded
// on the main thread only).
CursorImage sPendingImage;

void HoldImage(CursorImage* slot, const CursorImage& image) {
    if (image.surface != nullptr) image.surface->AddRef();
    if (slot->surface != nullptr) slot->surface->Release();
    *slot = image;
}

// The cursor surface in use holds a reference of its own.
void SetCursorSurface(plat::Surface* surface) {
    if (surface != nullptr) surface->AddRef();
    if (gCursorSurface != nullptr) gCursorSurface->Release();
    gCursorSurface = surface;
}

// The frame's size and surface when it is loaded; the thread never loads a
// frame itself. mouse.s16 is loaded whole at start-up and never released.
bool LoadedFrame(ShapeTable* table, int32_t frame, CursorImage* out) {
    if (table == nullptr || table->entries == nullptr || frame < 0 || static_cast<uint32_t>(frame) >= table->count) {
        return false;
    }
    const ShapeEntry& entry = table->entries[frame];
    if (entry.surface == nullptr) return false;
    *out = CursorImage{entry.surface, entry.width, entry.height};
    return true;
}

// Main thread: the frame, loaded if need be.
bool ResolveFrame(ShapeTable* table, int16_t frame, CursorImage* out) {
    if (GetShape(table, frame) == nullptr) return false;
    return LoadedFrame(table, frame, out);
}

// Stores a request for the next tick; a request not yet carried out is replaced.
void PostRequest(int16_t kind, ShapeTable* table, int16_t frame, const CursorImage& image) {
    gCursorPendingKind = kind;
    gCursorPendingTable = table;
    gCursorPendingFrame = frame;
    HoldImage(&sPendingImage, image);
    gCursorRebuild = 1;
}

// What the cursor shows once the thread has carried out the request still
// pending: a change asked for just after another, before the next tick, is
// measured against the first one, not against the picture it replaces.
int16_t FrameToBeShown() {
    if (!gCursorRebuild) return gCursorFrame;
    return gCursorPendingKind == CURSOR_CUSTOM ? kCursorCustomFrame : gCursorPendingFrame;
}

int16_t KindToBeShown() { return gCursorRebuild ? gCursorPendingKind : gCursorKind.load(); }

// Clips a screen rectangle to the screen together with its companion
// rectangle on another surface: a cut at the left or top moves the
// companion's edge by as much, a cut at the right or bottom ends the
// companion at the visible size.
void ClipToScreen(RECT* screen, RECT* companion) {
    if (screen->left < 0) {
        companion->left -= screen->left;
        screen->left = 0;
    }
    if (screen->top < 0) {
        companion->top -= screen->top;
        screen->top = 0;
    }
    if (screen->right > kScreenWidth) screen->right = kScreenWidth;
    if (screen->bottom > kScreenHeight) screen->bottom = kScreenHeight;
    companion->right = companion->left + (screen->right - screen->left);
    companion->bottom = companion->top + (screen->bottom - screen->top);
}

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Offset(const RECT& r, int32_t dx, int32_t dy) {
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// Copies `source` of one surface to (x, y) of another, waiting; nothing for
// an empty rectangle.
HRESULT Copy(plat::Surface* destination, int32_t x, int32_t y, plat::Surface* sourceSurface, RECT source) {
    if (destination == nullptr || sourceSurface == nullptr || IsEmpty(source)) return DD_OK;
    return destination->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), sourceSurface, &source, DDBLTFAST_WAIT);
}

// The top-left of the cursor image on the screen.
int32_t ImageLeft() { return gMouseX - gCursorHotX; }
int32_t ImageTop() { return gMouseY - gCursorHotY; }

// gCursorRect and gCursorSaveRect for the image at the current position.
void ComputeCursorRects() {
    RECT rect = {ImageLeft(), ImageTop(), ImageLeft() + kSaveWidth, ImageTop() + kSaveHeight};
    RECT save = {0, 0, kSaveWidth, kSaveHeight};
    ClipToScreen(&rect, &save);
    gCursorRect = rect;
    gCursorSaveRect = save;
}

// A loaded frame of mouse.s16 onto the combat cursor's target, clipped to
// it and colour-keyed, as DrawShape draws.
void DrawMouseFrame(int32_t frame, int32_t x, int32_t y) {
    CursorImage image;
    if (!LoadedFrame(&gMouseShapes, frame, &image)) return;
    RECT source = {0, 0, image.width, image.height};
    BltSurfaceRect(&gCursorTarget, image.surface, &source, gCursorTarget.left + x, gCursorTarget.top + y, kKeyedBlit,
                   nullptr);
}

void DrawLossDigit(int16_t loss, int32_t x) {
    if (loss < 0 || loss > kLargestShownLoss) return;
    DrawMouseFrame(kCursorDigitFirst + loss, loss < 10 ? x + 2 : x, kLossDigitRow);
}

// Each race has an icon animated in step with the combat picture.
void DrawRaceIcon(uint8_t race, int32_t frame, int32_t x) {
    if (race == 0) return;
    const int32_t row = (race < 3 ? race : 3) - 1;
    DrawMouseFrame((frame - kCursorCombatFirst) + kRaceIconFrames * row + kCursorRaceFirst, x, kCombatIconRow);
}

// The next picture of the combat cursor, composed in its surface.
void ComposeCombatCursor() {
    int16_t frame = static_cast<int16_t>(gCursorFrame + 1);
    if (frame > kCombatFrames || frame < kCursorCombatFirst) frame = kCursorCombatFirst;
    gCursorFrame = frame;
    FillSurface(gCombatCursorSurface, gSurfaceColorKey);
    DrawMouseFrame(frame, 0, 0);
    DrawRaceIcon(gAttackerRace, frame, 0);
    DrawRaceIcon(gDefenderRace, frame, kDefenderIconColumn);
    DrawLossDigit(gAttackerLoss, kAttackerDigitColumn);
    DrawLossDigit(gDefenderLoss, kDefenderDigitColumn);
}

// Makes the pending request the cursor.
void CarryOutRequest() {
    const int16_t kind = gCursorPendingKind;
    const CursorImage image = sPendingImage;
    if (image.surface == nullptr) return;
    if (kind == CURSOR_COMBAT) {
        gCursorHotX = static_cast<int16_t>(image.width / 2);
        gCursorHotY = static_cast<int16_t>(image.height / 2);
        SetCursorSurface(gCombatCursorSurface);
        gCursorSourceRect = RECT{0, 0, image.width, image.height + kCombatIconRow};
        gCursorFrame = gCursorPendingFrame;
        ComposeCombatCursor();
    } else {
        SetCursorSurface(image.surface);
        const bool custom = kind == CURSOR_CUSTOM;
        gCursorHotX = static_cast<int16_t>(custom ? image.width / 2 : 0);
        gCursorHotY = static_cast<int16_t>(custom ? image.height / 2 : 0);
        // The frame's last column and last row are not drawn.
        gCursorSourceRect = RECT{0, 0, image.width - 1, image.height - 1};
        gCursorFrame = custom ? kCursorCustomFrame : gCursorPendingFrame;
    }
    gCursorKind = kind;
}

// The wait cursor asks for its next frame (carried out in the same tick);
// the combat cursor is composed again in place.
void AdvanceAnimation() {
    if (gCursorKind == CURSOR_WAIT) {
        int16_t frame = static_cast<int16_t>(gCursorFrame + 1);
        if (frame > kCursorWaitLast || frame < kCursorWaitFirst) frame = kCursorWaitFirst;
        CursorImage image;
        if (LoadedFrame(&gMouseShapes, frame, &image)) PostRequest(CURSOR_WAIT, &gMouseShapes, frame, image);
    } else if (gCursorKind == CURSOR_COMBAT) {
        ComposeCombatCursor();
    }
}

bool IsAnimated() { return gCursorKind == CURSOR_COMBAT || gCursorKind == CURSOR_WAIT; }

// Wrap-safe "now has reached t".
bool Reached(uint32_t now, uint32_t t) { return static_cast<int32_t>(now - t) >= 0; }

// The tooltip's record as the thread sees it: pop-up message 0's position
// and active state, taken when its text is set and cleared when it closes.
bool sTooltipActive = false;
int32_t sTooltipX = 0;
int32_t sTooltipY = 0;

constexpr int32_t kTooltipWidth = 300;
constexpr int32_t kTooltipHeight = 60;

WorkerThread sMouse;

void MouseThreadProc() {
    gMouseThreadId = plat::GetCurrentThreadId();
    // Without the right to raise it the cursor still works, only less smoothly under load.
    if (!plat::RaiseCurrentThreadPriority()) DebugLog(0, "Unable to change mouse thread priority\n");
    do {
        if (gGameActive && gCursorSuspendCount <= 0) UpdateCursor();
    } while (sMouse.Pause(kTickPause));
}

}  // namespace

RECT gTooltipRect = {0, 0, 0, 0};
RECT gTooltipSaveRect = {0, 0, 0, 0};
RECT gTooltipSourceRect = {0, 0, kTooltipWidth, kTooltipHeight};
uint8_t gTooltipShown = 0;
uint8_t gTooltipPending = 0;

// --- Life cycle ----------------------------------------------------------------

void StartMouseThread() {
    if (sMouse.Running()) return;
    gCursorAnimTime = plat::timeGetTime();
    if (!sMouse.Start(MouseThreadProc)) {
        DebugLog(0, "Unable to create mouse thread\n");
        plat::ExitProcess(kStartFailedExitCode);
    }
}

void StopMouseThread() {
    if (sMouse.Running()) {
        HideMouseCursor();
        // The thread finishes the tick it is in and ticks no more.
        sMouse.Stop();
        gMouseThreadId = 0;
    }
    // Shut-down: the cursor lets go of the pictures it holds.
    std::lock_guard<std::recursive_mutex> lock(gCursorLock);
    SetCursorSurface(nullptr);
    HoldImage(&sPendingImage, CursorImage{});
    gCursorRebuild = 0;
}

void SuspendCursorThread() {
    std::lock_guard<std::recursive_mutex> lock(gCursorLock);
    ++gCursorSuspendCount;
}

void ResumeCursorThread() { --gCursorSuspendCount; }

// --- Requests --------------------------------------------------------------------

void SetCursorShape(int16_t frame) {
    std::lock_guard<std::recursive_mutex> lock(gCursorLock);
    if (frame == FrameToBeShown()) return;
    CursorImage image;
    if (!ResolveFrame(&gMouseShapes, frame, &image)) return;
    PostRequest(CURSOR_FRAME, &gMouseShapes, frame, image);
}

void SetCursorFromTable(ShapeTable* table, int16_t frame) {
    CursorImage image;
    if (!ResolveFrame(table, frame, &image)) return;
    std::lock_guard<std::recursive_mutex> lock(gCursorLock);
    PostRequest(CURSOR_CUSTOM, table, frame, image);
}

void SetWaitCursor() {
    std::lock_guard<std::recursive_mutex> lock(gCursorLock);
    if (KindToBeShown() == CURSOR_WAIT) return;
    CursorImage image;
    if (!ResolveFrame(&gMouseShapes, kCursorWaitFirst, &image)) return;
    PostRequest(CURSOR_WAIT, &gMouseShapes, kCursorWaitFirst, image);
}

void SetAttackCursor(UnitRecord* attacker, UnitRecord* defender) {
    if (attacker == nullptr || defender == nullptr || gMouseShapes.count == 0) return;
    // The combat cursor's size is that of its first picture; the thread draws
    // every frame of the set, which start-up has loaded.
    CursorImage image;
    if (!ResolveFrame(&gMouseShapes, kCursorCombatFirst, &image)) return;
    std::lock_guard<std::recursive_mutex> lock(gCursorLock);
    gAttackerRace = attacker->race;
    gDefenderRace = defender->race;
    gAttackerLoss = static_cast<int16_t>(attacker->curStrength - gCombatants[kCombatAttacker].unit.curStrength);
    gDefenderLoss = static_cast<int16_t>(defender->curStrength - gCombatants[kCombatDefender].unit.curStrength);
    PostRequest(CURSOR_COMBAT, &gMouseShapes, kCursorCombatFirst, image);
}

bool IsCustomCursor() { return gCursorKind == CURSOR_CUSTOM; }

// --- The tick ----------------------------------------------------------------------

void UpdateCursor() {
    std::lock_guard<std::recursive_mutex> lock(gCursorLock);
    if (gCursorSuspendCount > 0) return;
    // The whole tick is one change of the visible page.
    std::lock_guard<std::recursive_mutex> page(plat::PageMutex());
    // A lost display is restored by the main thread's next output.
    if (gPrimarySurface == nullptr || gPrimarySurface->IsLost() != DD_OK) return;

    POINT p = {0, 0};
    plat::GetCursorPos(&p);
    const int32_t px = std::clamp<int32_t>(p.x, 0, kScreenWidth - 1);
    const int32_t py = std::clamp<int32_t>(p.y, 0, kScreenHeight - 1);
    const int32_t mx = gMouseX;
    const int32_t my = gMouseY;
    const bool moved = px != mx || py != my;

    const uint32_t now = plat::timeGetTime();
    bool animate = false;
    while (Reached(now, gCursorAnimTime)) {
        if (IsAnimated()) animate = true;
        gCursorAnimTime += kAnimHalfStep;
    }
    if (!moved && !animate && !gCursorRebuild) return;

    const int32_t dx = std::abs(px - mx);
    const int32_t dy = std::abs(py - my);
    const int32_t regionX = std::min(px, mx) - gCursorHotX;
    const int32_t regionY = std::min(py, my) - gCursorHotY;
    bool jump = dx > kMaxStepX || dy > kMaxStepY;
    if (gTooltipPending && !gTooltipShown) jump = true;

    if (animate && !gCursorRebuild) {
        // So an animated cursor changes its picture once a second.
        gCursorAnimTime += kAnimHalfStep;
        if (IsAnimated()) AdvanceAnimation();
    }

    if (gCursorRebuild) {
        HideMouseCursor();
        CarryOutRequest();
        gCursorRebuild = 0;
        gMouseX = static_cast<int16_t>(px);
        gMouseY = static_cast<int16_t>(py);
        ShowMouseCursor();
    } else if (jump) {
        HideMouseCursor();
        gMouseX = static_cast<int16_t>(px);
        gMouseY = static_cast<int16_t>(py);
        ShowMouseCursor();
    } else if (gCursorShowCount >= 1) {
        MoveCursor(regionX, regionY, px, py);
    }
}

void MoveCursor(int32_t regionX, int32_t regionY, int32_t newX, int32_t newY) {
    std::lock_guard<std::recursive_mutex> lock(gCursorLock);
    if (gCursorWorkSurface == nullptr || gPrimarySurface == nullptr) return;
    std::lock_guard<std::recursive_mutex> page(plat::PageMutex());

    // The work surface holds the region; its pixel (x, y) is the screen's
    // (regionX + x, regionY + y).
    RECT region = {regionX, regionY, regionX + kWorkWidth, regionY + kWorkHeight};
    RECT work = {0, 0, kWorkWidth, kWorkHeight};
    ClipToScreen(&region, &work);
    if (IsEmpty(region)) return;
    Copy(gCursorWorkSurface, work.left, work.top, gPrimarySurface, region);

    // The old cursor goes, its background back from the save-under surface.
    const RECT oldRect = Offset(gCursorRect, -regionX, -regionY);
    Copy(gCursorWorkSurface, oldRect.left, oldRect.top, gCursorSaveSurface[0], gCursorSaveRect);

    gMouseX = static_cast<int16_t>(newX);
    gMouseY = static_cast<int16_t>(newY);
    ComputeCursorRects();
    const RECT newRect = Offset(gCursorRect, -regionX, -regionY);
    Copy(gCursorSaveSurface[0], gCursorSaveRect.left, gCursorSaveRect.top, gCursorWorkSurface, newRect);

    // The image, clipped to the part of the region that is on the screen.
    if (gCursorSurface != nullptr) {
        RECT source = gCursorSourceRect;
        SurfaceRect target = {work.left, work.top, work.right, work.bottom, gCursorWorkSurface};
        BltSurfaceRect(&target, gCursorSurface, &source, ImageLeft() - regionX, ImageTop() - regionY, kKeyedBlit,
                       nullptr);
    }

    // The screen changes in one copy.
    Copy(gPrimarySurface, region.left, region.top, gCursorWorkSurface, work);
}

// --- Drawing -----------------------------------------------------------------------

void ShowMouseCursor() {
    std::lock_guard<std::recursive_mutex> lock(gCursorLock);
    if (!gGameActive || gCursorSaveSurface[0] == nullptr) return;
    if (gTooltipPending) ShowTooltip(gPrimarySurface);
    if (gCursorShowCount == 0) {
        SaveUnderCursor(gPrimarySurface, gCursorSaveSurface[0], &gCursorRect, &gCursorSaveRect);
        DrawMouseCursor(1);
    }
    ++gCursorShowCount;
}

void HideMouseCursor() {
    std::lock_guard<std::recursive_mutex> lock(gCursorLock);
    if (!gGameActive) return;
    if (gCursorShowCount-- == 1) {
        RestoreUnderCursor(gPrimarySurface, gCursorSaveSurface[0], &gCursorRect, &gCursorSaveRect);
    }
}

void SaveUnderCursor(plat::Surface* surface, plat::Surface* saveSurface, RECT* outRect, RECT* outSaveRect) {
    std::lock_guard<std::recursive_mutex> lock(gCursorLock);
    ComputeCursorRects();
    if (outRect != nullptr) *outRect = gCursorRect;
    if (outSaveRect != nullptr) *outSaveRect = gCursorSaveRect;
    const RECT rect = gCursorRect;
    if (Copy(saveSurface, gCursorSaveRect.left, gCursorSaveRect.top, surface, rect) != DD_OK) {
        DebugLog(0, "%d,%d %d,%d\n", static_cast<int>(rect.left), static_cast<int>(rect.top),
                 static_cast<int>(rect.right), static_cast<int>(rect.bottom));
    }
}

void RestoreUnderCursor(plat::Surface* surface, plat::Surface* saveSurface, RECT* rect, RECT* saveRect) {
    std::lock_guard<std::recursive_mutex> lock(gCursorLock);
    if (rect == nullptr || saveRect == nullptr) return;
    Copy(surface, rect->left, rect->top, saveSurface, *saveRect);
}

void DrawMouseCursor(uint8_t toPrimary) {
    std::lock_guard<std::recursive_mutex> lock(gCursorLock);
    if (gCursorSurface == nullptr || IsEmpty(gCursorSourceRect)) return;
    RECT source = gCursorSourceRect;
    if (toPrimary) {
        BltToPrimary(ImageLeft(), ImageTop(), gCursorSurface, source, nullptr, kKeyedBlit);
    } else {
        BltScaledToBack(ImageLeft(), ImageTop(), gCursorSurface, &source, nullptr, kKeyedBlit, 1.0f);
    }
}

void CopyCursorSave(RECT* rect) {
    std::lock_guard<std::recursive_mutex> lock(gCursorLock);
    if (rect == nullptr) return;
    Copy(gCursorSaveSurface[0], rect->left, rect->top, gCursorSaveSurface[1], *rect);
}

// --- The tooltip -----------------------------------------------------------------

void SetTooltipText(const char* text) {
    if (text == nullptr) return;
    std::lock_guard<std::recursive_mutex> lock(gCursorLock);
    PopupMessage& message = gPopupMessages[0];
    sTooltipActive = message.active != 0;
    sTooltipX = message.x;
    sTooltipY = message.y;
    if (gTooltipSurface != nullptr) {
        FillSurface(gTooltipSurface, gSurfaceColorKey);
        const SurfaceRect area = {0, 0, kTooltipWidth, kTooltipHeight, gTooltipSurface};
        // A black shadow first, then the text in the caller's colour.
        const int32_t colour = gTextColor;
        SelectTextColor(kShadowColor);
        DrawTextOnSurface(&area, 2, 2, gTooltipSurface, text, 0);
        SelectTextColor(colour);
        DrawTextOnSurface(&area, 1, 1, gTooltipSurface, text, 0);
    }
    int32_t width = 0;
    int32_t height = 0;
    int16_t lines = 0;
    const RECT area = {0, 0, kTooltipWidth, kTooltipHeight};
    MeasureText(text, &width, &height, &lines, &area);
    message.width = static_cast<int16_t>(width);
    message.height = static_cast<int16_t>(height);
    gTooltipPending = 1;
}

void SaveUnderTooltip(plat::Surface* surface, int16_t page) {
    std::lock_guard<std::recursive_mutex> lock(gCursorLock);
    if (page < 0 || page > 1) return;
    RECT rect = {sTooltipX, sTooltipY, sTooltipX + kTooltipWidth, sTooltipY + kTooltipHeight};
    RECT save = {0, 0, kTooltipWidth, kTooltipHeight};
    // Without a tooltip there is nothing to save, restore or copy to the screen.
    if (!sTooltipActive) rect.right = rect.left;
    ClipToScreen(&rect, &save);
    gTooltipRect = rect;
    gTooltipSaveRect = save;
    Copy(gTooltipSaveSurface[page], save.left, save.top, surface, rect);
}

void RestoreUnderTooltip(plat::Surface* surface, int16_t page) {
    std::lock_guard<std::recursive_mutex> lock(gCursorLock);
    if (page < 0 || page > 1) return;
    Copy(surface, gTooltipRect.left, gTooltipRect.top, gTooltipSaveSurface[page], gTooltipSaveRect);
}

void DrawTooltip(uint8_t toPrimary) {
    std::lock_guard<std::recursive_mutex> lock(gCursorLock);
    if (!gGameActive || !sTooltipActive || gTooltipSurface == nullptr) return;
    RECT source = gTooltipSourceRect;
    if (toPrimary) {
        BltToPrimary(gTooltipRect.left, gTooltipRect.top, gTooltipSurface, source, nullptr, kKeyedBlit);
    } else {
        BltScaledToBack(gTooltipRect.left, gTooltipRect.top, gTooltipSurface, &source, nullptr, kKeyedBlit, 1.0f);
    }
}

void ShowTooltip(plat::Surface* surface) {
    std::lock_guard<std::recursive_mutex> lock(gCursorLock);
    if (!gGameActive || !sTooltipActive || gTooltipShown) return;
    SaveUnderTooltip(surface, 0);
    DrawTooltip(1);
    gTooltipShown = 1;
}

void HideTooltip(plat::Surface* surface) {
    std::lock_guard<std::recursive_mutex> lock(gCursorLock);
    // Called as pop-up message 0 closes.
    sTooltipActive = false;
    if (!gGameActive) return;
    if (gTooltipShown) {
        if (surface != nullptr) RestoreUnderTooltip(surface, 0);
        gTooltipShown = 0;
    }
    gTooltipPending = 0;
}
