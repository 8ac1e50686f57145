// The SDL window and its presenter, on the window thread: the 800 x 600 RGB565
// picture goes into a streaming texture and is drawn scaled and letter-boxed
// to whatever size the window has. The latest page is shown when it changed,
// at most once per frame of the display, whatever the game thread is doing.
// The backend calls of the game thread hand their work over to this thread.
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/internal.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/window.h"
#include "platform/window_thread.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace plat {
namespace {

// Window thread only.
struct Display {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    // Version of the page on show; all ones stands for none, so the next PresentPage takes the
    // current page.
    uint64_t shownVersion = ~uint64_t{0};
    // SDL_GetTicks value of the last Render, from which PresentPage measures the time between
    // frames.
    uint32_t lastFrame = 0;
    uint32_t frameMs = 16;
    bool cursorVisible = true;
    bool modal = false;  // a message box's picture is shown
    // Set once by Shutdown and not cleared again; from then on VideoReady is false and
    // CreateDisplay refuses.
    bool shutDown = false;
    std::vector<uint16_t> picture;
};

Display gDisplay;

// Game thread: the window exists (message boxes are drawn in it).
std::atomic<bool> gHasWindow{false};

// Draws what the texture holds.
void Render() {
    // The clear paints the letter-box bands black, since the copy fills just the logical 800 x 600
    // area. Each call stamps lastFrame, so a redraw after a resize also delays the next page by up
    // to frameMs.
    if (!gDisplay.renderer) return;
    SDL_SetRenderDrawColor(gDisplay.renderer, 0, 0, 0, 255);
    SDL_RenderClear(gDisplay.renderer);
    SDL_RenderCopy(gDisplay.renderer, gDisplay.texture, nullptr, nullptr);
    SDL_RenderPresent(gDisplay.renderer);
    gDisplay.lastFrame = SDL_GetTicks();
}

// The last argument is the length of a row in bytes: 800 pixels of 2 bytes give 1600. The pixels
// must therefore be a full screen picture without padding between rows.
void Upload(const uint16_t* pixels) { SDL_UpdateTexture(gDisplay.texture, nullptr, pixels, detail::kScreenWidth * 2); }

void ShowNow(const uint16_t* pixels) {
    if (!gDisplay.texture) return;
    Upload(pixels);
    Render();
}

void ApplyCursor() {
    // A message box needs the pointer, so it shows even while the game has hidden it;
    // cursorVisible keeps the game's wish for when the box closes.
    if (sdl::VideoReady()) SDL_ShowCursor(gDisplay.cursorVisible || gDisplay.modal ? SDL_ENABLE : SDL_DISABLE);
}

// An 800 x 600 picture of `width` x `height` pixels, cut or filled with black.
std::vector<uint16_t> ScreenPicture(const uint16_t* pixels, int width, int height) {
    // Starts all black, so whatever the source does not cover stays black. A 640 x 480 source
    // leaves columns 640 to 799 and rows 480 to 599 black; of a 1024 wide one the first 800 pixels
    // of each row are copied, while the source still advances by 1024.
    std::vector<uint16_t> picture(static_cast<size_t>(detail::kScreenWidth) * detail::kScreenHeight, 0);
    for (int y = 0; y < std::min(height, detail::kScreenHeight); ++y) {
        std::copy_n(pixels + static_cast<size_t>(y) * width, std::min(width, detail::kScreenWidth),
                    picture.begin() + static_cast<ptrdiff_t>(y) * detail::kScreenWidth);
    }
    return picture;
}

}  // namespace

