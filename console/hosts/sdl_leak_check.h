#pragma once
// The address sanitizer build checks for leaked memory when the process ends. SDL's video and
// audio drivers load system libraries (X11, ALSA, D-Bus) that keep memory of their own for the
// whole run; quitting SDL unloads them, after which the leak checker can neither see that memory
// as still in use nor name the library it came from.

#include <SDL_stdinc.h>

namespace console::sdl {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool leak_checked_build = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool leak_checked_build = true;
#else
inline constexpr bool leak_checked_build = false;
#endif
#else
inline constexpr bool leak_checked_build = false;
#endif

// Quits the SDL subsystems in `flags` (0: all of SDL). In a leak-checked build SDL stays up until
// the process ends instead.
void quit_sdl(Uint32 flags);

}  // namespace console::sdl
