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
    void Copy(const RECT& dest, std::uint64_t sourceGeneration, int srcX, int srcY, bool keyed);
    // The rectangle now holds these pixels (after a device context or a lock changed them): rows
    // `pitch` bytes apart from `pixels`, the rectangle's top left.
    void Pixels(const RECT& rect, const std::uint8_t* pixels, int pitch);
    // Something this record cannot describe happened (a copy within the surface, too many
    // operations): the pixels are unknown until the next whole cover.
    void Unknown();

    bool Known() const { return known_; }

    // Puts into `changed` the rectangles where a surface drawn by `next` may differ from one drawn
    // by `shown`, merged into few; the whole surface when either is unknown; none when they draw
    // the same pixels. `changed` keeps its capacity from frame to frame.
    static void Differences(const FrameRecord& shown, const FrameRecord& next,
                            std::vector<RECT>& changed);

  private:
    enum class Kind : std::uint8_t { Fill, Copy, Pixels };
    struct Op {
        Kind kind;
        bool keyed = false;
        RECT rect{};
        DWORD raw = 0;                // Fill
        std::uint64_t generation = 0; // Copy
        int srcX = 0, srcY = 0;       // Copy
        std::size_t offset = 0;       // Pixels: where its bytes start in `bytes_`
    };

    bool Covers(const RECT& rect) const;
    void Add(const Op& op);
    bool Same(const FrameRecord& other, const Op& a, const Op& b) const;

    int width_, height_, bytesPerPixel_;
    bool known_ = true;
    std::vector<Op> ops_;
    std::vector<std::uint8_t> bytes_; // the pixels of Pixels operations, rows packed
};
