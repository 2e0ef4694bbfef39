// Sound output for the sound player: one device that pulls samples from the player on the audio
// thread. Stands in for the sound output the Flash control had of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace audioout {

// Samples are always signed 16 bits in the machine's byte order, channels interleaved; the device
// converts to whatever the hardware wants.
enum class SampleFormat { S16 };

struct AudioFormat {
    int Rate = 0;     // frames per second
    int Channels = 0; // 1 or 2
    SampleFormat Format = SampleFormat::S16;
};

// What the device pulls from. Fill runs on the audio thread, often, with a deadline: it must fill
// all `frames` frames (silence when there is nothing to play), and it must never block, allocate
// or wait for a lock that another thread can hold.
class AudioSource {
  public:
    virtual ~AudioSource() = default;
    virtual void Fill(std::int16_t* samples, std::size_t frames) noexcept = 0;
};

// An open output device of a backend: pulls from its source until it is destroyed. Its destructor
// returns only when Fill is not running and will not be called again; what was still queued for
// the hardware is dropped.
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
};

// What plays sound on this system (the program installs the SDL backend's).
class IAudioBackend {
  public:
    virtual ~IAudioBackend() = default;
    // Opens the default device for `format` (already checked) and starts pulling from `source`.
    // Null, with a sentence saying why in `error`, when there is no device to play on.
    virtual std::unique_ptr<AudioDevice> Open(const AudioFormat& format, AudioSource& source,
                                              std::string& error) = 0;
};

// The installed backend, or null (no sound on this system).
IAudioBackend* GetAudioBackend();
// Installs a backend; nullptr removes it. The caller keeps ownership.
void SetAudioBackend(IAudioBackend* backend);

// The default output device, open or closed. Open and Close are called from one thread (the user
// interface's).
class AudioOut {
  public:
    AudioOut() = default;
    ~AudioOut() { Close(); }
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    // Opens the default device for `format` and starts pulling from `source`, which must outlive
    // the open device. False, with a sentence saying why in `error`, when there is no device to
    // play on (no audio driver, no sound server, no hardware).
    bool Open(const AudioFormat& format, AudioSource& source, std::string& error);
    // Stops the device. When it returns, Fill is not running and will not be called again, and
    // what was still queued for the hardware is dropped. Harmless when nothing is open.
    void Close() { FDevice.reset(); }
    bool IsOpen() const { return FDevice != nullptr; }

  private:
    std::unique_ptr<AudioDevice> FDevice;
};

} // namespace audioout
