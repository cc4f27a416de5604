#include "checker/level_stats.h"

#include "checker/dead_ends.h"

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "game/movement_rules.h"
#include "checker/state_key.h"

namespace tools {

namespace {

constexpr std::array<Key, 4> all_keys{Key::none, Key::left, Key::right, Key::up};
namespace movement = game::movement;
using movement::full_energy;
constexpr int jump_rise_counter = movement::jump_start_counter - 1;  // lowered once in the tick of the start
// Ticks the search may spend to settle one choice that does not lead back onto the best win.
constexpr std::size_t choice_tick_budget = 2'000'000;
// States the way back onto the best win may try before the full search takes over.
constexpr std::size_t way_back_state_limit = 6'000;

// Position, jump counter and key flush in one number.
std::uint64_t place_of(const PlayState& state) {
    return ((static_cast<std::uint64_t>(state.x + 8) * 128 + static_cast<std::uint64_t>(state.y + 8)) * 16 +
            static_cast<std::uint64_t>(state.jump_counter + 8)) *
               2 +
           (state.key_flushed ? 1 : 0);
}

StateKey key_of(const PlayState& state) { return {state.taken, place_of(state)}; }

// The wins that keep the most energy at their lowest point: the highest energy floor under
// which the search still wins, found by halving, then the search's win under that floor with
// each order of trying the keys (waiting first, and keys first). `first` is the search's win
// without a floor.
std::vector<std::vector<Key>> best_wins(const PlayModel& model, SearchResult first) {
    const PlayState start = model.start_state();
    SearchOptions options;
    std::vector<PlayState> ticks;
    PlayState state = start;
    for (const Key key : first.keys) {
        model.tick(state, key);
        ticks.push_back(state);
    }
    int low = tally_path(ticks).least_energy;  // won with this floor
    int high = full_energy + 1;                // not won with this floor
    // No win under a floor at which the quick reachability test fails: halve that bound first.
    while (high - low > 1) {
        options.energy_floor = (low + high) / 2;
        if (rest_within_reach(model, start, options)) {
            low = options.energy_floor;
        } else {
            high = options.energy_floor;
        }
    }
    low = tally_path(ticks).least_energy;
    std::vector<Key> at_low = std::move(first.keys);
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        options.energy_floor = middle;
        SearchResult result = search_from(model, start, 0, options);
        if (result.won) {
            low = middle;
            at_low = std::move(result.keys);
        } else {
            high = middle;
        }
    }
    std::vector<std::vector<Key>> wins{std::move(at_low)};
    options.energy_floor = low;
    options.keys_before_waiting = true;
    if (SearchResult other = search_from(model, start, 0, options); other.won) wins.push_back(std::move(other.keys));
    return wins;
}

// Tells whether the win is still possible from a state off the best win: first by a short way
// back onto it (a state of the best win with no more energy than the figure has), then by the
// checker's full search.
class WinOracle {
public:
    // `before` and `after` hold the states of the best win before and after each of its ticks.
    WinOracle(const PlayModel& model, const std::vector<PlayState>& before, const std::vector<PlayState>& after,
              const SearchOptions& options)
        : model_(model), options_(options) {
        const int length = static_cast<int>(before.size());
        int least_ahead = full_energy;
        for (int tick = length - 1; tick >= 0; --tick) {
            const auto at = static_cast<std::size_t>(tick);
            least_ahead = std::min(least_ahead, after[at].energy);
            // A figure that joins the best win with less energy keeps the shortfall at most (a
            // medkit fills up to the same 100), so it may lack all but 1 of the least energy ahead.
            const OnWin here{before[at].energy - (least_ahead - 1), length - tick};
            const auto [known, fresh] = on_win_.try_emplace(key_of(before[at]), here);
            if (!fresh && here.energy_needed < known->second.energy_needed) known->second = here;
        }
    }

    // `state` after `ticks_done` ticks of the attempt.
    bool possible(const PlayState& state, int ticks_done) {
        const StateKey key = key_of(state);
        if (const auto known = settled_.find(key); known != settled_.end() && known->second.energy <= state.energy &&
                                                   known->second.ticks_done <= ticks_done && known->second.possible) {
            return true;
        }
        bool result = way_back(state, ticks_done);
        if (!result) {
            const SearchResult search = search_from(model_, state, ticks_done, search_options());
            result = search.won;
            if (search.budget_exhausted) ++undecided_;
        }
        if (result) settled_[key] = {state.energy, ticks_done, true};
        return result;
    }

    int undecided() const { return undecided_; }

private:
    struct OnWin {
        int energy_needed;
        int ticks_left;
    };
    struct Settled {
        int energy;
        int ticks_done;
        bool possible;
    };

    SearchOptions search_options() const {
        SearchOptions options = options_;
        options.tick_budget = choice_tick_budget;
        return options;
    }

    bool in_time(int ticks) const { return !model_.bonus_level() || ticks <= options_.bonus_tick_limit; }

    bool rejoins(const PlayState& state, int ticks_done) const {
        const auto found = on_win_.find(key_of(state));
        return found != on_win_.end() && found->second.energy_needed <= state.energy &&
               in_time(ticks_done + found->second.ticks_left);
    }

