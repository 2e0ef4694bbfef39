// The software DirectDraw object and its surfaces.
#include "ddraw.h"
#include "platform/ddraw/ddraw_testing.h"
#include "platform/gdi/gdi_dc.h"
#include "platform/pixels/pixel_format.h"
#include "platform/ddraw/soft_surface.h"

#include <algorithm>
#include <cstring>
#include <new>

using ddtest::Op;
using ddtest_detail::TakeFault;

namespace {

// Display i is reported and selected by this GUID; the default display also by a null GUID.
GUID DisplayGuid(int index) {
    // Only the first field depends on the index, so each display gets its own GUID, and
    // DisplayIndexOf finds the index again by building each candidate and comparing; display 2's
    // first field is the base constant plus 2.
    return GUID{0x4C4D0000u + static_cast<DWORD>(index),
                0x4C55,
                0x4D45,
                {'L', 'u', 'n', 'a', 'm', 'e', 'r', 'e'}};
}

// Searches indices 0 to count - 1 only, so a GUID for a display no longer listed gives -1, which
// DirectDrawCreate refuses with DDERR_INVALIDPARAMS.
int DisplayIndexOf(const GUID& guid, int count) {
    for (int i = 0; i < count; ++i)
        if (DisplayGuid(i) == guid) return i;
    return -1;
}

// 16 bits is described as 5-6-5 masks, and every other depth (24 and 32) as 8-8-8 with red
// highest; the memset leaves the alpha mask and every field not set here zero.
void FillPixelFormat(DDPIXELFORMAT& pf, int bpp) {
    std::memset(&pf, 0, sizeof pf);
    pf.dwSize = sizeof pf;
    pf.dwFlags = DDPF_RGB;
    pf.dwRGBBitCount = static_cast<DWORD>(bpp);
    if (bpp == 16) {
        pf.dwRBitMask = 0xF800;
        pf.dwGBitMask = 0x07E0;
        pf.dwBBitMask = 0x001F;
    } else {
        pf.dwRBitMask = 0xFF0000;
        pf.dwGBitMask = 0x00FF00;
        pf.dwBBitMask = 0x0000FF;
    }
}

// Off-screen surfaces from CreateSurface must have each side from 1 to 16384 and at most 512 MiB
// of pixels: 16384 × 16384 at 32 bits is 1 GiB and is refused with DDERR_OUTOFMEMORY, while 16384
// × 8192 at 32 bits is exactly 512 MiB and allowed.
constexpr int kMaxSurfaceSide = 16384;
constexpr std::int64_t kMaxSurfaceBytes = std::int64_t{512} << 20;

// Clips nothing off any surface.
constexpr RECT kWhole{0, 0, kMaxSurfaceSide, kMaxSurfaceSide};

// Whether a recorded operation sets every pixel it touches regardless of what was there.
bool Opaque(const FrameRecord::Op& op) {
    // Only a keyed copy leaves some of what lies under it; any operation not marked keyed counts
    // as replacing every pixel of its rectangle.
    return !op.keyed;
}

// Rectangles are half-open, so two that only share an edge, such as {0, 0, 10, 10} and {10, 0, 20,
// 10}, do not overlap.
bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Empty (left >= right or top >= bottom) where they do not overlap.
RECT Intersection(const RECT& a, const RECT& b) {
    // For example {0, 0, 10, 10} and {5, 5, 20, 20} give {5, 5, 10, 10}, while {0, 0, 4, 4} and
    // {6, 6, 8, 8} give {6, 6, 4, 4}, which callers treat as empty.
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

// Changed places are carried out as they are, never merged into their bounding box.
constexpr std::size_t kUnmergedPlaces = std::size_t{1} << 16;
// How many times a changed place is split along a strip that covers it in part.
constexpr int kMostSplits = 4;

// Whether a recorded operation sets every pixel of `clip` regardless of what was there.
bool PaintsOver(const FrameRecord::Op& op, const RECT& clip) {
    // True only for an opaque operation whose rectangle contains the whole clip; one covering only
    // part of it does not count, and ReplayInside splits along it instead.
    return Opaque(op) && op.rect.left <= clip.left && op.rect.top <= clip.top &&
           op.rect.right >= clip.right && op.rect.bottom >= clip.bottom;
}

// Non-empty and within the surface; Blt, BltFast and Lock refuse a rectangle that fails this with
// DDERR_INVALIDRECT.
bool RectInside(const RECT& r, int width, int height) {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= width &&
           r.bottom <= height;
}

} // namespace

// ---- surfaces -----------------------------------------------------------------------------------

std::uint64_t SoftSurface::NextGeneration() {
    // One counter for the process, starting at 1; the atomic post-increment hands each caller a
    // different value, even across threads.
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

// Only the primary and its back buffer get a record in CreateSurface, so any other surface carries
// its operations out at once. Otherwise an operation may be recorded when it covers the whole
// surface, or when the record is known and not yet full.
bool SoftSurface::CanDefer(bool coversAll) const {
    // A whole cover makes even an unknown record known again.
    return record_ && (coversAll || (record_->Known() && !record_->Full()));
}

// The memory is not written here; Touch marks the change now, and Settle writes the pixels when
// something reads them.
void SoftSurface::Defer() {
    deferred_ = true;
    Touch();
}

// settled_ is the record the memory matches. Settling brings the memory up to record_ and then
// copies record_ into settled_, so a later call with nothing new deferred returns at the first
// test.
void SoftSurface::Settle() {
    if (!deferred_) return;
    deferred_ = false;
    const auto& ops = record_->Ops();
    // The number of pixels written, summed from Replay's areas, for the test counters.
    long long composed = 0;
    // E.g. settled_ holds [clear, background] and record_ holds [clear, background, star]: only
    // the star is replayed, over its whole rectangle.
    if (record_->StartsWith(*settled_)) {
        // The memory holds the first operations: the rest are new, and are carried out whole.
        for (std::size_t i = settled_->Ops().size(); i < ops.size(); ++i)
            composed += Replay(*record_, ops[i], kWhole);
    } else {
        // Everything since a whole cover is new (the last settling saw none of it), and every
        // source still holds what it held when the copy was asked for: carried out only where
        // the result differs from what the memory holds.
        FrameRecord::Differences(*settled_, *record_, replay_, kUnmergedPlaces);
        // Each place that Differences puts into replay_ is composed by ReplayInside, which
        // searches the whole record (bound = ops.size()) starting at split depth 0.
        for (const RECT& clip : replay_)
            composed += ReplayInside(clip, ops.size(), 0);
    }
    ddtest_detail::CountComposed(composed);
    // Only where tests ask for it: the memory is compared against a full replay before settled_
    // catches up.
    if (ddtest_detail::CheckingComposition()) CheckComposition();
    *settled_ = *record_;
}

// Replays every operation of the record onto a scratch surface of the same size and depth, then
// counts the rows whose pixel bytes differ from this memory; padding past width × bytes per pixel
// is not compared. The scratch surface joins the device's surface list while it exists and leaves
// it when it goes out of scope.
void SoftSurface::CheckComposition() {
    SoftSurface whole(device_, width_, height_, bpp_, 0);
    for (const FrameRecord::Op& op : record_->Ops())
        whole.Replay(*record_, op, kWhole);
    const std::size_t row = static_cast<std::size_t>(width_) * pixfmt::BytesPerPixel(bpp_);
    int rows = 0;
    for (int y = 0; y < height_; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * pitch_;
        rows += std::memcmp(memory_.data() + at, whole.memory_.data() + at, row) != 0;
    }
    ddtest_detail::CountCompositionMismatches(rows);
}

// bound limits the search for the last opaque operation to operations before it. Example: place
// {0,0,100,50}, operations [clear, A {0,0,60,50}, B {60,0,100,50}]. B is the last opaque one
// touching the place but covers only part of it, so B onward is replayed inside {60,0,100,50}. Of
// the four pieces only the left one, {0,0,60,50}, is non-empty. Searching it below B finds A,
// which covers it, so A onward is replayed there.
long long SoftSurface::ReplayInside(const RECT& clip, std::size_t bound, int depth) {
    // Inside a place, what came before the last opaque operation over all of it (the clear under
    // the background, the background under a water strip) is painted over: the operations are
    // carried out from there. A place that the last opaque operation touching it covers only in
    // part (two strips side by side) is split along that operation's edges first.
    const auto& ops = record_->Ops();
    std::size_t last = bound; // one past the last opaque operation touching the place
    while (last > 0 && !(Opaque(ops[last - 1]) && Overlap(ops[last - 1].rect, clip)))
        --last;
    long long composed = 0;
    // last is 0 when no opaque operation touches the place; then everything is replayed from the
    // first operation.
    if (last > 0 && !PaintsOver(ops[last - 1], clip)) {
        if (depth < kMostSplits) {
            // The splitting operation paints over this overlap, so replaying from it on is enough
            // there.
            const RECT inner = Intersection(ops[last - 1].rect, clip);
            for (std::size_t i = last - 1; i < ops.size(); ++i)
                composed += Replay(*record_, ops[i], inner);
            // The rest of the place: above, below, then left and right of the operation.
            const RECT rest[] = {{clip.left, clip.top, clip.right, inner.top},
                                 {clip.left, inner.bottom, clip.right, clip.bottom},
                                 {clip.left, inner.top, inner.left, inner.bottom},
                                 {inner.right, inner.top, clip.right, inner.bottom}};
            // Pieces are empty where the operation reaches the place's edge. Each non-empty piece
            // is searched below the splitting operation, one level deeper, so splitting stops
            // after kMostSplits levels.
            for (const RECT& piece : rest)
                if (piece.left < piece.right && piece.top < piece.bottom)
                    composed += ReplayInside(piece, last - 1, depth + 1);
            return composed;
        }
        // Split deep enough: from the last operation over all of the place, if there is one.
        while (last > 0 && !PaintsOver(ops[last - 1], clip))
            --last;
    }
    // Every operation from the chosen one to the end of the record is replayed clipped to the
    // place, those past bound included; Replay returns 0 for those that miss it.
    for (std::size_t i = last > 0 ? last - 1 : 0; i < ops.size(); ++i)
        composed += Replay(*record_, ops[i], clip);
    return composed;
}

// For a change made straight into the memory. Settling first completes the memory, and the records
// are then marked unknown, since nothing describes the change. Until the record is known again,
// CanDefer lets only a whole cover be recorded.
void SoftSurface::Forget() {
    Settle();
    if (!record_) return;
    record_->Unknown();
    settled_->Unknown();
}

// Carries out one operation, limited to clip, straight into this surface's memory, and returns the
// area written in pixels, 0 when the operation misses the clip.
long long SoftSurface::Replay(const FrameRecord& record, const FrameRecord::Op& op,
                              const RECT& clip) {
    const RECT r = Intersection(op.rect, clip);
    if (r.left >= r.right || r.top >= r.bottom) return 0;
    switch (op.kind) {
    case FrameRecord::Kind::Fill:
        SoftFill(*this, r, op.raw);
        break;
    case FrameRecord::Kind::Copy: {
        // op.source is the surface BltFast handed to record_->Copy; its pixels are read as they
        // are now.
        auto& src = *static_cast<SoftSurface*>(const_cast<void*>(op.source));
        // The source rectangle moves by what the clip cut off the operation's top-left: an
        // operation at {10,10,50,50} copied from (0,0), replayed inside a clip starting at
        // (20,15), reads from (10,5).
        const LONG dx = r.left - op.rect.left, dy = r.top - op.rect.top;
        const RECT from{op.srcX + dx, op.srcY + dy, op.srcX + dx + (r.right - r.left),
                        op.srcY + dy + (r.bottom - r.top)};
        SoftBltFast(*this, r.left, r.top, src, from, op.keyed);
        break;
    }
    case FrameRecord::Kind::Pixels: {
        const std::size_t bpp = static_cast<std::size_t>(pixfmt::BytesPerPixel(bpp_));
        // The record keeps each operation's pixels packed at the operation's full width, so source
        // rows step by rowBytes and destination rows by pitch_; a 30-pixel-wide operation at 32
        // bits has 120-byte rows.
        const std::size_t rowBytes = static_cast<std::size_t>(op.rect.right - op.rect.left) * bpp;
        const std::uint8_t* from = record.BytesOf(op) +
                                   static_cast<std::size_t>(r.top - op.rect.top) * rowBytes +
                                   static_cast<std::size_t>(r.left - op.rect.left) * bpp;
        std::uint8_t* to = memory_.data() + static_cast<std::size_t>(r.top) * pitch_ +
                           static_cast<std::size_t>(r.left) * bpp;
        const std::size_t n = static_cast<std::size_t>(r.right - r.left) * bpp;
        for (LONG y = r.top; y < r.bottom; ++y, from += rowBytes, to += pitch_)
            std::memcpy(to, from, n);
        Touch();
        break;
    }
    }
    // Width × height of the clipped rectangle, widened before multiplying.
    return static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
}

// Called before this surface's pixels change. Any chain surface whose record reads this one
// settles first, while this surface still holds what the recorded copies read, and its record is
// told that a source changed. readByChain_ is set when a chain surface records a copy from this
// one; until then the loop is skipped.
void SoftSurface::BeforeChange() {
    if (!readByChain_) return;
    for (SoftSurface* s : device_->chain) {
        if (s == this || !s->record_->Reads(this)) continue;
        s->Settle();
        s->record_->SourceChanged();
    }
}

// Losing also marks the shown frame unknown, so the next Flip passes no changed places to the
// presenter.
void SoftSurface::SetLost(bool lost) {
    lost_ = lost;
    // Whatever took the surfaces away may have drawn over the screen too.
    if (lost) shownValid_ = false;
}

// The memory holds pitch × height bytes plus 4, all zero. The surface lists itself with the device
// so that mode changes, RestoreAllSurfaces and LoseAll reach it; the shared device stays alive
// while any surface holds it.
SoftSurface::SoftSurface(std::shared_ptr<SoftDevice> device, int width, int height, int bpp,
                         DWORD caps)
    : device_(std::move(device)), width_(width), height_(height), bpp_(bpp),
      pitch_(pixfmt::PitchFor(width, bpp)), caps_(caps),
      memory_(static_cast<size_t>(pitch_) * static_cast<size_t>(height) + 4, 0) {
    device_->surfaces.push_back(this);
}

// Readers of this surface settle before it goes. It then leaves the chain and surface lists, so no
// later walk over them reaches it, and the primary releases the back buffer it holds.
SoftSurface::~SoftSurface() {
    BeforeChange();
    auto& chain = device_->chain;
    chain.erase(std::remove(chain.begin(), chain.end(), this), chain.end());
    auto& list = device_->surfaces;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (dcStore_) gdi::DestroyDC(dcStore_);
    if (attached_) attached_->Release();
}

// Any other interface is refused. The gamma control is offered only by a primary surface, and only
// when the display backend supports gamma; a forced test fault applies to that request alone.
HRESULT SoftSurface::QueryInterface(REFIID riid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    HRESULT forced;
    if (riid == IID_IDirectDrawGammaControl) {
        if (TakeFault(Op::QueryInterface, static_cast<IDirectDrawSurface7*>(this), forced))
            return forced;
        if (!(caps_ & DDSCAPS_PRIMARYSURFACE) || !GetDisplayBackend().SupportsGamma())
            return E_NOINTERFACE;
        AddRef();
        *out = static_cast<IDirectDrawGammaControl*>(this);
        return S_OK;
    }
    if (riid == IID_IDirectDrawSurface7) {
        AddRef();
        *out = static_cast<IDirectDrawSurface7*>(this);
        return S_OK;
    }
    return E_NOINTERFACE;
}

ULONG SoftSurface::AddRef() {
    return ++refs_;
}

// Deletes the surface when the count reaches zero; the value returned is the count after the
// decrement.
ULONG SoftSurface::Release() {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

// An identity ramp is handed to presenters as no ramp.
const DDGAMMARAMP* SoftSurface::GammaOrNull() const {
    return gammaIdentity_ ? nullptr : gamma_.get();
}

// The checks run in order: forced fault, parameters, lost, busy (locked or with a context out),
// rectangle; the first one that fails decides the result.
HRESULT SoftSurface::Blt(LPRECT destRect, LPDIRECTDRAWSURFACE7 src, LPRECT, DWORD flags,
                         LPDDBLTFX fx) {
    HRESULT forced;
    if (TakeFault(Op::Blt, static_cast<IDirectDrawSurface7*>(this), forced)) return forced;
    // Only the colour fill is offered: that is the one use the components make of Blt.
    if (!(flags & DDBLT_COLORFILL) || src || !fx || fx->dwSize != sizeof(DDBLTFX))
        return DDERR_INVALIDPARAMS;
    if (lost_) return DDERR_SURFACELOST;
    if (locks_ > 0 || dc_) return DDERR_SURFACEBUSY;
    RECT r = destRect ? *destRect : RECT{0, 0, width_, height_};
    if (!RectInside(r, width_, height_)) return DDERR_INVALIDRECT;
    // Keeps only the low bpp bits of the colour: at 16 bits 0x12345678 becomes 0x5678. 1u << 32
    // would be undefined, so 32 bits takes the full mask.
    const DWORD mask = bpp_ == 32 ? 0xFFFFFFFFu : ((1u << bpp_) - 1u);
    BeforeChange();
    // A fill of the whole surface may be recorded even into an unknown or full record, since it
    // replaces everything. Otherwise, when CanDefer refuses, the memory is settled, the records
    // are forgotten and the fill is done at once.
    if (CanDefer(r.left == 0 && r.top == 0 && r.right == width_ && r.bottom == height_)) {
        record_->Fill(r, fx->dwFillColor & mask);
        Defer();
        return DD_OK;
    }
    Forget();
    SoftFill(*this, r, fx->dwFillColor & mask);
    return DD_OK;
}

HRESULT SoftSurface::BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE7 src, LPRECT srcRect,
                             DWORD trans) {
    HRESULT forced;
    if (TakeFault(Op::BltFast, static_cast<IDirectDrawSurface7*>(this), forced)) return forced;
    if (!src) return DDERR_INVALIDPARAMS;
    SoftSurface& s = *From(src);
    if (lost_ || s.lost_) return DDERR_SURFACELOST;
    if (locks_ > 0 || dc_ || s.locks_ > 0 || s.dc_) return DDERR_SURFACEBUSY;
    // No conversion between depths: source and destination must match.
    if (s.bpp_ != bpp_) return DDERR_INVALIDPARAMS;
    const RECT r = srcRect ? *srcRect : RECT{0, 0, s.width_, s.height_};
    if (!RectInside(r, s.width_, s.height_)) return DDERR_INVALIDRECT;
    // The destination is unsigned: a negative position arrives as a huge value and is refused.
    const std::int64_t dx = x, dy = y;
    // The 64-bit sum cannot wrap; in 32 bits, x = 0xFFFFFFFF plus a width of 2 would wrap to 1 and
    // pass.
    if (dx + (r.right - r.left) > width_ || dy + (r.bottom - r.top) > height_)
        return DDERR_INVALIDRECT;
    const bool keyed = (trans & DDBLTFAST_SRCCOLORKEY) != 0;
    // The key checked is the source's, since a keyed copy takes it from the source.
    if (keyed && !s.hasKey_) return DDERR_NOCOLORKEY;
    // The source's own deferred operations first: the copy reads its pixels.
    s.Settle();
    // After the source settles and before this surface changes, the chain surfaces that recorded
    // copies from this one settle.
    BeforeChange();
    const RECT dest{static_cast<LONG>(x), static_cast<LONG>(y),
                    static_cast<LONG>(dx + (r.right - r.left)),
                    static_cast<LONG>(dy + (r.bottom - r.top))};
    // A copy within the surface reads pixels the record cannot name.
    if (&s != this && CanDefer(!keyed && dest.left == 0 && dest.top == 0 && dest.right == width_ &&
                               dest.bottom == height_)) {
        // The record keeps the source, its generation at the time of the copy and the source
        // position. Marking the source readByChain_ makes its next change settle this surface
        // first, through BeforeChange.
        record_->Copy(dest, s.generation_, r.left, r.top, keyed, &s);
        s.readByChain_ = true;
        Defer();
        return DD_OK;
    }
    // Settles this surface first, so the direct copy lands on current memory, and leaves both
    // records unknown.
    Forget();
    SoftBltFast(*this, static_cast<int>(x), static_cast<int>(y), s, r, keyed);
    return DD_OK;
}

// The order matters. Readers of both surfaces settle before anything changes, and the back buffer
// is settled so that its memory is the frame to present; only then is it presented and its record
// passed to the primary.
HRESULT SoftSurface::Flip(LPDIRECTDRAWSURFACE7, DWORD) {
    HRESULT forced;
    if (TakeFault(Op::Flip, static_cast<IDirectDrawSurface7*>(this), forced)) return forced;
    if (!(caps_ & DDSCAPS_PRIMARYSURFACE) || !attached_) return DDERR_INVALIDOBJECT;
    if (lost_ || attached_->lost_) return DDERR_SURFACELOST;
    if (locks_ > 0 || dc_ || attached_->locks_ > 0 || attached_->dc_) return DDERR_SURFACEBUSY;
    SoftSurface& back = *attached_;
    BeforeChange();
    back.BeforeChange();
    back.Settle();
    Touch();
    back.Touch();
    if (device_->presenter) {
        // The back buffer's memory is presented as it is, and kept: the next frame, mostly the
        // same, is composed on it.
        PresentedFrame frame;
        frame.pixels = back.memory_.data();
        frame.width = width_;
        frame.height = height_;
        frame.pitch = pitch_;
        frame.bitsPerPixel = bpp_;
        frame.gamma = GammaOrNull();
        const bool sameGamma =
            shownGamma_ == (frame.gamma != nullptr) &&
            (!frame.gamma || std::memcmp(&shownRamp_, frame.gamma, sizeof shownRamp_) == 0);
        // The changed places are handed over only when the screen is known to show the primary's
        // record and the gamma is unchanged; otherwise frame.changed stays as constructed.
        if (shownValid_ && sameGamma) {
            // The primary's record is the frame on the screen.
            FrameRecord::Differences(*record_, *back.record_, changed_);
            // A valid pointer even when nothing changed, with a count of 0.
            static const RECT kNone{};
            frame.changed = changed_.empty() ? &kNone : changed_.data();
            frame.changedCount = static_cast<int>(changed_.size());
        }
        // Keeps what was presented for the next flip's gamma comparison; shownRamp_ is compared
        // only when a ramp was presented.
        shownGamma_ = frame.gamma != nullptr;
        if (frame.gamma) shownRamp_ = *frame.gamma;
        device_->presenter->Present(frame);
        shownValid_ = true;
    }
    // The primary now shows the flipped frame. Its memory is composed from the record when
    // something reads it; when the record can no longer be carried out (a source changed since),
    // the pixels are copied over now.
    if (back.record_->Replayable()) {
        *record_ = *back.record_;
        // The primary's memory is composed from the record on its next Settle; nothing is copied
        // now.
        deferred_ = true;
    } else {
        // Only the places where the primary's settled record differs from the back buffer's are
        // copied, from the back buffer's memory, which was settled above. Afterwards both of the
        // primary's records equal the back buffer's.
        FrameRecord::Differences(*settled_, *back.record_, replay_, kUnmergedPlaces);
        for (const RECT& r : replay_)
            SoftBltFast(*this, r.left, r.top, back, r, false);
        deferred_ = false;
        *record_ = *back.record_;
        *settled_ = *back.record_;
    }
    return DD_OK;
}

// Only a back-buffer request made of a primary finds anything; the caller gets a reference of its
// own and must release it.
HRESULT SoftSurface::GetAttachedSurface(LPDDSCAPS2 caps, LPDIRECTDRAWSURFACE7* out) {
    HRESULT forced;
    if (!out || !caps) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (TakeFault(Op::GetAttachedSurface, static_cast<IDirectDrawSurface7*>(this), forced))
        return forced;
    if (!(caps->dwCaps & DDSCAPS_BACKBUFFER) || !attached_) return DDERR_NOTFOUND;
    attached_->AddRef();
    *out = attached_;
    return DD_OK;
}

// Deferred operations are carried out first, so the context draws over the current picture. One
// context per surface is made on first use and reset to the same memory after that; a second GetDC
// before ReleaseDC is refused.
HRESULT SoftSurface::GetDC(HDC* out) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    HRESULT forced;
    if (TakeFault(Op::GetDC, static_cast<IDirectDrawSurface7*>(this), forced)) return forced;
    if (lost_) return DDERR_SURFACELOST;
    if (dc_) return DDERR_DCALREADYCREATED;
    if (locks_ > 0) return DDERR_SURFACEBUSY;
    BeforeChange();
    Settle();
    if (dcStore_)
        gdi::ResetMemoryDC(dcStore_, memory_.data(), width_, height_, pitch_, bpp_);
    else
        dcStore_ = gdi::CreateMemoryDC(memory_.data(), width_, height_, pitch_, bpp_);
    dc_ = dcStore_;
    Touch();
    *out = dc_;
    return DD_OK;
}

HRESULT SoftSurface::ReleaseDC(HDC dc) {
    // Only the context handed out by GetDC is accepted.
    if (!dc_ || dc != dc_) return DDERR_NODC;
    if (record_) {
        // What the context drew, kept as the pixels it left.
        const RECT& d = dc_->drawn;
        // The first drawn pixel in memory; both records copy the drawn rectangle starting here,
        // stepping by pitch_.
        const std::uint8_t* drawn = memory_.data() + static_cast<size_t>(d.top) * pitch_ +
                                    static_cast<size_t>(d.left) * pixfmt::BytesPerPixel(bpp_);
        // Drawn straight into the memory, which GetDC had settled: both records gain it.
        record_->Pixels(d, drawn, pitch_);
        settled_->Pixels(d, drawn, pitch_);
    }
    // After release the surface may be locked or drawn into again; Touch marks the drawing as a
    // change.
    dc_ = nullptr;
    Touch();
    return DD_OK;
}

HRESULT SoftSurface::IsLost() {
    HRESULT forced;
    if (TakeFault(Op::IsLost, static_cast<IDirectDrawSurface7*>(this), forced)) return forced;
    return lost_ ? DDERR_SURFACELOST : DD_OK;
}

HRESULT SoftSurface::Restore() {
    HRESULT forced;
    if (TakeFault(Op::Restore, static_cast<IDirectDrawSurface7*>(this), forced)) return forced;
    // RestoreMemory acts only on a lost surface; a surface that was not lost is left as it is, and
    // DD_OK is returned.
    RestoreMemory();
    return DD_OK;
}

void SoftSurface::RestoreMemory() {
    if (!lost_) return;
    // The memory comes back, its contents do not; what was deferred is lost with them.
    BeforeChange();
    // Deferred operations are dropped, not carried out, since the zeroing would wipe their result
    // anyway.
    deferred_ = false;
    std::fill(memory_.begin(), memory_.end(), std::uint8_t{0});
    // A whole fill with 0 matches the zeroed memory and, per CanDefer, makes both records known
    // again, so deferring resumes at once.
    if (record_) {
        record_->Fill(RECT{0, 0, width_, height_}, 0);
        settled_->Fill(RECT{0, 0, width_, height_}, 0);
    }
    lost_ = false;
    Touch();
}

// The description is checked before the forced fault. More than one lock may be taken, and each
// needs an Unlock; Blt, BltFast, Flip and GetDC refuse the surface while any lock is held.
HRESULT SoftSurface::Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD flags, void*) {
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
    HRESULT forced;
    if (TakeFault(Op::Lock, static_cast<IDirectDrawSurface7*>(this), forced)) return forced;
    if (lost_) return DDERR_SURFACELOST;
    if (dc_) return DDERR_SURFACEBUSY;
    RECT r = rect ? *rect : RECT{0, 0, width_, height_};
    if (!RectInside(r, width_, height_)) return DDERR_INVALIDRECT;
    // A read-only lock needs only current memory; a writing lock also forgets the records, since
    // nothing describes what the caller will write.
    if (flags & DDLOCK_READONLY) {
        Settle();
    } else {
        // Written through a pointer: nothing tells what changed.
        BeforeChange();
        Forget();
    }
    GetSurfaceDesc(desc);
    // Points at the rectangle's first pixel; the pitch reported stays the whole surface's, so rows
    // step by lPitch.
    desc->lpSurface = memory_.data() + static_cast<size_t>(r.top) * pitch_ +
                      static_cast<size_t>(r.left) * pixfmt::BytesPerPixel(bpp_);
    desc->dwFlags |= DDSD_LPSURFACE;
    ++locks_;
    Touch();
    return DD_OK;
}

