// The sound played back to back a given number of times, then silence: what the audio device
// pulls from while the movie plays.
#pragma once

#include "platform/display/audio_out.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

namespace sound {

class LoopingPlayback final : public audioout::AudioSource {
  public:
    // `samples` (interleaved, `channels` per frame) must stay alive and unchanged while a device
    // pulls from this playback. A sound with no frames plays as silence.
    LoopingPlayback(std::span<const std::int16_t> samples, int channels, std::uint32_t plays);

    // Back to the first frame of the first play, sounding. Only while no device pulls from us.
    void Rewind();
    // Silent from the next buffer on; safe from any thread while the device pulls.
    void Silence() { FSilenced.store(true, std::memory_order_relaxed); }
    // True once every play has been pulled (or the playback was silenced); any thread.
    bool Finished() const { return FFinished.load(std::memory_order_acquire); }

    void Fill(std::int16_t* out, std::size_t frames) noexcept override;

  private:
    std::span<const std::int16_t> FSamples;
    std::size_t FChannels;
    std::size_t FFrames;
    std::uint32_t FPlays;
    // Written by the audio thread only (and by Rewind while no device runs).
    std::size_t FFrame = 0;
    std::uint32_t FPlaysLeft = 0;
    // The two flags the user-interface thread and the audio thread share.
    std::atomic<bool> FSilenced{false};
    std::atomic<bool> FFinished{false};
};

} // namespace sound
