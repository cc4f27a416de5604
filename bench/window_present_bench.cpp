// Showing a frame in a window scaled by 1, 2 and 3: the window host's software path (colour
// numbers converted and scaled in one pass into the window's surface) against SDL's software
// renderer (the frame converted, uploaded to a texture, then scaled and copied by SDL). Every
// frame differs from the one before in every row, as after a full redraw. The window is SDL's
// dummy video driver's unless SDL_VIDEODRIVER names another (x11 under Xvfb includes the copy to
// the X server).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

#include "console/screen/frame_conversion.h"
#include "console/hosts/sdl/sdl_screen.h"

namespace console {
namespace {

// Two frames that differ in every pixel.
struct Frames {
    Frames() {
        for (std::size_t i = 0; i < first.size(); ++i) {
            first[i] = static_cast<std::uint8_t>((i * 7 + i / screen_width) % 16);
            second[i] = static_cast<std::uint8_t>((first[i] + 1) % 16);
        }
    }
    const Frame& operator[](std::int64_t n) const { return n % 2 == 0 ? first : second; }
    Frame first{};
    Frame second{};
};

class Window {
public:
    explicit Window(int scale) {
        setenv("SDL_VIDEODRIVER", std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "dummy", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw std::runtime_error(SDL_GetError());
        window_ = SDL_CreateWindow("bench", 0, 0, screen_width * scale, screen_height * scale, 0);
        if (window_ == nullptr) throw std::runtime_error(SDL_GetError());
    }
    ~Window() {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    SDL_Window* get() const { return window_; }

private:
    SDL_Window* window_;
};

void present_through_the_software_path(benchmark::State& state) {
    const Frames frames;
    const Window window(static_cast<int>(state.range(0)));
    const std::unique_ptr<sdl::Screen> screen = sdl::make_software_screen(window.get());
    std::int64_t n = 0;
    for (auto _ : state) screen->show(frames[n++]);
}
BENCHMARK(present_through_the_software_path)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void present_through_sdls_software_renderer(benchmark::State& state) {
    const Frames frames;
    const Window window(static_cast<int>(state.range(0)));
    SDL_Renderer* renderer = SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE);
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                             screen_width, screen_height);
    std::vector<std::uint32_t> argb(screen_width * screen_height);
    std::int64_t n = 0;
    for (auto _ : state) {
        frame_to_argb(frames[n++], argb);
        SDL_UpdateTexture(texture, nullptr, argb.data(), screen_width * static_cast<int>(sizeof(std::uint32_t)));
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
}
BENCHMARK(present_through_sdls_software_renderer)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace console