HRESULT SoftSurface::Unlock(LPRECT) {
    // The rectangle is ignored; one lock is counted down.
    if (locks_ == 0) return DDERR_NOTLOCKED;
    --locks_;
    Touch();
    return DD_OK;
}

HRESULT SoftSurface::SetColorKey(DWORD flags, LPDDCOLORKEY key) {
    HRESULT forced;
    if (TakeFault(Op::SetColorKey, static_cast<IDirectDrawSurface7*>(this), forced)) return forced;
    // Only a source blit key is kept; a null key removes it.
    if (flags != DDCKEY_SRCBLT) return DDERR_INVALIDPARAMS;
    if (lost_) return DDERR_SURFACELOST;
    // Deferred keyed copies of this surface go by the old key.
    BeforeChange();
    if (!key) {
        hasKey_ = false;
    } else {
        // Masked like a fill colour, so the key holds the surface's own bits only; only the low
        // value of the range is used.
        const DWORD mask = bpp_ == 32 ? 0xFFFFFFFFu : ((1u << bpp_) - 1u);
        hasKey_ = true;
        key_ = key->dwColorSpaceLowValue & mask;
    }
    // Touch comes before SoftPrepareColorKey, so the runs it builds belong to the surface's new
    // state and are current for the next keyed blit; without a key the blit cache is dropped.
    Touch();
    SoftPrepareColorKey(*this);
    return DD_OK;
}

