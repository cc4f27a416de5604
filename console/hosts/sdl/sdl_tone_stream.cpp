#include "console/hosts/sdl/sdl_tone_stream.h"

#include <algorithm>
#include <cmath>

namespace console::sdl {

void SquareWave::render(int frequency, std::span<std::int16_t> samples) {
    if (frequency <= 0 || 2 * static_cast<long long>(frequency) >= sample_rate_) {
        std::fill(samples.begin(), samples.end(), std::int16_t{0});
        return;
    }
    const double step = static_cast<double>(frequency) / sample_rate_;
    for (auto& sample : samples) {
        sample = phase_ < 0.5 ? amplitude : static_cast<std::int16_t>(-amplitude);
        phase_ += step;
        if (phase_ >= 1.0) phase_ -= 1.0;
    }
}

void ToneStream::fill(ToneSource& source, std::span<std::int16_t> samples, Instant now) {
    if (samples.empty()) return;
    const double nominal_step = 1e9 / sample_rate_;
    const double buffer_length = nominal_step * static_cast<double>(samples.size());
    // Where this buffer's first sample belongs, so that its last one ends `margin` behind the clock.
    const double target = static_cast<double>(now.count()) - buffer_length - static_cast<double>(margin.count());
    if (!started_) {
        position_ = target;
        started_ = true;
    }
    const auto instant = [](double nanoseconds) { return Instant(static_cast<std::int64_t>(std::floor(nanoseconds))); };

    const double correction =
        std::clamp((target - position_) / static_cast<double>(correction_time.count()), -max_correction, max_correction);
    const double step = nominal_step * (1 + correction);
    const double end = position_ + step * static_cast<double>(samples.size());

    const ToneSpan first = source.span(instant(position_), instant(end));
    if (first.idle) {
        // Nothing sounds from here on: the instant goes straight to where it belongs, or waits
        // there when it is ahead. Only silence is stretched or left out, and it never goes back.
        std::fill(samples.begin(), samples.end(), std::int16_t{0});
        position_ = std::max(position_, target + buffer_length);
        return;
    }
    ToneSpan span = first;
    while (!samples.empty()) {
        // The samples whose instants fall before the span's end.
        const double reach = (static_cast<double>(span.until.count()) - position_) / step;
        const auto count = std::min(static_cast<std::size_t>(std::ceil(std::max(reach, 1.0))), samples.size());
        wave_.render(span.frequency, samples.first(count));
        samples = samples.subspan(count);
        position_ += step * static_cast<double>(count);
        if (!samples.empty()) span = source.span(instant(position_), instant(end));
    }
}

}  // namespace console::sdl
