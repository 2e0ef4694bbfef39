// Decodes the scene's movie sound the way the player does and writes what it keeps, 16-bit
// little-endian samples with their channels interleaved, to the file named on the command line;
// prints the declared and decoded frame counts. Built by the Linux and the Windows build alike, so
// that the two decoders' output can be compared sample for sample.
#include "platform/resources/resources.h"
#include "sound/ShockwaveFlash.h"
#include "sound/mp3_decoder.h"
#include "sound/swf_reader.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: movie_sound_dump OUTPUT.raw\n");
        return 2;
    }
    const auto bytes = resources::Find(TShockwaveFlash::kMovieResource);
    if (!bytes) {
        std::fprintf(stderr, "movie_sound_dump: the program carries no sound movie\n");
        return 1;
    }
    swf::Movie movie;
    swf::EventSound sound;
    std::vector<std::int16_t> samples;
    std::string error;
    if (!swf::ReadMovie(*bytes, movie, error) || !swf::FindEventSound(movie, sound, error) ||
        !mp3::DecodeMp3(sound.Sound.Data, sound.Sound.Rate(), sound.Sound.Channels(),
                        static_cast<std::uint32_t>(sound.Sound.SeekSamples),
                        sound.Sound.SampleCount, samples, error)) {
        std::fprintf(stderr, "movie_sound_dump: %s\n", error.c_str());
        return 1;
    }
    // Little-endian whatever the machine, written byte by byte.
    std::vector<unsigned char> raw(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto v = static_cast<std::uint16_t>(samples[i]);
        raw[2 * i] = static_cast<unsigned char>(v & 0xFF);
        raw[2 * i + 1] = static_cast<unsigned char>(v >> 8);
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    const bool written = out && std::fwrite(raw.data(), 1, raw.size(), out) == raw.size();
    if (!out || std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "movie_sound_dump: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf(
        "declared %u frames, seek %d, %d Hz, %d channel(s); decoded %u frames\n",
        static_cast<unsigned>(sound.Sound.SampleCount), static_cast<int>(sound.Sound.SeekSamples),
        sound.Sound.Rate(), sound.Sound.Channels(),
        static_cast<unsigned>(samples.size() / static_cast<std::size_t>(sound.Sound.Channels())));
    return 0;
}
