#pragma once
// How a program's window starts: chosen on the command line and carried to the window host.

namespace console {

enum class RendererChoice { automatic, software, gpu };

struct WindowSettings {
    bool fullscreen = false;
    int scale = 0;  // the window is this many times the screen; 0: the largest that fits the desktop
    RendererChoice renderer = RendererChoice::automatic;
    bool operator==(const WindowSettings&) const = default;
};

}  // namespace console
