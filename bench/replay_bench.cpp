// Replaying a whole recorded game on the headless host without waits: every bundled level played
// in one game by the level checker's winning keys (about seven minutes of play), recorded, then
// replayed. The counters give the recording's size per tick and the replay time per five minutes of
// play.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "console/recording/recording_file.h"
#include "tools/content/content_compiler.h"
#include "checker/level_replay.h"
#include "checker/level_search.h"
#include "tools/content/level_source.h"
#include "checker/recording_replay.h"
#include "console/files/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

// The member order matters: scratch is set up before the constructor body compiles the content
// into ".", and it is destroyed after the recording and the texts.
struct RecordedGame {
    console::files::ScratchDirectory scratch{"kvbench"};
    std::string text;
    console::Recording recording;
    tools::PlaythroughResult played;

    RecordedGame() {
        tools::compile_content(fs::path(KVAPLIN_SOURCE_DIR) / "content", ".");
        std::vector<std::vector<tools::Key>> keys;
        // Levels are taken from 1 up to the first number without a source file, so a gap in the
        // numbering ends the game there. Numbers below 10 are padded: 9 gives "09.txt", 10 gives
        // "10.txt".
        for (int number = 1;; ++number) {
            const fs::path source = fs::path(KVAPLIN_SOURCE_DIR) / "content" / "levels" /
                                    ((number < 10 ? "0" : "") + std::to_string(number) + ".txt");
            if (!fs::exists(source)) break;
            const tools::LevelSource level = tools::parse_level(tools::read_text_file(source));
            keys.push_back(tools::search_level(level.cells, number).keys);
        }
        // Lists the .ur and .obr files of ".", so the content has to be compiled first.
        console::RecordingWriter writer({"kvaplin", "bench", {}, console::data_files(".", {".ur", ".obr"})});
        played = tools::play_levels(keys, &writer);
        writer.finish(console::RecordingEnd::program_end);
        text = writer.text();
        // Parsed back from the text, so the replay runs on what the text holds, the same text
        // whose size gives bytes_per_tick.
        recording = console::parse_recording(text);
    }
};

void replay_of_a_whole_game_at_speed_0(benchmark::State& state) {
    // Static, because the library may call this function several times to settle the iteration
    // count; the search and the recording then run once, outside the timed loop.
    static const RecordedGame game;
    const double played_seconds = std::chrono::duration<double>(game.played.length).count();
    tools::HeadlessReplay replayed;
    for (auto _ : state) {
        console::RecordingReplay inputs(game.recording);
        replayed = tools::replay_headless([&](console::Console& console) { console.replay_inputs(inputs, 0); }, {});
        benchmark::DoNotOptimize(replayed.frames);
    }
    // Compares the last iteration's end with the recorded one, so that a replay that went astray
    // gives an error instead of a time.
    if (replayed.level != game.played.level_reached || replayed.points != game.played.points) {
        state.SkipWithError("the replay did not reach the recorded end");
    }
    state.counters["played_seconds"] = played_seconds;
    state.counters["ticks"] = game.played.ticks;
    state.counters["bytes_per_tick"] = static_cast<double>(game.text.size()) / game.played.ticks;
    // The inverted rate is time / (iterations * value). With 420 s played the value is 1.4, so a
    // replay of 0.7 s shows as 0.5 s per five minutes.
    state.counters["replay_s_per_5_min"] =
        benchmark::Counter(played_seconds / 300.0, benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(replay_of_a_whole_game_at_speed_0)->Unit(benchmark::kMillisecond);

}  // namespace
