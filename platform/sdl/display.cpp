// The SDL window and its presenter: the 800 x 600 RGB565 picture goes into a
// streaming texture and is drawn scaled and letter-boxed to whatever size the
// window has. Presentation happens on the main thread when the queue is
// pumped, only when the primary surface changed, and at most once per frame
// of the display.
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/internal.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace plat {
namespace {

struct Display {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    uint64_t shownVersion = ~uint64_t{0};
    uint32_t lastFrame = 0;
    uint32_t frameMs = 16;
    bool cursorVisible = true;
    std::vector<uint16_t> picture;
};

Display gDisplay;

bool VideoReady() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

// Draws what the texture holds.
void Render() {
    SDL_SetRenderDrawColor(gDisplay.renderer, 0, 0, 0, 255);
    SDL_RenderClear(gDisplay.renderer);
    SDL_RenderCopy(gDisplay.renderer, gDisplay.texture, nullptr, nullptr);
    SDL_RenderPresent(gDisplay.renderer);
    gDisplay.lastFrame = SDL_GetTicks();
}

void Upload(const uint16_t* pixels) { SDL_UpdateTexture(gDisplay.texture, nullptr, pixels, detail::kScreenWidth * 2); }

void DestroyDisplay() {
    if (gDisplay.texture) SDL_DestroyTexture(gDisplay.texture);
    if (gDisplay.renderer) SDL_DestroyRenderer(gDisplay.renderer);
    if (gDisplay.window) SDL_DestroyWindow(gDisplay.window);
    gDisplay.texture = nullptr;
    gDisplay.renderer = nullptr;
    gDisplay.window = nullptr;
}

}  // namespace

namespace sdl {

SDL_Window* Window() { return gDisplay.window; }

void ShowPicture(const uint16_t* pixels) {
    if (!gDisplay.texture) return;
    Upload(pixels);
    Render();
    gDisplay.shownVersion = detail::PageVersion();
}

void Reshow() { gDisplay.shownVersion = ~uint64_t{0}; }

void HandleWindowEvent(const SDL_WindowEvent& event) {
    if (!gDisplay.window || event.windowID != SDL_GetWindowID(gDisplay.window)) return;
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            detail::SetWindowActive(/*active=*/true, /*send=*/false);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            detail::SetWindowActive(/*active=*/false, /*send=*/false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            detail::SetWindowIconic(/*iconic=*/true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            detail::SetWindowIconic(/*iconic=*/false);
            Render();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            Render();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            PostMessage(detail::MainWindow(), WM_CLOSE, 0, 0);
            break;
        default:
            break;
    }
}

void LogicalPoint(int x, int y, int* outX, int* outY) {
    // The renderer has already mapped the point into the logical picture; a
    // point on the letter-box bands lies outside it.
    *outX = std::clamp(x, 0, detail::kScreenWidth - 1);
    *outY = std::clamp(y, 0, detail::kScreenHeight - 1);
}

}  // namespace sdl

namespace backend {

bool WindowCreated(const char* title) {
    if (!VideoReady()) {
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
            return false;
        }
    }
    gDisplay.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, detail::kScreenWidth,
                                       detail::kScreenHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!gDisplay.window) {
        std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
        return false;
    }
    gDisplay.renderer = SDL_CreateRenderer(gDisplay.window, -1, SDL_RENDERER_ACCELERATED);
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
    SDL_RenderSetLogicalSize(gDisplay.renderer, detail::kScreenWidth, detail::kScreenHeight);
    SDL_SetWindowMinimumSize(gDisplay.window, detail::kScreenWidth / 2, detail::kScreenHeight / 2);
    SDL_DisplayMode mode{};
    int index = SDL_GetWindowDisplayIndex(gDisplay.window);
    int rate =
        index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    gDisplay.frameMs = static_cast<uint32_t>(std::max(1, 1000 / rate));
    SDL_ShowCursor(gDisplay.cursorVisible ? SDL_ENABLE : SDL_DISABLE);
    SDL_StartTextInput();
    gDisplay.picture.assign(static_cast<size_t>(detail::kScreenWidth) * detail::kScreenHeight, 0);
    Upload(gDisplay.picture.data());
    gDisplay.shownVersion = ~uint64_t{0};
    return true;
}

void WindowShown(int cmd) {
    if (!gDisplay.window) return;
    switch (cmd) {
        case SW_HIDE:
            SDL_HideWindow(gDisplay.window);
            break;
        case SW_MINIMIZE:
            SDL_MinimizeWindow(gDisplay.window);
            break;
        default:
            SDL_ShowWindow(gDisplay.window);
            if (cmd == SW_RESTORE) SDL_RestoreWindow(gDisplay.window);
            SDL_RaiseWindow(gDisplay.window);
            Render();
            break;
    }
}

void WindowDestroyed() { DestroyDisplay(); }

void RaiseWindow() {
    if (!gDisplay.window) return;
    if (SDL_GetWindowFlags(gDisplay.window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(gDisplay.window);
    SDL_ShowWindow(gDisplay.window);
    SDL_RaiseWindow(gDisplay.window);
}

void RaiseRequested() { RaiseWindow(); }

HWND SimulatedInstance(const char*, const char*) { return nullptr; }

void Idle(DWORD ms) {
    if (VideoReady()) {
        SDL_WaitEventTimeout(nullptr, static_cast<int>(std::max<DWORD>(ms, 1)));
    } else {
        SDL_Delay(std::max<DWORD>(ms, 1));
    }
}

void MessageTaken() {}

void Present() {
    if (!gDisplay.texture) return;
    const uint64_t version = detail::PageVersion();
    if (version == gDisplay.shownVersion) return;
    if (SDL_GetTicks() - gDisplay.lastFrame < gDisplay.frameMs) return;
    if (!detail::CopyPrimary(&gDisplay.picture)) {
        gDisplay.picture.assign(static_cast<size_t>(detail::kScreenWidth) * detail::kScreenHeight, 0);
    }
    Upload(gDisplay.picture.data());
    Render();
    gDisplay.shownVersion = version;
}

void PaintPixels(const uint16_t* pixels, int width, int height) {
    std::vector<uint16_t> picture(static_cast<size_t>(detail::kScreenWidth) * detail::kScreenHeight, 0);
    for (int y = 0; y < std::min(height, detail::kScreenHeight); ++y) {
        std::copy_n(pixels + static_cast<size_t>(y) * width, std::min(width, detail::kScreenWidth),
                    picture.begin() + static_cast<ptrdiff_t>(y) * detail::kScreenWidth);
    }
    sdl::ShowPicture(picture.data());
}

void CursorVisible(bool visible) {
    gDisplay.cursorVisible = visible;
    if (VideoReady()) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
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
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

void BeforeExit(int) {
    // SDL belongs to the main thread; from another thread the process just ends.
    if (detail::IsMainThread() && SDL_WasInit(0) != 0) {
        DestroyDisplay();
        SDL_Quit();
    }
}

}  // namespace backend
}  // namespace plat
