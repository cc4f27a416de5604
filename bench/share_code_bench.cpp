// Share codes of the bundled content: the length of each bundled level's code (a level that can
// be won goes out as one; the target is 700 characters) and of each pack of five consecutive
// bundled levels (3,000 characters), the time to make and to read one, and
// the link of a whole recorded game (every bundled level won in one game by the level checker's
// keys, about seven minutes of play; the target is 8 kB for five minutes).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/files/whole_file.h"
#include "console/recording/recording_file.h"
#include "formats/level_file.h"
#include "sharing/level_code.h"
#include "sharing/level_pack.h"
#include "sharing/run_code.h"
#include "sharing/share_code.h"
#include "console/files/scratch_directory.h"
#include "tools/content/content_compiler.h"
#include "checker/level_replay.h"
#include "checker/level_search.h"
#include "tools/sharing/level_sharing.h"
#include "tools/content/level_source.h"
#include "tools/sharing/run_sharing.h"

namespace {

namespace fs = std::filesystem;

constexpr int bundled_levels = 12;
constexpr std::string_view site_page = "http://localhost:8000/kvaplin.html#watch=";

const fs::path content_sources = fs::path(KVAPLIN_SOURCE_DIR) / "content";

std::string file_text(const fs::path& path) {
    return console::files::read_small_file(path, console::files::whole_file_limit).value_or("");
}

// The compiled bundled content in a scratch directory.
struct BundledContent {
    console::files::ScratchDirectory scratch{"kvbench"};
    BundledContent() { tools::compile_content(content_sources, "."); }
};

void level_code_of_a_bundled_level(benchmark::State& state) {
    static const BundledContent content;
    const int number = static_cast<int>(state.range(0));
    const std::string name = formats::level_file_name(number);
    const sharing::SharedLevel level{number, {name, file_text(content.scratch.path() / name)}, {}};
    std::string code;
    for (auto _ : state) {
        code = sharing::encode_code(sharing::make_level_code(level));
        benchmark::DoNotOptimize(sharing::decode_code(code));
    }
    state.counters["code_chars"] = static_cast<double>(code.size());
}
BENCHMARK(level_code_of_a_bundled_level)->DenseRange(1, bundled_levels)->Unit(benchmark::kMicrosecond);

// The pack code of the five bundled levels from the one given (the target is 3,000 characters, so
// that its link fits a QR code).
void pack_code_of_five_bundled_levels(benchmark::State& state) {
    static const BundledContent content;
    const int first = static_cast<int>(state.range(0));
    sharing::SharedLevels pack;
    for (int number = first; number < first + 5; ++number) {
        const std::string name = formats::level_file_name(number);
        pack.levels.push_back({name, file_text(content.scratch.path() / name)});
    }
    std::string code;
    for (auto _ : state) {
        code = sharing::encode_code(sharing::make_levels_code(pack));
        benchmark::DoNotOptimize(sharing::decode_code(code));
    }
    state.counters["code_chars"] = static_cast<double>(code.size());
}
BENCHMARK(pack_code_of_five_bundled_levels)->DenseRange(1, bundled_levels - 4)->Unit(benchmark::kMicrosecond);

void share_check_of_a_bundled_level(benchmark::State& state) {
    static const BundledContent content;
    const int number = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const tools::LevelShare shared = tools::share_levels(number, number, content.scratch.path());
        if (!shared.passed) state.SkipWithError("the level was not shared");
        benchmark::DoNotOptimize(shared.code);
    }
}
BENCHMARK(share_check_of_a_bundled_level)->DenseRange(1, bundled_levels)->Unit(benchmark::kMillisecond);

void run_link_of_a_whole_game(benchmark::State& state) {
    static const BundledContent content;
    std::vector<std::vector<tools::Key>> keys;
    for (int number = 1; number <= bundled_levels; ++number) {
        const fs::path source = content_sources / "levels" / ((number < 10 ? "0" : "") + std::to_string(number) + ".txt");
        keys.push_back(tools::search_level(tools::parse_level(tools::read_text_file(source)).cells, number).keys);
    }
    console::RecordingWriter writer({"kvaplin", "1.0", {"--no-sound"}, console::data_files(".", {".ur", ".obr"})});
    const tools::PlaythroughResult played = tools::play_levels(keys, &writer);
    writer.finish(console::RecordingEnd::program_end);
    console::files::write_whole_file("game.rec", writer.text());
    std::string code;
    for (auto _ : state) {
        code = tools::share_run("game.rec", ".");
        benchmark::DoNotOptimize(sharing::read_run_code(sharing::decode_code(code)));
    }
    const double seconds = std::chrono::duration<double>(played.length).count();
    const double link_bytes = static_cast<double>(site_page.size() + code.size());
    state.counters["played_seconds"] = seconds;
    state.counters["recording_bytes"] = static_cast<double>(writer.text().size());
    state.counters["link_bytes"] = link_bytes;
    state.counters["link_bytes_per_5_min"] = link_bytes * 300.0 / seconds;
}
BENCHMARK(run_link_of_a_whole_game)->Unit(benchmark::kMillisecond);

}  // namespace
