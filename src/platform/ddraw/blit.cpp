// The software blitter: colour fills and BltFast copies, plain or through a source colour key.
//
// The colour-keyed copy is the hot path of every frame, so a keyed surface keeps its opaque pixels
// as runs (x, length) per row, found once when its key is set. A keyed blit then copies each run
// (with memcpy, or inline when it is a few pixels) and never looks at a transparent pixel. The runs
// belong to one generation of the surface's pixels and key: Lock, GetDC, Restore, a flip or a blit
// into the surface make them stale. A stale surface is copied by the plain keyed loop of its depth;
// when it is blitted again without having changed in between, its runs are made anew, so a surface
// that changes before every blit never pays for runs it would use only once.
#include "platform/pixels/pixel_format.h"
#include "platform/ddraw/soft_surface.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

namespace {

// One run of opaque pixels in a row. Surfaces are at most 16384 pixels wide.
struct KeyRun {
    std::uint16_t x;
    std::uint16_t n;
};

// Reading and writing one stored pixel of a depth: a single load or store of its width.
template <int Bpp> struct Pixel {
    static constexpr size_t kBytes = Bpp / 8;
    static DWORD Load(const std::uint8_t* p) {
        if constexpr (Bpp == 24) {
            // Three bytes: the byte after a pixel is never part of it.
            return static_cast<DWORD>(p[0] | (p[1] << 8) | (p[2] << 16));
        } else if constexpr (Bpp == 16) {
            std::uint16_t v;
            std::memcpy(&v, p, 2);
            return v;
        } else {
            std::uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
    }
    static void Store(std::uint8_t* p, DWORD v) {
        if constexpr (Bpp == 24) {
            p[0] = static_cast<std::uint8_t>(v);
            p[1] = static_cast<std::uint8_t>(v >> 8);
            p[2] = static_cast<std::uint8_t>(v >> 16);
        } else if constexpr (Bpp == 16) {
            const auto w = static_cast<std::uint16_t>(v);
            std::memcpy(p, &w, 2);
        } else {
            std::memcpy(p, &v, 4);
        }
    }
};

// Finds the opaque spans of one row and hands each to `span(x, n)`. One instantiation per depth,
// so the compare is a single load and compare of the stored width.
template <int Bpp, typename Span>
inline void ForEachOpaqueSpan(const std::uint8_t* row, int width, DWORD key, Span&& span) {
    const auto at = [row](int k) {
        return Pixel<Bpp>::Load(row + static_cast<size_t>(k) * Pixel<Bpp>::kBytes);
    };
    int i = 0;
    while (i < width) {
        while (i < width && at(i) == key)
            ++i;
        const int start = i;
        while (i < width && at(i) != key)
            ++i;
        if (i > start) span(start, i - start);
    }
}

// Source and destination of one copy: the first pixel of each and the row pitches.
struct CopyArgs {
    const std::uint8_t* src;
    int srcPitch;
    std::uint8_t* dst;
    int dstPitch;
    int width;
    int height;
};

template <int Bpp> void KeyedLoop(const CopyArgs& a, DWORD key) {
    constexpr size_t bytes = Bpp / 8;
    const std::uint8_t* s = a.src;
    std::uint8_t* d = a.dst;
    for (int row = 0; row < a.height; ++row, s += a.srcPitch, d += a.dstPitch) {
        ForEachOpaqueSpan<Bpp>(s, a.width, key, [s, d](int x, int n) {
            std::memcpy(d + x * bytes, s + x * bytes, static_cast<size_t>(n) * bytes);
        });
    }
}

template <int Bpp>
void EncodeRuns(const SoftSurface& s, DWORD key, std::vector<std::uint32_t>& rows,
                std::vector<KeyRun>& runs) {
    rows.clear();
    runs.clear();
    rows.reserve(static_cast<size_t>(s.Height()) + 1);
    const std::uint8_t* row = const_cast<SoftSurface&>(s).Pixels();
    for (int y = 0; y < s.Height(); ++y, row += s.Pitch()) {
        rows.push_back(static_cast<std::uint32_t>(runs.size()));
        ForEachOpaqueSpan<Bpp>(row, s.Width(), key, [&runs](int x, int n) {
            runs.push_back({static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(n)});
        });
    }
    rows.push_back(static_cast<std::uint32_t>(runs.size()));
}

// Copies one run. Short runs (the stars, the ragged edges of a silhouette) are copied inline with
// two overlapping loads and stores; a call to memcpy costs more than their bytes do. The source and
// destination never overlap here (copies within one surface take another path).
inline void CopyRun(std::uint8_t* d, const std::uint8_t* s, size_t len) {
    if (len > 16) {
        std::memcpy(d, s, len);
    } else if (len >= 8) {
        std::uint64_t a, b;
        std::memcpy(&a, s, 8);
        std::memcpy(&b, s + len - 8, 8);
        std::memcpy(d, &a, 8);
        std::memcpy(d + len - 8, &b, 8);
    } else if (len >= 4) {
        std::uint32_t a, b;
        std::memcpy(&a, s, 4);
        std::memcpy(&b, s + len - 4, 4);
        std::memcpy(d, &a, 4);
        std::memcpy(d + len - 4, &b, 4);
    } else {
        for (size_t i = 0; i < len; ++i)
            d[i] = s[i];
    }
}

// Copies the runs of the source rows that fall inside [left, left + width). `rowStart` is the
// first run of each row from the top of the rectangle on; the pointers of `a` are the pixels at
// (left, top) of the source and at the destination; runs count from column 0.
template <size_t Bytes>
void CopyRuns(const KeyRun* runs, const std::uint32_t* rowStart, const CopyArgs& a, int left,
              int srcWidth) {
    const int right = left + a.width;
    const std::uint8_t* s = a.src;
    std::uint8_t* d = a.dst;
    if (left == 0 && right == srcWidth) {
        // Uncut rows, the common case: every run lies inside.
        for (int row = 0; row < a.height; ++row, s += a.srcPitch, d += a.dstPitch) {
            const KeyRun* end = runs + rowStart[row + 1];
            for (const KeyRun* r = runs + rowStart[row]; r != end; ++r)
                CopyRun(d + r->x * Bytes, s + r->x * Bytes, r->n * Bytes);
        }
        return;
    }
    for (int row = 0; row < a.height; ++row, s += a.srcPitch, d += a.dstPitch) {
        const KeyRun* end = runs + rowStart[row + 1];
        for (const KeyRun* r = runs + rowStart[row]; r != end && r->x < right; ++r) {
            const int from = std::max<int>(r->x, left);
            const int to = std::min<int>(r->x + r->n, right);
            if (to > from)
                CopyRun(d + static_cast<size_t>(from - left) * Bytes,
                        s + static_cast<size_t>(from - left) * Bytes,
                        static_cast<size_t>(to - from) * Bytes);
        }
    }
}

// The first row of a fill, pixel by pixel; the other rows are copied from it.
template <int Bpp> void FillRow(std::uint8_t* row, int width, DWORD raw) {
    for (int x = 0; x < width; ++x)
        Pixel<Bpp>::Store(row + static_cast<size_t>(x) * Pixel<Bpp>::kBytes, raw);
}

// What the blitter does differently per depth, chosen once per surface or blit.
struct DepthOps {
    int bytes;
    void (*keyedLoop)(const CopyArgs&, DWORD key);
    void (*copyRuns)(const KeyRun*, const std::uint32_t*, const CopyArgs&, int left, int srcWidth);
    void (*encodeRuns)(const SoftSurface&, DWORD key, std::vector<std::uint32_t>& rows,
                       std::vector<KeyRun>& runs);
    void (*fillRow)(std::uint8_t* row, int width, DWORD raw);
};

template <int Bpp>
constexpr DepthOps kDepthOps{Bpp / 8, KeyedLoop<Bpp>, CopyRuns<Bpp / 8>, EncodeRuns<Bpp>,
                             FillRow<Bpp>};

const DepthOps& OpsFor(int bpp) {
    assert(pixfmt::IsSupportedDepth(bpp));
    return bpp == 16 ? kDepthOps<16> : bpp == 24 ? kDepthOps<24> : kDepthOps<32>;
}

std::uint8_t* Row(SoftSurface& s, int y) {
    return s.Pixels() + static_cast<size_t>(y) * static_cast<size_t>(s.Pitch());
}

} // namespace

struct BlitCache {
    std::uint64_t generation = 0; // the surface generation the runs describe
    bool encoded = false;
    std::uint64_t staleSeen = ~std::uint64_t{0}; // a stale generation already blitted once
    DWORD key = 0;
    int bpp = 0;
    const DepthOps* ops = nullptr;       // this depth's loops, chosen with the key
    std::vector<std::uint32_t> rowStart; // height + 1 entries into `runs`
    std::vector<KeyRun> runs;

