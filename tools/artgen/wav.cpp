#include "wav.h"

#include <cstddef>

namespace artgen {

// A 16-bit stereo PCM file: the 44-byte header, then the samples, little-endian. The size is known
// before anything is written, so the bytes are filled in place.
Bytes EncodeWav(const std::vector<std::int16_t>& pcm, int rate) {
    const auto data = static_cast<std::uint32_t>(pcm.size() * 2);
    Bytes b(44 + static_cast<std::size_t>(data));
    std::size_t at = 0;
    auto tag = [&](const char(&text)[5]) {
        for (int i = 0; i < 4; ++i)
            b[at++] = static_cast<std::uint8_t>(text[i]);
    };
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at++] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    auto put16 = [&](unsigned v) {
        b[at++] = static_cast<std::uint8_t>(v);
        b[at++] = static_cast<std::uint8_t>(v >> 8);
    };
    tag("RIFF");
    put32(36 + data);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1); // PCM
    put16(2); // stereo
    put32(static_cast<std::uint32_t>(rate));
    put32(static_cast<std::uint32_t>(rate * 4));
    put16(4);
    put16(16);
    tag("data");
    put32(data);
    for (std::int16_t v : pcm)
        put16(static_cast<std::uint16_t>(v));
    return b;
}

} // namespace artgen
