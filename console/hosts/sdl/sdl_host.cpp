#include "console/hosts/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console/screen/frame_layout.h"
#include "console/keys/held_key_repeat.h"
#include "console/hosts/sdl/sdl_audio.h"
#include "console/hosts/sdl/sdl_connection.h"
#include "console/hosts/sdl/sdl_gamepad.h"
#include "console/hosts/sdl/sdl_keys.h"
#include "console/hosts/sdl/sdl_renderer_choice.h"
#include "console/hosts/sdl/sdl_screen.h"

namespace console {
namespace {

using Clock = std::chrono::steady_clock;
constexpr Instant default_refresh_interval = std::chrono::nanoseconds(1'000'000'000 / 60);
// How long what a look at the window system found stays current: within it, the host hands over
// what SDL has queued without looking again.
constexpr Instant look_interval = std::chrono::milliseconds(1);
// While the connection stays quiet the host does not look, but at least this often, so that SDL
// gets to its own periodic work (signals turned into a quit event, screen saver).
constexpr Instant longest_quiet = std::chrono::milliseconds(50);
// A controller's events come from looking, never from the window system's connection, so while
// one is plugged in the host looks this often even when the connection stays quiet.
constexpr Instant longest_quiet_with_controller = std::chrono::milliseconds(10);

std::string sdl_error(std::string_view what) { return std::string(what) + ": " + SDL_GetError(); }

// Sets the hints that must be in place before SDL starts.
void set_startup_hints(std::string_view title) {
    // Only drivers that show a window on a screen, unless the user names one: left to itself SDL
    // would end at one that draws into memory. Wayland is left out when it cannot be there at
    // all, since its failed connection writes an error line of its own.
    if (SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
        const bool wayland_possible =
            SDL_getenv("WAYLAND_DISPLAY") != nullptr || SDL_getenv("XDG_RUNTIME_DIR") != nullptr;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland_possible ? "x11,wayland,kmsdrm" : "x11,kmsdrm");
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_APP_NAME, std::string(title).c_str());
    // The click that brings the window to the front counts as a click in it too.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
}

// Whether SDL found a display. A driver that draws into memory (offscreen, dummy), where the
// program would run on unseen, counts only when asked for by name (SDL_VIDEODRIVER), as tests do.
bool shows_on_a_display() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return false;
    const std::string_view name(driver);
    if (name != "offscreen" && name != "dummy" && name != "evdev") return true;
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return requested != nullptr && std::string_view(requested).find(name) != std::string_view::npos;
}

// Starts SDL's video. A busy X server now and then refuses a connection that it takes a moment
// later, so a failed start with a display named is tried again a few times before it counts.
bool init_video() {
    constexpr int attempts = 5;
    constexpr auto pause = std::chrono::milliseconds(200);
    for (int attempt = 1;; ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        if (attempt == attempts || SDL_getenv("DISPLAY") == nullptr) return false;
        std::this_thread::sleep_for(pause);
    }
}

// While it lives, a hang-up (the terminal that started the program went away) ends the program
// as a termination request does: SDL turns that into a closed window, so the program still ends
// through its normal path. A hang-up that the program was started to ignore stays ignored.
class HangUpAsTermination {
public:
    HangUpAsTermination() {
        if (sigaction(SIGHUP, nullptr, &previous_) != 0 || previous_.sa_handler != SIG_DFL) return;
        struct sigaction forward {};
        forward.sa_handler = [](int) { std::raise(SIGTERM); };
        sigemptyset(&forward.sa_mask);
        installed_ = sigaction(SIGHUP, &forward, nullptr) == 0;
    }
    ~HangUpAsTermination() {
        if (installed_) sigaction(SIGHUP, &previous_, nullptr);
    }
    HangUpAsTermination(const HangUpAsTermination&) = delete;
    HangUpAsTermination& operator=(const HangUpAsTermination&) = delete;

private:
    struct sigaction previous_ {};
    bool installed_ = false;
};

// SDL's video subsystem, for as long as the host lives.
class VideoSubsystem {
public:
    explicit VideoSubsystem(std::string_view title) {
        set_startup_hints(title);
        if (!init_video()) throw NoDisplay(sdl_error("cannot open a window"));
        if (!shows_on_a_display()) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            throw NoDisplay("cannot open a window: no display");
        }
    }
    ~VideoSubsystem() { SDL_Quit(); }
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;

private:
    HangUpAsTermination hang_up_;
};

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

