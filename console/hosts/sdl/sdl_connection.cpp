/*
 * Reaches past SDL to the X11 connection under a window, for its descriptor, the keyboard's repeat
 * setting and the server's rendering extensions. These queries go through x11_display and give an
 * empty answer (-1, nullopt or false) when it finds no X11 window; where SDL has no X11 driver,
 * stubs give the same answers. wait_until_readable needs no window and works on the descriptor it
 * is given.
 */
#include "console/hosts/sdl/sdl_connection.h"

// Kept apart from the rest of the host: the X11 headers that SDL_syswm.h brings in define macros
// (None, Bool, Status) that would clash with ordinary names.
#include <SDL_syswm.h>
#include <poll.h>
#include <sys/socket.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/XKBlib.h>
#endif

#include <algorithm>
#include <climits>

namespace console::sdl {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// The window's connection to its X server; none when the window is not an X11 window.
Display* x11_display(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL checks this version to know the layout of the structure, so it must be filled in before
    // the call.
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    return info.info.x11.display;
}

}  // namespace

int window_system_connection(SDL_Window* window) {
    Display* display = x11_display(window);
    return display != nullptr ? ConnectionNumber(display) : -1;
}

std::optional<KeyRepeat> keyboard_repeat(SDL_Window* window) {
    Display* display = x11_display(window);
    unsigned delay_ms = 0;
    unsigned interval_ms = 0;
    // The null check comes first so that Xkb is not called without a display. A delay or interval
    // of zero counts as not known.
    if (display == nullptr || !XkbGetAutoRepeatRate(display, XkbUseCoreKbd, &delay_ms, &interval_ms) ||
        delay_ms == 0 || interval_ms == 0) {
        return std::nullopt;
    }
    return KeyRepeat{std::chrono::milliseconds(delay_ms), std::chrono::milliseconds(interval_ms)};
}

bool x11_direct_rendering(SDL_Window* window) {
    Display* display = x11_display(window);
    if (display == nullptr) return false;
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // The family of the program's own end of the socket tells how the server is reached. A TCP
    // connection gives false, even one to this same machine.
    if (getsockname(ConnectionNumber(display), reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        address.ss_family != AF_UNIX) {
        return false;
    }
    int opcode = 0;
    int first_event = 0;
    int first_error = 0;
    return XQueryExtension(display, "DRI3", &opcode, &first_event, &first_error) == True ||
           XQueryExtension(display, "DRI2", &opcode, &first_event, &first_error) == True;
}

#else

int window_system_connection(SDL_Window*) { return -1; }
std::optional<KeyRepeat> keyboard_repeat(SDL_Window*) { return std::nullopt; }
bool x11_direct_rendering(SDL_Window*) { return false; }

#endif

bool wait_until_readable(int fd, std::chrono::milliseconds timeout) {
    pollfd connection{fd, POLLIN, 0};
    // poll takes a negative timeout as a wait without end, so -5 ms becomes 0; the upper bound
    // keeps the conversion to int from overflowing.
    const auto milliseconds = static_cast<int>(
        std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, INT_MAX));
    // Zero means the time ran out; 1 (readable, hung up or in error) and -1 (a failed or
    // interrupted call) both count as true.
    return poll(&connection, 1, milliseconds) != 0;
}

}  // namespace console::sdl
