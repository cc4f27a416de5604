/*
 * Builds a level's map from its cells and advances a play state on it one tick at a time. The
 * constructor numbers the coins and medkits, and those numbers are the bits of each state's taken
 * set, so the map never changes during play. A tick hands the movement rules a view of the map
 * without the taken pickups, and each move they report triggers a redraw that eats a pickup or
 * finds the open door.
 */
#include "checker/play_model.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "formats/level_file.h"
#include "formats/tile_codes.h"

namespace tools {

namespace {

namespace tile = formats::tile;
namespace movement = game::movement;

}  // namespace

PlayModel::PlayModel(const LevelCells& cells, int level_number) : bonus_(formats::is_bonus_level(level_number)) {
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
                // Checked before adding, so 512 pickups pass and the 513th throws; every index
                // thus fits the bitset.
                if (pickups_.size() == pickup_limit) {
                    throw std::invalid_argument("the level holds more than " + std::to_string(pickup_limit) +
                                                " coins and medkits, the most the level checker follows "
                                                "(the game plays it, but it cannot be checked or shared)");
                }
                pickup_index_[x][y] = static_cast<std::int16_t>(pickups_.size());
                pickups_.push_back({x, y});
                coin_flags_.push_back(code == tile::coin);
                // A bonus level keeps this count at 0, so the door test in redraw holds there only
                // while coins_eaten is 0; with three coins on an ordinary level it holds at 3.
                if (code == tile::coin && !bonus_) ++coin_count_;
            }
        }
    }
}

// Call only when has_start() is true; otherwise the figure would stand at (0, 0).
PlayState PlayModel::start_state() const {
    PlayState state;
    state.x = start_.x;
    state.y = start_.y;
    movement::begin_attempt(state);
    // The first tick's key would have to end the level intro; the replay leaves that tick empty.
    state.key_flushed = true;
    return state;
}

std::int16_t PlayModel::tile(int x, int y, const PickupSet& taken) const {
    if (x < 0 || y < 0 || x >= side || y >= side) return tile::empty;
    const std::int16_t code = cells_[x][y];
    // Only a coin or a medkit can have been taken; most cells need no look at the set.
    if (code != tile::coin && code != tile::medkit) return code;
    // The index is never -1 here, since the constructor numbered every cell with these two codes.
    return taken[static_cast<std::size_t>(pickup_index_[x][y])] ? tile::empty : code;
}

inline bool PlayModel::redraw(PlayState& state) const {
    // On a bonus level the door opens only while no coin has been eaten.
    switch (movement::find_in_cell(state, tile(state.x, state.y, state.taken), state.coins_eaten == coin_count_)) {
        case movement::Find::door: return true;
        case movement::Find::coin:
            ++state.coins_eaten;
            [[fallthrough]];
        case movement::Find::medkit: state.taken.set(static_cast<std::size_t>(pickup_index_[state.x][state.y])); break;
        case movement::Find::nothing: break;
    }
    return false;
}

TickEnd PlayModel::tick(PlayState& state, Key key) const {
    // The old flag must be used before the next line replaces it: up on three ticks running, from
    // an unflushed state, acts on the first and third.
    if (state.key_flushed) key = Key::none;
    state.key_flushed = key != Key::none;
    // Reads the taken set afresh at each call, so a pickup eaten by one move is already gone for
    // later lookups in the same tick.
    const auto tiles = [&](int x, int y) { return tile(x, y, state.taken); };
    TickEnd end = TickEnd::goes_on;
    movement::play_tick(state, key, tiles, [&](movement::Event event) {
        if (event == movement::Event::moved && redraw(state)) {
            end = TickEnd::won;
            return false;
        }
        if (event == movement::Event::life_lost) end = TickEnd::lost;
        return true;
    });
    return end;
}

}  // namespace tools
