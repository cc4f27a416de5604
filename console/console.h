#pragma once
// The console: the one object through which a program draws, prints, reads keys, waits, plays
// tones and ends. It knows nothing of the programs that use it. Drawing goes into an in-memory
// indexed framebuffer that is shown whenever the program polls, waits or ends.
//
// Its member functions live in the folder of their concern:
//   console.cpp                    looking at the host: events into the key buffer, the screen shown,
//                                  the pointer
//   screen/drawing.cpp             graphics mode, clearing, pixels, boxes, colour arguments
//   screen/flood_fill.cpp          flood_fill
//   screen/sprite_blocks.cpp       capture_block, draw_block
//   text/text_output.cpp           locate, print_text, print_number, scrolling, glyphs
//   keys/keyboard.cpp              poll_key, wait_or_key, pause, held keys, the clock
//   keys/line_input.cpp            line_input
//   texts/language.cpp             text, language, set_language
//   sound/sound.cpp                beep, play_tone, play_tune
//   recording/recording.cpp        record_inputs, replay_inputs and what they record or replay
//   errors/program_end.cpp         run, end_program, the fatal error report and the end prompt

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/files/binary_file.h"
#include "console/errors/errors.h"
#include "console/host.h"
#include "console/keys/keys.h"
#include "console/files/numbers.h"
#include "console/recording/recorded_input.h"
#include "console/screen/sprite_block.h"
#include "console/text/text_cells.h"
#include "console/texts/text_ids.h"

namespace console {

inline constexpr int foreground_colour = 15;
inline constexpr std::size_t key_buffer_capacity = 16;

enum class LineEnd : bool { no = false, yes = true };

class TonePlayer;
class LineEditor;

class Console {
public:
    // `program_name` is the deliverable's name ("kvaplin"); the fatal error report shows it in
    // capital letters as the module name.
    Console(Host& host, std::string_view program_name);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Runs the program and turns every way it ends into an exit status: end_program and closing
    // the window give 0; a fatal error (report and end prompt) and the break key give 1.
    int run(const std::function<void()>& program);

    // Screen and drawing. Colours are colour arguments: -1 is the foreground colour, any other
    // value counts by its low 8 bits and values above 15 draw 15.
    void set_graphics_mode();
    void clear_screen();
    void set_pixel(int x, int y, int colour);
    void draw_box(int x1, int y1, int x2, int y2, int colour);
    void fill_box(int x1, int y1, int x2, int y2, int colour);
    void flood_fill(int x, int y, int paint_colour);
    void flood_fill(int x, int y, int paint_colour, int border_colour);

    // Text on the 80 x 30 grid, rows and columns from 1.
    void locate(int row, int column);
    void print_text(std::string_view text, LineEnd line_end);
    void print_number(double number, LineEnd line_end);

    // Keyboard, clock and waiting. Once the program has asked for the pointer (below), a key poll
    // gives no key while pointer events wait, so that the two come in the order they were made.
    std::string poll_key();
    void wait_or_key(int seconds);
    float clock_seconds();
    // Sleeps for `length` against the monotonic clock while keys go on arriving in the buffer.
    void pause(std::chrono::milliseconds length);
    // Takes out of the key buffer every key that the keyboard's repeat sent for a key held down;
    // fresh presses stay in it, in their order. Reads nothing during a replay, whose key polls
    // give what was recorded.
    void drop_key_repeats();
    // The key poll of a program that acts on keys while they are held down. A fresh press waiting
    // in the buffer comes first; with none, the newest held key of the first group of `held_keys`
    // that has one held down (the groups in falling precedence), or "" when none is held. Where
    // the host tells which keys are held, the keyboard's repeats are dropped unread, since the
    // held keys stand for them; elsewhere they are read as presses. Recorded and replayed as one
    // key poll.
    std::string poll_key_or_held(std::span<const std::span<const std::string_view>> held_keys);

    // The pointer (mouse, pen, finger): the next press, move or release that arrived, nothing when
    // none waits. Does not look at the host itself: the key poll does. Pointer events are kept only
    // from the program's first call on, and those that came during a line input are dropped as it
    // ends; a replay has none.
    std::optional<PointerEvent> poll_pointer();
    // Shows a short confirmation beside the screen (the window's title, the page's status line).
    void show_notice(const std::string& text) { host_.show_notice(text); }
    // Tells the host that the program has done one step of its pace (Host::mark_step).
    void mark_step() { host_.mark_step(); }

    [[noreturn]] void end_program();

    // Sprite blocks.
    SpriteBlock capture_block(int x1, int y1, int x2, int y2) const;
    void draw_block(int x, int y, const SpriteBlock& block);

