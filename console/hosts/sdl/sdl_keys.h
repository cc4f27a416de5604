#pragma once
// How the window's key events become key presses: SDL's key-down events described for the shared
// key assembly. A character key sends a key-down event and then a text event with the character
// the keyboard layout gives; every other key sends only the key-down.

#include <SDL_keyboard.h>

#include "console/keys/key_assembly.h"

namespace console::sdl {

// The key of an SDL key-down event, with its modifiers.
KeyDown describe_key(const SDL_Keysym& key);

inline KeyDownMeaning interpret_key_down(const SDL_Keysym& key) {
    return console::interpret_key_down(describe_key(key));
}

}  // namespace console::sdl