HRESULT SoftSurface::GetColorKey(DWORD flags, LPDDCOLORKEY key) {
    if (flags != DDCKEY_SRCBLT || !key) return DDERR_INVALIDPARAMS;
    if (!hasKey_) return DDERR_NOCOLORKEY;
    // Both ends of the range report the one key.
    key->dwColorSpaceLowValue = key->dwColorSpaceHighValue = key_;
    return DD_OK;
}

HRESULT SoftSurface::GetSurfaceDesc(LPDDSURFACEDESC2 desc) {
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
    // The caller's structure is zeroed after its size is checked. Only a surface with one
    // attached, the primary, reports a back-buffer count of 1.
    std::memset(desc, 0, sizeof *desc);
    desc->dwSize = sizeof *desc;
    desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = static_cast<DWORD>(width_);
    desc->dwHeight = static_cast<DWORD>(height_);
    desc->lPitch = pitch_;
    desc->ddsCaps.dwCaps = caps_;
    if (attached_) {
        desc->dwFlags |= DDSD_BACKBUFFERCOUNT;
        desc->dwBackBufferCount = 1;
    }
    FillPixelFormat(desc->ddpfPixelFormat, bpp_);
    return DD_OK;
}

HRESULT SoftSurface::GetGammaRamp(DWORD, LPDDGAMMARAMP ramp) {
    HRESULT forced;
    if (TakeFault(Op::GetGammaRamp, static_cast<IDirectDrawGammaControl*>(this), forced))
        return forced;
    if (!ramp) return DDERR_INVALIDPARAMS;
    if (gamma_) {
        *ramp = *gamma_;
    } else {
        // With no ramp set, the identity ramp: entry i is i × 257, so 255 gives 65535 and 1 gives
        // 257.
        for (int i = 0; i < 256; ++i)
            ramp->red[i] = ramp->green[i] = ramp->blue[i] = static_cast<WORD>(i * 257);
    }
    return DD_OK;
}

