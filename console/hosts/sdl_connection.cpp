/*
 * Reaches beneath SDL to the X11 connection, to find its descriptor, to judge whether the display
 * is local with direct rendering, and to sleep until a descriptor has input. Without an X11 window
 * the first two answer -1 and false.
 */
#include "console/hosts/sdl_connection.h"

// Kept apart from the rest of the host: the X11 headers that SDL_syswm.h brings in define macros
// (None, Bool, Status) that would clash with ordinary names.
#include <SDL_syswm.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <climits>

namespace console::sdl {

int window_system_connection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL checks this version before filling the structure, so it must be set first.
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

bool x11_direct_rendering(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    Display* display = info.info.x11.display;
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // A display reached over TCP has an AF_INET or AF_INET6 socket and is refused here, whatever
    // extensions its server offers.
    if (getsockname(ConnectionNumber(display), reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        address.ss_family != AF_UNIX) {
        return false;
    }
    int opcode = 0;
    int first_event = 0;
    int first_error = 0;
    return XQueryExtension(display, "DRI3", &opcode, &first_event, &first_error) == True ||
           XQueryExtension(display, "DRI2", &opcode, &first_event, &first_error) == True;
#else
    (void)window;
    return false;
#endif
}

bool wait_until_readable(int fd, std::chrono::milliseconds timeout) {
    pollfd connection{fd, POLLIN, 0};
    // A negative timeout would make poll wait for ever, so it becomes 0.
    const auto milliseconds = static_cast<int>(
        std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, INT_MAX));
    // Only a timeout gives false. poll skips a descriptor of -1, so the call then just sleeps for
    // the timeout.
    return poll(&connection, 1, milliseconds) != 0;
}

}  // namespace console::sdl
