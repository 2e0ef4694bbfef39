// Sound output through the system's waveOut device: a few buffers in the device's queue, refilled
// from the source by a thread of ours as the device hands them back.
#pragma once

#include "platform/display/audio_out.h"

#include <memory>

namespace winaudio {
std::unique_ptr<audioout::IAudioBackend> CreateBackend();
} // namespace winaudio
