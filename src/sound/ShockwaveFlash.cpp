/*
 * Loads the scene's sound movie from the program's resources once, decodes its event sound into
 * 16-bit samples, and plays them through the audio output from a looping playback that the device
 * pulls from. Play loads on first use, rewinds the playback and opens the output; Stop silences
 * the playback and closes the output, and the destructor calls Stop.
 */
#include "ShockwaveFlash.h"

#include "looping_playback.h"
#include "mp3_decoder.h"
#include "platform/crt/debug_output.h"
#include "platform/resources/resources.h"
#include "swf_reader.h"

TShockwaveFlash::TShockwaveFlash(TComponent* owner) : TComponent(owner) {}

TShockwaveFlash::~TShockwaveFlash() {
    Stop();
}

bool TShockwaveFlash::LoadMovie() {
    // Later calls repeat the first outcome without reading again: success exactly when no load
    // error was recorded.
    if (FLoaded) return FLoadError.empty();
    FLoaded = true;
    const auto bytes = resources::Find(kMovieResource);
    if (!bytes) {
        FLoadError =
            std::string("the sound movie \"") + kMovieResource + "\" is missing from the program";
        return false;
    }
    swf::Movie movie;
    swf::EventSound sound;
    std::string why;
    // Decoding drops the sound's seek samples and keeps its sample count of frames, at the rate
    // and channel count the movie declares.
    if (!swf::ReadMovie(*bytes, movie, why) || !swf::FindEventSound(movie, sound, why) ||
        !mp3::DecodeMp3(sound.Sound.Data, sound.Sound.Rate(), sound.Sound.Channels(),
                        static_cast<std::uint32_t>(sound.Sound.SeekSamples),
                        sound.Sound.SampleCount, FSamples, why)) {
        FLoadError = std::string("the sound movie \"") + kMovieResource + "\" is damaged: " + why;
        return false;
    }
    FRate = sound.Sound.Rate();
    FChannels = sound.Sound.Channels();
    FPlayback = std::make_unique<sound::LoopingPlayback>(FSamples, FChannels, sound.Plays());
    return true;
}

void TShockwaveFlash::SoundOff(const std::string& why) {
    FErrorResult = why;
    // The reason is kept on every failure, but only the first is written out.
    if (FToldUser) return;
    FToldUser = true;
    debugout::WriteLine("Lunamere: the sound is off: " + why);
}

void TShockwaveFlash::Play() {
    if (GetPlaying()) return;
    // A playback that has run through all its plays still leaves the output open; closing it first
    // lets Rewind run while no device pulls.
    Stop();
    if (!LoadMovie()) {
        SoundOff(FLoadError);
        return;
    }
    FPlayback->Rewind();
    std::string why;
    if (!FOutput.Open({FRate, FChannels}, *FPlayback, why)) {
        SoundOff(why);
        return;
    }
    FErrorResult.clear();
}

void TShockwaveFlash::Stop() {
    if (FPlayback) FPlayback->Silence();
    FOutput.Close();
}

bool TShockwaveFlash::GetPlaying() const {
    return FOutput.IsOpen() && FPlayback && !FPlayback->Finished();
}
