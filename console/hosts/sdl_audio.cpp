#include "console/hosts/sdl_audio.h"

#include <SDL.h>

#include <algorithm>


namespace console::sdl {
namespace {

// How far the samples' instants may fall behind the clock before they are set back to it.
constexpr Instant resync_limit = std::chrono::milliseconds(100);

}  // namespace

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

std::unique_ptr<AudioOutput> AudioOutput::open(ToneSource& source,
                                               std::chrono::steady_clock::time_point clock_start) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    std::unique_ptr<AudioOutput> output(new AudioOutput(source, clock_start));
    SDL_AudioSpec wanted{};
    wanted.freq = sample_rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    wanted.callback = &AudioOutput::callback;
    wanted.userdata = output.get();
    SDL_AudioSpec obtained{};
    output->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (output->device_ == 0) return nullptr;  // the destructor quits the audio subsystem again
    output->device_rate_ = obtained.freq;
    output->wave_ = SquareWave(obtained.freq);
    SDL_PauseAudioDevice(output->device_, 0);
    return output;
}

AudioOutput::AudioOutput(ToneSource& source, std::chrono::steady_clock::time_point clock_start)
    : source_(&source), clock_start_(clock_start) {}

void AudioOutput::set_source(ToneSource& source) {
    SDL_LockAudioDevice(device_);
    source_ = &source;
    SDL_UnlockAudioDevice(device_);
}

AudioOutput::~AudioOutput() {
    // Closing waits for a running callback, so the source is not touched after this.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::callback(void* output, Uint8* stream, int length) {
    auto* samples = reinterpret_cast<std::int16_t*>(stream);
    static_cast<AudioOutput*>(output)->fill(
        std::span<std::int16_t>(samples, static_cast<std::size_t>(length) / sizeof(std::int16_t)));
}

void AudioOutput::fill(std::span<std::int16_t> samples) {
    // The buffer is made from the tones one buffer's length behind the clock, so that its last
    // sample is not ahead of the program: the tones there are settled, and a tone that the program
    // queues now is heard from its start.
    const Instant buffer_length = std::chrono::nanoseconds(
        static_cast<std::int64_t>(samples.size()) * 1'000'000'000 / device_rate_);
    const Instant now = std::chrono::steady_clock::now() - clock_start_ - buffer_length;
    auto next_instant = [this] {
        return anchor_ + std::chrono::nanoseconds(samples_since_anchor_ * 1'000'000'000 / device_rate_);
    };
    if (!anchored_ || next_instant() > now || now - next_instant() > resync_limit) {
        anchor_ = now;
        samples_since_anchor_ = 0;
        anchored_ = true;
    }
    while (!samples.empty()) {
        const auto count = std::min<std::size_t>(samples.size(), samples_per_lookup);
        wave_.render(source_->frequency_at(next_instant()), samples.first(count));
        samples = samples.subspan(count);
        samples_since_anchor_ += static_cast<std::int64_t>(count);
    }
}

}  // namespace console::sdl
