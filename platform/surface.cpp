// Surfaces as plain memory (life, Lock, colour keys, the flip of the primary
// surface) and the display object that makes them. The blits are in blit.cpp.
#include "platform/backend.h"
#include "platform/internal.h"
#include "platform/surface.h"
#include "platform/window.h"

#include <atomic>
#include <cstring>
#include <new>

namespace plat {
namespace {

// PageChanged adds one for every change it is told of, so a reader can compare PageVersion with
// the value it last saw instead of comparing pixels. It is atomic because it is read without the
// page lock.
std::atomic<uint64_t> gPageVersion{0};
Surface* gPrimary = nullptr;     // guarded by the page lock
// Set by CreateSurface together with gPrimary, not by DirectDrawCreate, so it stays null until a
// primary surface has been made.
DirectDraw* gDisplay = nullptr;  // the one display object, while it lives

// Large enough for the 2560 x 2400 map surfaces, small enough that a wrong
// size cannot overflow the pixel count.
constexpr DWORD kMaxSurfaceSide = 16384;

void FillFormat(DDPIXELFORMAT* f) {
    f->dwSize = sizeof(DDPIXELFORMAT);
    f->dwFlags = DDPF_RGB;
    f->dwRGBBitCount = 16;
    f->dwRBitMask = 0xF800;
    f->dwGBitMask = 0x07E0;
    f->dwBBitMask = 0x001F;
}

// Right and bottom are exclusive: on an 800 x 600 surface {0, 0, 800, 600} passes, while {10, 10,
// 10, 20} is empty and fails.
bool ValidRect(const RECT& r, int width, int height) {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= width && r.bottom <= height;
}

}  // namespace

// Recursive, because a thread that holds the page between Lock and Unlock may enter other methods
// here that take the lock again. The local static is built on first use, whatever the order of
// static initialisation.
std::recursive_mutex& PageMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

namespace detail {

uint64_t PageVersion() { return gPageVersion.load(); }
void PageChanged() { gPageVersion.fetch_add(1); }

namespace {

// One memcpy of the whole page: a copy made element by element is slow under
// the address sanitizer, and the page is copied at every presentation.
void CopyPixelsOut(const Surface& page, std::vector<uint16_t>* out) {
    const size_t count = static_cast<size_t>(page.Width()) * page.Height();
    out->resize(count);
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (count != 0) std::memcpy(out->data(), page.Pixels(), count * sizeof(uint16_t));
}

}  // namespace

// Waits for the page lock, so it blocks while another thread has a page locked. Without a primary
// it returns false and leaves the output as it was.
bool CopyPrimary(std::vector<uint16_t>* out) {
    std::lock_guard<std::recursive_mutex> lock(PageMutex());
    if (!gPrimary) return false;
    CopyPixelsOut(*gPrimary, out);
    return true;
}

// The variant that does not wait. Busy means another thread holds the page and a later try may
// succeed; NoPrimary means there is nothing to copy. In both cases the output is untouched.
PageCopy TryCopyPrimary(std::vector<uint16_t>* out) {
    std::unique_lock<std::recursive_mutex> lock(PageMutex(), std::try_to_lock);
    if (!lock.owns_lock()) return PageCopy::Busy;
    if (!gPrimary) return PageCopy::NoPrimary;
    CopyPixelsOut(*gPrimary, out);
    return PageCopy::Copied;
}

// The callback runs under the page lock and must not keep the pixel pointer, since a later Flip
// hands that memory to the back buffer. The pitch is in bytes: a width of 800 gives 1600.
bool PaintPrimary(const std::function<void(uint16_t* pixels, int width, int height, int pitchBytes)>& paint) {
    std::lock_guard<std::recursive_mutex> lock(PageMutex());
    if (!gPrimary) return false;
    paint(gPrimary->Pixels(), gPrimary->Width(), gPrimary->Height(), gPrimary->PitchBytes());
    PageChanged();
    return true;
}

// Bypasses CreateSurface, so neither its size checks nor the backend's say apply. The caller owns
// the first reference.
Surface* NewPlainSurface(int width, int height) { return new Surface(width, height, DDSCAPS_OFFSCREENPLAIN); }

void ResetDisplay() {
    // Surfaces and display objects that a test left behind stay allocated
    // (the test may still hold them) but are no longer the display's.
    std::lock_guard<std::recursive_mutex> lock(PageMutex());
    gPrimary = nullptr;
    gDisplay = nullptr;
    PageChanged();
}

}  // namespace detail

// --- Surface --------------------------------------------------------------------------

Surface::Surface(int width, int height, DWORD caps)
    : width_(width),
      height_(height),
      caps_(caps),
      pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), 0),
      restoredEpoch_(backend::LostEpoch()) {}

