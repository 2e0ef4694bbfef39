/*
 * Parses an uncompressed Flash movie and picks out the sound it plays. ReadMovie reads the header
 * through a Cursor, then walks the tags in order, checking each length against the bytes left
 * before it takes the body. DefineSound and StartSound bodies are decoded by their own helpers
 * into the Movie. A map of sound ids refuses a second definition of the same sound and a start of
 * a sound not yet defined. FindEventSound works only on the finished Movie: it picks the first
 * start and checks that its sound is MP3 with samples and data.
 */
#include "swf_reader.h"

#include <map>
#include <utility>

namespace swf {

namespace {

// A read position inside one bounded range of the movie. Every read checks what is left first;
// a failed read leaves the position where it was.
class Cursor {
  public:
    // The cursor only views the bytes, so they must outlive it and every span taken from it.
    explicit Cursor(std::span<const std::uint8_t> bytes) : FBytes(bytes) {}

    std::size_t Left() const { return FBytes.size() - FPos; }
    std::size_t Pos() const { return FPos; }

    bool U8(std::uint8_t& v) {
        if (Left() < 1) return false;
        v = FBytes[FPos++];
        return true;
    }
    bool U16(std::uint16_t& v) {
        if (Left() < 2) return false;
        // Little-endian: the bytes 0x34 0x12 read as 0x1234.
        v = static_cast<std::uint16_t>(FBytes[FPos] | FBytes[FPos + 1] << 8);
        FPos += 2;
        return true;
    }
    bool U32(std::uint32_t& v) {
        if (Left() < 4) return false;
        v = static_cast<std::uint32_t>(FBytes[FPos]) |
            static_cast<std::uint32_t>(FBytes[FPos + 1]) << 8 |
            static_cast<std::uint32_t>(FBytes[FPos + 2]) << 16 |
            static_cast<std::uint32_t>(FBytes[FPos + 3]) << 24;
        FPos += 4;
        return true;
    }
    bool Skip(std::size_t n) {
        if (Left() < n) return false;
        FPos += n;
        return true;
    }
    std::span<const std::uint8_t> Rest() const { return FBytes.subspan(FPos); }
    std::span<const std::uint8_t> Take(std::size_t n) {
        auto part = FBytes.subspan(FPos, n); // callers check Left() first
        FPos += n;
        return part;
    }

