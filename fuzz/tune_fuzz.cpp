// Feeds arbitrary text to the tune reader, as two tunes in a row (split at the first NUL byte) so
// that settings carried from one tune into the next are read too. Every entry handed on must be
// playable and every rejection must be "Illegal function call".
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/errors/errors.h"
#include "console/sound/tone_player.h"
#include "console/sound/tune_parser.h"
#include "fuzz/fuzz_input_file.h"

namespace {

void require(bool condition, const char* what) {
    if (!condition) fuzz::fail(what);
}

void check_entry(const console::ToneEntry& entry) {
    require(entry.periods >= 1 && entry.periods <= console::music_clock::max_periods, "entry length out of range");
    if (entry.kind == console::EntryKind::rest) require(entry.frequency == 0, "a rest with a frequency");
    if (entry.frequency != 0) {
        require(entry.frequency >= console::tone::lowest_frequency &&
                    entry.frequency <= console::tone::highest_frequency,
                "frequency out of range");
    }
}

void check_settings(const console::TuneSettings& settings) {
    require(settings.octave >= console::tune::lowest_octave && settings.octave <= console::tune::highest_octave,
            "octave out of range");
    require(settings.default_length >= console::tune::longest_length &&
                settings.default_length <= console::tune::shortest_length,
            "default length out of range");
    require(settings.tempo >= console::tune::slowest_tempo && settings.tempo <= console::tune::fastest_tempo,
            "tempo out of range");
}

void read_one(std::string_view text, console::TuneSettings& settings) {
    try {
        console::read_tune(text, settings, check_entry);
    } catch (const console::FatalError& error) {
        require(error.what() == console::message::illegal_function_call, "rejected with another message");
    }
    check_settings(settings);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    console::TuneSettings settings;
    read_one(input.substr(0, split), settings);
    if (split != std::string_view::npos) read_one(input.substr(split + 1), settings);
    return 0;
}
