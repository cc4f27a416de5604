// The game's resident memory over a long game: 100,000 ticks (6,000 s on the headless host's
// virtual clock) in level 1 of the bundled content, the figure walking right and left the whole
// time. Reports the resident set after the first minute of play and at the end, and the growth
// between them; scripts/measure.sh fails when it is more than 1 MB. KVAPLIN_LONG_PLAY_SHOT=FILE
// saves the last frame as a PNG file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <string>

#include "checker/game_runner.h"
#include "console/console.h"
#include "console/files/whole_file.h"
#include "console/hosts/headless/headless_host.h"

namespace {

using namespace std::chrono_literals;

constexpr int ticks = 100'000;

// The resident set size of this process in kB.
double resident_kb() {
    const std::string statm = console::files::read_small_file("/proc/self/statm", 4096).value_or("");
    long pages = 0;
    long resident = 0;
    std::sscanf(statm.c_str(), "%ld %ld", &pages, &resident);
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024;
}

void long_play_resident_memory(benchmark::State& state) {
    const std::filesystem::path content = std::filesystem::path(KVAPLIN_BINARY_DIR) / "content";
    const std::filesystem::path work = std::filesystem::temp_directory_path() / ("kvaplin-long-play-" + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    for (const auto& file : std::filesystem::directory_iterator(content)) {
        console::files::copy_small_file(file.path(), work / file.path().filename(), console::files::whole_file_limit);
    }
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(work);
    double after_first_minute = 0;
    double at_end = 0;
    double reached = 0;
    double frames = 0;
    for (auto _ : state) {
        tools::GameRunner runner;
        tools::TickHost& host = runner.host;
        host.press_after(500ms, "\r");  // the menu's first entry starts level 1
        host.set_tick_observer([&](int tick, console::Instant) {
            if (tick > ticks) throw tools::GameRunner::Stop{};
        });
        int step = 0;
        host.set_sleep_observer([&](console::Instant now) {
            if (after_first_minute == 0 && now >= 61s) after_first_minute = resident_kb();
            // Ten steps right, ten left, a key every other tick, so the figure walks to and fro.
            if (!host.script_pending() && now > 1s) {
                host.press_after(120ms, std::string(1, '\0') + (step++ % 20 < 10 ? 'M' : 'K'));
            }
        });
        try {
            runner.console.run([&] { runner.game.run(); });
        } catch (const tools::GameRunner::Stop&) {
        }
        reached = host.ticks_paused();
        at_end = resident_kb();
        frames = static_cast<double>(host.frames_presented());
        if (const char* shot = std::getenv("KVAPLIN_LONG_PLAY_SHOT")) console::save_png(host.last_frame(), before / shot);
    }
    std::filesystem::current_path(before);
    std::filesystem::remove_all(work);
    state.counters["ticks"] = reached;
    state.counters["frames"] = frames;
    state.counters["rss_after_1_min_kB"] = after_first_minute;
    state.counters["rss_at_end_kB"] = at_end;
    state.counters["growth_kB"] = at_end - after_first_minute;
}
BENCHMARK(long_play_resident_memory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
