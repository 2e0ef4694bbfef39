// How the pixels of a flipping surface came to be: the fills, copies and drawn rectangles since the
// last one that covered the whole surface. Two records that agree draw the same pixels, so the
// display device compares the record of a flipped frame with that of the frame on the screen and
// presents only where they disagree.
//
// A pixel's value is the result of the operations that touched it, in order, on top of the last
// whole-surface cover. When the i-th operations of two records are equal, they do the same to the
// same pixels; where they differ (or one record has no i-th), only the pixels inside either
// operation's rectangle can end up different. Copies are equal when they read the same pixels: the
// same source content (its generation, which no two contents of any surface share) at the same
// place. What a device context or a lock changed is kept as the resulting pixels themselves.
//
// A record is also a recipe: its operations, carried out in order, draw its pixels, and carried
// out inside a rectangle only, draw its pixels there (it starts with a whole cover). So the display
// device can defer a frame's operations and carry them out only where the frame differs from what
// the surface already holds.
#pragma once

#include "wintypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class FrameRecord {
  public:
    // A new surface: all zero.
    FrameRecord(int width, int height, int bitsPerPixel);

    void Fill(const RECT& rect, DWORD raw);
    // `source` names the surface read, for whoever carries the record out; records never touch it.
    void Copy(const RECT& dest, std::uint64_t sourceGeneration, int srcX, int srcY, bool keyed,
              const void* source = nullptr);
    // The rectangle now holds these pixels (after a device context or a lock changed them): rows
    // `pitch` bytes apart from `pixels`, the rectangle's top left.
    void Pixels(const RECT& rect, const std::uint8_t* pixels, int pitch);
    // Something this record cannot describe happened (a copy within the surface, too many
    // operations): the pixels are unknown until the next whole cover.
    void Unknown();

    bool Known() const { return known_; }
    // One more operation would make the record give up.
    bool Full() const;
    // Whether the first operations of this record are those of `prefix`: a surface that holds
    // `prefix`'s pixels then needs only the rest carried out.
    bool StartsWith(const FrameRecord& prefix) const;
    // Whether a copy in the record reads `source`.
    bool Reads(const void* source) const;
    // A source of the record's copies changed after they were asked for: carrying the record out
    // again would no longer draw its pixels. Until the next whole cover.
    void SourceChanged() { replayable_ = false; }
    bool Replayable() const { return known_ && replayable_; }

    // Puts into `changed` the rectangles where a surface drawn by `next` may differ from one drawn
    // by `shown`, merged into few; the whole surface when either is unknown; none when they draw
    // the same pixels. `changed` keeps its capacity from frame to frame.
    // More than `maxRects` rectangles after merging become their bounding box.
    static void Differences(const FrameRecord& shown, const FrameRecord& next,
                            std::vector<RECT>& changed, std::size_t maxRects = 48);

    enum class Kind : std::uint8_t { Fill, Copy, Pixels };
    struct Op {
        Kind kind;
        bool keyed = false;
        RECT rect{};
        DWORD raw = 0;                // Fill
        std::uint64_t generation = 0; // Copy
        int srcX = 0, srcY = 0;       // Copy
        const void* source = nullptr; // Copy
        std::size_t offset = 0;       // Pixels: where its bytes start in `bytes_`
    };
    // The operations since the last whole cover, in order; empty when unknown.
    const std::vector<Op>& Ops() const { return ops_; }
    // A Pixels operation's pixels: its rectangle's rows, packed.
    const std::uint8_t* BytesOf(const Op& op) const { return bytes_.data() + op.offset; }

  private:
    bool Covers(const RECT& rect) const;
    void Add(const Op& op);
    bool Same(const FrameRecord& other, const Op& a, const Op& b) const;

    int width_, height_, bytesPerPixel_;
    bool known_ = true;
    bool replayable_ = true;
    std::vector<Op> ops_;
    std::vector<std::uint8_t> bytes_; // the pixels of Pixels operations, rows packed
};
