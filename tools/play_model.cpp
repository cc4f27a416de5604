/*
 * Simulates the game's movement rules one tick at a time on a fixed level. The constructor indexes
 * the map once; after that, what changes during play (position, jump counter, energy, eaten
 * pickups) lives in the PlayState the caller passes in, so one model can serve many states. Play
 * begins with start_state, and a tick applies the key, then the rise or fall, then the fire or
 * trampoline below. Moves go through redraw, which eats pickups and tells whether the door was
 * reached with the right number of coins.
 */
#include "tools/play_model.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "game/tile_codes.h"

namespace tools {

namespace {

namespace tile = game::tile;

// The counter drops before it is tested, so 4 gives rises at 3, 2 and 1: up to three cells, where
// 6 gives five. It then runs on from 0 to -8 before a fall can begin, which leaves the player
// hanging for eight ticks.
constexpr int jump_start_counter = 4;
constexpr int trampoline_counter = 6;
constexpr int resting_counter = -8;
constexpr int leftmost_step_column = 1;    // a step left needs x above this
constexpr int rightmost_step_column = 46;  // a step right needs x below this
constexpr int full_energy = 100;
constexpr int medkit_energy = 40;

}  // namespace

PlayModel::PlayModel(const LevelCells& cells, int level_number) : bonus_(level_number % 10 == 0) {
    for (auto& column : pickup_index_) std::fill(std::begin(column), std::end(column), std::int16_t{-1});
    for (int x = 0; x < level_side; ++x) {
        for (int y = 0; y < level_side; ++y) {
            const std::int16_t code = cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            cells_[x][y] = code;
            if (code == tile::start) {
                has_start_ = true;
                start_ = {x, y};
            }
            if (code == tile::door) doors_.push_back({x, y});
            if (code == tile::coin || code == tile::medkit) {
                if (pickups_.size() == pickup_limit) {
                    throw std::invalid_argument("the level holds more than " + std::to_string(pickup_limit) +
                                                " coins and medkits, more than the checker can follow");
                }
                // The same number is the position in pickups_ and coin_flags_ and the bit in a
                // state's taken set.
                pickup_index_[x][y] = static_cast<std::int16_t>(pickups_.size());
                pickups_.push_back({x, y});
                coin_flags_.push_back(code == tile::coin);
                if (code == tile::coin && !bonus_) ++coin_count_;
            }
        }
    }
}

PlayState PlayModel::start_state() const {
    PlayState state;
    state.x = start_.x;
    state.y = start_.y;
    state.jump_counter = 0;
    state.energy = full_energy;
    // The first tick's key would have to end the level intro; the replay leaves that tick empty.
    state.key_flushed = true;
    return state;
}

std::int16_t PlayModel::tile(int x, int y, const PickupSet& taken) const {
    // Callers look one cell beyond their position, so coordinates just outside the grid must be
    // answered before the arrays are indexed.
    if (x < 0 || y < 0 || x >= side || y >= side) return tile::empty;
    const int pickup = pickup_index_[x][y];
    if (pickup >= 0 && taken[static_cast<std::size_t>(pickup)]) return tile::empty;
    return cells_[x][y];
}

bool PlayModel::redraw(PlayState& state) const {
    const std::int16_t here = tile(state.x, state.y, state.taken);
    // On a bonus level the door opens only while no coin has been eaten.
    if (here == tile::door && state.coins_eaten == coin_count_) return true;
    if (here == tile::medkit) {
        state.taken.set(static_cast<std::size_t>(pickup_index_[state.x][state.y]));
        state.energy = std::min(full_energy, state.energy + medkit_energy);
    } else if (here == tile::coin) {
        state.taken.set(static_cast<std::size_t>(pickup_index_[state.x][state.y]));
        ++state.coins_eaten;
    }
    return false;
}

TickEnd PlayModel::tick(PlayState& state, Key key) const {
    const auto at = [&](int x, int y) { return tile(x, y, state.taken); };
    // After a tick that read a key the next tick's key is dropped, so a key held down acts at most
    // in every second tick.
    if (state.key_flushed) key = Key::none;
    state.key_flushed = key != Key::none;

    if (key == Key::left && state.x > leftmost_step_column && !tile::blocks_step(at(state.x - 1, state.y))) {
        --state.x;
        if (redraw(state)) return TickEnd::won;
    }
    if (key == Key::right && state.x < rightmost_step_column && !tile::blocks_step(at(state.x + 1, state.y))) {
        ++state.x;
        if (redraw(state)) return TickEnd::won;
    }
    if (key == Key::up && tile::carries_jump(at(state.x, state.y + 1))) state.jump_counter = jump_start_counter;

    if (state.jump_counter > resting_counter) {
        --state.jump_counter;
        if (state.jump_counter > 0 && !tile::blocks_rise(at(state.x, state.y - 1))) {
            --state.y;
            if (redraw(state)) return TickEnd::won;
        }
    }
    if (state.jump_counter == resting_counter && !tile::supports(at(state.x, state.y + 1))) {
        // Row 48 is the bottom one, so falling from it leaves the level.
        if (state.y + 1 >= side) return TickEnd::lost;
        ++state.y;
        if (redraw(state)) return TickEnd::won;
    }

    if (at(state.x, state.y + 1) == tile::fire) {
        // Without a medkit, full energy of 100 lasts 99 ticks over fire; the hundredth loses.
        --state.energy;
        if (state.energy <= 0) return TickEnd::lost;
    }
    if (at(state.x, state.y + 1) == tile::trampoline) state.jump_counter = trampoline_counter;
    return TickEnd::goes_on;
}

}  // namespace tools
