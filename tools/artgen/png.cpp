/*
 * Writes an RGB picture as a PNG file. Rows become unfiltered scanlines, wrapped in a zlib stream
 * of uncompressed deflate blocks with an Adler-32 trailer. The stream is then framed in IHDR, IDAT
 * and IEND chunks, each closed by a CRC-32.
 */
#include "png.h"

#include <array>

namespace artgen {

namespace {

std::uint32_t Crc32(const std::uint8_t* data, size_t n, std::uint32_t crc = 0) {
    // The table is built once, on the first call. Inverting before and after lets a returned value
    // be passed back as crc to continue over more data.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < n; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void PutBe32(Bytes& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        b.push_back(static_cast<std::uint8_t>(v >> s));
}

// The length counts only the data, while the CRC covers the four type letters and the data.
void Chunk(Bytes& out, const char* type, const Bytes& data) {
    PutBe32(out, static_cast<std::uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    PutBe32(out, Crc32(body.data(), body.size()));
}

} // namespace

Bytes EncodePng(const Picture& p) {
    Bytes raw;
    for (int y = 0; y < p.h; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < p.w; ++x) {
            raw.push_back(p.At(x, y).r);
            raw.push_back(p.At(x, y).g);
            raw.push_back(p.At(x, y).b);
        }
    }
    Bytes z = {0x78, 0x01};
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    // Stored blocks carry at most 65535 bytes, so a 1024 x 513 picture (513 rows of 1 + 3072
    // bytes, 1,576,449 in all) needs 25 blocks. The at == 0 test still emits one empty final block
    // for an empty picture.
    for (size_t at = 0; at < raw.size() || at == 0;) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        // NLEN is the ones' complement of LEN, and both are little-endian.
        z.push_back(static_cast<std::uint8_t>(~n));
        z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(at),
                 raw.begin() + static_cast<long>(at + n));
        at += n;
        if (last) break;
    }
    PutBe32(z, (b << 16) | a);

    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    PutBe32(ihdr, static_cast<std::uint32_t>(p.w));
    PutBe32(ihdr, static_cast<std::uint32_t>(p.h));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0}); // 8-bit RGB
    Chunk(out, "IHDR", ihdr);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    return out;
}

} // namespace artgen