HRESULT SoftSurface::SetGammaRamp(DWORD, LPDDGAMMARAMP ramp) {
    HRESULT forced;
    if (TakeFault(Op::SetGammaRamp, static_cast<IDirectDrawGammaControl*>(this), forced))
        return forced;
    if (!ramp) return DDERR_INVALIDPARAMS;
    // Presenters show the high byte of each entry, so any ramp whose entry i has high byte i
    // (i * 256 as much as i * 257) leaves every colour as it is: it is presented as no ramp, at
    // no cost. The ramp itself is kept as given, for GetGammaRamp.
    bool identity = true;
    // Entry 128 counts as identity either as 32768 (128 × 256) or as 32896 (128 × 257), since both
    // have high byte 128; one entry off in any channel ends the loop early.
    for (int i = 0; i < 256 && identity; ++i)
        identity = ramp->red[i] >> 8 == i && ramp->green[i] >> 8 == i && ramp->blue[i] >> 8 == i;
    // Allocated once and reused; on failure the ramp already held and its flag stay as they were.
    try {
        if (!gamma_) gamma_ = std::make_unique<DDGAMMARAMP>();
    } catch (const std::bad_alloc&) {
        return DDERR_OUTOFMEMORY;
    }
    *gamma_ = *ramp;
    gammaIdentity_ = identity;
    return DD_OK;
}

