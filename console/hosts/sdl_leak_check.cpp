#include "console/hosts/sdl_leak_check.h"

#include <SDL.h>

namespace console::sdl {

void quit_sdl(Uint32 flags) {
    if constexpr (leak_checked_build) return;
    if (flags == 0) {
        SDL_Quit();
    } else {
        SDL_QuitSubSystem(flags);
    }
}

}  // namespace console::sdl

// D-Bus, which SDL uses for the screen saver and input methods, leaves one buffer of its own
// behind. Read by the leak checker at start; defined only in the build that has one.
#if defined(__SANITIZE_ADDRESS__)
#define KVAPLIN_LEAK_SUPPRESSIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVAPLIN_LEAK_SUPPRESSIONS 1
#endif
#endif
#if defined(KVAPLIN_LEAK_SUPPRESSIONS)
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif
