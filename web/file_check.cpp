// The site's check of a file before a page keeps it (an upload) and of the files it keeps (the
// Files panel): the readers of the game and the editors, over a file the page has put in this
// module's file system. kv_file_fault(name) answers "" when they read it whole, else the line that
// says why; the page frees the answer.
#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "formats/file_check.h"

extern "C" EMSCRIPTEN_KEEPALIVE char* kv_file_fault(const char* name) {
    std::string fault;
    try {
        fault = formats::file_fault(name).value_or("");
    } catch (const std::exception& error) {
        fault = std::string("the file cannot be read: ") + error.what();
    }
    return strdup(fault.c_str());
}

int main() { return 0; }