    bool Current(const SoftSurface& s) const {
        return encoded && generation == s.Generation() && key == s.ColorKey() &&
               bpp == s.BitsPerPixel();
    }

    void Encode(const SoftSurface& s) {
        key = s.ColorKey();
        bpp = s.BitsPerPixel();
        ops = &OpsFor(bpp);
        ops->encodeRuns(s, key, rowStart, runs);
        generation = s.Generation();
        encoded = true;
    }
};

void BlitCacheDeleter::operator()(BlitCache* cache) const {
    delete cache;
}

namespace {

BlitCache& CacheOf(SoftSurface& s) {
    if (!s.Cache()) s.Cache().reset(new BlitCache);
    return *s.Cache();
}

} // namespace

void SoftPrepareColorKey(SoftSurface& s) {
    if (!s.HasColorKey()) {
        s.Cache().reset();
        return;
    }
    CacheOf(s).Encode(s);
}

namespace {

// The contracts the surfaces check before calling in (soft_surface.h), checked again in Debug
// builds.
[[maybe_unused]] bool Inside(const SoftSurface& s, int left, int top, int right, int bottom) {
    return left >= 0 && top >= 0 && left < right && top < bottom && right <= s.Width() &&
           bottom <= s.Height();
}

} // namespace

void SoftFill(SoftSurface& dst, const RECT& rect, DWORD raw) {
    assert(Inside(dst, rect.left, rect.top, rect.right, rect.bottom));
    const DepthOps& ops = OpsFor(dst.BitsPerPixel());
    const size_t bytes = static_cast<size_t>(ops.bytes);
    const int w = rect.right - rect.left;
    const size_t rowBytes = static_cast<size_t>(w) * bytes;
    std::uint8_t* first = Row(dst, rect.top) + static_cast<size_t>(rect.left) * bytes;
    const int h = rect.bottom - rect.top;
    if (raw == 0 && rect.left == 0 && w == dst.Width()) {
        // A whole-width clear is one memset over the rows, padding included.
        std::memset(first, 0, static_cast<size_t>(h) * static_cast<size_t>(dst.Pitch()));
        dst.Touch();
        return;
    }
    ops.fillRow(first, w, raw);
    for (int y = 1; y < h; ++y)
        std::memcpy(first + static_cast<size_t>(y) * static_cast<size_t>(dst.Pitch()), first,
                    rowBytes);
    dst.Touch();
}

void SoftBltFast(SoftSurface& dst, int x, int y, SoftSurface& src, const RECT& rect, bool keyed) {
    assert(dst.BitsPerPixel() == src.BitsPerPixel());
    assert(Inside(src, rect.left, rect.top, rect.right, rect.bottom));
    assert(Inside(dst, x, y, x + (rect.right - rect.left), y + (rect.bottom - rect.top)));
    assert(!keyed || src.HasColorKey());
    const DepthOps& ops = OpsFor(dst.BitsPerPixel());
    const size_t bytes = static_cast<size_t>(ops.bytes);
    CopyArgs a;
    a.width = rect.right - rect.left;
    a.height = rect.bottom - rect.top;
    a.srcPitch = src.Pitch();
    a.dstPitch = dst.Pitch();
    a.src = Row(src, rect.top) + static_cast<size_t>(rect.left) * bytes;
    a.dst = Row(dst, y) + static_cast<size_t>(x) * bytes;
    const size_t rowBytes = static_cast<size_t>(a.width) * bytes;

    if (&dst == &src) {
        // A copy within one surface may overlap itself: take the source rows aside first.
        std::vector<std::uint8_t> rows(rowBytes * static_cast<size_t>(a.height));
        for (int r = 0; r < a.height; ++r)
            std::memcpy(rows.data() + r * rowBytes, a.src + static_cast<size_t>(r) * a.srcPitch,
                        rowBytes);
        a.src = rows.data();
        a.srcPitch = static_cast<int>(rowBytes);
        if (keyed) {
            ops.keyedLoop(a, src.ColorKey());
        } else {
            for (int r = 0; r < a.height; ++r)
                std::memcpy(a.dst + static_cast<size_t>(r) * a.dstPitch, a.src + r * rowBytes,
                            rowBytes);
        }
        dst.Touch();
        return;
    }

    if (!keyed) {
        const std::uint8_t* s = a.src;
        std::uint8_t* d = a.dst;
        for (int r = 0; r < a.height; ++r, s += a.srcPitch, d += a.dstPitch)
            std::memcpy(d, s, rowBytes);
        dst.Touch();
        return;
    }

    BlitCache& c = CacheOf(src);
    if (!c.Current(src)) {
        if (c.staleSeen != src.Generation()) {
            // Changed since the runs were made: copy it plainly this once.
            c.staleSeen = src.Generation();
            ops.keyedLoop(a, src.ColorKey());
            dst.Touch();
            return;
        }
        c.Encode(src);
    }
    c.ops->copyRuns(c.runs.data(), c.rowStart.data() + rect.top, a, rect.left, src.Width());
    dst.Touch();
}