Surface::~Surface() {
    if (IsPrimary()) {
        std::lock_guard<std::recursive_mutex> lock(PageMutex());
        // After ResetDisplay a newer primary may be registered, so an old one clears the pointer
        // only if it is still its own.
        if (gPrimary == this) gPrimary = nullptr;
        // The display is reached through gDisplay, which the display's destructor clears, so a
        // primary that outlives its display does not touch freed memory.
        if (gDisplay && gDisplay->primary_ == this) gDisplay->primary_ = nullptr;
        detail::PageChanged();
    }
}

// For an off-screen surface the returned lock owns nothing and costs no waiting. The caller must
// keep the result in a variable, as its scope is how long the page stays locked.
std::unique_lock<std::recursive_mutex> Surface::PageLock() const {
    if (!IsPage()) return {};
    return std::unique_lock<std::recursive_mutex>(PageMutex());
}

// A surface records the epoch at creation and at Restore. One made in epoch 2 is usable until the
// epoch becomes 3, then lost until restored; epoch 0 loses nothing.
bool Surface::Lost() const {
    unsigned epoch = backend::LostEpoch();
    return epoch != 0 && restoredEpoch_ != epoch;
}

ULONG Surface::AddRef() { return ++refs_; }

ULONG Surface::Release() {
    ULONG left = --refs_;
    if (left == 0) {
        // The primary owns the back buffer's first reference. Both links are cut before it is
        // given up, so the back buffer cannot write into the dying primary, and it survives if a
        // caller still holds a reference from GetAttachedSurface.
        if (attached_) {
            Surface* back = attached_;
            attached_ = nullptr;
            back->owner_ = nullptr;
            back->Release();
        }
        // A back buffer whose count reaches 0 first is unlinked from its primary, whose Flip then
        // answers DDERR_NOTFLIPPABLE.
        if (owner_) owner_->attached_ = nullptr;
        delete this;
    }
    return left;
}

HRESULT Surface::Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, void*) {
    if (!desc) return DDERR_INVALIDPARAMS;
    if (Lost()) return DDERR_SURFACELOST;
    RECT r = rect ? *rect : RECT{0, 0, width_, height_};
    if (!ValidRect(r, width_, height_)) return DDERR_INVALIDRECT;
    // The page lock is held from Lock to Unlock for the pages, so the cursor
    // thread and the presenter never see half a change.
    if (IsPage()) PageMutex().lock();
    ++lockCount_;
    // This overwrites the whole record, so lpSurface has to be set afterwards. The width and
    // height reported are the surface's, not the rectangle's.
    GetSurfaceDesc(desc);
    // The offset counts pixels, not bytes: with a width of 800, top 2 and left 5 give 2 * 800 + 5
    // = 1605 pixels.
    desc->lpSurface = pixels_.data() + static_cast<size_t>(r.top) * width_ + r.left;
    if (IsPrimary() && !(flags & DDLOCK_READONLY)) detail::PageChanged();
    return DD_OK;
}

// Each successful Lock needs its own Unlock, for a page on the same thread, because the mutex
// belongs to the thread that took it. The flags of the Lock are not remembered, so even a
// read-only lock of the primary advances the version here.
HRESULT Surface::Unlock(void*) {
    if (lockCount_ == 0) return DDERR_NOTLOCKED;
    --lockCount_;
    if (IsPrimary()) detail::PageChanged();
    if (IsPage()) PageMutex().unlock();
    return DD_OK;
}

HRESULT Surface::GetSurfaceDesc(DDSURFACEDESC* desc) {
    if (!desc) return DDERR_INVALIDPARAMS;
    *desc = DDSURFACEDESC{};
    desc->dwSize = sizeof(DDSURFACEDESC);
    desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = static_cast<DWORD>(width_);
    desc->dwHeight = static_cast<DWORD>(height_);
    desc->lPitch = PitchBytes();
    desc->ddsCaps.dwCaps = caps_;
    FillFormat(&desc->ddpfPixelFormat);
    if (IsPrimary()) {
        desc->dwFlags |= DDSD_BACKBUFFERCOUNT;
        desc->dwBackBufferCount = attached_ ? 1 : 0;
    }
    if (hasColorKey_) {
        desc->dwFlags |= DDSD_CKSRCBLT;
        // The key is a single colour, so both ends of the range carry the same value.
        desc->ddckCKSrcBlt = DDCOLORKEY{colorKey_, colorKey_};
    }
    return DD_OK;
}

