// Feeds outside bytes to the JPEG reader.
#include "platform/codecs/jpeg_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Hands arbitrary bytes first to the JPEG header reader and then to the full decoder; only when
// both succeed does it trap, if the decoded size disagrees with the header or the pixel buffer is
// shorter than pitch times height.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    jpeg::Info info;
    jpeg::Image image;
    std::string error;
    if (jpeg::ReadInfo(bytes, info, error) && jpeg::Read(bytes, image, error)) {
        if (image.width != info.width || image.height != info.height) __builtin_trap();
        if (image.pixels.size() < static_cast<size_t>(image.pitch) * image.height) __builtin_trap();
    }
    return 0;
}