namespace sdl {

bool HasWindow() { return gHasWindow; }

bool VideoReady() { return !gDisplay.shutDown && SDL_WasInit(SDL_INIT_VIDEO) != 0; }

// Window, renderer and texture are made in that order, each needing the one before. On failure the
// reason goes to stderr and no part is left behind, so the other functions can go by their null
// checks.
bool CreateDisplay(const char* title) {
    if (gDisplay.shutDown) return false;
    // DestroyDisplay leaves the video subsystem running, so a second window skips this block. The
    // hints come first because SDL reads them later: the scale quality, for one, when the texture
    // is created.
    if (!VideoReady()) {
        // Closing the last window then raises no SDL_QUIT; the wish to close reaches the game
        // through HandleWindowEvent alone.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
            return false;
        }
    }
    // Created hidden; it appears when ShowDisplay or RaiseDisplay shows it.
    gDisplay.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, detail::kScreenWidth,
                                       detail::kScreenHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!gDisplay.window) {
        std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
        return false;
    }
    gDisplay.renderer = SDL_CreateRenderer(gDisplay.window, -1, SDL_RENDERER_ACCELERATED);
    // Falls back to drawing in software where no accelerated renderer can be had.
    if (!gDisplay.renderer) gDisplay.renderer = SDL_CreateRenderer(gDisplay.window, -1, SDL_RENDERER_SOFTWARE);
    if (gDisplay.renderer) {
        gDisplay.texture = SDL_CreateTexture(gDisplay.renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                             detail::kScreenWidth, detail::kScreenHeight);
    }
    if (!gDisplay.renderer || !gDisplay.texture) {
        std::fprintf(stderr, "SDL renderer: %s\n", SDL_GetError());
        DestroyDisplay();
        return false;
    }
    // SDL now scales and centres the picture in a window of whatever size, and maps mouse
    // positions back into 800 x 600 coordinates.
    SDL_RenderSetLogicalSize(gDisplay.renderer, detail::kScreenWidth, detail::kScreenHeight);
    SDL_SetWindowMinimumSize(gDisplay.window, detail::kScreenWidth / 2, detail::kScreenHeight / 2);
    SDL_DisplayMode mode{};
    int index = SDL_GetWindowDisplayIndex(gDisplay.window);
    int rate =
        index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    // Whole milliseconds per frame, rounded down: 60 Hz gives 16 and 144 Hz gives 6. An unknown
    // rate counts as 60, and the result is at least 1.
    gDisplay.frameMs = static_cast<uint32_t>(std::max(1, 1000 / rate));
    ApplyCursor();
    SDL_StartTextInput();
    gDisplay.picture.assign(static_cast<size_t>(detail::kScreenWidth) * detail::kScreenHeight, 0);
    // A new texture has undefined content; this makes a Render before the first page show black.
    Upload(gDisplay.picture.data());
    gDisplay.shownVersion = ~uint64_t{0};
    gDisplay.modal = false;
    return true;
}

// Frees in the reverse order of creation. Clearing the pointers lets it run again, or after a
// partial CreateDisplay, without harm, and turns later drawing calls into no-ops.
void DestroyDisplay() {
    if (gDisplay.texture) SDL_DestroyTexture(gDisplay.texture);
    if (gDisplay.renderer) SDL_DestroyRenderer(gDisplay.renderer);
    if (gDisplay.window) SDL_DestroyWindow(gDisplay.window);
    gDisplay.texture = nullptr;
    gDisplay.renderer = nullptr;
    gDisplay.window = nullptr;
}

void ShowDisplay(int cmd) {
    if (!gDisplay.window) return;
    switch (cmd) {
        case SW_HIDE:
            SDL_HideWindow(gDisplay.window);
            break;
        case SW_MINIMIZE:
            SDL_MinimizeWindow(gDisplay.window);
            break;
        // Every other command shows the window and brings it to the front. Render then redraws the
        // last uploaded picture, without waiting for a new page.
        default:
            SDL_ShowWindow(gDisplay.window);
            if (cmd == SW_RESTORE) SDL_RestoreWindow(gDisplay.window);
            SDL_RaiseWindow(gDisplay.window);
            Render();
            break;
    }
}

