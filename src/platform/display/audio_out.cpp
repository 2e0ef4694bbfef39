/*
 * Keeps the process-wide audio backend in an atomic pointer. AudioOut opens its device through
 * that backend after checking the format.
 */
#include "platform/display/audio_out.h"

#include <atomic>

namespace audioout {

namespace {
std::atomic<IAudioBackend*> gBackend{nullptr};
}

IAudioBackend* GetAudioBackend() {
    return gBackend.load();
}

void SetAudioBackend(IAudioBackend* backend) {
    gBackend.store(backend);
}

bool AudioOut::Open(const AudioFormat& format, AudioSource& source, std::string& error) {
    // Closing first means a refused Open leaves the output closed rather than still pulling from
    // the old source.
    Close();
    // Mono and stereo only: for example, 44100 Hz with 6 channels is refused before any backend is
    // asked.
    if (format.Rate <= 0 || format.Channels < 1 || format.Channels > 2) {
        error = "the sound's format (" + std::to_string(format.Rate) + " Hz, " +
                std::to_string(format.Channels) + " channels) cannot be played";
        return false;
    }
    IAudioBackend* backend = GetAudioBackend();
    if (!backend) {
        error = "no audio output has been set up";
        return false;
    }
    FDevice = backend->Open(format, source, error);
    return FDevice != nullptr;
}

} // namespace audioout
