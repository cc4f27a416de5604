// Line input: the console's editor for one typed line. It echoes the line in place from the text
// cursor, wrapping after column 80, and marks the edit position by inverting that text cell. Echo
// cells below the last row are not shown; the line itself is edited all the same.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <string_view>

#include "console/console.h"
#include "console/errors/errors.h"

namespace console {

namespace {

constexpr std::size_t longest_line = 255;
constexpr std::size_t tab_stop = 8;
// How long one wait for a key may last before the key buffer is looked at again. The host wakes
// the wait as soon as a key arrives, so this only bounds the sleep of an idle input.
constexpr std::chrono::milliseconds key_wait{50};

// Single-character key texts that edit rather than type.
namespace ctrl {
constexpr char b = '\x02';  // previous word
constexpr char c = '\x03';  // break
constexpr char e = '\x05';  // delete to the end
constexpr char f = '\x06';  // next word
constexpr char g = '\x07';  // beep
constexpr char h = '\x08';  // Backspace
constexpr char i = '\x09';  // Tab
constexpr char j = '\x0a';  // nothing
constexpr char k = '\x0b';  // start of the line
constexpr char l = '\x0c';  // beep
constexpr char m = '\x0d';  // Enter
constexpr char n = '\x0e';  // end of the line
constexpr char r = '\x12';  // insert mode
constexpr char u = '\x15';  // clear
constexpr char escape = '\x1b';
constexpr char backslash = '\x1c';      // right
constexpr char close_bracket = '\x1d';  // left
}  // namespace ctrl

// Control characters that are written into the line like character keys. The others either edit
// or would act as control codes of the text output when echoed.
bool is_typed_control(unsigned char byte) {
    return byte == 0x01 || byte == 0x04 || (byte >= 0x0f && byte <= 0x11) || byte == 0x13 ||
           (byte >= 0x16 && byte <= 0x1a);
}

bool is_word_character(char character) {
    return std::isalnum(static_cast<unsigned char>(character)) != 0;
}

// What a key asks the editor to do.
enum class Action {
    ignore,
    type,
    backspace,
    del,
    left,
    right,
    home,
    end,
    previous_word,
    next_word,
    delete_to_end,
    clear,
    tab,
    toggle_insert,
    enter,
    interrupt,
    nothing,
    beep,
};

Action action_of(std::string_view key) {
    if (key.size() == 2 && key[0] == '\0') {
        if (key == key::left) return Action::left;
        if (key == key::right) return Action::right;
        if (key == key::home) return Action::home;
        if (key == key::end) return Action::end;
        if (key == key::ctrl_left) return Action::previous_word;
        if (key == key::ctrl_right) return Action::next_word;
        if (key == key::ctrl_end) return Action::delete_to_end;
        if (key == key::del) return Action::del;
        if (key == key::insert) return Action::toggle_insert;
        if (key == key::up || key == key::down || key == key::ctrl_home) return Action::beep;
        return Action::ignore;
    }
    if (key.size() != 1) return Action::ignore;
    const auto byte = static_cast<unsigned char>(key[0]);
    if (byte >= 0x20 || is_typed_control(byte)) return Action::type;
    switch (key[0]) {
    case ctrl::h: return Action::backspace;
    case ctrl::close_bracket: return Action::left;
    case ctrl::backslash: return Action::right;
    case ctrl::k: return Action::home;
    case ctrl::n: return Action::end;
    case ctrl::b: return Action::previous_word;
    case ctrl::f: return Action::next_word;
    case ctrl::e: return Action::delete_to_end;
    case ctrl::escape:
    case ctrl::u: return Action::clear;
    case ctrl::i: return Action::tab;
    case ctrl::r: return Action::toggle_insert;
    case ctrl::m: return Action::enter;
    case ctrl::c: return Action::interrupt;
    case ctrl::j: return Action::nothing;
    case ctrl::g:
    case ctrl::l: return Action::beep;
    default: return Action::ignore;
    }
}

// Moves and edits that end insert mode before they act.
bool ends_insert_mode(Action action) {
    switch (action) {
    case Action::left:
    case Action::right:
    case Action::home:
    case Action::end:
    case Action::previous_word:
    case Action::next_word:
    case Action::delete_to_end:
    case Action::clear:
    case Action::nothing:
    case Action::enter: return true;
    default: return false;
    }
}

}  // namespace

// One line being edited on the screen. `shown_` is what the echo cells hold, so that an edit
// redraws only the cells that changed.
class LineEditor {
public:
    explicit LineEditor(Console& console) : console_(console) {
        int row = console.cursor_row();
        int column = console.cursor_column();
        if (column > text_columns) {
            ++row;
            column = 1;
        }
        first_cell_ = (row - 1) * text_columns + (column - 1);
    }

    std::string edit() {
        show_mark();
        for (;;) {
            const std::string key = next_key();
            const Action action = action_of(key);
            if (ends_insert_mode(action)) insert_mode_ = false;
            hide_mark();
            if (action == Action::enter) break;
            if (action == Action::interrupt) interrupt();
            apply(action, key.front());
            show_changes();
            show_mark();
        }
        finish();
        return line_;
    }

private:
    // Reads keys as the key poll does, sleeping while none is there. The break key, which the key
    // poll reports, ends the input as Ctrl+C does.
    std::string next_key() {
        for (;;) {
            std::string key;
            try {
                key = console_.poll_key();
            } catch (const BreakKey&) {
                interrupt();
            }
            if (!key.empty()) return key;
            Host& host = console_.host();
            host.sleep_until(host.now() + key_wait);
        }
    }

