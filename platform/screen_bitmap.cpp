// Screen copies that repaint the window while an in-game dialog covers it.
#include "platform/backend.h"
#include "platform/internal.h"
#include "platform/window.h"

#include <memory>
#include <vector>

namespace plat {
namespace {

// Every bitmap stays reachable here until it is deleted.
std::vector<std::unique_ptr<HBITMAP__>>& Bitmaps() {
    static std::vector<std::unique_ptr<HBITMAP__>> bitmaps;
    return bitmaps;
}

// Compares addresses only and never reads through the handle, so null or an already deleted bitmap
// is answered with false.
bool Known(HBITMAP bitmap) {
    for (const auto& b : Bitmaps()) {
        if (b.get() == bitmap) return true;
    }
    return false;
}

}  // namespace

namespace detail {
void ResetScreenBitmaps() { Bitmaps().clear(); }
}  // namespace detail

HBITMAP CreateScreenBitmap(int width, int height) {
    // Both sides must be 1 to 4096; outside that no bitmap is made and the caller gets null.
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return nullptr;
    auto b = std::make_unique<HBITMAP__>();
    b->width = width;
    b->height = height;
    b->pixels.assign(static_cast<size_t>(width) * height, 0);
    // The handle is taken before the move. It stays valid as the list grows, because the list
    // holds pointers and the bitmap itself does not move.
    HBITMAP h = b.get();
    Bitmaps().push_back(std::move(b));
    return h;
}

uint16_t* ScreenBitmapPixels(HBITMAP bitmap) { return Known(bitmap) ? bitmap->pixels.data() : nullptr; }

// Erasing the entry frees the pixels, so a pointer from ScreenBitmapPixels ends here too. An
// unknown handle changes nothing.
void DeleteScreenBitmap(HBITMAP bitmap) {
    auto& all = Bitmaps();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (it->get() == bitmap) {
            all.erase(it);
            return;
        }
    }
}

void PaintScreenBitmap(HWND, HBITMAP bitmap) {
    if (!Known(bitmap)) return;
    backend::PaintPixels(bitmap->pixels.data(), bitmap->width, bitmap->height);
}

}  // namespace plat
