// The site's check of a file before a page keeps it (an upload) and of the files it keeps (the
// Files panel): the readers of the game and the editors, over a file the page has put in this
// module's file system. kv_file_fault(name) answers "" when they read it whole, else the line that
// says why; the page frees the answer. kv_level_reached() reads the progress file postup.txt that
// the page has put there as the game reads it (0: it holds no level), and kv_highest_level() is the
// highest level number there is, so that the pages take both from the program.
#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "formats/file_check.h"
#include "formats/level_file.h"
#include "game/progress_file.h"

extern "C" EMSCRIPTEN_KEEPALIVE char* kv_file_fault(const char* name) {
    std::string fault;
    try {
        fault = formats::file_fault(name).value_or("");
    } catch (const std::exception& error) {
        fault = std::string("the file cannot be read: ") + error.what();
    }
    return strdup(fault.c_str());
}

extern "C" EMSCRIPTEN_KEEPALIVE int kv_level_reached() { return game::highest_level_reached().value_or(0); }

extern "C" EMSCRIPTEN_KEEPALIVE int kv_highest_level() { return formats::highest_level; }

int main() { return 0; }