void RaiseDisplay() {
    if (!gDisplay.window) return;
    if (SDL_GetWindowFlags(gDisplay.window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(gDisplay.window);
    SDL_ShowWindow(gDisplay.window);
    SDL_RaiseWindow(gDisplay.window);
}

void SetSystemCursor(bool visible) {
    gDisplay.cursorVisible = visible;
    ApplyCursor();
}

// The order of the tests matters: TakeNewPage records the version as shown, so it may run only
// when the page will really be drawn. A page that comes too early is left for a later call. The
// unsigned subtraction stays right when the tick counter wraps.
void PresentPage() {
    if (!gDisplay.texture || gDisplay.modal) return;
    if (SDL_GetTicks() - gDisplay.lastFrame < gDisplay.frameMs) return;
    if (!detail::TakeNewPage(&gDisplay.shownVersion, &gDisplay.picture)) return;
    ShowNow(gDisplay.picture.data());
}

// Bypasses the frame limit. Recording the version makes PresentPage treat that page as already
// shown, so the picture stays until the page changes. During a message box the picture is dropped.
void ShowPicture(const std::vector<uint16_t>& pixels, uint64_t version) {
    if (gDisplay.modal) return;
    ShowNow(pixels.data());
    gDisplay.shownVersion = version;
}

void ShowModalPicture(const std::vector<uint16_t>& pixels) {
    // Set before ApplyCursor, which reads it. While it is set, PresentPage and ShowPicture draw
    // nothing over the box.
    gDisplay.modal = true;
    ApplyCursor();
    ShowNow(pixels.data());
}

void EndModalPicture() {
    gDisplay.modal = false;
    ApplyCursor();
    gDisplay.shownVersion = ~uint64_t{0};  // the page again, at once
    // Makes the frame limit in PresentPage count as long past, so the page replaces the box
    // without a wait.
    gDisplay.lastFrame = 0;
    PresentPage();
}

void HandleWindowEvent(const SDL_WindowEvent& event) {
    // Events of other windows, or ones still arriving after the window was destroyed, are ignored.
    if (!gDisplay.window || event.windowID != SDL_GetWindowID(gDisplay.window)) return;
    detail::WindowInput input;
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            input.kind = detail::WindowInput::Kind::Active;
            input.on = event.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            detail::PushInput(input);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            input.kind = detail::WindowInput::Kind::Iconic;
            input.on = true;
            detail::PushInput(input);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        // Maximizing a minimized window also ends the iconic state, so both events report it as
        // off.
        case SDL_WINDOWEVENT_MAXIMIZED:
            input.kind = detail::WindowInput::Kind::Iconic;
            input.on = false;
            detail::PushInput(input);
            Render();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        // The texture still holds the picture, so drawing it again at the new size is enough; no
        // page is taken.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            Render();
            break;
        // Just passes the request on; the window stays until DestroyDisplay is called.
        case SDL_WINDOWEVENT_CLOSE:
            input.kind = detail::WindowInput::Kind::Close;
            detail::PushInput(input);
            break;
        default:
            break;
    }
}

// Clamps to the nearest edge pixel: x = -12 becomes 0 and x = 803 becomes 799.
void LogicalPoint(int x, int y, int* outX, int* outY) {
    // The renderer has already mapped the point into the logical picture; a
    // point on the letter-box bands lies outside it.
    *outX = std::clamp(x, 0, detail::kScreenWidth - 1);
    *outY = std::clamp(y, 0, detail::kScreenHeight - 1);
}

// SDL objects go before SDL itself. A second call returns at once.
void Shutdown() {
    if (gDisplay.shutDown) return;
    DestroyDisplay();
    if (SDL_WasInit(0) != 0) SDL_Quit();
    gDisplay.shutDown = true;
}

}  // namespace sdl

// --- The backend calls of the game thread ------------------------------------------------

namespace backend {

bool WindowCreated(const char* title) {
    bool created = false;
    // Waits for the window thread, which is why the lambda may write to a local by reference. The
    // posted calls below run later and capture by value instead.
    detail::CallOnWindowThread([&] { created = sdl::CreateDisplay(title); });
    gHasWindow = created;
    return created;
}

void WindowShown(int cmd) {
    detail::PostToWindowThread([cmd] { sdl::ShowDisplay(cmd); });
}

void WindowDestroyed() {
    // Cleared before the window goes, so HasWindow does not report a window that is being
    // destroyed.
    gHasWindow = false;
    detail::CallOnWindowThread([] { sdl::DestroyDisplay(); });
}

void RaiseWindow() {
    detail::PostToWindowThread([] { sdl::RaiseDisplay(); });
}

void RaiseRequested() { RaiseWindow(); }

HWND SimulatedInstance(const char*, const char*) { return nullptr; }

// GetMessage passes 0 when a timer is already due; that becomes a wait of 1 ms.
void Idle(DWORD ms) { detail::WaitForInput(std::max<DWORD>(ms, 1)); }

void MessageTaken() {}

// Nothing to do when the message pump calls this: the window thread shows pages at its own pace
// through PresentPage.
void Present() {}

void PaintPixels(const uint16_t* pixels, int width, int height) {
    // Shown until the page changes from what it is now.
    detail::PostToWindowThread([picture = ScreenPicture(pixels, width, height), version = detail::PageVersion()] {
        sdl::ShowPicture(picture, version);
    });
}

void CursorVisible(bool visible) {
    detail::PostToWindowThread([visible] { sdl::SetSystemCursor(visible); });
}

int DeviceCaps(int index) {
    if (index == BITSPIXEL) return 16;
    return 0;  // RASTERCAPS: no palette
}

DWORD Now() { return timeGetTime(); }

HRESULT DisplayCall(const char*) { return DD_OK; }

unsigned LostEpoch() { return 0; }

std::string ProgramPath() {
    char buf[4096];
    // readlink writes no terminating zero, so the string is built from the returned length. On
    // failure the path is empty, which GetModuleFileName reports as 0.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

void BeforeExit(int) {
    // Waits until SDL is shut down, because ExitProcess ends the process right after with _exit,
    // which runs no destructors.
    detail::CallOnWindowThread([] { sdl::Shutdown(); });
}

}  // namespace backend
}  // namespace plat