// The renderer asked for: by the program, else by the environment (KVAPLIN_RENDERER).
RendererChoice requested_renderer(RendererChoice asked) {
    if (asked != RendererChoice::automatic) return asked;
    const char* named = SDL_getenv("KVAPLIN_RENDERER");
    try {
        return sdl::renderer_named(named == nullptr ? "" : named);
    } catch (const std::invalid_argument& error) {
        throw std::runtime_error(std::string("KVAPLIN_RENDERER: ") + error.what());
    }
}

// The GPU renderer where the display has a hardware driver (or it is asked for and can be
// made), the window's surface everywhere else.
std::unique_ptr<sdl::Screen> make_screen(SDL_Window* window, RendererChoice requested) {
    const sdl::DisplayFacts facts{SDL_GetCurrentVideoDriver(), sdl::x11_direct_rendering(window),
                                  sdl::has_hardware_render_node()};
    if (sdl::use_gpu(requested, facts)) {
        if (auto screen = sdl::make_gpu_screen(window)) return screen;
    }
    return sdl::make_software_screen(window);
}

}  // namespace

struct SdlHost::State {
    State(std::string_view title, const WindowSettings& settings, GamepadKeys gamepad_buttons);

    Instant now() const { return Clock::now() - start; }
    void pump_events();
    void pump_events_unless_quiet(Instant when);
    void wait_for_events(Instant now, Instant wake);
    void drain_events();
    void handle(const SDL_Event& event);
    bool has_events(Instant when) const {
        return close_requested || !pointer.empty() || keys.has_ready(when) || gamepads->has_ready(when) ||
               held_keys->has_ready(when);
    }
    Instant longest_quiet_now() const {
        return gamepads->any_connected() ? longest_quiet_with_controller : longest_quiet;
    }
    void show_held_frame_if_due(Instant when);
    void pointer_event(PointerEvent::Kind kind, int x, int y, bool secondary);
    void redraw();
    void toggle_fullscreen();
    void update_refresh_interval();
    void close_window();
    void open_audio();

    Clock::time_point start = Clock::now();
    std::string title;
    bool sound_asked;
    ToneSource* sound_source = nullptr;
    bool audio_unavailable = false;  // an attempt to open the audio device failed
    VideoSubsystem video;
    std::unique_ptr<SDL_Window, WindowDeleter> window;
    std::unique_ptr<sdl::Screen> screen;
    std::unique_ptr<sdl::AudioOutput> audio;

    KeyAssembler keys;
    std::optional<sdl::Gamepads> gamepads;  // made once the window tells the keyboard's repeat
    std::optional<HeldKeyRepeat> held_keys;  // made once the window tells the keyboard's repeat
    bool close_requested = false;
    std::vector<PointerEvent> pointer;
    std::optional<Uint8> pointer_button;  // the mouse button held down, which the moves belong to
    bool restored = false;
    // The window system's connection, when the host can wait on it directly (-1 otherwise).
    int connection = -1;
    Instant last_pump{};
    Instant quiet_until{};  // nothing can have arrived before this that SDL has not queued

    // A frame offered before the display's refresh interval had passed waits here.
    Frame held_frame{};
    bool frame_held = false;
    std::optional<Instant> last_shown;
    Instant refresh_interval = default_refresh_interval;
};

