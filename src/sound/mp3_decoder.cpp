#include "mp3_decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace mp3 {

namespace {

struct HandleDeleter {
    void operator()(mpg123_handle* h) const {
        mpg123_close(h);
        mpg123_delete(h);
    }
};
using Handle = std::unique_ptr<mpg123_handle, HandleDeleter>;

// No MPEG audio frame is shorter than 24 bytes (layer III, 8 kbit/s at 24 kHz), and none decodes
// to more than 1152 frames: a bound on what the data can hold, so that a sample count in a damaged
// header cannot make us reserve more memory than the data could ever fill.
constexpr std::size_t kMaxFramesPerByte = 1152 / 24;

std::string Says(mpg123_handle* h) {
    return mpg123_strerror(h);
}

} // namespace

bool DecodeMp3(std::span<const std::uint8_t> data, int rate, int channels, std::uint32_t skipFrames,
               std::uint32_t keepFrames, std::vector<std::int16_t>& samples, std::string& error) {
    static std::once_flag initOnce;
    std::call_once(initOnce, [] { mpg123_init(); });

    int err = MPG123_OK;
    Handle h(mpg123_new(nullptr, &err));
    if (!h) {
        error = std::string("the MP3 decoder could not be started (") + mpg123_plain_strerror(err) +
                ")";
        return false;
    }
    mpg123_param(h.get(), MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
    mpg123_param(h.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Every rate the stream may have, as 16-bit samples: the decoder must never resample, so that
    // a sound whose rate differs from the one declared is noticed rather than played.
    mpg123_format_none(h.get());
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i)
        mpg123_format(h.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(h.get()) != MPG123_OK ||
        mpg123_feed(h.get(), data.data(), data.size()) != MPG123_OK) {
        error = "the MP3 decoder refused the data (" + Says(h.get()) + ")";
        return false;
    }

    const std::size_t ch = static_cast<std::size_t>(channels);
    std::vector<std::int16_t> kept;
    kept.reserve(std::min<std::size_t>(keepFrames, data.size() * kMaxFramesPerByte) * ch);
    std::uint64_t toSkip = skipFrames;
    bool formatKnown = false;
    std::int16_t buffer[4608]; // one MPEG frame of 1152 stereo frames, twice over
    while (kept.size() < static_cast<std::size_t>(keepFrames) * ch) {
        std::size_t got = 0;
        const int r = mpg123_read(h.get(), buffer, sizeof buffer, &got);
        if (r == MPG123_NEW_FORMAT) {
            long streamRate = 0;
            int streamChannels = 0, encoding = 0;
            mpg123_getformat(h.get(), &streamRate, &streamChannels, &encoding);
            if (formatKnown) {
                error = "the MP3 data change their format midway";
                return false;
            }
            if (streamRate != rate || streamChannels != channels) {
                error = "the MP3 data are " + std::to_string(streamRate) + " Hz with " +
                        std::to_string(streamChannels) + " channel(s), but the sound declares " +
                        std::to_string(rate) + " Hz with " + std::to_string(channels);
                return false;
            }
            formatKnown = true;
            continue;
        }
        if (r != MPG123_OK && r != MPG123_NEED_MORE && r != MPG123_DONE) {
            error = "the MP3 data cannot be decoded (" + Says(h.get()) + ")";
            return false;
        }
        std::size_t frames = got / (sizeof(std::int16_t) * ch);
        const std::int16_t* from = buffer;
        const std::size_t dropped =
            static_cast<std::size_t>(std::min<std::uint64_t>(toSkip, frames));
        toSkip -= dropped;
        frames -= dropped;
        from += dropped * ch;
        const std::size_t room = static_cast<std::size_t>(keepFrames) * ch - kept.size();
        kept.insert(kept.end(), from, from + std::min(frames * ch, room));
        if (r != MPG123_OK) break; // the data are used up
    }
    const std::size_t keptFrames = kept.size() / ch;
    if (keptFrames < keepFrames) {
        if (!formatKnown) {
            error = "the sound's data hold no MP3 frames";
            return false;
        }
        const std::uint64_t decoded = static_cast<std::uint64_t>(skipFrames) - toSkip + keptFrames;
        error = "the sound declares " + std::to_string(keepFrames) + " samples after a seek of " +
                std::to_string(skipFrames) + ", but its MP3 data decode to only " +
                std::to_string(decoded);
        return false;
    }
    samples = std::move(kept);
    return true;
}

} // namespace mp3
