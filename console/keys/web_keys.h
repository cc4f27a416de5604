#pragma once
// How the browser's keyboard events become key presses: a keydown event described for the shared
// key assembly. The browser has already applied the layout, Shift and NumLock: `key` is the
// character typed ("a", "A", "é") or the key's name ("ArrowUp", "Enter", "Dead"), `code` the key's
// position ("KeyA", "Numpad8").

#include <optional>
#include <string_view>

#include "console/keys/key_assembly.h"

namespace console::web {

// The parts of a KeyboardEvent that its key text depends on; `key` and `code` in UTF-8.
struct BrowserKey {
    std::string_view key;
    std::string_view code;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool meta = false;
};

KeyDown describe_key(const BrowserKey& key);

// The text the key types, handed to the assembler right behind the key-down: `key` when it is one
// character; nothing for a named key.
std::optional<std::string_view> typed_text(const BrowserKey& key);

// Keys whose browser action stays: reload, the developer tools, and whatever the system key (Meta)
// starts. They still reach the program as presses.
bool leave_to_browser(const BrowserKey& key);

}  // namespace console::web
