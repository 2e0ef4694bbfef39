#include "swf.h"

namespace artgen {

namespace {

void Put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// Tags of up to 62 bytes may use the short header; longer ones need the long one.
void Tag(Bytes& b, unsigned code, const Bytes& body) {
    if (body.size() < 63) {
        Put16(b, (code << 6) | static_cast<unsigned>(body.size()));
    } else {
        Put16(b, (code << 6) | 0x3F);
        Put32(b, static_cast<std::uint32_t>(body.size()));
    }
    b.insert(b.end(), body.begin(), body.end());
}

// A rectangle as SWF stores it: a bit count, then four signed fields of that many bits.
Bytes Rectangle(int xmin, int xmax, int ymin, int ymax) {
    const int values[4] = {xmin, xmax, ymin, ymax};
    int bits = 1;
    for (int v : values)
        while ((v < 0 ? -v : v) >= (1 << (bits - 1)))
            ++bits;
    Bytes out;
    unsigned acc = 0;
    int used = 0;
    auto put = [&](unsigned value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            acc = (acc << 1) | ((value >> i) & 1);
            if (++used == 8) {
                out.push_back(static_cast<std::uint8_t>(acc));
                acc = 0;
                used = 0;
            }
        }
    };
    put(static_cast<unsigned>(bits), 5);
    for (int v : values)
        put(static_cast<unsigned>(v), bits);
    if (used) out.push_back(static_cast<std::uint8_t>(acc << (8 - used)));
    return out;
}

constexpr unsigned kEnd = 0, kShowFrame = 1, kSetBackgroundColor = 9, kDefineSound = 14,
                   kStartSound = 15, kSoundStreamHead = 18;
// Sound format bits: MP3 (2), 22 kHz (2), 16-bit (1), stereo (1).
constexpr std::uint8_t kMp3At22kStereo16 = (2 << 4) | (2 << 2) | (1 << 1) | 1;
// Same playback rate, size and channels, but no stream sound at all (no compression given).
constexpr std::uint8_t kPlayback22kStereo16 = (2 << 2) | (1 << 1) | 1;

} // namespace

Bytes WriteSoundMovie(const SoundMovie& m) {
    Bytes tags;
    Tag(tags, kSetBackgroundColor, {0xFF, 0xFF, 0xFF});
    // The authoring tool writes a stream-sound header even when there is no stream sound:
    // playback settings, no compression, no samples.
    Tag(tags, kSoundStreamHead, {kPlayback22kStereo16, kPlayback22kStereo16, 0, 0});
    Bytes sound;
    Put16(sound, 1);
    sound.push_back(kMp3At22kStereo16);
    Put32(sound, static_cast<std::uint32_t>(m.sampleCount));
    Put16(sound, static_cast<unsigned>(static_cast<std::int16_t>(m.seekSamples)) & 0xFFFF);
    sound.insert(sound.end(), m.mp3.begin(), m.mp3.end());
    Tag(tags, kDefineSound, sound);
    Bytes start;
    Put16(start, 1);
    start.push_back(0x04); // sound info: loops only
    Put16(start, static_cast<unsigned>(m.loopCount));
    Tag(tags, kStartSound, start);
    Tag(tags, kShowFrame, {});
    Tag(tags, kEnd, {});

    Bytes body = Rectangle(0, 200, 0, 200);
    Put16(body, 12 << 8); // 12.0 frames per second, 8.8 fixed point
    Put16(body, 1);       // one frame
    body.insert(body.end(), tags.begin(), tags.end());

    Bytes file = {'F', 'W', 'S', 6};
    Put32(file, static_cast<std::uint32_t>(8 + body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

} // namespace artgen
