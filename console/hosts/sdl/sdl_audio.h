#pragma once
// The window host's sound: the tone stream of a tone source played through an SDL audio device.

#include <SDL_audio.h>

#include <chrono>
#include <memory>

#include "console/host.h"
#include "console/hosts/sdl/sdl_alsa_quiet.h"
#include "console/hosts/sdl/sdl_tone_stream.h"

namespace console::sdl {

// An open audio device playing a tone source until it is destroyed.
class AudioOutput {
public:
    static constexpr int sample_rate = 44100;
    static constexpr int buffer_samples = 512;  // about 11.6 ms at the sample rate

    // Opens the default audio device; nullptr when there is none (the tones then go unheard), with
    // SDL_GetError() saying why. Writes nothing on standard error.
    // `clock_start` is the moment that the source's instants count from.
    static std::unique_ptr<AudioOutput> open(ToneSource& source,
                                             std::chrono::steady_clock::time_point clock_start);
    ~AudioOutput();
    // Plays `source` from the next buffer on; the old source is not touched once this returns.
    void set_source(ToneSource& source);
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

private:
    AudioOutput(ToneSource& source, std::chrono::steady_clock::time_point clock_start);
    static void callback(void* output, Uint8* stream, int length);

    AlsaQuiet alsa_quiet_;  // made before SDL's audio starts, gone after it has stopped
    ToneSource* source_;
    std::chrono::steady_clock::time_point clock_start_;
    bool audio_started_ = false;  // SDL's audio subsystem, started for this output
    SDL_AudioDeviceID device_ = 0;
    ToneStream stream_{sample_rate};
};

}  // namespace console::sdl
