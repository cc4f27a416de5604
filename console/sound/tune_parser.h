#pragma once
// The tune notation: note letters with sharps, flats, lengths and dots, and the commands O, <, >,
// L, T, P, N, ML, MN, MS, MF and MB. A tune is read from left to right and each note is handed on
// as the queue entries that play it (a tone and, unless legato, a rest) as soon as it has been
// read whole; a rejected note or command raises "Illegal function call" before anything of it is
// handed on. The settings carry over from one tune to the next.

#include <functional>
#include <string_view>

#include "console/sound/tone_queue.h"

namespace console {

enum class Articulation : std::uint8_t { legato, normal, staccato };

struct TuneSettings {
    int octave = 4;          // 0 to 6
    int default_length = 4;  // 1 to 64: 1 whole note, 2 half, 4 quarter, ...
    int tempo = 120;         // 32 to 255 quarter notes per minute
    Articulation articulation = Articulation::normal;
    bool foreground = true;  // false: tunes and tones return without waiting for the sound
};

namespace tune {
inline constexpr int lowest_octave = 0;
inline constexpr int highest_octave = 6;
inline constexpr int longest_length = 1;
inline constexpr int shortest_length = 64;
inline constexpr int slowest_tempo = 32;
inline constexpr int fastest_tempo = 255;
inline constexpr int highest_note_number = 84;

// The frequency of note `semitone` (0 = C to 11 = B) of octave `octave`.
int pitch(int octave, int semitone);
// The units of a note of `length` at `tempo` with `dots` dots.
int note_units(int length, int tempo, int dots);
}  // namespace tune

// Reads `text`, changing `settings` as its commands say, and hands every queue entry to
// `queue_entry` in order.
void read_tune(std::string_view text, TuneSettings& settings,
               const std::function<void(const ToneEntry&)>& queue_entry);

}  // namespace console
