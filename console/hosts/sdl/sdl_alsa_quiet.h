#pragma once
// ALSA writes an error line of its own on standard error for each step of a failed attempt to open
// a sound card (eight lines when there is none); the host says in one line of its own what
// matters. While an AlsaQuiet lives, ALSA's error lines are left out. Where the ALSA library is not
// installed, it does nothing.

namespace console::sdl {

class AlsaQuiet {
public:
    AlsaQuiet();
    ~AlsaQuiet();
    AlsaQuiet(const AlsaQuiet&) = delete;
    AlsaQuiet& operator=(const AlsaQuiet&) = delete;

private:
    void* library_ = nullptr;  // the ALSA library, held loaded so that the silent handler stays set
};

}  // namespace console::sdl
