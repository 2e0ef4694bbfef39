#include "platform/backend/sdl/sdl_audio.h"

#include <SDL.h>
#include <dlfcn.h>

namespace sdlaudio {

namespace {

using audioout::AudioFormat;
using audioout::AudioSource;

// What the audio thread needs to reach the source; written before the device opens.
struct Binding {
    AudioSource* Source = nullptr;
    std::size_t FrameBytes = 0;
};

// The device's buffer, in frames. About 90 ms at 22 kHz: short enough that nothing queued lingers,
// long enough that a busy machine does not starve the hardware.
constexpr Uint16 kBufferFrames = 2048;

// Runs on SDL's audio thread. SDL asks for whole buffers of the format we opened with.
void SDLCALL PullFromSource(void* userdata, Uint8* stream, int len) {
    const auto* binding = static_cast<const Binding*>(userdata);
    const std::size_t frames = static_cast<std::size_t>(len) / binding->FrameBytes;
    binding->Source->Fill(reinterpret_cast<std::int16_t*>(stream), frames);
}

// ALSA's library prints its own error lines on standard error when there is no sound card, half
// a dozen for each attempt, while our caller says why the sound is off in one line of its own. SDL
// loads ALSA at run time; we reach its error hook the same way, before SDL first uses it.
extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsaErrors() {
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return; // no ALSA: nothing to quieten
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&IgnoreAlsaError);
    // The library stays loaded for the rest of the process, hook and all; SDL shares it.
}

// One open device. The binding lives as long as the device, at a fixed address.
class SdlAudioDevice final : public audioout::AudioDevice {
  public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice() override {
        if (device_ == 0) return;
        // Joins the audio thread: no Fill call is running or will run after this.
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool Open(const AudioFormat& format, AudioSource& source, std::string& error) {
        QuietAlsaErrors();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = std::string("no audio driver could be started (") + SDL_GetError() + ")";
            return false;
        }
        SDL_AudioSpec want{};
        want.freq = format.Rate;
        want.format = AUDIO_S16SYS;
        want.channels = static_cast<Uint8>(format.Channels);
        want.samples = kBufferFrames;
        want.callback = PullFromSource;
        binding_.Source = &source;
        binding_.FrameBytes = sizeof(std::int16_t) * static_cast<std::size_t>(format.Channels);
        want.userdata = &binding_;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts our format to the hardware's itself.
        const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device == 0) {
            const char* driver = SDL_GetCurrentAudioDriver();
            error = std::string("no audio output device could be opened (") +
                    (driver ? driver : "no driver") + ": " + SDL_GetError() + ")";
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        device_ = device;
        SDL_PauseAudioDevice(device, 0);
        return true;
    }

  private:
    SDL_AudioDeviceID device_ = 0;
    Binding binding_;
};

class SdlAudioBackend final : public audioout::IAudioBackend {
  public:
    std::unique_ptr<audioout::AudioDevice> Open(const AudioFormat& format, AudioSource& source,
                                                std::string& error) override {
        auto device = std::make_unique<SdlAudioDevice>();
        if (!device->Open(format, source, error)) return nullptr;
        return device;
    }
};

} // namespace

std::unique_ptr<audioout::IAudioBackend> CreateBackend() {
    return std::make_unique<SdlAudioBackend>();
}

} // namespace sdlaudio
