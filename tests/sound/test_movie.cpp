/*
 * Builds small Flash movies for the sound tests. MakeSignal makes a two-tone PCM signal, and
 * EncodeMp3 turns it into MP3 with LAME, noting how far a plain decode runs ahead of the signal.
 * The body builders lay out the bodies of the sound-definition and start-sound tags. BuildMovie
 * writes the uncompressed header, the rectangle as packed bits and each tag, then patches in the
 * file length. MakeMovie calls these in that order, so the encoder's seek is known before the
 * sound body is built.
 */
#include "test_movie.h"

#include <lame/lame.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace testmovie {

namespace {

// libmpg123's synthesis filter delays what it decodes by this many frames.
constexpr int kDecoderDelay = 529;

// Little-endian, low byte first; only the low 16 bits of v are kept.
void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// Writes each value most significant bit first, filling every byte from its top bit down. A new
// zero byte is appended at each byte boundary, so the last byte is zero-padded; Put(5, 3) on an
// empty writer gives 0xA0.
class BitWriter {
  public:
    void Put(std::uint32_t value, unsigned bits) {
        for (unsigned i = bits; i-- > 0;) {
            if (FBit % 8 == 0) FBytes.push_back(0);
            if ((value >> i) & 1u) FBytes.back() |= static_cast<std::uint8_t>(0x80u >> (FBit % 8));
            ++FBit;
        }
    }
    std::vector<std::uint8_t> FBytes;

  private:
    std::size_t FBit = 0;
};

// Smallest two's-complement width that holds v: 0 needs 1 bit, and 4000 needs 13, since 12 bits
// reach only 2047.
unsigned SignedBits(std::int32_t v) {
    unsigned bits = 1;
    while (v < -(1 << (bits - 1)) || v >= (1 << (bits - 1)))
        ++bits;
    return bits;
}

} // namespace

std::vector<std::int16_t> MakeSignal(std::size_t frames, int channels) {
    std::vector<std::int16_t> pcm(frames * static_cast<std::size_t>(channels));
    const double hz[2] = {441.0, 294.0};
    // hz times i over 22050 counts cycles, so 441 Hz repeats every 50 frames and 294 Hz every 75.
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            pcm[i * channels + c] = static_cast<std::int16_t>(
                std::lround(6000.0 * std::sin(2 * std::numbers::pi * hz[c] * i / 22050.0)));
    return pcm;
}

Mp3 EncodeMp3(const std::vector<std::int16_t>& pcm, int rate, int channels, bool lameTag) {
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, channels == 2 ? JOINT_STEREO : MONO);
    lame_set_brate(lame, 64);
    lame_set_bWriteVbrTag(lame, lameTag ? 1 : 0);
    if (lame_init_params(lame) < 0) throw std::runtime_error("lame_init_params failed");
    // Frames per channel; the output buffer is 1.25 bytes per frame plus 16384 bytes of room for
    // the flush.
    const int frames = static_cast<int>(pcm.size() / channels);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(frames) * 5 / 4 + 16384);
    std::vector<std::int16_t> pcmCopy(pcm); // LAME's interface takes non-const buffers
    int n = channels == 2 ? lame_encode_buffer_interleaved(lame, pcmCopy.data(), frames, out.data(),
                                                           static_cast<int>(out.size()))
                          : lame_encode_buffer(lame, pcmCopy.data(), pcmCopy.data(), frames,
                                               out.data(), static_cast<int>(out.size()));
    if (n < 0) throw std::runtime_error("lame_encode_buffer failed");
    // The flush appends after the n encoded bytes, into whatever room the buffer still has.
    const int flushed = lame_encode_flush(lame, out.data() + n, static_cast<int>(out.size()) - n);
    if (flushed < 0) throw std::runtime_error("lame_encode_flush failed");
    out.resize(static_cast<std::size_t>(n + flushed));
    if (lameTag) {
        // The tag frame is written in front last, when LAME knows the stream's length.
        std::uint8_t tag[4096];
        const std::size_t size = lame_get_lametag_frame(lame, tag, sizeof tag);
        // The tag frame overwrites the first size bytes of the stream; a tag longer than the whole
        // stream throws instead.
        if (size == 0 || size > out.size()) throw std::runtime_error("no LAME tag frame");
        std::copy(tag, tag + size, out.begin());
    }
    Mp3 mp3;
    mp3.Bytes = std::move(out);
    mp3.Seek = lame_get_encoder_delay(lame) + kDecoderDelay;
    mp3.DecodedFrames =
        static_cast<std::uint32_t>(lame_get_frameNum(lame) * lame_get_framesize(lame));
    lame_close(lame);
    return mp3;
}

