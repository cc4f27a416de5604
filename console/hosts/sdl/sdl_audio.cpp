/*
 * Feeds an SDL audio device from a tone source. open sets up the device and starts it; from then
 * on SDL runs callback on a thread of its own, which uses the source, the stream and the start
 * time. That is why set_source swaps the pointer under the device lock.
 */
#include "console/hosts/sdl/sdl_audio.h"

#include <SDL.h>

#include <cstdint>
#include <span>

namespace console::sdl {

std::unique_ptr<AudioOutput> AudioOutput::open(ToneSource& source,
                                               std::chrono::steady_clock::time_point clock_start) {
    // Made on the heap first, because the device keeps its address as userdata; on an early return
    // its destructor undoes what was started.
    std::unique_ptr<AudioOutput> output(new AudioOutput(source, clock_start));
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    output->audio_started_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = sample_rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = buffer_samples;
    wanted.callback = &AudioOutput::callback;
    wanted.userdata = output.get();
    SDL_AudioSpec obtained{};
    output->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (output->device_ == 0) return nullptr;  // the destructor stops SDL's audio again
    // The device may run at another rate than the one asked for, and a stream at the wrong rate
    // would shift the pitch. This has to come before the device is unpaused, as the callback uses
    // the stream.
    output->stream_ = ToneStream(obtained.freq);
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
    if (audio_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::callback(void* userdata, Uint8* stream, int length) {
    auto& output = *static_cast<AudioOutput*>(userdata);
    // SDL gives the length in bytes: 1024 bytes are 512 samples.
    const std::span<std::int16_t> samples(reinterpret_cast<std::int16_t*>(stream),
                                          static_cast<std::size_t>(length) / sizeof(std::int16_t));
    output.stream_.fill(*output.source_, samples, std::chrono::steady_clock::now() - output.clock_start_);
}

}  // namespace console::sdl