SdlHost::State::State(std::string_view title, const WindowSettings& settings, GamepadKeys gamepad_buttons)
    : title(title), sound_asked(settings.sound), video(title) {
    const RendererChoice requested = requested_renderer(settings.renderer);
    int scale = settings.scale;
    SDL_Rect usable{};
    if (scale <= 0) scale = SDL_GetDisplayUsableBounds(0, &usable) == 0 ? window_scale(usable.w, usable.h) : 1;
    Uint32 window_flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) window_flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window.reset(SDL_CreateWindow(std::string(title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  screen_width * scale, screen_height * scale, window_flags));
    if (!window) throw NoDisplay(sdl_error("cannot open a window"));
    SDL_SetWindowMinimumSize(window.get(), screen_width / 4, screen_height / 4);
    if (settings.fullscreen) SDL_ShowCursor(SDL_DISABLE);

    screen = make_screen(window.get(), requested);

    // A program that takes no pointer uses the keyboard alone: mouse events would only wake the
    // waits. Touches reach a program that takes the pointer as the mouse events SDL makes of them.
    for (const Uint32 type : {SDL_MOUSEWHEEL, SDL_FINGERMOTION, SDL_FINGERDOWN, SDL_FINGERUP}) {
        SDL_EventState(type, SDL_IGNORE);
    }
    if (!settings.pointer) {
        for (const Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) SDL_EventState(type, SDL_IGNORE);
    }
    SDL_StartTextInput();
    const KeyRepeat repeat = sdl::keyboard_repeat(window.get()).value_or(KeyRepeat{});
    gamepads.emplace(gamepad_buttons, repeat);
    held_keys.emplace(repeat, settings.resume_held_key_repeat);
    update_refresh_interval();
    connection = sdl::window_system_connection(window.get());
    quiet_until = Instant::min();  // making the screen talked to the window system
}

// One look at the window system per call: SDL_PollEvent would look again for every event taken.
void SdlHost::State::pump_events() {
    SDL_PumpEvents();
    last_pump = now();
    quiet_until = last_pump + look_interval;
    drain_events();
}

// A program that polls the keyboard in a loop comes here again and again straight after a look or
// a quiet wait on the connection; looking again then only costs time.
void SdlHost::State::pump_events_unless_quiet(Instant when) {
    if (when < quiet_until) {
        drain_events();
    } else {
        pump_events();
    }
}

// Sleeps until `wake` or until the window system has something. Every look has emptied the
// connection's queue, so a wait on the connection sees whatever comes next.
void SdlHost::State::wait_for_events(Instant now, Instant wake) {
    // Rounded up, so that the wait never ends just short of the moment and spins.
    const auto timeout =
        std::max(std::chrono::milliseconds(1), std::chrono::ceil<std::chrono::milliseconds>(wake - now));
    if (connection >= 0) {
        // A wait on the connection alone would miss what SDL queues without the window system (a
        // quit event from a signal taken by another thread), so it looks now and then.
        const auto connection_timeout =
            std::min(timeout, std::chrono::ceil<std::chrono::milliseconds>(longest_quiet_now()));
        if (sdl::wait_until_readable(connection, connection_timeout)) {
            pump_events();
        } else {
            quiet_until = std::min(this->now() + look_interval, last_pump + longest_quiet_now());
        }
        return;
    }
    if (!window) {
        // After the window has gone no event can come, and SDL's wait would look every millisecond.
        std::this_thread::sleep_for(timeout);
        return;
    }
    SDL_Event event;
    const int milliseconds = static_cast<int>(std::clamp<std::int64_t>(timeout.count(), 1, INT_MAX));
    const bool woken = SDL_WaitEventTimeout(&event, milliseconds) != 0;
    last_pump = this->now();
    quiet_until = last_pump + look_interval;
    if (woken) {
        handle(event);
        drain_events();
    }
}

void SdlHost::State::drain_events() {
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event);
}

