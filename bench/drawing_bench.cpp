// The drawing work of one step of the game: a window redraw of 63 tiles of 50 x 50, the flood fill
// of the play screen's background, and the conversion of a frame for the display.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "console/console.h"
#include "console/screen/frame_conversion.h"
#include "console/hosts/headless/headless_host.h"

namespace console {
namespace {

constexpr int tile_size = 50;
constexpr int window_columns = 9;
constexpr int window_rows = 7;

// A console on the graphics screen with a 50 x 50 tile of every colour captured.
struct Screen {
    Screen() {
        console.set_graphics_mode();
        for (int y = 0; y < tile_size; ++y) {
            for (int x = 0; x < tile_size; ++x) console.set_pixel(x, y, (x + y) % 16);
        }
        tile = console.capture_block(0, 0, tile_size - 1, tile_size - 1);
    }

    HeadlessHost host;
    Console console{host, "bench"};
    SpriteBlock tile;
};

void window_redraw_of_63_blocks(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) {
        for (int row = 0; row < window_rows; ++row) {
            for (int column = 0; column < window_columns; ++column) {
                screen.console.draw_block(95 + column * tile_size, 65 + row * tile_size, screen.tile);
            }
        }
        benchmark::DoNotOptimize(screen.console.screen().data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(window_redraw_of_63_blocks)->Unit(benchmark::kMicrosecond);

void flood_fill_of_the_whole_screen(benchmark::State& state) {
    Screen screen;
    int colour = 1;
    for (auto _ : state) {
        colour = colour == 1 ? 2 : 1;  // each fill repaints all 307,200 pixels
        screen.console.flood_fill(1, 1, colour);
        benchmark::DoNotOptimize(screen.console.screen().data());
    }
}
BENCHMARK(flood_fill_of_the_whole_screen)->Unit(benchmark::kMillisecond);

void flood_fill_of_the_play_screen_background(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) {
        state.PauseTiming();
        screen.console.clear_screen();
        screen.console.draw_box(94, 64, 546, 416, 10);
        state.ResumeTiming();
        screen.console.flood_fill(50, 50, 8, 10);
        benchmark::DoNotOptimize(screen.console.screen().data());
    }
}
BENCHMARK(flood_fill_of_the_play_screen_background)->Unit(benchmark::kMillisecond);

void frame_to_argb_conversion(benchmark::State& state) {
    Screen screen;
    screen.console.draw_block(300, 200, screen.tile);
    std::vector<std::uint32_t> pixels(screen.console.screen().size());
    for (auto _ : state) {
        frame_to_argb(screen.console.screen(), pixels);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(frame_to_argb_conversion)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace console
