// 16-bit RGB565 surfaces with the contract of the drawing code: rectangle
// blits (colour key, colour fill, stretch, left-right mirror), BltFast, Lock
// with pitch, colour keys, a primary surface with one back buffer swapped by
// Flip, and DirectDraw-style result codes. An empty or out-of-surface
// rectangle is refused with DDERR_INVALIDRECT, as callers expect.
//
// The visible page is the primary surface's memory. The cursor thread may draw
// on it; every operation that touches the primary surface (or swaps it in a
// Flip) holds the platform's page lock, and the presenter copies the primary
// under that same lock.
#pragma once

#include "platform/win32.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace plat {
class Surface;
class DirectDraw;
namespace detail {
Surface* NewPlainSurface(int width, int height);
}  // namespace detail
}  // namespace plat

// --- Records passed to and from surfaces ----------------------------------
struct DDCOLORKEY {
    DWORD dwColorSpaceLowValue;
    DWORD dwColorSpaceHighValue;
};

struct DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwRGBBitCount;
    DWORD dwRBitMask;
    DWORD dwGBitMask;
    DWORD dwBBitMask;
};

struct DDSCAPS {
    DWORD dwCaps;
};

struct DDSURFACEDESC {
    DWORD dwSize;
    DWORD dwFlags;  // DDSD_* bits saying which fields are valid
    DWORD dwHeight;
    DWORD dwWidth;
    LONG lPitch;  // bytes per row
    DWORD dwBackBufferCount;
    void* lpSurface;  // first pixel of the locked rectangle
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
};

struct DDBLTFX {
    DWORD dwSize;
    DWORD dwDDFX;       // DDBLTFX_* effects, used with DDBLT_DDFX
    DWORD dwFillColor;  // pixel value of a DDBLT_COLORFILL
};

// Surface description flags.
constexpr DWORD DDSD_CAPS = 0x00000001;
constexpr DWORD DDSD_HEIGHT = 0x00000002;
constexpr DWORD DDSD_WIDTH = 0x00000004;
constexpr DWORD DDSD_PITCH = 0x00000008;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x00000020;
constexpr DWORD DDSD_PIXELFORMAT = 0x00001000;
constexpr DWORD DDSD_CKSRCBLT = 0x00010000;

// Surface capabilities.
constexpr DWORD DDSCAPS_BACKBUFFER = 0x00000004;
constexpr DWORD DDSCAPS_COMPLEX = 0x00000008;
constexpr DWORD DDSCAPS_FLIP = 0x00000010;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x00000040;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x00000200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x00000800;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x00004000;

constexpr DWORD DDPF_RGB = 0x00000040;

// Blt flags and effects.
constexpr DWORD DDBLT_COLORFILL = 0x00000400;
constexpr DWORD DDBLT_DDFX = 0x00000800;
constexpr DWORD DDBLT_KEYSRC = 0x00008000;
constexpr DWORD DDBLT_WAIT = 0x01000000;
constexpr DWORD DDBLTFX_MIRRORLEFTRIGHT = 0x00000002;
constexpr DWORD DDBLTFX_MIRRORUPDOWN = 0x00000004;

// BltFast flags.
constexpr DWORD DDBLTFAST_NOCOLORKEY = 0x00000000;
constexpr DWORD DDBLTFAST_SRCCOLORKEY = 0x00000001;
constexpr DWORD DDBLTFAST_WAIT = 0x00000010;

// Lock flags.
constexpr DWORD DDLOCK_WAIT = 0x00000001;
constexpr DWORD DDLOCK_READONLY = 0x00000010;
constexpr DWORD DDLOCK_WRITEONLY = 0x00000020;

constexpr DWORD DDCKEY_SRCBLT = 0x00000008;

// Cooperative levels and flip flags.
constexpr DWORD DDSCL_FULLSCREEN = 0x00000001;
constexpr DWORD DDSCL_NORMAL = 0x00000008;
constexpr DWORD DDSCL_EXCLUSIVE = 0x00000010;
constexpr DWORD DDFLIP_WAIT = 0x00000001;

// Result codes.
inline constexpr HRESULT MakeDDResult(unsigned code) { return static_cast<HRESULT>(0x88760000u | code); }
constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_GENERIC = E_FAIL;
constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DDERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DDERR_ALREADYINITIALIZED = MakeDDResult(5);
constexpr HRESULT DDERR_INVALIDCAPS = MakeDDResult(100);
constexpr HRESULT DDERR_INVALIDMODE = MakeDDResult(120);
constexpr HRESULT DDERR_INVALIDOBJECT = MakeDDResult(130);
constexpr HRESULT DDERR_INVALIDPIXELFORMAT = MakeDDResult(145);
constexpr HRESULT DDERR_INVALIDRECT = MakeDDResult(150);
constexpr HRESULT DDERR_LOCKEDSURFACES = MakeDDResult(160);
constexpr HRESULT DDERR_NOCOLORKEY = MakeDDResult(215);
constexpr HRESULT DDERR_NOTFOUND = MakeDDResult(255);
constexpr HRESULT DDERR_SURFACEBUSY = MakeDDResult(430);
constexpr HRESULT DDERR_SURFACELOST = MakeDDResult(450);
constexpr HRESULT DDERR_WASSTILLDRAWING = MakeDDResult(540);
constexpr HRESULT DDERR_NOTFLIPPABLE = MakeDDResult(582);
constexpr HRESULT DDERR_NOTLOCKED = MakeDDResult(584);
constexpr HRESULT DDERR_WRONGMODE = MakeDDResult(587);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = MakeDDResult(225);
constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = MakeDDResult(564);

