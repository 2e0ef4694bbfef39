#include "looping_playback.h"

#include <algorithm>
#include <cstring>

namespace sound {

LoopingPlayback::LoopingPlayback(std::span<const std::int16_t> samples, int channels,
                                 std::uint32_t plays)
    : FSamples(samples), FChannels(static_cast<std::size_t>(channels)),
      FFrames(samples.size() / static_cast<std::size_t>(channels)), FPlays(plays) {
    Rewind();
}

void LoopingPlayback::Rewind() {
    FFrame = 0;
    FPlaysLeft = FFrames > 0 ? FPlays : 0;
    FSilenced.store(false, std::memory_order_relaxed);
    FFinished.store(FPlaysLeft == 0, std::memory_order_release);
}

void LoopingPlayback::Fill(std::int16_t* out, std::size_t frames) noexcept {
    if (FSilenced.load(std::memory_order_relaxed)) {
        FPlaysLeft = 0;
        FFinished.store(true, std::memory_order_release);
    }
    // Copy whole runs up to the end of the sound, then start it over at once: the last frame of
    // one play is followed directly by the first frame of the next.
    while (frames > 0 && FPlaysLeft > 0) {
        const std::size_t run = std::min(frames, FFrames - FFrame);
        std::memcpy(out, FSamples.data() + FFrame * FChannels, run * FChannels * sizeof *out);
        out += run * FChannels;
        frames -= run;
        FFrame += run;
        if (FFrame == FFrames) {
            FFrame = 0;
            if (--FPlaysLeft == 0) FFinished.store(true, std::memory_order_release);
        }
    }
    std::memset(out, 0, frames * FChannels * sizeof *out);
}

} // namespace sound
