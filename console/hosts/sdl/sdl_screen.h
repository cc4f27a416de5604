#pragma once
// The two ways the window host shows the frame: through SDL's GPU renderer, where the machine has a
// hardware graphics driver, or by writing the scaled pixels straight into the window's own
// surface, which costs no graphics driver at all (a software rasterizer would take tens of MB
// and more CPU than the conversion).

#include <SDL_video.h>

#include <memory>

#include "console/host.h"

namespace console::sdl {

class Screen {
public:
    virtual ~Screen() = default;
    // Shows `frame`, scaled by whole numbers and centred in the window with black around it.
    virtual void show(const Frame& frame) = 0;
    // Shows the last frame again, for a window that was uncovered, resized or toggled.
    virtual void redraw() = 0;
};

// Through SDL's accelerated renderer; nullptr when none can be made for the window.
std::unique_ptr<Screen> make_gpu_screen(SDL_Window* window);
// Into the window's surface; raises std::runtime_error when the window has none.
std::unique_ptr<Screen> make_software_screen(SDL_Window* window);

}  // namespace console::sdl