std::vector<std::uint8_t> BuildMovie(const Header& header, const std::vector<Tag>& tags) {
    // The four length bytes stay zero until the total size is known at the end.
    std::vector<std::uint8_t> out = {'F', 'W', 'S', header.Version, 0, 0, 0, 0};
    unsigned nbits = 0;
    for (std::int32_t v : {header.XMin, header.XMax, header.YMin, header.YMax})
        nbits = std::max(nbits, SignedBits(v));
    BitWriter rect;
    rect.Put(nbits, 5);
    for (std::int32_t v : {header.XMin, header.XMax, header.YMin, header.YMax})
        rect.Put(static_cast<std::uint32_t>(v) & ((1u << nbits) - 1), nbits);
    out.insert(out.end(), rect.FBytes.begin(), rect.FBytes.end());
    PutU16(out, header.FrameRate);
    PutU16(out, header.FrameCount);
    for (const Tag& tag : tags) {
        const std::size_t length = tag.Body.size();
        // The short form packs the code above a 6-bit length; code 9 with 3 bytes gives 0x0243. A
        // length of 0x3F or more, or LongHeader, writes 0x3F there, followed by a 32-bit length.
        if (length < 0x3F && !tag.LongHeader) {
            PutU16(out, static_cast<std::uint32_t>(tag.Code << 6 | length));
        } else {
            PutU16(out, static_cast<std::uint32_t>(tag.Code << 6 | 0x3F));
            PutU32(out, static_cast<std::uint32_t>(length));
        }
        out.insert(out.end(), tag.Body.begin(), tag.Body.end());
    }
    // The length counts the whole file, its own header included.
    const auto size = static_cast<std::uint32_t>(out.size());
    for (int i = 0; i < 4; ++i)
        out[4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    return out;
}

std::vector<std::uint8_t> DefineSoundBody(std::uint16_t id, std::uint8_t format,
                                          std::uint8_t rateCode, bool is16Bit, bool stereo,
                                          std::uint32_t sampleCount, std::int16_t seek,
                                          const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> body;
    PutU16(body, id);
    // Format in the top four bits, then the rate code, the 16-bit flag and the stereo flag in bit
    // 0.
    body.push_back(static_cast<std::uint8_t>(format << 4 | rateCode << 2 | is16Bit << 1 | stereo));
    PutU32(body, sampleCount);
    // Only format 2 carries the signed seek word before the data.
    if (format == 2) PutU16(body, static_cast<std::uint16_t>(seek));
    body.insert(body.end(), data.begin(), data.end());
    return body;
}

std::vector<std::uint8_t> StartSoundBody(std::uint16_t id, const SoundInfo& info) {
    std::vector<std::uint8_t> body;
    PutU16(body, id);
    // One flag per optional field below, written in the same order as the fields follow.
    body.push_back(
        static_cast<std::uint8_t>(info.SyncStop << 5 | info.SyncNoMultiple << 4 |
                                  !info.Envelope.empty() << 3 | info.LoopCount.has_value() << 2 |
                                  info.OutPoint.has_value() << 1 | info.InPoint.has_value()));
    if (info.InPoint) PutU32(body, *info.InPoint);
    if (info.OutPoint) PutU32(body, *info.OutPoint);
    if (info.LoopCount) PutU16(body, *info.LoopCount);
    if (!info.Envelope.empty()) {
        // The count is whole triples; a trailing partial triple is neither counted nor written.
        body.push_back(static_cast<std::uint8_t>(info.Envelope.size() / 3));
        for (std::size_t i = 0; i + 2 < info.Envelope.size(); i += 3) {
            PutU32(body, info.Envelope[i]);
            PutU16(body, info.Envelope[i + 1]);
            PutU16(body, info.Envelope[i + 2]);
        }
    }
    return body;
}

Generated MakeMovie(std::uint32_t frames, std::uint16_t loops) {
    Generated g;
    g.Frames = frames;
    g.Signal = MakeSignal(frames, 2);
    g.Sound = EncodeMp3(g.Signal, 22050, 2);
    SoundInfo info;
    info.LoopCount = loops;
    // Only the sound body forces the long header, so its length field is always 32 bits.
    g.Tags = {
        {9, {0xFF, 0xFF, 0xFF}, false},
        {18, {0x00, 0x00, 0x00, 0x00}, false},
        {14,
         DefineSoundBody(1, 2, 2, true, true, frames, static_cast<std::int16_t>(g.Sound.Seek),
                         g.Sound.Bytes),
         true},
        {15, StartSoundBody(1, info), false},
        {1, {}, false},
        {0, {}, false},
    };
    g.Bytes = BuildMovie(Header{}, g.Tags);
    return g;
}

} // namespace testmovie