    bool way_back(const PlayState& from, int ticks_done) const {
        if (rejoins(from, ticks_done)) return true;
        struct Node {
            PlayState state;
            int ticks_done;
        };
        std::vector<Node> nodes{{from, ticks_done}};
        std::unordered_map<StateKey, int, StateKeyHash> best_energy{{key_of(from), from.energy}};
        for (std::size_t next = 0; next < nodes.size() && nodes.size() < way_back_state_limit; ++next) {
            for (const Key key : all_keys) {
                if (key != Key::none && nodes[next].state.key_flushed) break;
                PlayState state = nodes[next].state;
                const int done = nodes[next].ticks_done + 1;
                const TickEnd end = model_.tick(state, key);
                if (end == TickEnd::won) return in_time(done);
                if (end == TickEnd::lost || !in_time(done)) continue;
                if (model_.bonus_level() && state.coins_eaten > 0) continue;
                if (rejoins(state, done)) return true;
                auto [seen, fresh] = best_energy.try_emplace(key_of(state), state.energy);
                if (!fresh) {
                    if (seen->second >= state.energy) continue;
                    seen->second = state.energy;
                }
                nodes.push_back({state, done});
            }
        }
        return false;
    }

    const PlayModel& model_;
    const SearchOptions& options_;
    std::unordered_map<StateKey, OnWin, StateKeyHash> on_win_;
    std::unordered_map<StateKey, Settled, StateKeyHash> settled_;
    int undecided_ = 0;
};

// The key a careless player keeps pressing instead of a jump: the last sideways key before it.
Key walking_key(const std::vector<Key>& keys, std::size_t tick) {
    for (std::size_t at = tick; at-- > 0;) {
        if (keys[at] == Key::left || keys[at] == Key::right) return keys[at];
    }
    return Key::none;
}

// Measures one win of the level.
LevelStats measure_win(const PlayModel& model, const std::vector<Key>& keys) {
    LevelStats stats;
    stats.won = true;
    stats.keys = keys;
    stats.length = static_cast<int>(keys.size());

    std::vector<PlayState> before;  // the state before each tick
    std::vector<PlayState> after;
    PlayState state = model.start_state();
    for (const Key key : keys) {
        before.push_back(state);
        model.tick(state, key);
        after.push_back(state);
    }
    stats.tally = tally_path(after);

    const SearchOptions options;
    WinOracle oracle(model, before, after, options);
    const auto keeps_win = [&](std::size_t tick, Key key) {
        if (key == keys[tick]) return true;
        PlayState next = before[tick];
        const TickEnd end = model.tick(next, key);
        if (end == TickEnd::won) return true;
        if (end == TickEnd::lost) return false;
        return oracle.possible(next, static_cast<int>(tick) + 1);
    };
    for (std::size_t tick = 0; tick < before.size(); ++tick) {
        if (before[tick].key_flushed) continue;  // the tick can read no key: no choice
        int winning_choices = 0;
        for (const Key key : all_keys) winning_choices += keeps_win(tick, key) ? 1 : 0;
        if (winning_choices == 1) {
            ++stats.tight_ticks;
            stats.tight_places.push_back({before[tick].x, before[tick].y});
        }

        const bool jump_starts = keys[tick] == Key::up &&
                                 movement::carries_jump(model.tile(before[tick].x, before[tick].y + 1, before[tick].taken));
        if (jump_starts && !keeps_win(tick, walking_key(keys, tick))) {
            ++stats.careless_lives;
            stats.careless_places.push_back({before[tick].x, before[tick].y});
        }
    }
    stats.undecided = oracle.undecided();
    return stats;
}

}  // namespace

PathTally tally_path(const std::vector<PlayState>& ticks) {
    PathTally tally;
    tally.least_energy = full_energy;
    int previous_counter = 0;
    for (const PlayState& state : ticks) {
        tally.least_energy = std::min(tally.least_energy, state.energy);
        if (state.jump_counter == movement::trampoline_counter && previous_counter != movement::trampoline_counter) ++tally.throws;
        if (state.jump_counter == jump_rise_counter && previous_counter != jump_rise_counter + 1) ++tally.jumps;
        previous_counter = state.jump_counter;
    }
    return tally;
}

double LevelStats::figure() const {
    using namespace figure_weight;
    return energy_spent * (full_energy - tally.least_energy) + tight_tick * tight_ticks +
           careless_life * careless_lives + jump_or_throw * (tally.jumps + tally.throws) + tick * length;
}

LevelStats measure_level(const LevelCells& cells, int level_number) {
    const PlayModel model(cells, level_number);
    LevelStats best;
    if (!model.has_start()) {
        best.no_win = search_level(cells, level_number).summary();  // tells of the missing start, searches nothing
        return best;
    }
    SearchResult first = search_from(model, model.start_state(), 0);
    if (!first.won) {
        best.no_win = first.summary();
        return best;
    }
    for (const std::vector<Key>& keys : best_wins(model, std::move(first))) {
        LevelStats stats = measure_win(model, keys);
        if (!best.won || stats.tight_ticks < best.tight_ticks) best = std::move(stats);
    }
    const DeadEnds dead_ends = find_dead_ends(model);
    best.dead_ends = dead_ends.cells;
    best.dead_end_entries = dead_ends.entered_at;
    return best;
}

}  // namespace tools
