// The software surfaces behind IDirectDrawSurface7: pixel memory in the display mode's format,
// the source colour key, and the lost/locked state. Shared by the DirectDraw object and the
// blitter.
#pragma once

#include "ddraw.h"
#include "platform/ddraw/frame_record.h"
#include "platform/display/display.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

struct BlitCache; // owned by the blitter, keyed to a surface's pixels and colour key
struct BlitCacheDeleter {
    void operator()(BlitCache* cache) const; // blit.cpp
};
using BlitCachePtr = std::unique_ptr<BlitCache, BlitCacheDeleter>;

// State shared by a DirectDraw object and every surface it made. Surfaces keep it alive, so a
// surface released after its object is still safe to touch.
struct SoftDevice {
    int display = 0;
    HWND window = nullptr;
    bool exclusive = false;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::unique_ptr<IPresenter> presenter;
    std::vector<class SoftSurface*> surfaces;
    // The surfaces of the flip chain: the ones that defer their operations.
    std::vector<class SoftSurface*> chain;
};

class SoftSurface final : public IDirectDrawSurface7, public IDirectDrawGammaControl {
  public:
    SoftSurface(std::shared_ptr<SoftDevice> device, int width, int height, int bpp, DWORD caps);
    ~SoftSurface();

    HRESULT QueryInterface(REFIID riid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT Blt(LPRECT destRect, LPDIRECTDRAWSURFACE7 src, LPRECT srcRect, DWORD flags,
                LPDDBLTFX fx) override;
    HRESULT BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE7 src, LPRECT srcRect,
                    DWORD trans) override;
    HRESULT Flip(LPDIRECTDRAWSURFACE7 target, DWORD flags) override;
    HRESULT GetAttachedSurface(LPDDSCAPS2 caps, LPDIRECTDRAWSURFACE7* out) override;
    HRESULT GetDC(HDC* out) override;
    HRESULT ReleaseDC(HDC dc) override;
    HRESULT IsLost() override;
    HRESULT Restore() override;
    HRESULT Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD flags, void* event) override;
    HRESULT Unlock(LPRECT rect) override;
    HRESULT SetColorKey(DWORD flags, LPDDCOLORKEY key) override;
    HRESULT GetColorKey(DWORD flags, LPDDCOLORKEY key) override;
    HRESULT GetSurfaceDesc(LPDDSURFACEDESC2 desc) override;

    HRESULT GetGammaRamp(DWORD flags, LPDDGAMMARAMP ramp) override;
    HRESULT SetGammaRamp(DWORD flags, LPDDGAMMARAMP ramp) override;

    // Pixels of row 0; rows are `pitch` bytes apart. The buffer has slack after the last row so
    // that a 32-bit read at any pixel stays inside it.
    std::uint8_t* Pixels() { return memory_.data(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Pitch() const { return pitch_; }
    int BitsPerPixel() const { return bpp_; }
    bool HasColorKey() const { return hasKey_; }
    DWORD ColorKey() const { return key_; }
    bool Lost() const { return lost_; }
    void SetLost(bool lost);
    void RestoreMemory();
    // Changes whenever the pixels may have changed (a blit into the surface, Lock, GetDC, Restore,
    // Flip) or the colour key changed; caches compare it. No two contents of any surfaces share a
    // generation, so it also tells a copy's source pixels apart from any other.
    std::uint64_t Generation() const { return generation_; }
    void Touch() { generation_ = NextGeneration(); }
    static std::uint64_t NextGeneration();
    BlitCachePtr& Cache() { return cache_; }
    const DDGAMMARAMP* GammaOrNull() const;

    static SoftSurface* From(IDirectDrawSurface7* s) { return static_cast<SoftSurface*>(s); }

  private:
    std::shared_ptr<SoftDevice> device_;
    std::atomic<ULONG> refs_{1};
    int width_, height_, bpp_, pitch_;
    DWORD caps_;
    std::vector<std::uint8_t> memory_;
    bool lost_ = false;
    bool hasKey_ = false;
    DWORD key_ = 0;
    int locks_ = 0;
    HDC dc_ = nullptr; // the context handed out by GetDC, until ReleaseDC
    HDC dcStore_ =
        nullptr; // made on the first GetDC and reused: a frame's overlays allocate nothing
    std::uint64_t generation_ = NextGeneration();
    BlitCachePtr cache_;
    // Surfaces of the flip chain only: how their pixels came to be, so that a flip presents only
    // what differs from the frame on the screen. Fills and copies into them are recorded and
    // carried out later, only where the result differs from what the memory holds (`settled_`
    // describes the memory): a frame that redraws the same background costs nothing there.
    std::unique_ptr<FrameRecord> record_;
    std::unique_ptr<FrameRecord> settled_;
    bool deferred_ = false;    // `record_` has operations the memory does not show yet
    bool readByChain_ = false; // a flip-chain surface's record has copied from this one
    std::vector<RECT> replay_;
    // The primary only: whether the screen shows the frame last presented, and with which ramp.
    // Its memory is brought to the frame on the screen only when something reads it.
    bool shownValid_ = false;
    bool shownGamma_ = false;
    DDGAMMARAMP shownRamp_{};
    std::vector<RECT> changed_;
    // Whether the next fill or copy into this surface can wait (the record can describe it).
    bool CanDefer(bool coversAll) const;
    void Defer();
    // Carries out the deferred operations: afterwards the memory holds what `record_` describes.
    void Settle();
    // Something is about to change the memory without the record: from now on it goes unrecorded
    // until the next whole cover.
    void Forget();
    // Carries out one recorded operation inside `clip`; returns the pixels it wrote.
    long long Replay(const FrameRecord& record, const FrameRecord::Op& op, const RECT& clip);
    // Carries out the operations inside `clip`, from the last one before `bound` that paints over
    // it; returns the pixels written.
    long long ReplayInside(const RECT& clip, std::size_t bound, int depth);
    void CheckComposition(); // tests only: see ddtest::CheckDeferredComposition
    // This surface's pixels or colour key are about to change (or it is going away): every
    // deferred copy that reads it is carried out first.
    void BeforeChange();
    SoftSurface* attached_ = nullptr;    // the back buffer of a primary surface, with a reference
    std::unique_ptr<DDGAMMARAMP> gamma_; // primary only; the last ramp set, null before any
    bool gammaIdentity_ = true;          // the ramp set changes no colour: present none

    friend class SoftDirectDraw;
};

// The blitter (blit.cpp). Both surfaces are valid, in the same format, and the rectangle and the
// destination lie inside them: the callers have checked (and Debug builds assert it).
void SoftFill(SoftSurface& dst, const RECT& rect, DWORD raw);
void SoftBltFast(SoftSurface& dst, int x, int y, SoftSurface& src, const RECT& rect, bool keyed);
// Called by SetColorKey once the key is in place: finds the surface's opaque runs for the key, so
// that keyed blits copy runs instead of testing pixels.
void SoftPrepareColorKey(SoftSurface& s);
