// Sound output through SDL audio: the default device, SDL converting to the hardware's format.
#pragma once

#include "platform/display/audio_out.h"

#include <memory>

namespace sdlaudio {
std::unique_ptr<audioout::IAudioBackend> CreateBackend();
} // namespace sdlaudio
