#include "tests/engine/display_fixture.h"

#include "foundation/memory.h"
#include "platform/window.h"

#include <cstring>

void DisplayTest::OpenDisplay(uint8_t is555) {
    // The flipping primary surface needs exclusive mode, which needs the window.
    if (window_ == nullptr) {
        WNDCLASS wc = {};
        wc.lpfnWndProc = plat::DefWindowProc;
        wc.lpszClassName = "EngineTestWindow";
        plat::RegisterClass(&wc);
        window_ = plat::CreateWindowEx(0, "EngineTestWindow", "engine test", WS_POPUP, 0, 0, 800, 600, nullptr,
                                       nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
    }
    ASSERT_EQ(plat::DirectDrawCreate(nullptr, &dd_, nullptr), DD_OK);
    ASSERT_EQ(dd_->SetCooperativeLevel(window_, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    ASSERT_EQ(dd_->CreateSurface(&desc, &gPrimarySurface, nullptr), DD_OK);
    DDSCAPS caps = {DDSCAPS_BACKBUFFER};
    ASSERT_EQ(gPrimarySurface->GetAttachedSurface(&caps, &gBackSurface), DD_OK);
    gDirectDraw1 = dd_;
    gDirectDraw = dd_;
    gIs555 = is555;
    gSurfaceColorKey = is555 ? kShapeTransparent555 : kShapeTransparent565;
    ASSERT_TRUE(Orv16Init(dd_, gPrimarySurface, is555, gSurfaceColorKey));
    BuildBlendTable();
    gScreenTarget = SurfaceRect{0, 0, 800, 600, gBackSurface};
    gGameActive = 1;
    ClearDirtyRects();
}

void DisplayTest::TearDown() {
    for (ShapeTable* table : tables_) {
        FreeShapeTable(table);
        delete table;
    }
    for (plat::Surface* surface : surfaces_) surface->Release();
    tables_.clear();
    surfaces_.clear();
    if (gBackSurface != nullptr) gBackSurface->Release();
    if (gPrimarySurface != nullptr) gPrimarySurface->Release();
    gBackSurface = nullptr;
    gPrimarySurface = nullptr;
    gDirectDraw1 = nullptr;
    gDirectDraw = nullptr;
    if (dd_ != nullptr) dd_->Release();
    dd_ = nullptr;
}

plat::Surface* DisplayTest::MakeSurface(int width, int height) {
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    plat::Surface* surface = nullptr;
    EXPECT_EQ(dd_->CreateSurface(&desc, &surface, nullptr), DD_OK);
    if (surface != nullptr) surfaces_.push_back(surface);
    return surface;
}

ShapeTable* DisplayTest::MakeTable(const std::vector<ShapeImage16>& shapes) {
    std::vector<uint8_t> image = ShapeFileImage(shapes);
    auto* table = new ShapeTable{};
    tables_.push_back(table);
    EXPECT_TRUE(ParseShapeFile16(image.data(), image.size(), table));
    return table;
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
    for (ShapeImage16& s : shapes) {
        s.header.dataOffset = offset;
        offset += s.header.dataSize;
        const auto* h = reinterpret_cast<const uint8_t*>(&s.header);
        image.insert(image.end(), h, h + sizeof(ShapeHeader16));
    }
    for (const ShapeImage16& s : shapes) image.insert(image.end(), s.block, s.block + s.header.dataSize);
    return image;
}

void FillPixels(plat::Surface* surface, const std::function<uint16_t(int, int)>& pixel) {
    for (int y = 0; y < surface->Height(); ++y) {
        for (int x = 0; x < surface->Width(); ++x) surface->Pixels()[y * surface->Width() + x] = pixel(x, y);
    }
}

uint16_t PixelAt(plat::Surface* surface, int x, int y) { return surface->Pixels()[y * surface->Width() + x]; }
