// Reads an uncompressed Flash movie (signature "FWS") from memory: the header, the tag stream, and
// the two tags the sound player needs, DefineSound and StartSound. Every length is checked against
// the bytes before it is used; a movie that is cut short, claims more than it holds or contradicts
// itself is refused with a sentence saying what is wrong. The views in the result point into the
// caller's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace swf {

// Tag codes the reader knows by name; every other tag is checked for its length and skipped.
enum TagCode : std::uint16_t {
    kTagEnd = 0,
    kTagShowFrame = 1,
    kTagSetBackgroundColor = 9,
    kTagDefineSound = 14,
    kTagStartSound = 15,
    kTagSoundStreamHead = 18,
};

// DefineSound's format codes.
enum SoundFormat : std::uint8_t {
    kSoundRawNative = 0,
    kSoundAdpcm = 1,
    kSoundMp3 = 2,
    kSoundRawLittleEndian = 3,
    kSoundNellymoser16k = 4,
    kSoundNellymoser8k = 5,
    kSoundNellymoser = 6,
    kSoundSpeex = 11,
};

// The name of a sound format for messages ("MP3", "ADPCM", "format 9").
std::string SoundFormatName(std::uint8_t format);

struct Rect { // in twips, 1/20 of a pixel
    std::int32_t XMin = 0;
    std::int32_t XMax = 0;
    std::int32_t YMin = 0;
    std::int32_t YMax = 0;
};

// Where one tag sits in the movie.
struct TagHeader {
    std::uint16_t Code = 0;
    std::size_t Offset = 0;     // of the tag header
    std::size_t HeaderSize = 0; // 2 (short form) or 6 (long form)
    std::uint32_t Length = 0;   // of the body that follows the header
};

struct DefineSound {
    std::uint16_t SoundId = 0;
    std::uint8_t Format = 0;   // a SoundFormat
    std::uint8_t RateCode = 0; // 0..3: 5512, 11025, 22050, 44100 Hz
    bool Is16Bit = false;
    bool Stereo = false;
    std::uint32_t SampleCount = 0; // frames (a left and right sample together count once)
    // MP3 sounds only: how many decoded frames come before the sound proper, and the MP3 frames.
    std::int16_t SeekSamples = 0;
    std::span<const std::uint8_t> Data; // MP3: the frames after SeekSamples; others: the samples

    int Rate() const; // in Hz
    int Channels() const { return Stereo ? 2 : 1; }
};

struct SoundEnvelopePoint {
    std::uint32_t Pos44 = 0;
    std::uint16_t LeftLevel = 0;
    std::uint16_t RightLevel = 0;
};

struct StartSound {
    std::uint16_t SoundId = 0;
    bool SyncStop = false;
    bool SyncNoMultiple = false;
    std::optional<std::uint32_t> InPoint;
    std::optional<std::uint32_t> OutPoint;
    std::optional<std::uint16_t> LoopCount;
    std::vector<SoundEnvelopePoint> Envelope;
};

struct Movie {
    std::uint8_t Version = 0;
    std::uint32_t FileLength = 0;
    Rect FrameSize;
    std::uint16_t FrameRate = 0; // frames per second in 8.8 fixed point: 12 fps is 0x0C00
    std::uint16_t FrameCount = 0;
    std::vector<TagHeader> Tags; // in order, the End tag last
    std::vector<DefineSound> Sounds;
    std::vector<StartSound> Starts;
};

// Parses the whole movie. False with `error` set when the bytes are not a well-formed uncompressed
// movie; `movie` is then left as it was.
bool ReadMovie(std::span<const std::uint8_t> bytes, Movie& movie, std::string& error);

// The sound the movie plays: the first StartSound that starts (rather than stops) a sound, with
// the DefineSound it names, which must be an MP3 sound with samples.
struct EventSound {
    DefineSound Sound;
    StartSound Start;
    // How many times the sound plays back to back: the start's loop count, or once without one.
    std::uint32_t Plays() const;
};

bool FindEventSound(const Movie& movie, EventSound& sound, std::string& error);

} // namespace swf
