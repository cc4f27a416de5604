#include "console/sound/tune_parser.h"

#include <algorithm>
#include <array>
#include <optional>

#include "console/errors/errors.h"

namespace console {

namespace tune {
namespace {
// The twelve notes of the top octave, C to B, in hertz.
constexpr std::array<int, 12> top_octave = {4186, 4435, 4699, 4978, 5274, 5588,
                                            5920, 6272, 6645, 7040, 7459, 7902};
constexpr int notes_per_octave = 12;
// Numbers are read to their last digit; anything above this is out of every range alike.
constexpr int number_ceiling = 1'000'000;
}  // namespace

int pitch(int octave, int semitone) {
    const int value = top_octave.at(static_cast<std::size_t>(semitone));
    const int shift = highest_octave - octave;
    if (shift == 0) return value;
    // Rounded up when the last bit shifted out is 1.
    return (value >> shift) + ((value >> (shift - 1)) & 1);
}

int note_units(int length, int tempo, int dots) {
    int units = 96'000 / (tempo * length);
    int added = units;
    for (int dot = 0; dot < dots && added > 0; ++dot) {
        added /= 2;
        units += added;
    }
    return units;
}
}  // namespace tune

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

[[noreturn]] void reject() { raise(message::illegal_function_call); }

int checked(int value, int lowest, int highest) {
    if (value < lowest || value > highest) reject();
    return value;
}

// The semitone of a note letter counted from C, or nothing for a letter that names no note.
std::optional<int> natural_semitone(char letter) {
    switch (letter) {
        case 'C': return 0;
        case 'D': return 2;
        case 'E': return 4;
        case 'F': return 5;
        case 'G': return 7;
        case 'A': return 9;
        case 'B': return 11;
        default: return std::nullopt;
    }
}

class TuneReader {
public:
    TuneReader(std::string_view text, TuneSettings& settings,
               const std::function<void(const ToneEntry&)>& queue_entry)
        : text_(text), settings_(settings), queue_entry_(queue_entry) {}

    void read() {
        while (const std::optional<char> command = next()) {
            if (const std::optional<int> semitone = natural_semitone(*command)) {
                note(*semitone);
                continue;
            }
            switch (*command) {
                case 'O': settings_.octave = checked(number(), tune::lowest_octave, tune::highest_octave); break;
                case '<': if (settings_.octave > tune::lowest_octave) --settings_.octave; break;
                case '>': if (settings_.octave < tune::highest_octave) ++settings_.octave; break;
                case 'L':
                    settings_.default_length = checked(number(), tune::longest_length, tune::shortest_length);
                    break;
                case 'T': settings_.tempo = checked(number(), tune::slowest_tempo, tune::fastest_tempo); break;
                case 'P': pause(); break;
                case 'N': note_number(); break;
                case 'M': mode(); break;
                default: reject();
            }
        }
    }

private:
    // The next character that is not a blank, in capitals; nothing at the end of the text.
    std::optional<char> next() {
        const std::optional<char> c = peek();
        if (c) ++position_;
        return c;
    }
    std::optional<char> peek() {
        while (position_ < text_.size() && is_blank(text_[position_])) ++position_;
        if (position_ == text_.size()) return std::nullopt;
        return upper(text_[position_]);
    }
    bool take(char wanted) {
        if (peek() != wanted) return false;
        ++position_;
        return true;
    }

    // Blanks are skipped inside a number too: "l1 6" is length 16.
    std::optional<int> optional_number() {
        std::optional<char> c = peek();
        if (!c || !is_digit(*c)) return std::nullopt;
        int value = 0;
        for (; c && is_digit(*c); c = peek()) {
            value = std::min(value * 10 + (*c - '0'), tune::number_ceiling);
            ++position_;
        }
        return value;
    }
    int number() {
        const std::optional<int> value = optional_number();
        if (!value) reject();
        return *value;
    }
    int dots() {
        // Past a few dozen dots a dot adds nothing; the count only has to stay in range.
        int count = 0;
        while (take('.')) count = std::min(count + 1, tune::number_ceiling);
        return count;
    }

    void note(int semitone) {
        if (take('#') || take('+')) {
            if (semitone == 4 || semitone == 11) reject();  // E sharp, B sharp
            ++semitone;
        } else if (take('-')) {
            if (semitone == 0 || semitone == 5) reject();  // C flat, F flat
            --semitone;
        }
        int length = checked(optional_number().value_or(0), 0, tune::shortest_length);
        if (length == 0) length = settings_.default_length;
        const int units = tune::note_units(length, settings_.tempo, dots());
        sound(tune::pitch(settings_.octave, semitone), units);
    }

    void pause() {
        const int length = checked(number(), 0, tune::shortest_length);
        const int dot_count = dots();
        if (length == 0) return;
        silence(tune::note_units(length, settings_.tempo, dot_count));
    }

    void note_number() {
        const int n = checked(number(), 0, tune::highest_note_number);
        const int units = tune::note_units(settings_.default_length, settings_.tempo, 0);
        if (n == 0) {
            silence(units);
            return;
        }
        sound(tune::pitch((n - 1) / tune::notes_per_octave, (n - 1) % tune::notes_per_octave), units);
    }

    void mode() {
        const std::optional<char> which = next();
        if (which == 'L') settings_.articulation = Articulation::legato;
        else if (which == 'N') settings_.articulation = Articulation::normal;
        else if (which == 'S') settings_.articulation = Articulation::staccato;
        else if (which == 'F') settings_.foreground = true;
        else if (which == 'B') settings_.foreground = false;
        else reject();
    }

    // A heard note: a tone and the rest that its articulation leaves after it.
    void sound(int frequency, int units) {
        int tone_units = units;
        int rest_units = 0;
        if (settings_.articulation == Articulation::normal) {
            tone_units = std::max(7 * units / 8, 1);
            rest_units = units / 8;
        } else if (settings_.articulation == Articulation::staccato) {
            tone_units = std::max(3 * units / 4, 1);
            rest_units = units / 4;
        }
        queue_entry_({EntryKind::tone, frequency, music_clock::periods_for_units(tone_units)});
        if (rest_units > 0) queue_entry_({EntryKind::rest, 0, music_clock::periods_for_units(rest_units)});
    }

    // A pause: one silent tone of the whole length, without articulation.
    void silence(int units) { queue_entry_({EntryKind::tone, 0, music_clock::periods_for_units(units)}); }

    std::string_view text_;
    std::size_t position_ = 0;
    TuneSettings& settings_;
    const std::function<void(const ToneEntry&)>& queue_entry_;
};

}  // namespace

void read_tune(std::string_view text, TuneSettings& settings,
               const std::function<void(const ToneEntry&)>& queue_entry) {
    TuneReader(text, settings, queue_entry).read();
}

}  // namespace console