HRESULT Surface::GetPixelFormat(DDPIXELFORMAT* format) {
    if (!format) return DDERR_INVALIDPARAMS;
    FillFormat(format);
    return DD_OK;
}

HRESULT Surface::SetColorKey(DWORD flags, DDCOLORKEY* key) {
    if (!(flags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
    auto lock = PageLock();
    if (!key) {
        hasColorKey_ = false;  // a null key removes it
        return DD_OK;
    }
    hasColorKey_ = true;
    // Only the low 16 bits of the low value are kept, the size of one pixel; the high value is not
    // read.
    colorKey_ = static_cast<uint16_t>(key->dwColorSpaceLowValue);
    return DD_OK;
}

HRESULT Surface::GetColorKey(DWORD flags, DDCOLORKEY* key) {
    if (!(flags & DDCKEY_SRCBLT) || !key) return DDERR_INVALIDPARAMS;
    if (!hasColorKey_) return DDERR_NOCOLORKEY;
    key->dwColorSpaceLowValue = colorKey_;
    key->dwColorSpaceHighValue = colorKey_;
    return DD_OK;
}

HRESULT Surface::GetAttachedSurface(DDSCAPS* caps, Surface** out) {
    if (!caps || !out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (!attached_ || !(caps->dwCaps & DDSCAPS_BACKBUFFER)) return DDERR_NOTFOUND;
    // The caller gets its own reference and must release it; the primary's reference stays.
    attached_->AddRef();
    *out = attached_;
    return DD_OK;
}

HRESULT Surface::Flip(Surface* targetOverride, DWORD) {
    if (!IsPrimary() || !attached_) return DDERR_NOTFLIPPABLE;
    if (targetOverride && targetOverride != attached_) return DDERR_INVALIDPARAMS;
    auto lock = PageLock();
    if (Lost() || attached_->Lost()) return DDERR_SURFACELOST;
    // The recursive mutex does not stop the thread that locked a page from getting here, so the
    // counts must. A swap now would leave its lpSurface pointing into the other surface's pixels.
    if (lockCount_ > 0 || attached_->lockCount_ > 0) return DDERR_SURFACEBUSY;
    // Exchanges the two buffers without copying a pixel. Both surfaces are created at the screen
    // size, so width and pitch still fit.
    pixels_.swap(attached_->pixels_);
    detail::PageChanged();
    return DD_OK;
}

HRESULT Surface::IsLost() { return Lost() ? DDERR_SURFACELOST : DD_OK; }

HRESULT Surface::Restore() {
    auto lock = PageLock();
    restoredEpoch_ = backend::LostEpoch();
    // Restoring the primary restores its back buffer too, so one call makes Flip work again. The
    // pixels are not cleared.
    if (attached_) attached_->restoredEpoch_ = restoredEpoch_;
    return DD_OK;
}

// --- DirectDraw -----------------------------------------------------------------------

DirectDraw::~DirectDraw() {
    std::lock_guard<std::recursive_mutex> lock(PageMutex());
    // The display holds no references to its surfaces, so they may outlive it.
    if (gDisplay == this) gDisplay = nullptr;
}

ULONG DirectDraw::AddRef() { return ++refs_; }

ULONG DirectDraw::Release() {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

HRESULT DirectDraw::QueryInterface2(DirectDraw** out) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    // The backend can make the named call fail; its result is returned before any state changes,
    // with the output already null.
    if (HRESULT hr = backend::DisplayCall("QueryInterface2"); hr != DD_OK) return hr;
    AddRef();
    *out = this;
    return DD_OK;
}

HRESULT DirectDraw::SetCooperativeLevel(HWND hwnd, DWORD flags) {
    if (HRESULT hr = backend::DisplayCall("SetCooperativeLevel"); hr != DD_OK) return hr;
    bool exclusive = (flags & DDSCL_EXCLUSIVE) != 0;
    bool fullscreen = (flags & DDSCL_FULLSCREEN) != 0;
    // Full-screen goes only with exclusive, and exclusive needs the window.
    if (exclusive != fullscreen || (exclusive && !IsWindow(hwnd))) return DDERR_INVALIDPARAMS;
    // CreateSurface reads this to decide whether a flip chain is allowed, so the exclusive level
    // must be set before the primary with a back buffer is created.
    exclusive_ = exclusive;
    return DD_OK;
}

HRESULT DirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) {
    if (HRESULT hr = backend::DisplayCall("SetDisplayMode"); hr != DD_OK) return hr;
    if (width != detail::kScreenWidth || height != detail::kScreenHeight || bitsPerPixel != 16) {
        return DDERR_INVALIDMODE;
    }
    modeSet_ = true;
    return DD_OK;
}

HRESULT DirectDraw::RestoreDisplayMode() {
    modeSet_ = false;
    return DD_OK;
}

HRESULT DirectDraw::CreateSurface(DDSURFACEDESC* desc, Surface** out, void*) {
    if (!desc || !out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (HRESULT hr = backend::DisplayCall("CreateSurface"); hr != DD_OK) return hr;
    // Without DDSD_CAPS the caps field is not valid and counts as 0, which leads to an off-screen
    // surface.
    DWORD caps = (desc->dwFlags & DDSD_CAPS) ? desc->ddsCaps.dwCaps : 0;
    try {
        if (caps & DDSCAPS_PRIMARYSURFACE) {
            bool chain = (caps & DDSCAPS_FLIP) != 0;
            if (chain) {
                if (!(caps & DDSCAPS_COMPLEX)) return DDERR_INVALIDCAPS;
                if (!exclusive_) return DDERR_NOEXCLUSIVEMODE;
                // One back buffer is all this display offers.
                if (!(desc->dwFlags & DDSD_BACKBUFFERCOUNT) || desc->dwBackBufferCount != 1) {
                    return DDERR_INVALIDPARAMS;
                }
            }
            std::lock_guard<std::recursive_mutex> lock(PageMutex());
            // Checked under the same lock that covers the assignment below, so two threads cannot
            // both register a primary.
            if (gPrimary) return DDERR_PRIMARYSURFACEALREADYEXISTS;
            // The size comes from the screen constants; a width or height in the description is
            // ignored here.
            auto* primary = new Surface(detail::kScreenWidth, detail::kScreenHeight,
                                        caps & (DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX));
            if (chain) {
                auto* back = new Surface(detail::kScreenWidth, detail::kScreenHeight,
                                         DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX);
                primary->attached_ = back;
                back->owner_ = primary;
            }
            gPrimary = primary;
            gDisplay = this;
            primary_ = primary;
            detail::PageChanged();
            *out = primary;
            return DD_OK;
        }
        if (!(desc->dwFlags & DDSD_WIDTH) || !(desc->dwFlags & DDSD_HEIGHT) || desc->dwWidth == 0 ||
            desc->dwHeight == 0) {
            return DDERR_INVALIDPARAMS;
        }
        // At the limit 16384 * 16384 is 268435456 pixels, which still fits an int.
        if (desc->dwWidth > kMaxSurfaceSide || desc->dwHeight > kMaxSurfaceSide) return DDERR_OUTOFMEMORY;
        // Bits that belong to a flip chain are removed, others are kept: off-screen plus system
        // memory, 0x840, stays 0x840.
        auto* s = new Surface(static_cast<int>(desc->dwWidth), static_cast<int>(desc->dwHeight),
                              (caps & ~(DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_BACKBUFFER)) |
                                  DDSCAPS_OFFSCREENPLAIN);
        if (desc->dwFlags & DDSD_CKSRCBLT) {
            s->hasColorKey_ = true;
            s->colorKey_ = static_cast<uint16_t>(desc->ddckCKSrcBlt.dwColorSpaceLowValue);
        }
        *out = s;
        return DD_OK;
    } catch (const std::bad_alloc&) {
        // A failed allocation becomes a result code, so callers need not catch exceptions.
        return DDERR_OUTOFMEMORY;
    }
}

HRESULT DirectDraw::FlipToGDISurface() { return DD_OK; }

HRESULT DirectDrawCreate(void*, DirectDraw** out, void*) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (HRESULT hr = backend::DisplayCall("DirectDrawCreate"); hr != DD_OK) return hr;
    *out = new DirectDraw();
    return DD_OK;
}

HRESULT CreatePlainSurface(DirectDraw* directDraw, int width, int height, Surface** out) {
    // The signs are checked before the casts below, where -1 would turn into 4294967295.
    if (directDraw == nullptr || out == nullptr || width <= 0 || height <= 0) return DDERR_INVALIDPARAMS;
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    return directDraw->CreateSurface(&desc, out, nullptr);
}

}  // namespace plat