  private:
    std::span<const std::uint8_t> FBytes;
    std::size_t FPos = 0;
};

// The frame rectangle: five bits giving the field width, then four signed fields of that width,
// padded to a whole byte.
bool ReadRect(Cursor& in, Rect& rect) {
    std::uint8_t first = 0;
    if (!in.U8(first)) return false;
    // The top five bits of the first byte give nbits, from 0 to 31.
    const unsigned nbits = first >> 3;
    const std::size_t totalBits = 5 + 4 * static_cast<std::size_t>(nbits);
    // Example: nbits 15 gives 5 + 60 = 65 bits, which is 9 bytes, the first of them already read.
    const std::size_t totalBytes = (totalBits + 7) / 8;
    // Checking all the bytes at once means the U8 calls below cannot fail.
    if (in.Left() < totalBytes - 1) return false;
    // The rectangle takes at most 5 + 4 * 31 = 129 bits, which fit in 17 bytes.
    std::uint8_t bytes[17] = {first};
    for (std::size_t i = 1; i < totalBytes; ++i)
        in.U8(bytes[i]);
    std::size_t bit = 5;
    // Reads nbits bits, most significant first, starting where the previous field stopped.
    auto field = [&]() {
        std::uint32_t v = 0;
        for (unsigned i = 0; i < nbits; ++i, ++bit)
            v = v << 1 | ((bytes[bit / 8] >> (7 - bit % 8)) & 1u);
        // Sign-extend from nbits.
        if (nbits > 0 && nbits < 32 && (v >> (nbits - 1)) & 1u) v |= ~0u << nbits;
        return static_cast<std::int32_t>(v);
    };
    rect.XMin = field();
    rect.XMax = field();
    rect.YMin = field();
    rect.YMax = field();
    return true;
}

// Used only in error messages; an unknown code is shown as its number.
std::string TagName(std::uint16_t code) {
    switch (code) {
    case kTagEnd:
        return "End";
    case kTagShowFrame:
        return "ShowFrame";
    case kTagSetBackgroundColor:
        return "SetBackgroundColor";
    case kTagDefineSound:
        return "DefineSound";
    case kTagStartSound:
        return "StartSound";
    case kTagSoundStreamHead:
        return "SoundStreamHead";
    default:
        return "tag " + std::to_string(code);
    }
}

// Example: "DefineSound at byte 21".
std::string Where(const TagHeader& tag) {
    return TagName(tag.Code) + " at byte " + std::to_string(tag.Offset);
}

bool ReadDefineSound(const TagHeader& tag, std::span<const std::uint8_t> body, DefineSound& sound,
                     std::string& error) {
    Cursor in(body);
    std::uint8_t flags = 0;
    if (!in.U16(sound.SoundId) || !in.U8(flags) || !in.U32(sound.SampleCount)) {
        error = Where(tag) + " is " + std::to_string(body.size()) +
                " bytes long, too short for its sound id, format and sample count";
        return false;
    }
    // Example: flags 0x2F give format 2 (MP3), rate code 3, 16-bit samples and stereo.
    sound.Format = flags >> 4;
    sound.RateCode = (flags >> 2) & 3;
    sound.Is16Bit = (flags >> 1) & 1;
    sound.Stereo = flags & 1;
    if (sound.Format == kSoundMp3) {
        std::uint16_t seek = 0;
        if (!in.U16(seek)) {
            error = Where(tag) + " holds an MP3 sound but ends before its seek samples";
            return false;
        }
        // The field is read unsigned and then reinterpreted, so values of 0x8000 and above turn
        // negative and FindEventSound can refuse them.
        sound.SeekSamples = static_cast<std::int16_t>(seek);
    }
    // Everything after the fixed fields, up to the end of the tag, is the sound data.
    sound.Data = in.Rest();
    return true;
}

bool ReadStartSound(const TagHeader& tag, std::span<const std::uint8_t> body, StartSound& start,
                    std::string& error) {
    Cursor in(body);
    std::uint8_t flags = 0;
    if (!in.U16(start.SoundId) || !in.U8(flags)) {
        error = Where(tag) + " is " + std::to_string(body.size()) +
                " bytes long, too short for its sound id and sound info";
        return false;
    }
    // The optional fields follow in this order: in point, out point, loop count, envelope. Each
    // one is present only when its flag bit is set.
    const bool hasEnvelope = flags & 0x08, hasLoops = flags & 0x04;
    const bool hasOutPoint = flags & 0x02, hasInPoint = flags & 0x01;
    start.SyncStop = flags & 0x20;
    start.SyncNoMultiple = flags & 0x10;
    auto cut = [&](const char* what) {
        error = Where(tag) + " ends before its " + what;
        return false;
    };
    std::uint32_t point = 0;
    if (hasInPoint) {
        if (!in.U32(point)) return cut("in point");
        start.InPoint = point;
    }
    if (hasOutPoint) {
        if (!in.U32(point)) return cut("out point");
        start.OutPoint = point;
    }
    if (hasLoops) {
        std::uint16_t loops = 0;
        if (!in.U16(loops)) return cut("loop count");
        start.LoopCount = loops;
    }
    if (hasEnvelope) {
        std::uint8_t points = 0;
        if (!in.U8(points)) return cut("envelope");
        // Each point takes 4 + 2 + 2 = 8 bytes. Checking them all first lets the loop below read
        // without tests, and stops a bad count from sizing the vector past what the body holds.
        if (in.Left() < static_cast<std::size_t>(points) * 8) return cut("envelope points");
        start.Envelope.resize(points);
        for (SoundEnvelopePoint& p : start.Envelope)
            in.U32(p.Pos44), in.U16(p.LeftLevel), in.U16(p.RightLevel);
    }
    return true;
}

} // namespace

// The three Nellymoser codes share one name.
std::string SoundFormatName(std::uint8_t format) {
    switch (format) {
    case kSoundRawNative:
        return "uncompressed";
    case kSoundAdpcm:
        return "ADPCM";
    case kSoundMp3:
        return "MP3";
    case kSoundRawLittleEndian:
        return "uncompressed little-endian";
    case kSoundNellymoser16k:
    case kSoundNellymoser8k:
    case kSoundNellymoser:
        return "Nellymoser";
    case kSoundSpeex:
        return "Speex";
    default:
        return "format " + std::to_string(format);
    }
}

int DefineSound::Rate() const {
    static constexpr int kRates[4] = {5512, 11025, 22050, 44100};
    // The mask keeps the index inside the table even when RateCode holds more than two bits.
    return kRates[RateCode & 3];
}

bool ReadMovie(std::span<const std::uint8_t> bytes, Movie& movie, std::string& error) {
    // The movie is built in a local and moved out only at the end, so `movie` is untouched on
    // every failure.
    Movie m;
    if (bytes.size() < 3 || bytes[1] != 'W' || bytes[2] != 'S' ||
        (bytes[0] != 'F' && bytes[0] != 'C' && bytes[0] != 'Z')) {
        error = "not a Flash movie (no FWS signature)";
        return false;
    }
    // CWS and ZWS movies pass the signature test only to get this more precise refusal.
    if (bytes[0] != 'F') {
        error = std::string("the movie is compressed (") + (bytes[0] == 'C' ? "zlib" : "LZMA") +
                "); only uncompressed movies can be read";
        return false;
    }
    Cursor in(bytes);
    // This cannot fail, since the size test above ensured three bytes.
    in.Skip(3);
    if (!in.U8(m.Version) || !in.U32(m.FileLength)) {
        error = "the movie ends inside its header";
        return false;
    }
    // The header's length must equal the buffer's size exactly.
    if (m.FileLength != bytes.size()) {
        error = "the header gives a file length of " + std::to_string(m.FileLength) +
                " bytes, but the movie has " + std::to_string(bytes.size());
        return false;
    }
    if (!ReadRect(in, m.FrameSize) || !in.U16(m.FrameRate) || !in.U16(m.FrameCount)) {
        error = "the movie ends inside its header";
        return false;
    }
    std::map<std::uint16_t, std::size_t> soundIndex;
    for (;;) {
        TagHeader tag;
        // The offset is taken before the header is read, so messages name the tag's first byte.
        tag.Offset = in.Pos();
        std::uint16_t codeAndLength = 0;
        if (!in.U16(codeAndLength)) {
            error = "the movie ends at byte " + std::to_string(tag.Offset) + " without an End tag";
            return false;
        }
        // The upper ten bits are the code and the lower six the length. Example: 0x03BF gives code
        // 14 (DefineSound) and length 63, which marks a long header.
        tag.Code = codeAndLength >> 6;
        tag.Length = codeAndLength & 0x3F;
        tag.HeaderSize = 2;
        // A length of 63 is never a short length: it means a 32-bit length follows.
        if (tag.Length == 0x3F) {
            if (!in.U32(tag.Length)) {
                error = "the movie ends inside the long header of " + Where(tag);
                return false;
            }
            tag.HeaderSize = 6;
            if (tag.Length > 0x7FFFFFFFu) { // the length is a signed field
                error = Where(tag) + " has a negative length";
                return false;
            }
        }
        // The length is compared with the bytes left, so no body reaches past the buffer and Take
        // below stays in range.
        if (tag.Length > in.Left()) {
            error = Where(tag) + " claims " + std::to_string(tag.Length) + " bytes, but only " +
                    std::to_string(in.Left()) + " follow";
            return false;
        }
        const std::span<const std::uint8_t> body = in.Take(tag.Length);
        // Every tag is recorded, End included, before it is interpreted.
        m.Tags.push_back(tag);
        // Bytes after the End tag are never examined.
        if (tag.Code == kTagEnd) break;
        if (tag.Code == kTagDefineSound) {
            DefineSound sound;
            if (!ReadDefineSound(tag, body, sound, error)) return false;
            // soundIndex maps each id to its place in Sounds, and emplace fails for an id that is
            // already there.
            if (!soundIndex.emplace(sound.SoundId, m.Sounds.size()).second) {
                error = Where(tag) + " defines sound " + std::to_string(sound.SoundId) +
                        " a second time";
                return false;
            }
            m.Sounds.push_back(sound);
        } else if (tag.Code == kTagStartSound) {
            StartSound start;
            if (!ReadStartSound(tag, body, start, error)) return false;
            // The map holds only the sounds read so far, so a DefineSound that comes later does
            // not count.
            if (!soundIndex.contains(start.SoundId)) {
                error = Where(tag) + " starts sound " + std::to_string(start.SoundId) +
                        ", which no DefineSound before it defines";
                return false;
            }
            m.Starts.push_back(std::move(start));
        }
    }
    movie = std::move(m);
    return true;
}

std::uint32_t EventSound::Plays() const {
    // A loop count of 0 still plays the sound once, as a start without one does.
    return Start.LoopCount && *Start.LoopCount > 0 ? *Start.LoopCount : 1;
}

bool FindEventSound(const Movie& movie, EventSound& sound, std::string& error) {
    const StartSound* start = nullptr;
    for (const StartSound& s : movie.Starts) {
        // A start with the stop flag set stops a sound rather than playing one, so it is passed
        // over.
        if (!s.SyncStop) {
            start = &s;
            break;
        }
    }
    if (!start) {
        error =
            movie.Sounds.empty() ? "the movie holds no sound" : "the movie never starts its sound";
        return false;
    }
    const DefineSound* define = nullptr;
    // Keeps the last match, and ReadMovie lets each id appear only once.
    for (const DefineSound& d : movie.Sounds)
        if (d.SoundId == start->SoundId) define = &d;
    if (!define) { // ReadMovie refuses such movies; a hand-made Movie may still have one
        error = "the movie starts sound " + std::to_string(start->SoundId) +
                ", which it does not define";
        return false;
    }
    const std::string which = "sound " + std::to_string(define->SoundId);
    if (define->Format != kSoundMp3) {
        error = which + " is " + SoundFormatName(define->Format) + ", not MP3";
        return false;
    }
    if (define->RateCode == 0) {
        error = which + " claims MP3 at 5512 Hz, a rate MP3 does not have";
        return false;
    }
    if (define->SampleCount == 0) {
        error = which + " has a sample count of 0";
        return false;
    }
    // SeekSamples comes from an unsigned field that ReadDefineSound reinterpreted as signed.
    if (define->SeekSamples < 0) {
        error =
            which + " has a negative seek of " + std::to_string(define->SeekSamples) + " samples";
        return false;
    }
    if (define->Data.empty()) {
        error = which + " holds no MP3 data";
        return false;
    }
    // Both are copied by value, but Data still views the caller's movie bytes.
    sound.Sound = *define;
    sound.Start = *start;
    return true;
}

} // namespace swf
