#include "console/hosts/web/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "console/screen/frame_conversion.h"
#include "console/keys/held_key_repeat.h"
#include "console/keys/key_assembly.h"
#include "console/keys/web_keys.h"
#include "console/hosts/web/web_gamepads.h"

// The page's side, in web_host.js.
extern "C" {
void kv_present(const std::uint32_t* rgba);
void kv_sleep(double milliseconds);
void kv_wake();
void kv_key_pressed();
void kv_toggle_fullscreen();
double kv_seconds_since_midnight();
double kv_hidden_milliseconds();
void kv_schedule_tones(const double* tones, int count, double clock_start);
void kv_silence();
void kv_listen_pointer();
int kv_take_pointer(int* events, int capacity);
int kv_pointer_waiting();
void kv_show_notice(const char* text);
void kv_show_text(const char* text);
void kv_step();
}

namespace console {
namespace {

// The canvas that the keys come from.
constexpr const char* canvas = "#screen";
// The browser tells nothing of a controller's buttons: while one is there, the host looks at it
// at least this often, even when the program sleeps longer.
constexpr Instant controller_look_interval = std::chrono::milliseconds(10);

}  // namespace

struct WebHost::State {
    State(bool resume_held_key_repeat, bool pointer, GamepadKeys gamepad_buttons);
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // The page's clock less the time the page was hidden: the program's time stands still then.
    Instant now() const {
        const double milliseconds = emscripten_get_now() - start - kv_hidden_milliseconds();
        return std::chrono::nanoseconds(static_cast<std::int64_t>(std::llround(milliseconds * 1e6)));
    }
    bool key_down(const EmscriptenKeyboardEvent& event);
    void key_up(const EmscriptenKeyboardEvent& event);
    static int key_number(const EmscriptenKeyboardEvent& event);
    bool has_events(Instant when) const {
        return keys.has_ready(when) || held_keys.has_ready(when) || gamepads.has_ready(when) ||
               (pointer && kv_pointer_waiting() != 0);
    }
    std::vector<PointerEvent> take_pointer();
    void schedule_sound();

