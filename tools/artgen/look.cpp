/*
 * Each output pixel is the average of a 3 x 3 grid of world samples inside it; e.g. at zoom 4 the
 * samples are 1/12 of a reference pixel apart, the spacing passed to SampleWorld.
 */
#include "look.h"

#include "world.h"

namespace artgen {

Picture PaintLook(int x, int y, int w, int h, int zoom, int frame) {
    Picture p(w * zoom, h * zoom);
    const int grid = 3;
    const double spacing = 1.0 / (zoom * grid);
    for (int py = 0; py < p.h; ++py)
        for (int px = 0; px < p.w; ++px) {
            Rgb sum;
            for (int j = 0; j < grid; ++j)
                for (int i = 0; i < grid; ++i)
                    sum += SampleWorld(x + (px + (i + 0.5) / grid) / zoom,
                                       y + (py + (j + 0.5) / grid) / zoom, frame, spacing)
                               .colour;
            p.At(px, py) = ToDisplay(sum * (1.0 / (grid * grid)));
        }
    return p;
}

} // namespace artgen
