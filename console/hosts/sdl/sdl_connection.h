#pragma once
// Waiting on the window system's connection itself. SDL's own timed wait looks at the connection
// several times before and after it sleeps, which for a program that polls the keyboard every few
// milliseconds costs more than the sleep; a plain wait on the connection costs one system call.

#include <SDL_video.h>

#include <chrono>
#include <optional>

#include "console/keys/gamepad_keyboard.h"

namespace console::sdl {

// The file descriptor of the window's connection to the window system (X11), which becomes
// readable when an event for the program arrives; -1 when there is none to wait on.
int window_system_connection(SDL_Window* window);

// The keyboard's repeat delay and rate as the window system has them set, when it tells.
std::optional<KeyRepeat> keyboard_repeat(SDL_Window* window);

// Whether the window's X server runs on this machine (its connection is a local socket) and offers
// its clients direct rendering (the DRI3 or DRI2 extension): a virtual X server (Xvfb) and a
// remote display do not. False for any other window system.
bool x11_direct_rendering(SDL_Window* window);

// Waits until `fd` is readable or `timeout` has passed. True when something arrived, or when a
// signal broke the wait; false when the time ran out quietly.
bool wait_until_readable(int fd, std::chrono::milliseconds timeout);

}  // namespace console::sdl
