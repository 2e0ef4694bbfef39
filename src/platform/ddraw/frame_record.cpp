/*
 * Implements FrameRecord. Each Fill, Copy or Pixels call appends an Op, and a fill or unkeyed copy
 * that covers the whole surface first empties the list, so the ops always start at the last whole
 * cover. Pixels ops keep their rows in bytes_, found through the op's offset. Differences walks
 * two records op by op and collects the rectangles of unequal or unmatched pairs, then Merge cuts
 * them down to a few for the presenter.
 */
#include "platform/ddraw/frame_record.h"

#include <algorithm>
#include <cstring>

namespace {

// Past this many operations since the last whole cover, a record gives up describing its surface.
constexpr std::size_t kMaxOps = 4096;
constexpr std::size_t kReservedOps = 512;
// Two changed rectangles are presented as one when that adds at most this many unchanged pixels:
// each rectangle costs the presenter a call and the X server a request.
constexpr long long kMergeSlack = 4096;

long long Area(const RECT& r) {
    return static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
}

RECT Union(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// Merges `rects` in place into few: each joins the first kept rectangle it can join cheaply, twice
// over, so that rectangles grown by a merge get their chance too.
void Merge(std::vector<RECT>& rects, std::size_t maxRects) {
    for (int pass = 0; pass < 2; ++pass) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            bool joined = false;
            for (std::size_t k = 0; k < kept && !joined; ++k) {
                const RECT u = Union(rects[k], rects[i]);
                // The union is kept when it adds at most kMergeSlack pixels beyond the two areas.
                // For example, 0,0,100,10 and 0,20,100,30 give a union of 3000 pixels against
                // 2000, an extra 1000, so they join.
                if (Area(u) - Area(rects[k]) - Area(rects[i]) > kMergeSlack) continue;
                rects[k] = u;
                joined = true;
            }
            // An unjoined rectangle moves down into the kept prefix. Kept never exceeds i, so this
            // overwrites only slots already read.
            if (!joined) rects[kept++] = rects[i];
        }
        rects.resize(kept);
    }
    // Still too many after both passes: one bounding box replaces them all, which may present far
    // more than changed but costs a single call.
    if (rects.size() > maxRects) {
        RECT all = rects[0];
        for (const RECT& r : rects)
            all = Union(all, r);
        rects.assign(1, all);
    }
}

} // namespace

FrameRecord::FrameRecord(int width, int height, int bitsPerPixel)
    : width_(width), height_(height), bytesPerPixel_(bitsPerPixel / 8) {
    // Room for a scene's frame from the start, so that frames seldom allocate.
    ops_.reserve(kReservedOps);
    // Starts as a whole-surface fill of 0, so a new record is known and replayable and its first
    // op is a cover.
    Fill(RECT{0, 0, width, height}, 0);
}

bool FrameRecord::Covers(const RECT& r) const {
    return r.left <= 0 && r.top <= 0 && r.right >= width_ && r.bottom >= height_;
}

void FrameRecord::Add(const Op& op) {
    // Once unknown, nothing is stored until a whole-surface Fill or unkeyed Copy sets known_
    // again.
    if (!known_) return;
    // An op that arrives when kMaxOps are already stored is not kept: the whole record is dropped
    // and turns unknown.
    if (ops_.size() >= kMaxOps) {
        Unknown();
        return;
    }
    ops_.push_back(op);
}

void FrameRecord::Fill(const RECT& rect, DWORD raw) {
    if (Covers(rect)) {
        // Everything before is painted over: the record starts again from here.
        known_ = true;
        replayable_ = true;
        ops_.clear();
        bytes_.clear();
    }
    Op op{Kind::Fill};
    op.rect = rect;
    op.raw = raw;
    Add(op);
}

void FrameRecord::Copy(const RECT& dest, std::uint64_t sourceGeneration, int srcX, int srcY,
                       bool keyed, const void* source) {
    // A keyed copy leaves the pixels that match the key as they were, so it is never a cover, even
    // when its rectangle spans the surface.
    if (!keyed && Covers(dest)) {
        known_ = true;
        replayable_ = true;
        ops_.clear();
        bytes_.clear();
    }
    Op op{Kind::Copy};
    op.rect = dest;
    op.generation = sourceGeneration;
    op.srcX = srcX;
    op.srcY = srcY;
    op.keyed = keyed;
    op.source = source;
    Add(op);
}

