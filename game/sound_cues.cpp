// The sound cues. Each sounds only while the sound switch is 1; the level tune alone has an
// alternative, the one-second wait of the level intro screen.

#include <array>
#include <string_view>

#include "game/game.h"

namespace game {

namespace {

inline constexpr float one_clock_tick = 1.0f;
inline constexpr int jump_frequency = 40;
inline constexpr int trampoline_frequency = 40;
inline constexpr int coin_frequency = 400;
inline constexpr std::array<int, 3> medkit_frequencies{1800, 2000, 2200};

// In the notation of BASIC's PLAY, o picks the octave and l the length of the notes that follow,
// so l24 gives shorter notes than the l8 of the other tunes; a digit after a note sets the length
// of that note alone.
inline constexpr std::string_view level_tune_notes = "o1l24eeggbbggeeggeee";
inline constexpr std::string_view victory_tune_notes = "o2l8cccdcdf4fffg4o3c2";
inline constexpr std::string_view last_level_tune_notes = "o2l8gggaagfffg2";
inline constexpr std::string_view game_over_tune_notes = "o1l8o2co1bagfedc2";

}  // namespace

void Game::jump_cue() {
    if (sound_switch_ == 1) console_.play_tone(jump_frequency, one_clock_tick);
}

void Game::trampoline_cue() {
    if (sound_switch_ == 1) console_.play_tone(trampoline_frequency, one_clock_tick);
}

// Asks for three rising tones, 1800, 2000 and 2200, one after another; the switch is tested for
// each, so with the sound off the loop does nothing.
void Game::medkit_cue() {
    for (int frequency : medkit_frequencies) {
        if (sound_switch_ == 1) console_.play_tone(frequency, one_clock_tick);
    }
}

void Game::coin_cue() {
    if (sound_switch_ == 1) console_.play_tone(coin_frequency, one_clock_tick);
}

// Any switch value other than 1 takes the wait, which keeps a delay here where the other cues
// simply return.
void Game::level_tune_or_wait() {
    if (sound_switch_ == 1) {
        console_.play_tune(level_tune_notes);
    } else {
        console_.wait_or_key(1);
    }
}

void Game::victory_tune() {
    if (sound_switch_ == 1) console_.play_tune(victory_tune_notes);
}

void Game::last_level_tune() {
    if (sound_switch_ == 1) console_.play_tune(last_level_tune_notes);
}

void Game::game_over_tune() {
    if (sound_switch_ == 1) console_.play_tune(game_over_tune_notes);
}

}  // namespace game
