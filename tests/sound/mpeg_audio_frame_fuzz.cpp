// Feeds arbitrary bytes to the frame-header reader and the search for the first frame: they must
// refuse or accept, never read outside the bytes, and a frame they find must lie within them.
#include "sound/mpeg_audio_frame.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    if (const auto header = mp3::ReadFrameHeader(bytes)) {
        if (header->Bytes < 4 || header->Unpadded() > header->Bytes) std::abort();
    }
    std::size_t offset = 0;
    if (const auto first = mp3::FindFirstFrame(bytes, offset)) {
        if (offset > size || first->Bytes > size - offset) std::abort();
    }
    return 0;
}
