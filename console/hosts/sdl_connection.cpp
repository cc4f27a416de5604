#include "console/hosts/sdl_connection.h"

// Kept apart from the rest of the host: the X11 headers that SDL_syswm.h brings in define macros
// (None, Bool, Status) that would clash with ordinary names.
#include <SDL_syswm.h>
#include <poll.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/XKBlib.h>
#endif

#include <algorithm>
#include <climits>

namespace console::sdl {

int window_system_connection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
        info.subsystem == SDL_SYSWM_X11) {
        return ConnectionNumber(info.info.x11.display);
    }
#else
    (void)window;
#endif
    return -1;
}

std::optional<KeyRepeat> keyboard_repeat(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    unsigned delay_ms = 0;
    unsigned interval_ms = 0;
    if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11 &&
        XkbGetAutoRepeatRate(info.info.x11.display, XkbUseCoreKbd, &delay_ms, &interval_ms) && delay_ms > 0 &&
        interval_ms > 0) {
        return KeyRepeat{std::chrono::milliseconds(delay_ms), std::chrono::milliseconds(interval_ms)};
    }
#else
    (void)window;
#endif
    return std::nullopt;
}

bool wait_until_readable(int fd, std::chrono::milliseconds timeout) {
    pollfd connection{fd, POLLIN, 0};
    const auto milliseconds = static_cast<int>(
        std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, INT_MAX));
    return poll(&connection, 1, milliseconds) != 0;
}

}  // namespace console::sdl