    double start = emscripten_get_now();  // milliseconds of the page's clock
    KeyAssembler keys;
    // The browser does not tell its keyboard's repeat; the usual delay and rate stand for it.
    HeldKeyRepeat held_keys;
    web::WebGamepads gamepads;
    // The canvas's pixels: red, green, blue and alpha bytes in memory.
    std::vector<std::uint32_t> rgba = std::vector<std::uint32_t>(screen_width * screen_height);
    ToneSource* sound = nullptr;
    std::vector<ScheduledTone> scheduled;  // what the page was last given to play
    double scheduled_hidden = 0;           // kv_hidden_milliseconds() when it was given
    bool pointer = false;  // the program takes the canvas's pointer events
    bool ended = false;
};

WebHost::State::State(bool resume_held_key_repeat, bool pointer, GamepadKeys gamepad_buttons)
    : held_keys(KeyRepeat{}, resume_held_key_repeat), gamepads(gamepad_buttons, KeyRepeat{}), pointer(pointer) {
    if (pointer) kv_listen_pointer();
    emscripten_set_keydown_callback(canvas, this, true,
                                    [](int, const EmscriptenKeyboardEvent* event, void* state) -> EM_BOOL {
                                        return static_cast<State*>(state)->key_down(*event);
                                    });
    emscripten_set_keyup_callback(canvas, this, true,
                                  [](int, const EmscriptenKeyboardEvent* event, void* state) -> EM_BOOL {
                                      static_cast<State*>(state)->key_up(*event);
                                      return false;
                                  });
    // The keys held when the canvas lost the keyboard are let go unseen.
    emscripten_set_blur_callback(canvas, this, true, [](int, const EmscriptenFocusEvent*, void* state) -> EM_BOOL {
        static_cast<State*>(state)->held_keys.release_all();
        return false;
    });
}

WebHost::State::~State() {
    emscripten_set_keydown_callback(canvas, nullptr, true, nullptr);
    emscripten_set_keyup_callback(canvas, nullptr, true, nullptr);
    emscripten_set_blur_callback(canvas, nullptr, true, nullptr);
    kv_silence();
}

// Returns whether the browser's own action for the key is to be suppressed.
bool WebHost::State::key_down(const EmscriptenKeyboardEvent& event) {
    kv_key_pressed();
    const web::BrowserKey key{event.key, event.code, event.ctrlKey != 0, event.shiftKey != 0, event.altKey != 0,
                              event.metaKey != 0};
    if (ended) return false;
    const Instant when = now();
    KeyDown down = web::describe_key(key);
    down.repeat = event.repeat != 0;
    const KeyDownMeaning::Kind kind = keys.key_down(down, when);
    held_keys.key_down(key_number(event), down, when);
    if (kind == KeyDownMeaning::Kind::toggle_fullscreen) {
        if (event.repeat == 0) kv_toggle_fullscreen();
    } else if (const auto typed = web::typed_text(key)) {
        keys.text_input(*typed, when);
    }
    kv_wake();
    return !web::leave_to_browser(key);
}

// The key's place on the keyboard, as a number for the held keys.
int WebHost::State::key_number(const EmscriptenKeyboardEvent& event) {
    return static_cast<int>(std::hash<std::string>{}(event.code));
}

void WebHost::State::key_up(const EmscriptenKeyboardEvent& event) {
    if (ended) return;
    held_keys.key_up(key_number(event), now());
    kv_wake();
}

std::vector<PointerEvent> WebHost::State::take_pointer() {
    std::vector<PointerEvent> events;
    if (!pointer || ended) return events;
    constexpr int batch = 64;
    std::array<int, 4 * batch> numbers{};
    for (int count = batch; count == batch;) {
        count = kv_take_pointer(numbers.data(), batch);
        for (int i = 0; i < count; ++i) {
            const int* event = numbers.data() + 4 * i;
            const auto kind = event[0] == 0 ? PointerEvent::Kind::press
                              : event[0] == 1 ? PointerEvent::Kind::move
                                              : PointerEvent::Kind::release;
            events.push_back({kind, event[1], event[2], event[3] != 0});
        }
    }
    return events;
}

// Hands the page the tones to come whenever the schedule has changed since the last look.
void WebHost::State::schedule_sound() {
    if (sound == nullptr || ended) return;
    // The page stopped every tone when it was hidden, and the program's clock has moved against
    // the page's since: the schedule is given again.
    const double hidden = kv_hidden_milliseconds();
    std::vector<ScheduledTone> tones = sound->tones_from(now());
    if (tones == scheduled && hidden == scheduled_hidden) return;
    scheduled = std::move(tones);
    scheduled_hidden = hidden;
    std::vector<double> flat;
    flat.reserve(3 * scheduled.size());
    for (const ScheduledTone& tone : scheduled) {
        flat.push_back(std::chrono::duration<double, std::milli>(tone.start).count());
        flat.push_back(std::chrono::duration<double, std::milli>(tone.end).count());
        flat.push_back(tone.frequency);
    }
    kv_schedule_tones(flat.data(), static_cast<int>(scheduled.size()), start + hidden);
}

WebHost::WebHost(bool resume_held_key_repeat, bool pointer, GamepadKeys gamepad_buttons)
    : state_(std::make_unique<State>(resume_held_key_repeat, pointer, gamepad_buttons)) {}

WebHost::~WebHost() = default;

void WebHost::present(const Frame& frame) {
    if (state_->ended) return;
    // The page shows the latest frame at its next animation frame, so at most one per refresh.
    std::vector<std::uint32_t>& rgba = state_->rgba;
    draw_scaled_rows(frame, rgba_palette(), PixelBuffer{rgba.data(), screen_width, screen_height, screen_width},
                     PictureRect{0, 0, screen_width, screen_height}, 0, screen_height);
    kv_present(rgba.data());
}

HostEvents WebHost::take_events() {
    state_->schedule_sound();
    const Instant now = state_->now();
    if (!state_->ended) state_->gamepads.look(now);
    HostEvents events{state_->keys.take_ready(now), false, {}, state_->take_pointer()};
    for (KeyPress& press : state_->gamepads.take_ready(now)) events.presses.push_back(std::move(press));
    for (KeyPress& press : state_->held_keys.take_ready(now)) events.presses.push_back(std::move(press));
    events.held = state_->held_keys.held_texts();
    for (std::string& text : state_->gamepads.held_texts()) {
        if (!events.held) events.held.emplace();
        std::erase(*events.held, text);
        events.held->push_back(std::move(text));
    }
    return events;
}

Instant WebHost::now() { return state_->now(); }

void WebHost::sleep_until(Instant deadline) {
    State& state = *state_;
    state.schedule_sound();
    for (;;) {
        const Instant now = state.now();
        if (!state.ended) state.gamepads.look(now);
        if (state.has_events(now) || now >= deadline) return;
        Instant wake = deadline;
        if (const auto text_deadline = state.keys.next_deadline()) wake = std::min(wake, *text_deadline);
        if (const auto repeat = state.held_keys.next_deadline()) wake = std::min(wake, *repeat);
        if (const auto repeat = state.gamepads.next_deadline()) wake = std::min(wake, *repeat);
        if (state.gamepads.any_connected()) wake = std::min(wake, now + controller_look_interval);
        kv_sleep(std::chrono::duration<double, std::milli>(wake - now).count());
        // After a hidden spell the page has stopped the tones: they are given again from here.
        state.schedule_sound();
    }
}

double WebHost::seconds_since_midnight() { return kv_seconds_since_midnight(); }

void WebHost::show_text(const std::string& text) { kv_show_text(text.c_str()); }

void WebHost::show_notice(const std::string& text) {
    if (!state_->ended) kv_show_notice(text.c_str());
}

void WebHost::attach_sound(ToneSource& source) {
    // What the page was given came from the source before; the new one starts from silence.
    if (!state_->scheduled.empty()) kv_silence();
    state_->sound = &source;
    state_->scheduled.clear();
}

void WebHost::restore_text_console() {
    state_->ended = true;
    state_->sound = nullptr;
    kv_silence();
}

void WebHost::mark_step() { kv_step(); }

}  // namespace console
