#pragma once
// The console in a window on the desktop, through SDL2: the screen scaled by whole numbers in a
// resizable window, keys from the keyboard, the clocks, and the tones through the audio device.
// SDL itself stays out of this header, so programs that build this host see none of it.

#include <memory>
#include <stdexcept>
#include <string_view>

#include "console/keys/gamepad.h"
#include "console/host.h"
#include "console/window_settings.h"

namespace console {

// No window can be opened: there is no display (or no video driver for it).
class NoDisplay : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SdlHost : public Host {
public:
    // Opens the window, titled `title`, as `settings` ask: by default at the largest whole-number
    // scale that fits the desktop, showing its frames through the GPU only where a hardware
    // graphics driver serves the display. A renderer left automatic in `settings` may be chosen by
    // KVAPLIN_RENDERER (software or gpu). Game controllers act as a second keyboard, their buttons
    // giving the keys `gamepad_buttons` name. Raises NoDisplay when there is no display,
    // std::runtime_error when the window cannot be made or KVAPLIN_RENDERER names no renderer.
    explicit SdlHost(std::string_view title, const WindowSettings& settings = {}, GamepadKeys gamepad_buttons = {});
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    void present(const Frame& frame) override;
    HostEvents take_events() override;
    Instant now() override;
    void sleep_until(Instant deadline) override;
    double seconds_since_midnight() override;
    // The source is played until another one is attached, restore_text_console() is called or
    // the host ends, so it must live that long. When no audio device opens, nothing sounds. The
    // audio device opens here when the settings asked for sound, else for the first tone queued.
    void attach_sound(ToneSource& source) override;
    void sound_queued() override;
    void show_notice(const std::string& text) override;
    void restore_text_console() override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace console