    // `character` is the key's character when the key types one.
    void apply(Action action, char character) {
        switch (action) {
        case Action::type: type(character); break;
        case Action::backspace:
            if (position_ > 0) {
                --position_;
                line_.erase(position_, 1);
            } else if (!line_.empty()) {
                line_.erase(0, 1);
            }
            break;
        case Action::del:
            if (position_ < line_.size()) line_.erase(position_, 1);
            break;
        case Action::left:
            if (position_ > 0) --position_;
            break;
        case Action::right:
            if (position_ == line_.size()) {
                if (line_.size() == longest_line) {
                    beep();
                    break;
                }
                line_.push_back(' ');
            }
            ++position_;
            break;
        case Action::home: position_ = 0; break;
        case Action::end: position_ = line_.size(); break;
        case Action::previous_word:
            while (position_ > 0 && !is_word_character(line_[position_ - 1])) --position_;
            while (position_ > 0 && is_word_character(line_[position_ - 1])) --position_;
            break;
        case Action::next_word:
            while (position_ < line_.size() && is_word_character(line_[position_])) ++position_;
            while (position_ < line_.size() && !is_word_character(line_[position_])) ++position_;
            break;
        case Action::delete_to_end: line_.erase(position_); break;
        case Action::clear:
            line_.clear();
            position_ = 0;
            break;
        case Action::tab:
            do {
                if (!type(' ')) break;
            } while (position_ % tab_stop != 0);
            break;
        case Action::toggle_insert: insert_mode_ = !insert_mode_; break;
        case Action::beep: beep(); break;
        case Action::ignore:
        case Action::nothing:
        case Action::enter:
        case Action::interrupt: break;
        }
    }

    // Writes one character at the edit position; a full line only beeps.
    bool type(char character) {
        const bool replaces = !insert_mode_ && position_ < line_.size();
        if (!replaces && line_.size() == longest_line) {
            beep();
            return false;
        }
        if (replaces) {
            line_[position_] = character;
        } else {
            line_.insert(position_, 1, character);
        }
        ++position_;
        return true;
    }

    void beep() { console_.beep(); }

    // Redraws the echo cells whose character changed, and blanks those the line no longer covers.
    void show_changes() {
        const std::size_t cells = std::max(line_.size(), shown_.size());
        for (std::size_t index = 0; index < cells; ++index) {
            const char wanted = index < line_.size() ? line_[index] : ' ';
            const bool was_shown = index < shown_.size();
            if (was_shown && shown_[index] == wanted) continue;
            draw_character(index, wanted);
        }
        shown_ = line_;
    }

    // The echo leaves the text cursor alone: it never moves the cursor or scrolls the text area.
    void draw_character(std::size_t index, char character) {
        int row = 0;
        int column = 0;
        if (cell_of(index, row, column)) console_.draw_glyph(row, column, static_cast<unsigned char>(character));
    }

    // The text cell of the line's `index`th character; false when it lies below the last row.
    bool cell_of(std::size_t index, int& row, int& column) const {
        const int cell = first_cell_ + static_cast<int>(index);
        row = cell / text_columns + 1;
        column = cell % text_columns + 1;
        return row <= text_rows;
    }

    void show_mark() {
        invert_cell(position_);
        mark_shown_ = true;
    }

    void hide_mark() {
        if (mark_shown_) invert_cell(position_);
        mark_shown_ = false;
    }

    // Inverting twice restores the cell, so the same call draws and removes the mark.
    void invert_cell(std::size_t index) {
        int row = 0;
        int column = 0;
        if (!cell_of(index, row, column)) return;
        const Frame& screen = console_.screen();
        const int left = (column - 1) * cell_width;
        const int top = (row - 1) * cell_height;
        for (int y = top; y < top + cell_height; ++y) {
            for (int x = left; x < left + cell_width; ++x) {
                const int colour = screen[static_cast<std::size_t>(y) * screen_width + static_cast<std::size_t>(x)];
                console_.set_pixel(x, y, colour ^ foreground_colour);
            }
        }
    }

    // Ctrl+C and the break key end the program; the report starts at the edit position.
    [[noreturn]] void interrupt() {
        hide_mark();
        int row = 0;
        int column = 0;
        if (cell_of(position_, row, column)) console_.locate(row, column);
        throw BreakKey{};
    }

    // Leaves the echo on the screen and moves the text cursor to the start of the row after the
    // one that holds the edit position.
    void finish() {
        int row = 0;
        int column = 0;
        if (!cell_of(position_, row, column)) row = text_rows;
        console_.locate(row, 1);
        console_.print_text("", LineEnd::yes);
    }

    Console& console_;
    int first_cell_ = 0;  // cells counted row by row from row 1, column 1
    std::string line_;
    std::string shown_;
    std::size_t position_ = 0;
    bool insert_mode_ = false;
    bool mark_shown_ = false;
};

std::string Console::line_input(std::string_view prompt, int target_length) {
    print_text(prompt, LineEnd::no);
    // A click made while the question stands is no edit: the pointer is not heard meanwhile.
    pointer_buffer_.clear();
    const bool pointer_wanted = std::exchange(pointer_wanted_, false);
    std::string line = LineEditor(*this).edit();
    pointer_wanted_ = pointer_wanted;
    if (target_length > 0) line.resize(static_cast<std::size_t>(target_length), ' ');
    return line;
}

}  // namespace console
