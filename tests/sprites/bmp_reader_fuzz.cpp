// Feeds outside bytes to the BMP reader, as a whole file and as a packed DIB.
#include "platform/codecs/bmp_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    bmp::Image image;
    std::string error;
    if (bmp::ReadFile(bytes, image, error)) {
        // A picture that was read is whole: every row it claims is there.
        if (image.pixels.size() < static_cast<size_t>(image.pitch) * image.height) __builtin_trap();
    }
    bmp::ReadPackedDib(bytes, image, error);
    return 0;
}
