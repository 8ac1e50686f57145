/*
 * Makes a window and a flipping display for drawing tests, and builds 16-bit shapes and shape file
 * images in memory. The window has to come first, because the display takes exclusive mode on it.
 * OpenTestDisplay leaves its surfaces and settings in the engine's globals, and CloseTestDisplay
 * releases the surfaces and clears the pointers. Pixel blocks belong to the caller until
 * FreeShape; ShapeFileImage only copies from them.
 */
#include "tests/support/test_display.h"

#include "engine/shapes16.h"
#include "foundation/draw_targets.h"
#include "foundation/memory.h"
#include "platform/window.h"

#include <cstring>

HWND OpenTestWindow(const char* className, WNDPROC procedure) {
    WNDCLASS wc = {};
    wc.lpfnWndProc = procedure;
    wc.lpszClassName = className;
    plat::RegisterClass(&wc);
    HWND window =
        plat::CreateWindowEx(0, className, className, WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    return window;
}

plat::DirectDraw* OpenTestDisplay(HWND window, uint8_t is555) {
    plat::DirectDraw* display = nullptr;
    // The flipping primary surface needs exclusive mode, which needs the window.
    if (plat::DirectDrawCreate(nullptr, &display, nullptr) != DD_OK ||
        display->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) != DD_OK) {
        if (display != nullptr) display->Release();
        return nullptr;
    }
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    DDSCAPS caps = {DDSCAPS_BACKBUFFER};
    // When the primary surface was made but its back buffer was not, CloseTestDisplay still cleans
    // up, since it releases only the surfaces that are not null.
    if (display->CreateSurface(&desc, &gPrimarySurface, nullptr) != DD_OK ||
        gPrimarySurface->GetAttachedSurface(&caps, &gBackSurface) != DD_OK) {
        CloseTestDisplay(display);
        return nullptr;
    }
    gDirectDraw1 = display;
    gDirectDraw = display;
    gIs555 = is555;
    // The key depends on the pixel format and must be set before Orv16Init, which is given it.
    gSurfaceColorKey = is555 ? kShapeTransparent555 : kShapeTransparent565;
    Orv16Init(display, gPrimarySurface, is555, gSurfaceColorKey);
    BuildBlendTable();
    gScreenTarget = SurfaceRect{0, 0, 800, 600, gBackSurface};
    return display;
}

void CloseTestDisplay(plat::DirectDraw* display) {
    if (gBackSurface != nullptr) gBackSurface->Release();
    if (gPrimarySurface != nullptr) gPrimarySurface->Release();
    gBackSurface = nullptr;
    gPrimarySurface = nullptr;
    gDirectDraw1 = nullptr;
    gDirectDraw = nullptr;
    // Later tests must not make shape surfaces on the display closed here.
    Orv16Init(nullptr, nullptr, gIs555, gSurfaceColorKey);
    if (display != nullptr) display->Release();
}

ShapeImage16 RawShape(int width, int height, const std::function<uint16_t(int, int)>& pixel) {
    ShapeImage16 shape = {};
    shape.header.width = width;
    shape.header.height = height;
    shape.header.dataSize = width * height * 2;
    shape.block = static_cast<uint8_t*>(MemAlloc(static_cast<uint32_t>(width * height * 2), __LINE__, __FILE__));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint16_t p = pixel(x, y);
            // Rows follow one another without padding, two bytes a pixel: in a shape 3 wide, pixel
            // (1, 1) starts at byte (1 * 3 + 1) * 2 = 8.
            std::memcpy(shape.block + (y * width + x) * 2, &p, 2);
        }
    }
    return shape;
}

void FreeShape(ShapeImage16* shape) {
    MemFree(shape->block);
    shape->block = nullptr;
}

std::vector<uint8_t> ShapeFileImage(std::vector<ShapeImage16> shapes) {
    int32_t count = static_cast<int32_t>(shapes.size());
    std::vector<uint8_t> image(4);
    std::memcpy(image.data(), &count, 4);
    int32_t offset = 0;
    // Offsets count from the end of the headers, not from the start of the file: blocks of 12 and
    // 8 bytes get offsets 0 and 12. The vector is a copy, so the caller's headers keep their own
    // offsets.
    for (ShapeImage16& s : shapes) {
        s.header.dataOffset = offset;
        offset += s.header.dataSize;
        const auto* h = reinterpret_cast<const uint8_t*>(&s.header);
        image.insert(image.end(), h, h + sizeof(ShapeHeader16));
    }
    for (const ShapeImage16& s : shapes) image.insert(image.end(), s.block, s.block + s.header.dataSize);
    return image;
}