// ---- the DirectDraw object ----------------------------------------------------------------------

class SoftDirectDraw final : public IDirectDraw, public IDirectDraw7 {
  public:
    // The device is shared with every surface made here, and those surfaces keep it alive after
    // this object is released.
    SoftDirectDraw(int display, DisplayDesc desc)
        : device_(std::make_shared<SoftDevice>()), desc_(std::move(desc)) {
        device_->display = display;
    }

    // Both DirectDraw interfaces resolve to this one object and share its count.
    HRESULT QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        HRESULT forced;
        if (TakeFault(Op::QueryInterface, static_cast<IDirectDraw7*>(this), forced)) return forced;
        if (riid == IID_IDirectDraw7) {
            AddRef();
            *out = static_cast<IDirectDraw7*>(this);
            return S_OK;
        }
        if (riid == IID_IDirectDraw) {
            AddRef();
            *out = static_cast<IDirectDraw*>(this);
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

    // Full-screen and exclusive must be asked for together, and exclusive needs a window. A call
    // without them clears exclusive mode but leaves any presenter open.
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override {
        HRESULT forced;
        if (TakeFault(Op::SetCooperativeLevel, static_cast<IDirectDraw7*>(this), forced))
            return forced;
        const bool fullscreen = (flags & DDSCL_FULLSCREEN) != 0;
        const bool exclusive = (flags & DDSCL_EXCLUSIVE) != 0;
        if (fullscreen != exclusive) return DDERR_INVALIDPARAMS;
        if (exclusive && !window) return DDERR_INVALIDPARAMS;
        device_->window = window;
        device_->exclusive = exclusive;
        return DD_OK;
    }

    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bpp, DWORD, DWORD) override {
        HRESULT forced;
        if (TakeFault(Op::SetDisplayMode, static_cast<IDirectDraw7*>(this), forced)) return forced;
        if (!device_->exclusive) return DDERR_NOEXCLUSIVEMODE;
        // Sizes above 100000 are refused before the cast to int, where values above INT_MAX would
        // turn negative.
        if (width > 100000 || height > 100000 ||
            !IsOpenableMode(desc_, static_cast<int>(width), static_cast<int>(height),
                            static_cast<int>(bpp)) ||
            ddtest_detail::Lacks(static_cast<int>(width), static_cast<int>(height),
                                 static_cast<int>(bpp)))
            return DDERR_INVALIDMODE;
        // Surfaces of the old mode are gone once the mode changes.
        for (SoftSurface* s : device_->surfaces)
            s->SetLost(true);
        // The old presenter goes before the new one is opened. If opening fails, none is left, the
        // surfaces stay lost and the stored width, height and depth keep the old mode, so creating
        // a primary fails until a mode is set.
        device_->presenter.reset();
        device_->presenter = GetDisplayBackend().OpenPresenter(
            device_->display, device_->window, static_cast<int>(width), static_cast<int>(height),
            static_cast<int>(bpp));
        if (!device_->presenter) return DDERR_GENERIC;
        device_->width = static_cast<int>(width);
        device_->height = static_cast<int>(height);
        device_->bitsPerPixel = static_cast<int>(bpp);
        return DD_OK;
    }