void FrameRecord::Pixels(const RECT& rect, const std::uint8_t* pixels, int pitch) {
    // Empty rectangles are skipped, and nothing is recorded while the record is unknown.
    if (!known_ || rect.left >= rect.right || rect.top >= rect.bottom) return;
    Op op{Kind::Pixels};
    op.rect = rect;
    op.offset = bytes_.size();
    const std::size_t row = static_cast<std::size_t>(rect.right - rect.left) * bytesPerPixel_;
    // Rows are packed without the source pitch. For example, a 3x2 rectangle at 16 bits stores 2
    // rows of 6 bytes.
    for (LONG y = rect.top; y < rect.bottom; ++y, pixels += pitch)
        bytes_.insert(bytes_.end(), pixels, pixels + row);
    Add(op);
}

bool FrameRecord::Full() const {
    return ops_.size() >= kMaxOps;
}

bool FrameRecord::StartsWith(const FrameRecord& prefix) const {
    if (!known_ || !prefix.known_ || width_ != prefix.width_ || height_ != prefix.height_ ||
        bytesPerPixel_ != prefix.bytesPerPixel_ || prefix.ops_.size() > ops_.size())
        return false;
    // Each pair is compared by prefix's Same with this record as the other, so Pixels bytes are
    // read from each record's own buffer.
    for (std::size_t i = 0; i < prefix.ops_.size(); ++i)
        if (!prefix.Same(*this, prefix.ops_[i], ops_[i])) return false;
    return true;
}

bool FrameRecord::Reads(const void* source) const {
    return std::any_of(ops_.begin(), ops_.end(), [source](const Op& op) {
        return op.kind == Kind::Copy && op.source == source;
    });
}

void FrameRecord::Unknown() {
    known_ = false;
    ops_.clear();
    bytes_.clear();
}

bool FrameRecord::Same(const FrameRecord& other, const Op& a, const Op& b) const {
    const RECT& r = a.rect;
    if (a.kind != b.kind || r.left != b.rect.left || r.top != b.rect.top ||
        r.right != b.rect.right || r.bottom != b.rect.bottom)
        return false;
    switch (a.kind) {
    case Kind::Fill:
        return a.raw == b.raw;
    case Kind::Copy:
        return a.generation == b.generation && a.srcX == b.srcX && a.srcY == b.srcY &&
               a.keyed == b.keyed;
    case Kind::Pixels:
        // Equal rectangles give the same byte count on both sides. Each offset indexes its own
        // record's bytes_.
        return std::memcmp(bytes_.data() + a.offset, other.bytes_.data() + b.offset,
                           static_cast<std::size_t>(Area(r)) * bytesPerPixel_) == 0;
    }
    return false;
}

void FrameRecord::Differences(const FrameRecord& shown, const FrameRecord& next,
                              std::vector<RECT>& changed, std::size_t maxRects) {
    changed.clear();
    if (!shown.known_ || !next.known_ || shown.width_ != next.width_ ||
        shown.height_ != next.height_ || shown.bytesPerPixel_ != next.bytesPerPixel_) {
        // The records cannot be compared, so the whole of next's surface is reported as changed.
        changed.push_back(RECT{0, 0, next.width_, next.height_});
        return;
    }
    const std::size_t n = std::max(shown.ops_.size(), next.ops_.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Op* a = i < shown.ops_.size() ? &shown.ops_[i] : nullptr;
        const Op* b = i < next.ops_.size() ? &next.ops_[i] : nullptr;
        // Ops are compared by position. Only unequal pairs, or ops that one record lacks, add
        // rectangles, and both rectangles count because either frame's pixels may show there.
        // Example: shown fill+copyA and next fill+copyB give copyA's and copyB's rectangles.
        if (a && b && shown.Same(next, *a, *b)) continue;
        for (const Op* op : {a, b})
            if (op) changed.push_back(op->rect);
    }
    // An empty list means the two records draw the same pixels.
    if (!changed.empty()) Merge(changed, maxRects);
}
