#include "console/hosts/sdl/sdl_alsa_quiet.h"

#include <dlfcn.h>

namespace console::sdl {

namespace {

// ALSA's error handler type (snd_lib_error_handler_t) and the function that sets it.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
using SetErrorHandler = int (*)(ErrorHandler handler);

void leave_out(const char*, int, const char*, int, const char*, ...) {}

SetErrorHandler set_error_handler(void* library) {
    return library == nullptr ? nullptr
                              : reinterpret_cast<SetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
}

}  // namespace

// The same library that SDL's ALSA driver loads by name, so the handler set here is the one it meets.
AlsaQuiet::AlsaQuiet() : library_(dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
    if (const SetErrorHandler set = set_error_handler(library_)) set(&leave_out);
}

AlsaQuiet::~AlsaQuiet() {
    if (library_ == nullptr) return;
    if (const SetErrorHandler set = set_error_handler(library_)) set(nullptr);  // ALSA's own again
    dlclose(library_);
}

}  // namespace console::sdl
