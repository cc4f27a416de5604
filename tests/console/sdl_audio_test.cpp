// The window host's sound as it reaches the audio device. Most tests play the console's real tone
// queue through the window host's tone stream on a scripted clock: the device asks for buffers at
// scripted instants (on time, early, late, in bursts, stalled), the program's waits end late by a
// scripted amount, and every sample is kept. One test plays through SDL's disk audio driver, which
// writes the samples to a file, for the real device thread and its own pacing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/hosts/sdl/sdl_host.h"
#include "console/hosts/sdl/sdl_tone_stream.h"
#include "tests/support/scratch_directory.h"

namespace console {
namespace {

using namespace std::chrono_literals;

// One period of the music clock in seconds: 2048 / 1,193,182.
constexpr double period_seconds = 2048.0 / 1'193'182.0;

// A run of sound in the samples: consecutive samples that are not silent.
struct Sound {
    std::size_t first = 0;
    std::size_t length = 0;
    double hertz = 0;  // from the mean length of its whole half-waves
};

std::vector<Sound> sounds_in(const std::vector<std::int16_t>& samples, int sample_rate) {
    std::vector<Sound> sounds;
    std::size_t i = 0;
    while (i < samples.size()) {
        if (samples[i] == 0) {
            ++i;
            continue;
        }
        Sound sound{i, 0, 0};
        std::vector<std::size_t> sign_changes;
        for (; i < samples.size() && samples[i] != 0; ++i) {
            if (i > sound.first && (samples[i] < 0) != (samples[i - 1] < 0)) sign_changes.push_back(i);
        }
        sound.length = i - sound.first;
        if (sign_changes.size() >= 2) {
            const double half_wave = static_cast<double>(sign_changes.back() - sign_changes.front()) /
                                     static_cast<double>(sign_changes.size() - 1);
            sound.hertz = sample_rate / (2 * half_wave);
        }
        sounds.push_back(sound);
    }
    return sounds;
}

double samples_for_periods(int periods, int sample_rate) { return periods * period_seconds * sample_rate; }

// How the audio device asks for sound: its rate, its buffer, and the time from each request to
// the next (by the request's number).
struct Pacing {
    const char* name;
    int sample_rate;
    int buffer_samples;
    std::function<Instant(int)> interval;
};

Instant buffer_time(int samples, int rate) { return Instant(std::int64_t{samples} * 1'000'000'000 / rate); }

const std::vector<Pacing>& pacings() {
    static const std::vector<Pacing> all{
        {"on time", 44100, 512, [](int) { return buffer_time(512, 44100); }},
        // SDL's disk driver sleeps whole milliseconds: 11 ms for 11.6 ms of sound runs 5 % fast.
        {"5 % fast", 44100, 512, [](int) { return Instant(11ms); }},
        {"3 % slow", 44100, 512, [](int) { return Instant(12ms); }},
        // Two buffers at once, then a pause for both.
        {"in pairs", 44100, 512, [](int n) { return n % 2 == 0 ? Instant(0) : 2 * buffer_time(512, 44100); }},
        {"uneven", 48000, 480, [](int n) { return n % 3 == 0 ? Instant(2ms) : Instant(14ms); }},
        {"large buffers", 48000, 2048, [](int) { return buffer_time(2048, 48000); }},
    };
    return all;
}

// A host whose clock moves only when the program sleeps, and then by the scripted lateness past
// the deadline. Before the clock reaches a moment, every device request due by then is served:
// the program and the device take turns exactly as their instants say.
class PacedHost : public Host {
public:
    PacedHost(Pacing pacing, Instant lateness) : pacing_(std::move(pacing)), lateness_(lateness) {}

    // Stops the device for `length` at its request number `request` (it asks again afterwards).
    void stall_at(int request, Instant length) {
        stall_request_ = request;
        stall_length_ = length;
    }

    const std::vector<std::int16_t>& samples() const { return samples_; }
    // The clock's reading at each request, and the index of the first sample of its buffer.
    struct Request {
        Instant when;
        std::size_t first_sample;
    };
    const std::vector<Request>& requests() const { return requests_; }

    void present(const Frame&) override {}
    HostEvents take_events() override { return {}; }
    Instant now() override { return now_; }
    void sleep_until(Instant deadline) override { run_device_until(std::max(now_, deadline + lateness_)); }
    double seconds_since_midnight() override { return 0; }
    void attach_sound(ToneSource& source) override { source_ = &source; }
    void restore_text_console() override {}

    void run_device_until(Instant until) {
        while (next_request_ <= until) {
            now_ = next_request_;
            const std::size_t first = samples_.size();
            requests_.push_back({now_, first});
            samples_.resize(first + static_cast<std::size_t>(pacing_.buffer_samples));
            stream_.fill(*source_, std::span(samples_).subspan(first), now_);
            const int request = request_count_++;
            next_request_ += pacing_.interval(request) + (request == stall_request_ ? stall_length_ : Instant(0));
        }
        now_ = until;
    }

private:
    Pacing pacing_;
    Instant lateness_;
    sdl::ToneStream stream_{pacing_.sample_rate};
    ToneSource* source_ = nullptr;
    Instant now_{};
    Instant next_request_ = 1ms;
    int request_count_ = 0;
    int stall_request_ = -1;
    Instant stall_length_{};
    std::vector<std::int16_t> samples_;
    std::vector<Request> requests_;
};

// The level tune: octave 1, length 24 at tempo 120, normal articulation: every note a tone of 28
// units (42 periods) and a rest of 4 units (6 periods).
constexpr const char* level_tune = "o1l24eeggbbggeeggeee";
const std::vector<double> level_tune_hertz{165, 165, 196, 196, 247, 247, 196, 196,
                                           165, 165, 196, 196, 165, 165, 165};
constexpr int level_tune_tone_periods = 42;
constexpr int level_tune_rest_periods = 6;

// Every note of the level tune once, at its pitch, its tone and its rest each within 1 % of their
// lengths in periods.
void expect_level_tune(const std::vector<std::int16_t>& samples, int sample_rate) {
    const std::vector<Sound> sounds = sounds_in(samples, sample_rate);
    ASSERT_EQ(sounds.size(), level_tune_hertz.size());
    const double tone = samples_for_periods(level_tune_tone_periods, sample_rate);
    const double rest = samples_for_periods(level_tune_rest_periods, sample_rate);
    for (std::size_t note = 0; note < sounds.size(); ++note) {
        SCOPED_TRACE("note " + std::to_string(note + 1));
        EXPECT_NEAR(static_cast<double>(sounds[note].length), tone, tone * 0.01);
        EXPECT_NEAR(sounds[note].hertz, level_tune_hertz[note], 1.5);
        if (note + 1 < sounds.size()) {
            const auto gap = static_cast<double>(sounds[note + 1].first - sounds[note].first - sounds[note].length);
            EXPECT_NEAR(gap, rest, rest * 0.01 + 1);
        }
    }
}

// The medkit's three tones of one clock tick (33 periods) each at 1800, 2000 and 2200 Hz; each
// call waits for the tone before it.
void play_medkit_tones(Console& console) {
    for (const int frequency : {1800, 2000, 2200}) console.play_tone(frequency, 1);
    console.pause(400ms);
}

void expect_medkit_tones(const std::vector<std::int16_t>& samples, int sample_rate) {
    const std::vector<Sound> sounds = sounds_in(samples, sample_rate);
    ASSERT_EQ(sounds.size(), 1u) << "the three tones are one sound without a silent sample inside";
    const double expected = samples_for_periods(3 * 33, sample_rate);
    EXPECT_NEAR(static_cast<double>(sounds[0].length), expected, expected * 0.01);
    // The three tones one after the other: their halves of a wave, counted one by one.
    const double tone = samples_for_periods(33, sample_rate);
    const std::size_t start = sounds[0].first;
    for (int part = 0; part < 3; ++part) {
        SCOPED_TRACE("tone " + std::to_string(part + 1));
        // The middle of each tone, clear of where it meets the next.
        std::vector<std::int16_t> middle(samples.begin() + static_cast<std::ptrdiff_t>(start + (part + 0.2) * tone),
                                         samples.begin() + static_cast<std::ptrdiff_t>(start + (part + 0.8) * tone));
        const std::vector<Sound> inside = sounds_in(middle, sample_rate);
        ASSERT_EQ(inside.size(), 1u);
        EXPECT_NEAR(inside[0].hertz, 1800 + 200 * part, 25);
    }
}

struct PacedCase {
    const Pacing* pacing;
    Instant lateness;
};

std::string case_name(const testing::TestParamInfo<PacedCase>& info) {
    std::string name = std::string(info.param.pacing->name) + " late " +
                       std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(info.param.lateness).count()) +
                       " ms";
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

std::vector<PacedCase> paced_cases() {
    std::vector<PacedCase> cases;
    for (const Pacing& pacing : pacings()) {
        for (const Instant lateness : {Instant(0), Instant(20ms)}) cases.push_back({&pacing, lateness});
    }
    return cases;
}

class PacedTones : public testing::TestWithParam<PacedCase> {
protected:
    template <typename Program>
    std::vector<std::int16_t> record(Program program) {
        Console console(host, "kvaplin");
        console.pause(100ms);  // the device is running when the sound begins
        program(console);
        return host.samples();
    }

    int rate() const { return GetParam().pacing->sample_rate; }

    PacedHost host{*GetParam().pacing, GetParam().lateness};
};

TEST_P(PacedTones, TheLevelTunesNotesKeepTheirPitchesAndLengths) {
    expect_level_tune(record([](Console& console) {
        console.play_tune(level_tune);
        console.pause(1s);
    }), rate());
}

TEST_P(PacedTones, TheMedkitsThreeTonesFollowEachOtherWithoutAGap) {
    expect_medkit_tones(record(play_medkit_tones), rate());
}

// A long tone on a device that runs fast or slow keeps its length, and the tone after the next
// silence is heard as soon after it is queued as the first one was: the stream is back in step.
TEST_P(PacedTones, AfterALongToneTheNextStartsAsPromptlyAsTheFirst) {
    std::vector<Instant> queued_at;
    const std::vector<std::int16_t> samples = record([&](Console& console) {
        for (int round = 0; round < 2; ++round) {
            queued_at.push_back(host.now());
            console.play_tone(1000, 53);  // 1166 units, 1749 periods: about 3 s
            console.pause(4s);
        }
    });
    const std::vector<Sound> sounds = sounds_in(samples, rate());
    ASSERT_EQ(sounds.size(), 2u);
    const double expected = samples_for_periods(1749, rate());
    std::vector<Instant> heard_at;
    for (const Sound& sound : sounds) {
        EXPECT_NEAR(static_cast<double>(sound.length), expected, expected * 0.01);
        const auto& requests = host.requests();
        const auto request = std::find_if(requests.rbegin(), requests.rend(), [&](const PacedHost::Request& r) {
            return r.first_sample <= sound.first;
        });
        heard_at.push_back(request->when);
    }
    // In step, a buffer's last sample is `margin` behind the clock: the tone's first sample is
    // handed over between `margin` and a buffer and the longest pause between requests later.
    const Instant buffer = buffer_time(GetParam().pacing->buffer_samples, rate());
    for (std::size_t round = 0; round < 2; ++round) {
        SCOPED_TRACE("tone " + std::to_string(round + 1));
        const Instant delay = heard_at[round] - queued_at[round];
        EXPECT_GE(delay, sdl::ToneStream::margin - 2ms);
        EXPECT_LE(delay, sdl::ToneStream::margin + 3 * buffer + 2ms);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, PacedTones, testing::ValuesIn(paced_cases()), case_name);

// A device that stops for a while in the middle of a tune leaves the stream behind the clock: it
// plays on from where it stopped, every note once and whole, and none twice.
TEST(PacedTonesAfterAStall, EveryNoteOfTheTuneIsHeardOnceAndWhole) {
    for (const Instant stall : {Instant(100ms), Instant(400ms)}) {
        SCOPED_TRACE(std::to_string(stall.count() / 1'000'000) + " ms stall");
        PacedHost host(pacings().front(), 0ns);
        host.stall_at(40, stall);  // about 0.4 s into the tune
        Console console(host, "kvaplin");
        console.pause(100ms);
        console.play_tune(level_tune);
        console.pause(2s);
        expect_level_tune(host.samples(), 44100);
    }
}

// The real device thread: SDL's disk audio driver writes what the window host plays to a file,
// with its own pacing (a whole number of milliseconds a buffer, a little faster than real time).
class DiskAudio : public testing::Test {
protected:
    DiskAudio() {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
        unsetenv("SDL_DISKAUDIODELAY");
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }

    std::vector<std::int16_t> read_recording() const {
        std::ifstream in(recording, std::ios::binary);
        std::vector<std::int16_t> samples;
        std::int16_t sample = 0;
        while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);
        return samples;
    }

    test_support::ScratchDirectory scratch;
    std::filesystem::path recording = scratch.path() / "audio.raw";
};

TEST_F(DiskAudio, TheLevelTuneReachesTheDeviceWithItsPitchesAndLengths) {
    {
        SdlHost host("sdl audio test");
        Console console(host, "kvaplin");
        console.play_tune(level_tune);
        // The device thread may run behind a busy machine: the host stays until the whole tune
        // and a stretch of silence after it are in the file, for at most 20 s.
        const auto give_up = std::chrono::steady_clock::now() + 20s;
        for (;;) {
            const std::vector<std::int16_t> samples = read_recording();
            const std::vector<Sound> sounds = sounds_in(samples, 44100);
            if (sounds.size() >= level_tune_hertz.size() &&
                samples.size() > sounds.back().first + sounds.back().length + 44100 / 5) {
                break;
            }
            if (std::chrono::steady_clock::now() > give_up) break;
            console.pause(50ms);
        }
        // Should the console's end open the device anew, that goes to another file.
        setenv("SDL_DISKAUDIOFILE", (scratch.path() / "after.raw").c_str(), 1);
    }
    expect_level_tune(read_recording(), 44100);
}

}  // namespace
}  // namespace console
