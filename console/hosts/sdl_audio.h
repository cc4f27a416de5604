#pragma once
// The window host's sound: a square wave at the frequency that the tone source gives for each
// moment, played through an SDL audio device.

#include <SDL_audio.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>

#include "console/host.h"

namespace console::sdl {

// A square wave that keeps its phase from one frequency to the next, so that one tone runs into
// the next without a jump.
class SquareWave {
public:
    static constexpr std::int16_t amplitude = 6000;  // about a fifth of full scale

    explicit SquareWave(int sample_rate) : sample_rate_(sample_rate) {}

    // Fills `samples` with the wave at `frequency` hertz. 0, a negative frequency, or one that the
    // sample rate cannot carry (half the rate or more) is silence.
    void render(int frequency, std::span<std::int16_t> samples);

private:
    int sample_rate_;
    double phase_ = 0;  // the part of the current period already played, 0 to 1
};

// An open audio device playing a tone source until it is destroyed.
class AudioOutput {
public:
    static constexpr int sample_rate = 44100;
    static constexpr int samples_per_lookup = 64;  // the frequency is asked for every 1.5 ms

    // Opens the default audio device; nullptr when there is none (the tones then go unheard).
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
    void fill(std::span<std::int16_t> samples);

    ToneSource* source_;
    std::chrono::steady_clock::time_point clock_start_;
    SDL_AudioDeviceID device_ = 0;
    int device_rate_ = sample_rate;
    SquareWave wave_{sample_rate};
    // The instant of the next sample: counted in samples from an anchor on the clock, and moved
    // back to the clock when it has drifted away (after the device stalled).
    Instant anchor_{};
    std::int64_t samples_since_anchor_ = 0;
    bool anchored_ = false;
};

}  // namespace console::sdl
