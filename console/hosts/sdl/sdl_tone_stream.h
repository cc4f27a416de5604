#pragma once
// The samples of the window host's sound: a square wave at the frequencies that a tone source
// schedules, timed by the count of samples the audio device has taken. The device's pace and the
// host's clock never quite agree (a device may ask early, late, in bursts, or a little faster or
// slower than real time), so the stream keeps its own instant, which moves by the samples it
// makes, and brings it in step with the clock slowly: by at most half a percent while anything
// sounds or is scheduled, so that every tone keeps its length within a percent and no slice of
// time is played twice or left out; and straight away only while the source is idle, where it
// only stretches or leaves out silence.
// It knows nothing of SDL: the device's callback hands it each buffer with the clock's reading.

#include <cstdint>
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

class ToneStream {
public:
    // How far behind the clock a buffer's last sample is kept: the program may queue the next
    // tone this late (its thread woken late, the machine busy) and still find the one before it
    // unplayed, so that the two follow each other without a gap.
    static constexpr Instant margin = std::chrono::milliseconds(35);
    // The most by which the stream's instant runs faster or slower than its samples while the
    // source is not idle, as a fraction.
    static constexpr double max_correction = 0.005;
    // A difference from the clock is made up over about this long, within max_correction.
    static constexpr Instant correction_time = std::chrono::seconds(2);

    explicit ToneStream(int sample_rate) : sample_rate_(sample_rate), wave_(sample_rate) {}

    // Fills the buffer that the device asks for at `now` on the host's clock with the sound of
    // `source`.
    void fill(ToneSource& source, std::span<std::int16_t> samples, Instant now);

    // The instant of the next sample, on the host's clock.
    Instant position() const { return Instant(static_cast<std::int64_t>(position_)); }

private:
    int sample_rate_;
    SquareWave wave_;
    double position_ = 0;  // nanoseconds on the host's clock
    bool started_ = false;
};

}  // namespace console::sdl
