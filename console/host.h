#pragma once
// The whole platform a program sees: a 640 x 480 indexed frame to show, key presses to collect,
// a monotonic clock to read and sleep on, the time of day, and a sound source to play.
// Everything above this interface is portable, deterministic code.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace console {

inline constexpr int screen_width = 640;
inline constexpr int screen_height = 480;

// Colour numbers 0..15, row by row from the top left pixel.
using Frame = std::array<std::uint8_t, screen_width * screen_height>;

// Monotonic time since the host started.
using Instant = std::chrono::nanoseconds;

// One press of a key. `text` is the key text ("" for a key without one, such as Shift alone;
// one character for an ordinary key; NUL followed by the scan-code character for an extended key).
struct KeyPress {
    std::string text;
    bool is_break = false;  // Ctrl+Break: ends the program at its next console operation
    bool repeat = false;    // sent again by the keyboard's repeat while the key is held down
};

// A press, move or release of a pointer (a mouse button, a pen or a finger) at a pixel of the
// 640 x 480 frame. A host hands over moves only while a button or finger is down, and places
// outside the frame as the nearest pixel of its edge, so a drag that leaves the picture goes on
// along its border.
struct PointerEvent {
    enum class Kind : std::uint8_t { press, move, release };
    Kind kind = Kind::press;
    int x = 0;
    int y = 0;
    bool secondary = false;  // the right mouse button (or a pen's barrel button), not the main one
    bool operator==(const PointerEvent&) const = default;
};

// What happened at the host since the last look.
struct HostEvents {
    std::vector<KeyPress> presses;
    bool close_requested = false;  // the user closed the window
    // The key texts of the keys held down now, each once, the one pressed last at the end; empty
    // when the host cannot tell which keys are held.
    std::optional<std::vector<std::string>> held;
    std::vector<PointerEvent> pointer;  // in order; only for programs that take the pointer
};

// A stretch of the sound that a tone source schedules: one frequency from the instant asked about
// up to `until`.
struct ToneSpan {
    int frequency = 0;    // hertz; 0 for silence
    Instant until{};      // the first instant past the stretch
    bool idle = false;    // nothing sounds or is scheduled from the instant asked about on
};

// One tone by the schedule: `frequency` hertz from `start` to `end`.
struct ScheduledTone {
    Instant start{};
    Instant end{};
    int frequency = 0;
    bool operator==(const ScheduledTone&) const = default;
};

// Played by the host's audio output; implemented by the console's tone queue. Safe to call from
// any thread.
class ToneSource {
public:
    virtual ~ToneSource() = default;
    // The frequency in hertz that sounds at `when`, 0 for silence.
    virtual int frequency_at(Instant when) = 0;
    // What sounds from `from` on, up to `to` at most (`until` is then at most `to`). The audio
    // output plays exactly that stretch, so the source takes it as heard up to `until`.
    virtual ToneSpan span(Instant from, Instant to) = 0;
    // The tones that sound at `from` or later by the schedule as it stands, in order, silences
    // left out: for an output that schedules whole tones ahead. Reads only, unlike span: the
    // schedule may still change (an emptied queue gives a tone an earlier end, new tones follow).
    virtual std::vector<ScheduledTone> tones_from(Instant from) = 0;
};

class Host {
public:
    virtual ~Host() = default;

    // Shows the frame. The host may hold it back for at most one display refresh so that it shows
    // at most one frame per refresh; a held-back frame is shown by a later call of any function here.
    virtual void present(const Frame& frame) = 0;

    // Hands over every key press (in order) and a close request that arrived since the last call.
    virtual HostEvents take_events() = 0;

    virtual Instant now() = 0;

    // Sleeps until `deadline` or until an event arrives, whichever comes first.
    virtual void sleep_until(Instant deadline) = 0;

    // Local time of day in seconds since midnight, with its fraction.
    virtual double seconds_since_midnight() = 0;

    // From now on the host's audio output plays `source` (silently when there is no audio device).
    virtual void attach_sound(ToneSource& source) = 0;

    // Called before a tone is queued on the attached source: a host whose audio output opens only
    // once there is something to hear opens it now.
    virtual void sound_queued() {}

    // Tells the user something beside the screen (the window's title, the page's status line):
    // a short confirmation that the 640 x 480 picture has no place for.
    virtual void show_notice(const std::string& text) { (void)text; }

    // The text the screen shows, its rows as lines (console/text/text_cells.h), each time it has
    // changed: for a reader of the screen who cannot see its pixels; a host may ignore it.
    virtual void show_text(const std::string& text) { (void)text; }

    // The program has done one step of its own pace (the game: one tick), for whoever follows that
    // pace from outside (the web page tells its scripts); a host may ignore it.
    virtual void mark_step() {}

    // Gives the display back as the program found it; called once when the program ends.
    virtual void restore_text_console() = 0;
};

}  // namespace console