void SdlHost::State::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: close_requested = true; break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: close_requested = true; break;
        // The keys held when the window lost the keyboard are let go unseen.
        case SDL_WINDOWEVENT_FOCUS_LOST: held_keys->release_all(); break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED: redraw(); break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: update_refresh_interval(); break;
        default: break;
        }
        break;
    case SDL_KEYDOWN: {
        KeyDown key = sdl::describe_key(event.key.keysym);
        key.repeat = event.key.repeat != 0;
        const KeyDownMeaning::Kind kind = keys.key_down(key, now());
        if (kind == KeyDownMeaning::Kind::toggle_fullscreen && !key.repeat) toggle_fullscreen();
        held_keys->key_down(event.key.keysym.scancode, key, now());
        break;
    }
    case SDL_KEYUP:
        held_keys->key_up(event.key.keysym.scancode, now());
        break;
    case SDL_TEXTINPUT: keys.text_input(event.text.text, now()); break;
    case SDL_MOUSEBUTTONDOWN:
        if (pointer_button || (event.button.button != SDL_BUTTON_LEFT && event.button.button != SDL_BUTTON_RIGHT)) break;
        pointer_button = event.button.button;
        pointer_event(PointerEvent::Kind::press, event.button.x, event.button.y, *pointer_button == SDL_BUTTON_RIGHT);
        break;
    case SDL_MOUSEMOTION:
        if (pointer_button) pointer_event(PointerEvent::Kind::move, event.motion.x, event.motion.y, *pointer_button == SDL_BUTTON_RIGHT);
        break;
    case SDL_MOUSEBUTTONUP:
        if (!pointer_button || event.button.button != *pointer_button) break;
        pointer_event(PointerEvent::Kind::release, event.button.x, event.button.y, *pointer_button == SDL_BUTTON_RIGHT);
        pointer_button.reset();
        break;
    default: gamepads->handle(event, now()); break;
    }
}

// A place in the window's coordinates becomes the frame pixel shown there, through the picture's
// place in the window's pixels (more of them than coordinates on a high-density display).
void SdlHost::State::pointer_event(PointerEvent::Kind kind, int x, int y, bool secondary) {
    if (!window) return;
    int width = 0;
    int height = 0;
    int pixel_width = 0;
    int pixel_height = 0;
    SDL_GetWindowSize(window.get(), &width, &height);
    SDL_GetWindowSizeInPixels(window.get(), &pixel_width, &pixel_height);
    if (width <= 0 || height <= 0) return;
    const double x_scale = static_cast<double>(pixel_width) / width;
    const double y_scale = static_cast<double>(pixel_height) / height;
    const FramePoint at = frame_point(letterbox(pixel_width, pixel_height), (x + 0.5) * x_scale, (y + 0.5) * y_scale);
    pointer.push_back({kind, at.x, at.y, secondary});
}

void SdlHost::State::show_held_frame_if_due(Instant when) {
    if (!frame_held || (last_shown && when - *last_shown < refresh_interval)) return;
    if (screen) screen->show(held_frame);
    quiet_until = Instant::min();  // see redraw()
    last_shown = when;
    frame_held = false;
}

void SdlHost::State::redraw() {
    if (!screen) return;
    screen->redraw();
    // Drawing talks to the window system and may take events off the connection; they are only
    // seen by looking, so the next call looks.
    quiet_until = Instant::min();
}