namespace plat {

// A rectangle of 16-bit pixels. Reference counted like the COM object it
// replaces: Release() frees it when the count reaches 0 (a primary surface
// also frees its attached back buffer).
class Surface {
public:
    ULONG AddRef();
    ULONG Release();

    // Copies srcRect of `src` to dstRect of this surface (null rectangles mean
    // the whole surface), stretching when the sizes differ (nearest pixel).
    // DDBLT_KEYSRC skips source pixels equal to the source's colour key;
    // DDBLT_COLORFILL fills dstRect with fx->dwFillColor (src unused);
    // DDBLT_DDFX with DDBLTFX_MIRRORLEFTRIGHT mirrors the picture.
    // Empty, inverted or out-of-surface rectangles: DDERR_INVALIDRECT.
    HRESULT Blt(RECT* dstRect, Surface* src, RECT* srcRect, DWORD flags, DDBLTFX* fx);
    // Unscaled copy of srcRect to (x, y); DDBLTFAST_SRCCOLORKEY honours the
    // source's colour key. A rectangle reaching outside either surface:
    // DDERR_INVALIDRECT.
    HRESULT BltFast(DWORD x, DWORD y, Surface* src, RECT* srcRect, DWORD flags);
    // Gives access to the pixels: desc->lpSurface points at the rectangle's
    // first pixel (the whole surface for a null rect), desc->lPitch is the row
    // length in bytes, dwWidth and dwHeight the surface's size.
    HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, void* unused);
    HRESULT Unlock(void* rectOrPointer);
    HRESULT GetSurfaceDesc(DDSURFACEDESC* desc);
    HRESULT GetPixelFormat(DDPIXELFORMAT* format);  // 16 bits, 565 masks
    HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key);
    HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key);
    // The back buffer of a primary surface (DDSCAPS_BACKBUFFER).
    HRESULT GetAttachedSurface(DDSCAPS* caps, Surface** out);
    // Primary surface only: swaps the pixels of the primary and its back buffer.
    HRESULT Flip(Surface* targetOverride, DWORD flags);
    // DD_OK, or DDERR_SURFACELOST while the surface is lost (headless switch).
    HRESULT IsLost();
    HRESULT Restore();

    // Direct access for the platform, tests and benchmarks.
    int Width() const { return width_; }
    int Height() const { return height_; }
    int PitchBytes() const { return width_ * 2; }
    uint16_t* Pixels() { return pixels_.data(); }
    const uint16_t* Pixels() const { return pixels_.data(); }
    bool IsPrimary() const { return (caps_ & DDSCAPS_PRIMARYSURFACE) != 0; }

private:
    friend class DirectDraw;
    friend Surface* detail::NewPlainSurface(int width, int height);
    Surface(int width, int height, DWORD caps);
    ~Surface();
    // The page lock when this is the primary surface or its back buffer, else nothing.
    std::unique_lock<std::recursive_mutex> PageLock() const;
    bool IsPage() const { return IsPrimary() || owner_ != nullptr; }
    bool Lost() const;

    int width_ = 0;
    int height_ = 0;
    DWORD caps_ = 0;
    std::vector<uint16_t> pixels_;
    bool hasColorKey_ = false;
    uint16_t colorKey_ = 0;
    Surface* attached_ = nullptr;  // back buffer of a primary surface
    Surface* owner_ = nullptr;     // primary surface of a back buffer
    std::atomic<ULONG> refs_{1};
    unsigned restoredEpoch_ = 0;  // see backend::LostEpoch
    int lockCount_ = 0;
};

// The display object: display mode, surface creation and the GDI flip.
class DirectDraw {
public:
    ULONG AddRef();
    ULONG Release();
    // The second interface of the same object (IDirectDraw2); it is AddRef'd.
    HRESULT QueryInterface2(DirectDraw** out);
    HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags);
    // Only 800 x 600 x 16 is offered.
    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel);
    HRESULT RestoreDisplayMode();
    // Primary surface (DDSCAPS_PRIMARYSURFACE | FLIP | COMPLEX with one back
    // buffer; the display's size) or an off-screen surface of dwWidth x dwHeight.
    // The new surface's pixels are 0.
    HRESULT CreateSurface(DDSURFACEDESC* desc, Surface** out, void* unused);
    HRESULT FlipToGDISurface();

    // The primary surface that the backend presents (null until created).
    Surface* Primary() const { return primary_; }

private:
    friend HRESULT DirectDrawCreate(void* guid, DirectDraw** out, void* unused);
    friend class Surface;
    DirectDraw() = default;
    ~DirectDraw();
    std::atomic<ULONG> refs_{1};
    Surface* primary_ = nullptr;
    bool exclusive_ = false;
    bool modeSet_ = false;
};

HRESULT DirectDrawCreate(void* guid, DirectDraw** out, void* unused);

// An off-screen system-memory surface of width x height: the kind every work
// surface and every shape picture is.
HRESULT CreatePlainSurface(DirectDraw* directDraw, int width, int height, Surface** out);

// The lock under which the visible page is drawn, swapped and presented.
std::recursive_mutex& PageMutex();

}  // namespace plat
