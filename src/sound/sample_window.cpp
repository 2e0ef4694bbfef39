/*
 * Keeps the part of the decoded frames that lies between the seek and the declared end. The
 * constructor fixes the counts. AcceptFormat is expected once, when the decoder reports its
 * format. Take is fed the decoded frames in order. Finish then hands over the kept samples, or
 * explains what the data lacked.
 */
#include "sample_window.h"

#include <algorithm>

namespace mp3 {

namespace {
// No MPEG audio frame is shorter than 24 bytes (layer III, 8 kbit/s at 24 kHz), and none decodes
// to more than 1152 frames: a bound on what the data can hold.
constexpr std::size_t kMaxFramesPerByte = 1152 / 24;
} // namespace

SampleWindow::SampleWindow(std::uint32_t skipFrames, std::uint32_t keepFrames, int channels,
                           std::size_t dataBytes)
    : FSkip(skipFrames), FKeep(keepFrames), FChannels(static_cast<std::size_t>(channels)),
      FWanted(static_cast<std::size_t>(keepFrames) * FChannels), FToSkip(skipFrames) {
    // Example: a keep count of 4000000000 frames with 1000 bytes of data reserves room for at most
    // 48000 frames.
    FKept.reserve(std::min<std::size_t>(keepFrames, dataBytes * kMaxFramesPerByte) * FChannels);
}

bool SampleWindow::AcceptFormat(long streamRate, int streamChannels, int rate, std::string& error) {
    // A second call fails even when it reports the same format.
    if (FFormatKnown) {
        error = "the MP3 data change their format midway";
        return false;
    }
    if (streamRate != rate || static_cast<std::size_t>(streamChannels) != FChannels) {
        error = "the MP3 data are " + std::to_string(streamRate) + " Hz with " +
                std::to_string(streamChannels) + " channel(s), but the sound declares " +
                std::to_string(rate) + " Hz with " + std::to_string(FChannels);
        return false;
    }
    FFormatKnown = true;
    return true;
}

void SampleWindow::Take(const std::int16_t* samples, std::size_t frames) {
    // The minimum is taken in 64 bits because FToSkip is 64-bit. Once the seek is used up, nothing
    // more is dropped.
    const std::size_t dropped = static_cast<std::size_t>(std::min<std::uint64_t>(FToSkip, frames));
    FToSkip -= dropped;
    frames -= dropped;
    samples += dropped * FChannels;
    // Anything beyond FWanted is cut off, so room is zero once Full() holds.
    const std::size_t room = FWanted - FKept.size();
    FKept.insert(FKept.end(), samples, samples + std::min(frames * FChannels, room));
}

bool SampleWindow::Finish(std::vector<std::int16_t>& samples, std::string& error) {
    if (!Full()) {
        if (!FFormatKnown) {
            error = "the sound's data hold no MP3 frames";
            return false;
        }
        // Counts the frames decoded so far, skipped ones plus kept ones. Example: a seek of 1105
        // fully skipped plus 3000 kept stereo samples gives 1105 + 1500 = 2605.
        const std::uint64_t decoded =
            static_cast<std::uint64_t>(FSkip) - FToSkip + FKept.size() / FChannels;
        error = "the sound declares " + std::to_string(FKeep) + " samples after a seek of " +
                std::to_string(FSkip) + ", but its MP3 data decode to only " +
                std::to_string(decoded);
        return false;
    }
    samples = std::move(FKept);
    // Leaves FKept as a known empty vector rather than a moved-from one.
    FKept.clear();
    return true;
}

} // namespace mp3
