// TShockwaveFlash: the scene's background sound, the movie stored with the scene under the
// resource name "ShockwaveFlash1". The scene calls Play once when it starts (when the sound is
// switched on) and Stop when it shuts down; nothing else.
#pragma once

#include "platform/display/audio_out.h"
#include "platform/vcl/vcl_core.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sound {
class LoopingPlayback;
}

class TShockwaveFlash : public TComponent {
  public:
    static constexpr const char* kMovieResource = "ShockwaveFlash1";

    explicit TShockwaveFlash(TComponent* owner = nullptr);
    // Stops the sound first: a player destroyed while playing leaves no thread behind.
    ~TShockwaveFlash() override;
    TShockwaveFlash(const TShockwaveFlash&) = delete;
    TShockwaveFlash& operator=(const TShockwaveFlash&) = delete;

    // Starts the movie's sound, played back to back as many times as the movie says; it needs no
    // further attention. While it is playing, Play changes nothing. When it cannot sound (no audio
    // device, a missing or damaged movie) the scene goes on silently: the reason is kept in
    // ErrorResult and written once, as one line, to the debug output (standard error on Linux).
    void Play();
    // Silences the sound at once. Harmless when nothing plays; may be called any number of times.
    void Stop();

    // Whether the sound is playing now (started and not yet through all its plays).
    bool GetPlaying() const;
    // Why the last Play made no sound; empty after a Play that sounded.
    const AnsiString& GetErrorResult() const { return FErrorResult; }

  private:
    // Reads, checks and decodes the movie, once; the outcome (sound or error) is kept.
    bool LoadMovie();
    void SoundOff(const std::string& why);

    bool FLoaded = false;
    std::string FLoadError;
    int FRate = 0;
    int FChannels = 0;
    std::vector<std::int16_t> FSamples;
    std::unique_ptr<sound::LoopingPlayback> FPlayback;
    audioout::AudioOut FOutput;
    AnsiString FErrorResult;
    bool FToldUser = false;
};