void SdlHost::State::toggle_fullscreen() {
    if (!window) return;
    const bool fullscreen = (SDL_GetWindowFlags(window.get()) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window.get(), fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowCursor(fullscreen ? SDL_ENABLE : SDL_DISABLE);
    redraw();
}

void SdlHost::State::update_refresh_interval() {
    quiet_until = Instant::min();  // asking the window system may take events off the connection
    refresh_interval = default_refresh_interval;
    SDL_DisplayMode mode{};
    const int display = window ? SDL_GetWindowDisplayIndex(window.get()) : 0;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        refresh_interval = std::chrono::nanoseconds(1'000'000'000 / mode.refresh_rate);
    }
}

// Opens the audio device for the attached source, once: a program that never sounds touches no
// audio device, and a failed attempt is not repeated.
void SdlHost::State::open_audio() {
    if (audio || audio_unavailable || restored || sound_source == nullptr) return;
    audio = sdl::AudioOutput::open(*sound_source, start);
    if (audio) return;
    audio_unavailable = true;
    if (sound_asked) std::cerr << title << ": no audio device can play the sound (" << SDL_GetError() << "): the game runs silent\n";
}

void SdlHost::State::close_window() {
    restored = true;
    audio.reset();
    screen.reset();
    window.reset();
    frame_held = false;
    connection = -1;
}

SdlHost::SdlHost(std::string_view title, const WindowSettings& settings, GamepadKeys gamepad_buttons)
    : state_(std::make_unique<State>(title, settings, gamepad_buttons)) {}

SdlHost::~SdlHost() = default;

void SdlHost::present(const Frame& frame) {
    if (!state_->window) return;
    state_->held_frame = frame;
    state_->frame_held = true;
    state_->show_held_frame_if_due(state_->now());
}

HostEvents SdlHost::take_events() {
    State& state = *state_;
    const Instant now = state.now();
    state.show_held_frame_if_due(now);
    state.pump_events_unless_quiet(now);
    HostEvents events{state.keys.take_ready(now), state.close_requested, {}, std::exchange(state.pointer, {})};
    std::ranges::move(state.gamepads->take_ready(now), std::back_inserter(events.presses));
    std::ranges::move(state.held_keys->take_ready(now), std::back_inserter(events.presses));
    events.held = state.held_keys->held_texts();
    for (std::string& text : state.gamepads->held_texts()) {
        std::erase(*events.held, text);
        events.held->push_back(std::move(text));
    }
    state.close_requested = false;
    return events;
}

Instant SdlHost::now() { return state_->now(); }

void SdlHost::sleep_until(Instant deadline) {
    State& state = *state_;
    for (;;) {
        const Instant now = state.now();
        state.show_held_frame_if_due(now);
        state.pump_events_unless_quiet(now);
        if (state.has_events(now) || now >= deadline) return;
        Instant wake = deadline;
        if (state.frame_held && state.last_shown) {
            wake = std::min(wake, *state.last_shown + state.refresh_interval);
        }
        if (const auto text_deadline = state.keys.next_deadline()) wake = std::min(wake, *text_deadline);
        if (const auto repeat = state.gamepads->next_deadline()) wake = std::min(wake, *repeat);
        if (const auto repeat = state.held_keys->next_deadline()) wake = std::min(wake, *repeat);
        state.wait_for_events(now, wake);
    }
}

double SdlHost::seconds_since_midnight() {
    const auto now = std::chrono::system_clock::now();
    const auto whole_second = std::chrono::floor<std::chrono::seconds>(now);
    const std::time_t time = std::chrono::system_clock::to_time_t(whole_second);
    std::tm local{};
    localtime_r(&time, &local);
    const double fraction = std::chrono::duration<double>(now - whole_second).count();
    return (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec + fraction;
}

void SdlHost::attach_sound(ToneSource& source) {
    State& state = *state_;
    if (state.restored) return;  // the program has ended: no more sound
    state.sound_source = &source;
    if (state.audio) {
        state.audio->set_source(source);
    } else if (state.sound_asked) {
        state.open_audio();
    }
}

void SdlHost::sound_queued() { state_->open_audio(); }

void SdlHost::restore_text_console() { state_->close_window(); }

// The notice goes into the window's title, after the program's name.
void SdlHost::show_notice(const std::string& text) {
    if (!state_->window) return;
    const std::string title = text.empty() ? state_->title : state_->title + " - " + text;
    SDL_SetWindowTitle(state_->window.get(), title.c_str());
}

}  // namespace console
