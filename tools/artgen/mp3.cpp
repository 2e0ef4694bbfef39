/*
 * Codes a stereo PCM loop as 64 kbit/s constant-bitrate MP3 through LAME and decodes MP3 back
 * through LAME's hip decoder. EncodeLoop appends the loop's first 4096 sample frames after its
 * end, encodes and decodes the result, then finds by correlation how far the codec delays the
 * signal. That lag is returned as seekSamples with the bytes; any library failure ends the program
 * through Fail.
 */
#include "mp3.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <lame/lame.h>

namespace artgen {

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "artgen: %s\n", what);
    std::exit(1);
}

// The lag at which `decoded` best matches `source` (left channel, over a stretch of the signal).
int MeasureDelay(const std::vector<std::int16_t>& source,
                 const std::vector<std::int16_t>& decoded) {
    // Lags 0 to 6000 are tried over 40000 left-channel samples starting at 20000, so the source
    // needs at least 60000 sample frames and the decoded stream 66000.
    const int from = 20000, length = 40000, maxLag = 6000;
    int best = -1;
    double bestScore = -1e300;
    for (int lag = 0; lag <= maxLag; ++lag) {
        double dot = 0, energy = 0;
        for (int i = from; i < from + length; ++i) {
            const double s = source[static_cast<size_t>(i) * 2];
            const double d = decoded[static_cast<size_t>(i + lag) * 2];
            dot += s * d;
            energy += d * d;
        }
        // The dot product is scaled only by the decoded stretch's magnitude, since the source's
        // magnitude is the same at every lag; on a tie the earliest lag stays.
        const double score = energy > 0 ? dot / std::sqrt(energy) : -1e300;
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    return best;
}

} // namespace

std::vector<std::int16_t> DecodeMp3(const Bytes& mp3) {
    hip_t hip = hip_decode_init();
    if (!hip) Fail("cannot start the MP3 decoder");
    std::vector<std::int16_t> out;
    // One call gives back at most one frame (1152 samples at the most).
    std::vector<short> l(2304), r(2304);
    std::vector<unsigned char> data(mp3.begin(), mp3.end());
    size_t at = 0;
    while (at < data.size()) {
        // Data is fed 1024 bytes at a time; calls with zero length then drain frames already
        // buffered, until a call returns 0 (more data needed) or a negative error.
        const size_t len = std::min<size_t>(1024, data.size() - at);
        int n = hip_decode1(hip, data.data() + at, len, l.data(), r.data());
        at += len;
        while (n > 0) {
            for (int i = 0; i < n; ++i) {
                out.push_back(l[static_cast<size_t>(i)]);
                out.push_back(r[static_cast<size_t>(i)]);
            }
            n = hip_decode1(hip, data.data() + at, 0, l.data(), r.data());
        }
        if (n < 0) Fail("the MP3 does not decode");
    }
    hip_decode_exit(hip);
    return out;
}

EncodedLoop EncodeLoop(const std::vector<std::int16_t>& pcm, int rate) {
    const int frames = static_cast<int>(pcm.size() / 2);
    const int postroll = 4096;
    std::vector<std::int16_t> stream;
    // The postroll puts the loop's start after its end, so the encoder sees what follows the end
    // in playback; pcm must hold at least 4096 sample frames.
    stream.reserve(pcm.size() + static_cast<size_t>(postroll) * 2);
    stream.insert(stream.end(), pcm.begin(), pcm.end());
    stream.insert(stream.end(), pcm.begin(), pcm.begin() + static_cast<long>(postroll) * 2);

    lame_t lame = lame_init();
    if (!lame) Fail("cannot start the MP3 encoder");
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, 2);
    lame_set_mode(lame, JOINT_STEREO);
    lame_set_brate(lame, 64);
    lame_set_VBR(lame, vbr_off);
    lame_set_quality(lame, 2);
    // The movie carries bare frames: a tag frame would play as a burst of silence.
    lame_set_bWriteVbrTag(lame, 0);
    lame_set_write_id3tag_automatic(lame, 0);
    if (lame_init_params(lame) < 0) Fail("the MP3 encoder refuses its settings");

    const int streamFrames = static_cast<int>(stream.size() / 2);
    // LAME's worst case of 1.25 times the samples plus 7200 bytes, with another 7200 for the
    // flush.
    Bytes mp3(static_cast<size_t>(1.25 * streamFrames + 7200 + 7200));
    const int written = lame_encode_buffer_interleaved(lame, stream.data(), streamFrames,
                                                       mp3.data(), static_cast<int>(mp3.size()));
    if (written < 0) Fail("MP3 encoding failed");
    const int flushed =
        lame_encode_flush(lame, mp3.data() + written, static_cast<int>(mp3.size()) - written);
    if (flushed < 0) Fail("MP3 encoding failed");
    lame_close(lame);
    mp3.resize(static_cast<size_t>(written + flushed));

    const std::vector<std::int16_t> decoded = DecodeMp3(mp3);
    if (static_cast<int>(decoded.size() / 2) < streamFrames) Fail("the MP3 came back short");
    EncodedLoop loop;
    loop.mp3 = std::move(mp3);
    loop.seekSamples = MeasureDelay(stream, decoded);
    // Reading a whole loop from seekSamples on must stay inside the decoded stream.
    if (loop.seekSamples + frames > static_cast<int>(decoded.size() / 2))
        Fail("the MP3 does not hold the whole loop");
    return loop;
}

} // namespace artgen
