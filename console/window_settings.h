#pragma once
// How a program's window starts and takes its keys: chosen on the command line and carried to the
// window host.

namespace console {

enum class RendererChoice { automatic, software, gpu };

struct WindowSettings {
    bool fullscreen = false;
    int scale = 0;  // the window is this many times the screen; 0: the largest that fits the desktop
    RendererChoice renderer = RendererChoice::automatic;
    // The program was asked for sound: its audio device opens at the start, and one line on
    // standard error says so when none can. Otherwise the device opens only for the first tone,
    // and quietly stays shut when there is none.
    bool sound = false;
    // When the newest of several held keys is let go, the key held before it repeats again after
    // the repeat delay (a window system repeats only the newest key).
    bool resume_held_key_repeat = false;
    // The program takes the pointer: mouse buttons (and touches, which the window system turns
    // into them) are handed over, with the moves while a button is down.
    bool pointer = false;
    bool operator==(const WindowSettings&) const = default;
};

}  // namespace console
