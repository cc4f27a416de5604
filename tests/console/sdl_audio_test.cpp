// The window host's sound as it reaches the audio device: SDL's disk audio driver writes the
// samples to a file, and the tone's frequency and length are measured from them. The dummy video
// driver stands in for a display.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/hosts/sdl_host.h"
#include "tests/support/scratch_directory.h"

namespace console {
namespace {

using namespace std::chrono_literals;

constexpr double sample_rate = 44'100;

// A run of sound in the samples: where it starts and ends, how often it changes sign, and how
// many silent samples lie between its first and last.
struct Sound {
    std::size_t first = 0;
    std::size_t last = 0;
    std::size_t sign_changes = 0;
    std::size_t silent_inside = 0;

    double seconds() const { return static_cast<double>(last - first + 1) / sample_rate; }
    double hertz() const { return static_cast<double>(sign_changes) / 2 / seconds(); }
};

std::optional<Sound> sound_in(const std::vector<std::int16_t>& samples) {
    Sound sound;
    bool found = false;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] == 0) continue;
        if (!found) sound.first = i;
        found = true;
        sound.last = i;
    }
    if (!found) return std::nullopt;
    for (std::size_t i = sound.first + 1; i <= sound.last; ++i) {
        if ((samples[i] < 0) != (samples[i - 1] < 0)) ++sound.sign_changes;
        if (samples[i] == 0) ++sound.silent_inside;
    }
    return sound;
}

// The three short tones of the medkit, then a pause that outlasts them.
void play_medkit_tones(Console& console) {
    for (const int frequency : {1800, 2000, 2200}) console.play_tone(frequency, 1);
    console.pause(400ms);
}

class SdlAudio : public testing::Test {
protected:
    SdlAudio() {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
        // The disk driver waits whole milliseconds between buffers; 12 ms for a buffer of 11.6 ms
        // makes it a little slower than real time, as a real device is never faster.
        setenv("SDL_DISKAUDIODELAY", "12", 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }

    // Plays `program` in a window host and returns the samples that reached the device.
    template <typename Program>
    std::vector<std::int16_t> record(Program program) {
        {
            SdlHost host("sdl audio test");
            Console console(host, "kvaplin");
            // The device starts playing a moment after it opens; sound queued before that would
            // lose its beginning. Samples in the file show that it runs.
            for (int tries = 0; tries < 200 && file_size(recording) < 16'384; ++tries) console.pause(10ms);
            program(console);
            // Should the console's end open the device anew, that goes to another file, so that
            // the recording stays whole.
            setenv("SDL_DISKAUDIOFILE", (directory / "after.raw").c_str(), 1);
        }
        std::ifstream in(recording, std::ios::binary);
        std::vector<std::int16_t> samples;
        std::int16_t sample = 0;
        while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);
        return samples;
    }

    static std::uintmax_t file_size(const std::filesystem::path& path) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        return error ? 0 : size;
    }

    test_support::ScratchDirectory scratch;
    std::filesystem::path directory = scratch.path();
    std::filesystem::path recording = directory / "audio.raw";
};

TEST_F(SdlAudio, ATonePlaysAsASquareWaveOfItsFrequencyAndLength) {
    const std::vector<std::int16_t> samples = record([](Console& console) {
        console.play_tone(1000, 10);  // 220 units, 330 periods: 566.4 ms
        console.pause(900ms);
    });
    const std::optional<Sound> sound = sound_in(samples);
    ASSERT_TRUE(sound) << "no sound in " << samples.size() << " samples";
    EXPECT_NEAR(sound->hertz(), 1000, 10);
    EXPECT_NEAR(sound->seconds(), 0.5664, 0.005);
    std::cout << "measured " << sound->hertz() << " Hz for " << sound->seconds() << " s\n";
}

TEST_F(SdlAudio, TheMedkitsThreeTonesFollowEachOtherWithoutAGap) {
    const std::vector<std::int16_t> samples = record(play_medkit_tones);
    const std::optional<Sound> sound = sound_in(samples);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->silent_inside, 0u);
    EXPECT_NEAR(sound->seconds(), 0.1699, 0.003);
    EXPECT_NEAR(sound->sign_changes / 2.0, (1800 + 2000 + 2200) * 0.0566, 4);
    std::cout << "measured " << sound->seconds() << " s, " << sound->silent_inside << " silent samples inside\n";
}

// At 11 ms a buffer the disk driver asks for sound faster than real time, as a device does that
// fills its buffers early: the tones are stretched to keep up, but no silence comes between them.
TEST_F(SdlAudio, TheMedkitsTonesStayGaplessOnADeviceThatRunsAhead) {
    setenv("SDL_DISKAUDIODELAY", "11", 1);
    const std::vector<std::int16_t> samples = record(play_medkit_tones);
    const std::optional<Sound> sound = sound_in(samples);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->silent_inside, 0u);
}

TEST_F(SdlAudio, ATuneIsHeardNoteAfterNoteAndTheProgramWaitsForIt) {
    double returned_after = 0;
    const std::vector<std::int16_t> samples = record([&](Console& console) {
        const auto start = std::chrono::steady_clock::now();
        console.play_tune("t120 l8 ml o2 a > a");  // 440 Hz then 880 Hz, 150 periods each, no rest
        returned_after = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        console.pause(400ms);
    });
    const std::optional<Sound> sound = sound_in(samples);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->silent_inside, 0u);
    EXPECT_NEAR(sound->seconds(), 2 * 0.2575, 0.005);
    EXPECT_NEAR(sound->sign_changes / 2.0, (440 + 880) * 0.2575, 3);
    EXPECT_GT(returned_after, 2 * 0.2575 - 0.01);
}

}  // namespace
}  // namespace console
