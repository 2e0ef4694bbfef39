// The Windows build's sound: decoding the movie's MP3 data (and an output device) are not built
// for Windows yet, so the player reads the movie, finds no decoder and the scene runs silently.
// Windows programs without a console tell such things in the debug output (OutputDebugStringA),
// once.
#include "sound/mp3_decoder.h"

#include <windows.h>

namespace {
constexpr const char* kSoundOff = "the sound is not built into the Windows version yet";
}

namespace mp3 {
bool DecodeMp3(std::span<const std::uint8_t>, int, int, std::uint32_t, std::uint32_t,
               std::vector<std::int16_t>&, std::string& error) {
    error = kSoundOff;
    OutputDebugStringA((std::string("Lunamere: the sound is off: ") + kSoundOff + "\n").c_str());
    return false;
}
} // namespace mp3