    // Line input: prints the prompt, lets the user edit one line, returns it on Enter.
    // `target_length` 0 returns the line as typed, 16 cuts or pads it to 16 characters.
    std::string line_input(std::string_view prompt, int target_length);

    // Texts: every text a program shows comes from the message catalogue of the language chosen,
    // Czech unless another is set. set_language returns false, and changes nothing, when no
    // catalogue of that language ("cs", "en") is built in.
    bool set_language(std::string_view code);
    std::string_view language() const;
    std::string_view text(Text text) const;

    // Tones and tunes.
    void play_tone(int frequency, float duration);
    void play_tune(std::string_view tune);

    // Recording and replay of the inputs. With a recorder, every key poll's result, every end of a
    // wait, every clock reading and the break key are handed to it as the program gets them. With
    // a replay, they come from it instead of the host, at `speed` times the recorded pace (0: as
    // fast as they are asked for); the host's keys then only steer the replay: Esc (or the break
    // key) stops it and ends the program. The program also ends where the replay runs out, and
    // with a message on standard error and status 1 where it asks for another kind of input than
    // the recording holds.
    void record_inputs(InputRecorder& recorder);
    void replay_inputs(InputReplay& replay, double speed);

    // Inspection, for tests and tools.
    const Frame& screen() const { return screen_; }
    int cursor_row() const { return cursor_row_; }
    int cursor_column() const { return cursor_column_; }
    Host& host() { return host_; }

private:
    friend class TonePlayer;
    friend class LineEditor;

    // Collects the host's events into the key buffer and shows a changed screen. Every operation
    // that polls or waits calls it; it raises BreakKey or ProgramEnd when the user asked for that.
    void service_host();
    void collect_events();
    void present_screen();
    void require_graphics_mode() const;
    // The colour number that a colour argument draws: -1 is the foreground colour, any other value
    // counts by its low 8 bits, and values above 15 draw 15.
    static std::uint8_t colour_number(int colour);
    void put_pixel(int x, int y, std::uint8_t colour) {
        screen_[static_cast<std::size_t>(y) * screen_width + static_cast<std::size_t>(x)] = colour;
    }
    void draw_character(unsigned char byte);
    // Draws the byte's glyph opaque into the text cell at `row`, `column`; the cursor stays.
    void draw_glyph(int row, int column, unsigned char byte);
    void line_end();
    void scroll_text_area();
    void clear_text_rows(int first_row, int last_row);
    void beep();
    void show_fatal_error(const FatalError& error);
    void show_end_prompt();
    void sleep_briefly_if_idle();
    std::string live_poll_key();
    std::string newest_held_key(std::span<const std::span<const std::string_view>> held_keys) const;
    void live_wait_or_key(int seconds);
    std::int32_t live_clock_hundredths();

    void record_input(RecordedInput input);
    void finish_recording(RecordingEnd how);
    // Takes the next replayed input, which must be of the kind `wanted` (a key poll takes a key or
    // none), once its time has come.
    RecordedInput next_replayed(RecordedInput::Kind wanted, int wait_seconds = 0);
    void raise_replayed_break();
    void wait_for_replay_time(std::chrono::milliseconds at);
    [[noreturn]] void end_replay(RecordingEnd how, int exit_status);

    void print_report_text(std::string_view text, LineEnd line_end);

    Host& host_;
    std::string program_name_;
    std::string module_name_;
    std::unique_ptr<TonePlayer> tones_;
    std::size_t language_;  // an index into the catalogues

    TextCells text_cells_;  // what the text grid shows, for readers of the screen's text
    Frame screen_{};
    bool graphics_mode_ = false;
    bool screen_changed_ = true;

    int cursor_row_ = 1;
    int cursor_column_ = 1;

    struct BufferedKey {
        std::string text;
        bool repeat = false;
    };
    std::deque<BufferedKey> key_buffer_;
    std::deque<PointerEvent> pointer_buffer_;
    bool pointer_wanted_ = false;
    std::uint64_t key_presses_ = 0;  // every press, also those without a key text
    std::optional<std::vector<std::string>> held_keys_;  // as the host last told them
    bool break_pending_ = false;
    std::optional<Instant> last_empty_poll_;
    int quick_empty_polls_ = 0;  // empty polls in a row, each soon after the one before

    InputRecorder* recorder_ = nullptr;
    Instant recording_start_{};
    InputReplay* replay_ = nullptr;
    double replay_speed_ = 1.0;
    Instant replay_start_{};
    RecordingEnd ending_ = RecordingEnd::program_end;  // why a ProgramEnd was raised
};

}  // namespace console
