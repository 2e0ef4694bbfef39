/*
 * Decodes MP3 data held in memory into interleaved 16-bit samples with the mpg123 library. A
 * SampleWindow drops a given number of leading frames, keeps a given count, and checks the
 * stream's format against the declared rate and channels. The library is initialised once per
 * process; each call makes its own handle, which HandleDeleter closes and deletes however the call
 * ends.
 */
#include "mp3_decoder.h"

#include "sample_window.h"

#include <mpg123.h>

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
    // Gapless trimming is off, so the skip and keep counts apply to the frames exactly as decoded;
    // quiet keeps the library from printing its own messages.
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
    // All the data is fed at once, so a later NEED_MORE means it has been used up.
    if (mpg123_open_feed(h.get()) != MPG123_OK ||
        mpg123_feed(h.get(), data.data(), data.size()) != MPG123_OK) {
        error = "the MP3 decoder refused the data (" + Says(h.get()) + ")";
        return false;
    }

    SampleWindow window(skipFrames, keepFrames, channels, data.size());
    const std::size_t frameBytes = sizeof(std::int16_t) * static_cast<std::size_t>(channels);
    std::int16_t buffer[4608]; // one MPEG frame of 1152 stereo frames, twice over
    while (!window.Full()) {
        std::size_t got = 0;
        const int r = mpg123_read(h.get(), buffer, sizeof buffer, &got);
        // A format change carries no samples: it is checked against the declared rate and the loop
        // reads again.
        if (r == MPG123_NEW_FORMAT) {
            long streamRate = 0;
            int streamChannels = 0, encoding = 0;
            mpg123_getformat(h.get(), &streamRate, &streamChannels, &encoding);
            if (!window.AcceptFormat(streamRate, streamChannels, rate, error)) return false;
            continue;
        }
        if (r != MPG123_OK && r != MPG123_NEED_MORE && r != MPG123_DONE) {
            error = "the MP3 data cannot be decoded (" + Says(h.get()) + ")";
            return false;
        }
        // got counts bytes: 4608 bytes of stereo are 4608 / 4 = 1152 frames.
        window.Take(buffer, got / frameBytes);
        // NEED_MORE or DONE ends the loop only after this read's samples have been taken.
        if (r != MPG123_OK) break; // the data are used up
    }
    // The window's Finish gets the output vector and the error text and gives the result.
    return window.Finish(samples, error);
}

} // namespace mp3