    HRESULT CreateSurface(LPDDSURFACEDESC2 desc, LPDIRECTDRAWSURFACE7* out, IUnknown*) override {
        if (!out) return DDERR_INVALIDPARAMS;
        *out = nullptr;
        HRESULT forced;
        if (TakeFault(Op::CreateSurface, static_cast<IDirectDraw7*>(this), forced)) return forced;
        if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2) || !(desc->dwFlags & DDSD_CAPS))
            return DDERR_INVALIDPARAMS;
        // Every surface takes the current depth; the description's pixel format is not consulted.
        const int bpp = CurrentDepth();
        const DWORD caps = desc->ddsCaps.dwCaps;
        try {
            if (caps & DDSCAPS_PRIMARYSURFACE) {
                if (!device_->exclusive || !device_->presenter) return DDERR_NOEXCLUSIVEMODE;
                if (desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
                // The primary must ask for a flip chain with exactly one back buffer; the back
                // buffer is made alongside it and held by the primary through attached_.
                const bool chain = (caps & DDSCAPS_FLIP) && (caps & DDSCAPS_COMPLEX) &&
                                   (desc->dwFlags & DDSD_BACKBUFFERCOUNT) &&
                                   desc->dwBackBufferCount == 1;
                if (!chain) return DDERR_INVALIDPARAMS;
                auto* primary = new SoftSurface(device_, device_->width, device_->height, bpp,
                                                DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP |
                                                    DDSCAPS_COMPLEX | DDSCAPS_FRONTBUFFER);
                primary->attached_ =
                    new SoftSurface(device_, device_->width, device_->height, bpp,
                                    DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX);
                // Only the chain gets records, so only its operations can be deferred; the
                // reserves let up to 1024 places fit without growing.
                primary->record_ =
                    std::make_unique<FrameRecord>(device_->width, device_->height, bpp);
                primary->attached_->record_ =
                    std::make_unique<FrameRecord>(device_->width, device_->height, bpp);
                for (SoftSurface* s : {primary, primary->attached_}) {
                    device_->chain.push_back(s);
                    s->settled_ =
                        std::make_unique<FrameRecord>(device_->width, device_->height, bpp);
                    s->replay_.reserve(1024);
                }
                primary->changed_.reserve(1024);
                *out = primary;
                return DD_OK;
            }
            if (!(desc->dwFlags & DDSD_WIDTH) || !(desc->dwFlags & DDSD_HEIGHT))
                return DDERR_INVALIDPARAMS;
            const std::int64_t w = desc->dwWidth, h = desc->dwHeight;
            if (w < 1 || h < 1 || w > kMaxSurfaceSide || h > kMaxSurfaceSide)
                return DDERR_INVALIDPARAMS;
            // At 24 bits bpp / 8 is 3, so 16384 × 12000 needs about 563 MiB and is refused.
            if (w * h * (bpp / 8) > kMaxSurfaceBytes) return DDERR_OUTOFMEMORY;
            *out = new SoftSurface(device_, static_cast<int>(w), static_cast<int>(h), bpp,
                                   DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
            return DD_OK;
        } catch (const std::bad_alloc&) {
            return DDERR_OUTOFMEMORY;
        }
    }

    HRESULT RestoreAllSurfaces() override {
        HRESULT forced;
        if (TakeFault(Op::RestoreAllSurfaces, static_cast<IDirectDraw7*>(this), forced))
            return forced;
        // By index: restoring one surface may carry out another's deferred copies, and the
        // composition check (tests only) makes a surface for the while.
        for (std::size_t i = 0; i < device_->surfaces.size(); ++i)
            device_->surfaces[i]->RestoreMemory();
        return DD_OK;
    }

    // Both structures are optional, and each one given must carry the right size. Each comes back
    // zeroed, the driver's with only the primary-gamma bit set, and that only when the backend
    // supports gamma.
    HRESULT GetCaps(LPDDCAPS driverCaps, LPDDCAPS helCaps) override {
        if (driverCaps) {
            if (driverCaps->dwSize != sizeof(DDCAPS)) return DDERR_INVALIDPARAMS;
            std::memset(driverCaps, 0, sizeof *driverCaps);
            driverCaps->dwSize = sizeof(DDCAPS);
            if (GetDisplayBackend().SupportsGamma()) driverCaps->dwCaps2 |= DDCAPS2_PRIMARYGAMMA;
        }
        if (helCaps) {
            if (helCaps->dwSize != sizeof(DDCAPS)) return DDERR_INVALIDPARAMS;
            std::memset(helCaps, 0, sizeof *helCaps);
            helCaps->dwSize = sizeof(DDCAPS);
        }
        return DD_OK;
    }

    HRESULT EnumDisplayModes(DWORD, LPDDSURFACEDESC filter, LPVOID context,
                             LPDDENUMMODESCALLBACK callback) override {
        return EnumModes(filter, context, callback);
    }

    HRESULT EnumDisplayModes(DWORD, LPDDSURFACEDESC2 filter, LPVOID context,
                             LPDDENUMMODESCALLBACK2 callback) override {
        return EnumModes(filter, context, callback);
    }

    // Both interfaces report the same openable modes, each in its own description record.
    template <typename Desc>
    HRESULT EnumModes(Desc* filter, LPVOID context, HRESULT(CALLBACK* callback)(Desc*, LPVOID)) {
        // Every openable size is offered at 16, 24 and 32 bits, except combinations the tests mark
        // as lacking. The filter compares width, height and bit count only where its flags name
        // them.
        if (!callback) return DDERR_INVALIDPARAMS;
        for (const DisplaySize& size : OpenableSizes(desc_)) {
            for (int bpp : {16, 24, 32}) {
                if (ddtest_detail::Lacks(size.width, size.height, bpp)) continue;
                Desc d{};
                d.dwSize = sizeof d;
                d.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
                d.dwWidth = static_cast<DWORD>(size.width);
                d.dwHeight = static_cast<DWORD>(size.height);
                d.lPitch = pixfmt::PitchFor(size.width, bpp);
                d.dwRefreshRate = static_cast<DWORD>(desc_.refreshHz);
                FillPixelFormat(d.ddpfPixelFormat, bpp);
                if (filter && !Matches(filter->dwFlags, filter->dwWidth, filter->dwHeight,
                                       filter->ddpfPixelFormat.dwRGBBitCount, size, bpp))
                    continue;
                // Cancelling ends the enumeration with DD_OK.
                if (callback(&d, context) == DDENUMRET_CANCEL) return DD_OK;
            }
        }
        return DD_OK;
    }

    // While a presenter is open, the mode set by SetDisplayMode is reported; otherwise the
    // display's own size. The depth follows CurrentDepth either way.
    HRESULT GetDisplayMode(LPDDSURFACEDESC2 desc) override {
        if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
        std::memset(desc, 0, sizeof *desc);
        desc->dwSize = sizeof *desc;
        desc->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
        const bool open = device_->presenter != nullptr;
        desc->dwWidth = static_cast<DWORD>(open ? device_->width : desc_.width);
        desc->dwHeight = static_cast<DWORD>(open ? device_->height : desc_.height);
        desc->lPitch = pixfmt::PitchFor(static_cast<int>(desc->dwWidth), CurrentDepth());
        desc->dwRefreshRate = static_cast<DWORD>(desc_.refreshHz);
        FillPixelFormat(desc->ddpfPixelFormat, CurrentDepth());
        return DD_OK;
    }

    void LoseAll() {
        for (SoftSurface* s : device_->surfaces)
            s->SetLost(true);
    }

  private:
    // Private, so the object is deleted only through Release.
    ~SoftDirectDraw() {
        // Releasing the object ends exclusive mode: the presenter gives the screen back. Surfaces
        // still held by someone stay valid memory, but nothing shows them any more.
        device_->presenter.reset();
        device_->exclusive = false;
    }

    // The display's own depth is used when IsSupportedDepth accepts it; any other depth falls back
    // to 32.
    int CurrentDepth() const {
        if (device_->presenter) return device_->bitsPerPixel;
        return pixfmt::IsSupportedDepth(desc_.bitsPerPixel) ? desc_.bitsPerPixel : 32;
    }

    // A filter field counts only when its flag is set; with no flags every mode matches.
    static bool Matches(DWORD flags, DWORD width, DWORD height, DWORD bits, const DisplaySize& size,
                        int bpp) {
        if ((flags & DDSD_WIDTH) && width != static_cast<DWORD>(size.width)) return false;
        if ((flags & DDSD_HEIGHT) && height != static_cast<DWORD>(size.height)) return false;
        if ((flags & DDSD_PIXELFORMAT) && bits != static_cast<DWORD>(bpp)) return false;
        return true;
    }

    std::atomic<ULONG> refs_{1};
    std::shared_ptr<SoftDevice> device_;
    DisplayDesc desc_;
};

