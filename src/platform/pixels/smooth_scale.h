// Filtered scaling of a picture, for the copies that are made once and shown many times: each
// destination pixel is the area average of the source pixels it covers when shrinking, and the
// bilinear blend of the two nearest source pixels on each axis when enlarging (1:1 copies
// exactly). A keyed picture is filtered in colour and coverage separately: pixels of the key
// colour carry no colour, so the colour of an edge pixel is that of its picture neighbours only
// and never a blend with the key, and the coverage says how much of it is picture.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace pixfmt {

// Fills `out` with source row `row` (0 .. height - 1) as 0x00RRGGBB words.
using SourceRowReader = std::function<void(int row, std::uint32_t* out)>;

// The weights of one axis: destination index i takes `taps` source indices from first[i], each
// weighted by weights[i * taps + t] / 256.
struct AxisFilter {
    int taps = 0;
    std::vector<int> first;
    std::vector<std::uint16_t> weights;
};
// Destination indices [from, to) of a length of dstLength made from srcLength source pixels.
AxisFilter MakeAxisFilter(int from, int to, int dstLength, int srcLength);

class SmoothScaler {
  public:
    // The destination rectangle is dstWidth x dstHeight; only its columns [x0, x1) and rows
    // [y0, y1) are made. With `keyed`, source pixels of the colour `keyRgb` (0x00RRGGBB) are
    // transparent.
    SmoothScaler(SourceRowReader read, int srcWidth, int srcHeight, int dstWidth, int dstHeight,
                 int x0, int x1, int y0, int y1, bool keyed, std::uint32_t keyRgb);

    // Destination row y (y0 <= y < y1, in increasing order), columns x0 .. x1 - 1, as four bytes
    // a pixel: blue, green, red, and the coverage (255 for a picture without a key; for a keyed
    // one 0 where only key colour lies under the pixel). Valid until the next call.
    const std::uint8_t* Row(int y);

  private:
    const std::uint16_t* Horizontal(int srcRow);

    SourceRowReader read_;
    int srcWidth_;
    int x0_, x1_, y0_;
    bool keyed_;
    std::uint32_t keyRgb_;
    AxisFilter columns_, rows_;
    std::vector<std::uint32_t> source_; // one source row as read, then with its coverage
    std::vector<std::uint16_t> cache_;  // horizontally filtered source rows, one per tap
    std::vector<int> cachedRow_;        // the source row each cache slot holds
    std::vector<std::uint32_t> sums_;   // one destination row before scaling back
    std::vector<std::uint8_t> out_;
};

} // namespace pixfmt
