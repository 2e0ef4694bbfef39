#include "platform/backend/windows/win_waveout_audio.h"

#include <windows.h>
#include <mmsystem.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace winaudio {

namespace {

using audioout::AudioFormat;
using audioout::AudioSource;

// Four buffers of 2048 frames: about 370 ms queued at 22 kHz, of which one buffer (93 ms) is being
// refilled at any time, so a busy machine does not starve the device and a Stop is heard at once.
constexpr std::size_t kBuffers = 4;
constexpr std::size_t kBufferFrames = 2048;

std::string WaveOutSays(MMRESULT r) {
    char text[MAXERRORLENGTH] = {};
    if (waveOutGetErrorTextA(r, text, sizeof text) != MMSYSERR_NOERROR)
        return "waveOut error " + std::to_string(static_cast<unsigned>(r));
    return text;
}

class WaveOutDevice final : public audioout::AudioDevice {
  public:
    WaveOutDevice() = default;
    ~WaveOutDevice() override {
        if (FThread.joinable()) {
            FStopping.store(true);
            SetEvent(FDone);
            FThread.join(); // from here on, Fill is not running and will not be called again
        }
        if (FDevice) {
            waveOutReset(FDevice); // drops what is queued and hands every buffer back
            for (WAVEHDR& header : FHeaders)
                if (header.dwFlags & WHDR_PREPARED)
                    waveOutUnprepareHeader(FDevice, &header, sizeof header);
            waveOutClose(FDevice);
        }
        if (FDone) CloseHandle(FDone);
    }
    WaveOutDevice(const WaveOutDevice&) = delete;
    WaveOutDevice& operator=(const WaveOutDevice&) = delete;

    bool Open(const AudioFormat& format, AudioSource& source, std::string& error) {
        if (waveOutGetNumDevs() == 0) {
            error = "no audio output device is present";
            return false;
        }
        // Auto-reset: the device sets it once for each buffer it hands back (and on opening).
        FDone = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        if (!FDone) {
            error = "no event could be made for the audio output";
            return false;
        }
        WAVEFORMATEX wave{};
        wave.wFormatTag = WAVE_FORMAT_PCM;
        wave.nChannels = static_cast<WORD>(format.Channels);
        wave.nSamplesPerSec = static_cast<DWORD>(format.Rate);
        wave.wBitsPerSample = 16;
        wave.nBlockAlign = static_cast<WORD>(format.Channels * sizeof(std::int16_t));
        wave.nAvgBytesPerSec = wave.nSamplesPerSec * wave.nBlockAlign;
        const MMRESULT r = waveOutOpen(&FDevice, WAVE_MAPPER, &wave,
                                       reinterpret_cast<DWORD_PTR>(FDone), 0, CALLBACK_EVENT);
        if (r != MMSYSERR_NOERROR) {
            FDevice = nullptr;
            error = "no audio output device could be opened (" + WaveOutSays(r) + ")";
            return false;
        }
        FSource = &source;
        FFrames = kBufferFrames;
        FChannels = static_cast<std::size_t>(format.Channels);
        for (std::size_t i = 0; i < kBuffers; ++i) {
            FSamples[i].assign(FFrames * FChannels, 0);
            WAVEHDR& header = FHeaders[i];
            header.lpData = reinterpret_cast<LPSTR>(FSamples[i].data());
            header.dwBufferLength = static_cast<DWORD>(FSamples[i].size() * sizeof(std::int16_t));
            if (const MMRESULT p = waveOutPrepareHeader(FDevice, &header, sizeof header);
                p != MMSYSERR_NOERROR) {
                error = "the audio output refused its buffers (" + WaveOutSays(p) + ")";
                return false; // the destructor closes the device
            }
            header.dwFlags |= WHDR_DONE; // free for the first fill
        }
        FThread = std::thread([this] { Run(); });
        return true;
    }

  private:
    // The refill thread: every buffer the device has handed back is filled and queued again,
    // until the device is closed.
    void Run() {
        while (!FStopping.load()) {
            for (WAVEHDR& header : FHeaders) {
                if (!(header.dwFlags & WHDR_DONE)) continue;
                std::int16_t* samples = reinterpret_cast<std::int16_t*>(header.lpData);
                FSource->Fill(samples, FFrames);
                header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
                if (waveOutWrite(FDevice, &header, sizeof header) != MMSYSERR_NOERROR)
                    header.dwFlags |= WHDR_DONE; // the device is gone: nothing more to queue
            }
            WaitForSingleObject(FDone, INFINITE);
        }
    }

    HWAVEOUT FDevice = nullptr;
    HANDLE FDone = nullptr;
    AudioSource* FSource = nullptr;
    std::size_t FFrames = 0;
    std::size_t FChannels = 0;
    std::array<std::vector<std::int16_t>, kBuffers> FSamples;
    std::array<WAVEHDR, kBuffers> FHeaders{};
    std::atomic<bool> FStopping{false};
    std::thread FThread;
};

class WaveOutBackend final : public audioout::IAudioBackend {
  public:
    std::unique_ptr<audioout::AudioDevice> Open(const AudioFormat& format, AudioSource& source,
                                                std::string& error) override {
        auto device = std::make_unique<WaveOutDevice>();
        if (!device->Open(format, source, error)) return nullptr;
        return device;
    }
};

} // namespace

std::unique_ptr<audioout::IAudioBackend> CreateBackend() {
    return std::make_unique<WaveOutBackend>();
}

} // namespace winaudio