// ---- entry points -------------------------------------------------------------------------------

HRESULT WINAPI DirectDrawCreate(GUID* device, LPDIRECTDRAW* out, IUnknown*) {
    // A null GUID picks display 0, and a GUID from DirectDrawEnumerateExA picks its display. The
    // object starts with one reference, handed out as IDirectDraw.
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    HRESULT forced;
    if (TakeFault(Op::DirectDrawCreate, nullptr, forced)) return forced;
    const std::vector<DisplayDesc> displays = GetDisplayBackend().Displays();
    if (displays.empty()) return DDERR_NODIRECTDRAWHW;
    int index = 0;
    if (device) {
        index = DisplayIndexOf(*device, static_cast<int>(displays.size()));
        if (index < 0) return DDERR_INVALIDPARAMS;
    }
    *out = static_cast<IDirectDraw*>(new SoftDirectDraw(index, displays[index]));
    return DD_OK;
}

HRESULT WINAPI DirectDrawEnumerateExA(LPDDENUMCALLBACKEXA callback, LPVOID context, DWORD flags) {
    if (!callback) return DDERR_INVALIDPARAMS;
    HRESULT forced;
    if (TakeFault(Op::EnumerateEx, nullptr, forced)) return forced;
    const std::vector<DisplayDesc> displays = GetDisplayBackend().Displays();
    // Writable copies, since the callback takes non-const strings.
    char primaryName[] = "Primary Display Driver";
    char driver[] = "display";
    // The primary is always reported first, with a null GUID, and a false return stops there.
    // Secondary displays follow only with DDENUM_ATTACHEDSECONDARYDEVICES; without that flag only
    // display 0 is reported again, with its GUID.
    if (!callback(nullptr, primaryName, driver, context, nullptr)) return DD_OK;
    const size_t count = (flags & DDENUM_ATTACHEDSECONDARYDEVICES)
                             ? displays.size()
                             : std::min<size_t>(1, displays.size());
    for (size_t i = 0; i < count; ++i) {
        GUID guid = DisplayGuid(static_cast<int>(i));
        std::string name = displays[i].name;
        std::string device = "\\\\.\\DISPLAY" + std::to_string(i + 1);
        // The monitor handle's value is the display's position plus 1, so display 0 reports 1.
        auto monitor = reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(i + 1));
        if (!callback(&guid, name.data(), device.data(), context, monitor)) break;
    }
    return DD_OK;
}

namespace ddtest {
// Test aid: marks every surface of the object lost, as a mode change does; dd must be a
// SoftDirectDraw made by DirectDrawCreate.
void LoseSurfaces(IDirectDraw7* dd) {
    if (dd) static_cast<SoftDirectDraw*>(dd)->LoseAll();
}
} // namespace ddtest
