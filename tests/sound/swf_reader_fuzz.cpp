// Feeds arbitrary bytes to the movie reader and the choice of the event sound: they must refuse
// or accept, never read outside the bytes.
#include "sound/swf_reader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    swf::Movie movie;
    std::string error;
    if (!swf::ReadMovie({data, size}, movie, error)) return 0;
    swf::EventSound sound;
    if (swf::FindEventSound(movie, sound, error)) {
        // Touch every byte the reader hands out, so that a view past the input is caught.
        unsigned sum = 0;
        for (std::uint8_t b : sound.Sound.Data)
            sum += b;
        volatile unsigned sink = sum;
        (void)sink;
    }
    return 0;
}
