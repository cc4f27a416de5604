// Watches the X display for the first frame of a program: waits for a mapped window titled TITLE
// and for the first moment a pixel in it is not black, and prints how long after START (the
// program's exec, in nanoseconds of the system clock since the epoch, as `date +%s%N` gives it)
// that was, in milliseconds. It looks every 2 ms at one row in every 7 of the window, which
// crosses every line of text the programs show first; a whole-window grab would take tens of
// milliseconds at the larger scales and make the figure that coarse.
// Usage: first_frame TITLE START [SECONDS]   (gives up after SECONDS, 20 by default: status 1)
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace {

using Clock = std::chrono::system_clock;

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

// The first mapped window below `parent` (two levels deep, for a window manager's frames) titled
// `title`.
std::optional<Window> find_window(Display* display, Window parent, std::string_view title, int depth = 0) {
    Window root = 0;
    Window parent_of = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root, &parent_of, &children, &count) == 0) return std::nullopt;
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
            XWindowAttributes attributes{};
            if (title == name && XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable) {
                found = children[i];
            }
            XFree(name);
        }
        if (!found && depth < 2) found = find_window(display, children[i], title, depth + 1);
    }
    if (children != nullptr) XFree(children);
    return found;
}

bool shows_a_pixel(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0) return false;
    for (int y = 0; y < attributes.height; y += 7) {
        XImage* row = XGetImage(display, window, 0, y, static_cast<unsigned>(attributes.width), 1, AllPlanes, ZPixmap);
        if (row == nullptr) continue;
        bool lit = false;
        for (int x = 0; x < attributes.width && !lit; ++x) lit = (XGetPixel(row, x, 0) & 0xFFFFFFu) != 0;
        XDestroyImage(row);
        if (lit) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: first_frame TITLE START [SECONDS]\n");
        return 2;
    }
    const std::string title = argv[1];
    const Clock::time_point start{std::chrono::nanoseconds(std::strtoll(argv[2], nullptr, 10))};
    const auto give_up = Clock::now() + std::chrono::seconds(argc > 3 ? std::atoi(argv[3]) : 20);
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "first_frame: cannot open the display\n");
        return 2;
    }
    // A window that goes away while it is looked at is no reason to stop.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    std::optional<Window> window;
    while (Clock::now() < give_up) {
        if (!window) window = find_window(display.get(), DefaultRootWindow(display.get()), title);
        if (window && shows_a_pixel(display.get(), *window)) {
            const auto elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start);
            std::printf("%.0f\n", elapsed.count());
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::fprintf(stderr, "first_frame: no frame in a window titled %s\n", title.c_str());
    return 1;
}
