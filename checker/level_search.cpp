/*
 * Searches for a key sequence that wins a level by simulating ticks of the play model. The search
 * is split into legs, each ending at a tick that eats something: a breadth-first pass collects the
 * pickups reachable from the leg's start, and a depth-first recursion goes on from each, backing
 * out of those that fail. Before a leg is explored, a memo of earlier leg starts and a looser
 * reachability test may drop it. One tick counter runs through legs and reachability tests and is
 * held against the budget. The working buffers are shared by the legs, so a leg is finished before
 * the next one starts.
 */
#include "checker/level_search.h"

#include <algorithm>
#include <array>
#include <functional>
#include <unordered_map>

#include "checker/state_key.h"

namespace tools {

namespace {

// Key::none must stay first here: everything_left_reachable leaves its key loop at the first real
// key when the state takes none.
constexpr std::array<Key, 4> all_keys{Key::none, Key::left, Key::right, Key::up};
// The order decides which of two equally long ways to the same state is kept, as the later one is
// dropped unless it has more energy.
constexpr std::array<Key, 4> keys_then_waiting{Key::left, Key::right, Key::up, Key::none};

// Index of a (position, jump counter) pair in the breadth-first table.
constexpr int row_offset = 8;  // rows from -8 up to 50
// Rows -8 to 50 are 50 + 8 + 1 = 59 values; row -8 maps to 0 and row 50 to 58.
constexpr int row_span = 59;
// Counters from the resting one up to the trampoline's.
constexpr int counter_offset = -game::movement::resting_counter;
// The resting counter maps to 0 and the trampoline's to the last slot.
constexpr int counter_span = game::movement::trampoline_counter + counter_offset + 1;
constexpr int column_span = game::movement::map_size;
// The factor 2 separates states in which a key may be pressed from those in which it would be
// flushed.
constexpr std::size_t table_size = static_cast<std::size_t>(column_span) * row_span * counter_span * 2;

std::size_t table_index(const PlayState& state) {
    // Column, row, counter and flush flag are packed like digits of a mixed-base number. Column 0,
    // row 0 with the resting counter gives 8 * counter_span * 2, plus 1 when the key is flushed.
    // Before the result indexes an array the state must pass in_table, since an outside value
    // would run into a neighbour's slot or past the end.
    return ((static_cast<std::size_t>(state.x) * row_span + static_cast<std::size_t>(state.y + row_offset)) *
                counter_span +
            static_cast<std::size_t>(state.jump_counter + counter_offset)) *
               2 +
           (state.key_flushed ? 1 : 0);
}

bool in_table(const PlayState& state) {
    return state.x >= 0 && state.x < column_span && state.y + row_offset >= 0 && state.y + row_offset < row_span &&
           state.jump_counter + counter_offset >= 0 && state.jump_counter + counter_offset < counter_span;
}

class Search {
public:
    // The model and the options are kept by reference and must outlive the search.
    Search(const PlayModel& model, const SearchOptions& options) : model_(model), options_(options) {
        best_energy_.resize(table_size);
    }

    SearchResult run(const PlayState& start, int ticks_before) {
        result_.coins_needed = model_.bonus_level() ? 0 : model_.coin_count();
        // Noted before the search, so that a search that fails at once still has a place and the
        // coins left to report.
        note_progress(start);
        std::vector<Key> path;
        result_.won = segment(start, ticks_before, path);
        if (result_.won) result_.keys = std::move(path);
        result_.ticks_simulated = ticks_;
        return result_;
    }

    // Whether the coins left and the door can still be reached from `start` (see below).
    bool can_reach_the_rest(const PlayState& start) { return everything_left_reachable(start); }

private:
    // A state reached within a leg. The parent is an index, not a pointer, because the vector
    // moves its nodes as it grows; -1 marks the leg's start. The key is the one that led here from
    // the parent.
    struct Node {
        PlayState state;
        int parent;
        Key key;
        int depth;
    };
    // The state just after something was eaten, with the leg's keys including that last tick. The
    // keys are copied out because the next leg overwrites the nodes.
    struct Arrival {
        PlayState state;
        std::vector<Key> keys;
    };

    // Explores from `start`; on a win appends the keys to `path` and returns true.
    bool segment(const PlayState& start, int ticks_before, std::vector<Key>& path) {
        if (ticks_ >= options_.tick_budget) {
            result_.budget_exhausted = true;
            return false;
        }
        const StateKey memo{start.taken, table_index(start)};
        // A leg start seen before with the same pickups taken is explored again only with more
        // energy: after a try with 5, an arrival with 3 or 5 is dropped and one with 7 goes on.
        // This rests on extra energy never closing a way.
        if (const auto seen = memo_.find(memo); seen != memo_.end() && seen->second >= start.energy) return false;
        memo_[memo] = start.energy;
        if (!everything_left_reachable(start)) return false;

        std::vector<Arrival> arrivals;
        std::vector<Key> winning;
        // The path already holds the keys of the earlier legs, so its length is added here while
        // the recursion passes ticks_before on unchanged. With 0 before and 12 keys in the path,
        // depth 5 of this leg is tick 17.
        if (explore(start, ticks_before + static_cast<int>(path.size()), arrivals, winning)) {
            path.insert(path.end(), winning.begin(), winning.end());
            return true;
        }
        for (Arrival& arrival : arrivals) {
            const std::size_t mark = path.size();
            path.insert(path.end(), arrival.keys.begin(), arrival.keys.end());
            if (segment(arrival.state, ticks_before, path)) return true;
            // Takes this leg's keys off again so that the next arrival starts from the same
            // prefix.
            path.resize(mark);
            // Once the budget is gone, the remaining arrivals are left untried at each level of
            // the recursion.
            if (result_.budget_exhausted) return false;
        }
        return false;
    }

    // Breadth-first over ticks that eat nothing. Collects the ticks that eat something into
    // `arrivals`, nearest first; returns true with the keys in `winning` when the door is reached.
    bool explore(const PlayState& start, int ticks_before, std::vector<Arrival>& arrivals, std::vector<Key>& winning) {
        // -1 means not visited, so that even a state with energy 0 counts as better.
        std::fill(best_energy_.begin(), best_energy_.end(), -1);
        std::vector<Node>& nodes = nodes_;
        nodes.clear();
        nodes.push_back({start, -1, Key::none, 0});
        if (in_table(start)) best_energy_[table_index(start)] = static_cast<std::int8_t>(start.energy);
        std::unordered_map<PickupSet, std::size_t> variants;

        // The list grows while it is walked and serves as the queue. Nodes are reached by index
        // throughout, since push_back would leave a reference dangling.
        for (std::size_t next = 0; next < nodes.size(); ++next) {
            if (ticks_ >= options_.tick_budget) {
                result_.budget_exhausted = true;
                return false;
            }
            const int depth = nodes[next].depth + 1;
            // Ticks are counted from the start of the level, not of the leg, because the bonus
            // clock runs across legs.
            if (model_.bonus_level() && ticks_before + depth > options_.bonus_tick_limit) continue;
            for (const Key key : options_.keys_before_waiting ? keys_then_waiting : all_keys) {
                // Skips rather than leaves the loop, because waiting may come last in the chosen
                // order.
                if (key != Key::none && nodes[next].state.key_flushed) continue;
                PlayState state = nodes[next].state;
                ++ticks_;
                const TickEnd end = model_.tick(state, key);
                if (end == TickEnd::lost || state.energy < options_.energy_floor) continue;
                if (end == TickEnd::won) {
                    winning = keys_to(nodes, static_cast<int>(next));
                    winning.push_back(key);
                    return true;
                }
                // A tick that eats something ends the leg and is not queued. The nodes of a leg
                // therefore share one set of taken pickups, and the table needs no place for it.
                if (state.taken != nodes[next].state.taken) {
                    // On a bonus level a coin shuts the door for good.
                    if (model_.bonus_level() && state.coins_eaten > 0) continue;
                    note_progress(state);
                    std::size_t& count = variants[state.taken];
                    // Different ways to the same set of pickups are limited. Nodes come in order
                    // of depth, so the nearest arrivals are kept; with a limit of 2 the third is
                    // dropped.
                    if (count >= options_.variants_per_pickup_set) continue;
                    ++count;
                    std::vector<Key> keys = keys_to(nodes, static_cast<int>(next));
                    keys.push_back(key);
                    arrivals.push_back({state, std::move(keys)});
                    continue;
                }
                if (!in_table(state)) continue;
                std::int8_t& best = best_energy_[table_index(state)];
                // A state may be queued again with more energy: after energy 3, a later 5 is
                // queued, and a 4 after that is dropped.
                if (best >= state.energy) continue;
                best = static_cast<std::int8_t>(state.energy);
                nodes.push_back({state, static_cast<int>(next), key, depth});
            }
        }
        return false;
    }

    // Whether every coin not yet eaten and the door can still be reached from `start`: a figure
    // that has fallen past the last way back, or lacks the energy for the fire ahead, gives up its
    // branch here, not after the rest of the level. Nothing is eaten on these ways, so a medkit
    // refills the figure each time it passes: the check may let a lost branch through, never stop
    // a branch that can win.
    bool everything_left_reachable(const PlayState& start) {
        // The buffers live as long as the search: this test runs at every pickup.
        std::vector<std::int16_t>& best = reach_best_;
        std::vector<char>& reached = reached_;
        std::vector<PlayState>& queue = reach_queue_;
        // Three full passes of setup replace the contents but keep the memory of the last call.
        best.assign(table_size, -1);
        reached.assign(static_cast<std::size_t>(column_span) * row_span, 0);
        queue.assign(1, start);
        const auto mark = [&](Cell cell) {
            if (cell.x >= 0 && cell.x < column_span && cell.y + row_offset >= 0 && cell.y + row_offset < row_span) {
                reached[static_cast<std::size_t>(cell.x) * row_span + static_cast<std::size_t>(cell.y + row_offset)] = 1;
            }
        };
        mark({start.x, start.y});
        if (in_table(start)) best[table_index(start)] = static_cast<std::int16_t>(start.energy);
        for (std::size_t next = 0; next < queue.size(); ++next) {
            for (const Key key : all_keys) {
                if (key != Key::none && queue[next].key_flushed) break;
                PlayState state = queue[next];
                // These ticks use up the search budget too, though this loop does not stop when it
                // is spent.
                ++ticks_;
                const TickEnd end = model_.tick(state, key);
                // Puts the pickups back after each tick, so the whole walk keeps to one set and
                // the table can tell its states apart without it.
                state.taken = start.taken;
                state.coins_eaten = start.coins_eaten;
                // A door or coin stepped into is reached even when the figure falls on in the same
                // tick, or loses its life after the step.
                mark(cell_passed(queue[next], state));
                if (end == TickEnd::lost || state.energy < options_.energy_floor) continue;
                mark({state.x, state.y});
                // The way ends at a win or outside the table, but the cell itself was marked
                // above.
                if (end == TickEnd::won || !in_table(state)) continue;
                std::int16_t& known = best[table_index(state)];
                if (known >= state.energy) continue;
                known = static_cast<std::int16_t>(state.energy);
                queue.push_back(state);
            }
        }
        const auto was_reached = [&](Cell cell) {
            // No range test, unlike mark: it is asked only about the model's own pickups and
            // doors.
            return reached[static_cast<std::size_t>(cell.x) * row_span + static_cast<std::size_t>(cell.y + row_offset)] != 0;
        };
        std::vector<Cell> out_of_reach;
        for (std::size_t pickup = 0; pickup < model_.pickups().size(); ++pickup) {
            const Cell cell = model_.pickups()[pickup];
            // Medkits may stay behind, and on a bonus level so may the coins; there the door alone
            // decides.
            if (model_.is_coin(pickup) && !start.taken[pickup] && !model_.bonus_level() && !was_reached(cell)) {
                out_of_reach.push_back(cell);
            }
        }
        const bool door_reached =
            std::any_of(model_.doors().begin(), model_.doors().end(), [&](Cell door) { return was_reached(door); });
        if (out_of_reach.empty() && door_reached) return true;
        // The reason is kept only for the best progress so far, and only the first one found
        // there. note_progress clears it when more coins are eaten.
        if (start.coins_eaten == result_.most_coins_eaten && result_.out_of_reach.empty() && !result_.door_out_of_reach) {
            result_.out_of_reach = std::move(out_of_reach);
            result_.door_out_of_reach = !door_reached;
        }
        return false;
    }

    static std::vector<Key> keys_to(const std::vector<Node>& nodes, int index) {
        std::vector<Key> keys;
        // Stops at the leg's start, which has no key of its own, so index 0 gives an empty list.
        // The keys are gathered last to first and then turned round.
        for (int at = index; nodes[static_cast<std::size_t>(at)].parent >= 0; at = nodes[static_cast<std::size_t>(at)].parent) {
            keys.push_back(nodes[static_cast<std::size_t>(at)].key);
        }
        std::reverse(keys.begin(), keys.end());
        return keys;
    }

    void note_progress(const PlayState& state) {
        // The flag lets the first call through, although its count may be no higher than the
        // initial one. Afterwards only a strictly higher coin count replaces the place, so the
        // first state to reach a count is the one reported.
        if (progress_noted_ && state.coins_eaten <= result_.most_coins_eaten) return;
        progress_noted_ = true;
        result_.most_coins_eaten = state.coins_eaten;
        result_.out_of_reach.clear();
        result_.door_out_of_reach = false;
        result_.stopped_at = {state.x, state.y};
        result_.coins_left.clear();
        for (std::size_t pickup = 0; pickup < model_.pickups().size(); ++pickup) {
            if (model_.is_coin(pickup) && !state.taken[pickup]) result_.coins_left.push_back(model_.pickups()[pickup]);
        }
    }

    const PlayModel& model_;
    const SearchOptions& options_;
    SearchResult result_;
    std::vector<std::int8_t> best_energy_;
    std::vector<Node> nodes_;  // of the leg being explored
    std::vector<std::int16_t> reach_best_;
    std::vector<char> reached_;
    std::vector<PlayState> reach_queue_;
    // Kept for the whole search, while best_energy_ is cleared for each leg.
    std::unordered_map<StateKey, int, StateKeyHash> memo_;
    std::size_t ticks_ = 0;
    bool progress_noted_ = false;
};

std::string cell_text(Cell cell) { return "(" + std::to_string(cell.x) + ", " + std::to_string(cell.y) + ")"; }

}  // namespace

std::string SearchResult::summary() const {
    if (won) return "won in " + std::to_string(keys.size()) + " ticks";
    if (no_start) return "the level has no start cell";
    std::string text = "no way to win found";
    text += budget_exhausted ? " within the search budget" : " (every reachable state tried)";
    text += "; at best " + std::to_string(most_coins_eaten) + " of " + std::to_string(coins_needed) +
            " coins eaten, the figure at column " + std::to_string(stopped_at.x) + ", row " +
            std::to_string(stopped_at.y);
    const auto list = [&](const std::vector<Cell>& cells) {
        // At most eight cells are written out: nine give eight and "and 1 more".
        const std::size_t shown = std::min<std::size_t>(cells.size(), 8);
        for (std::size_t index = 0; index < shown; ++index) text += " " + cell_text(cells[index]);
        if (shown < cells.size()) text += " and " + std::to_string(cells.size() - shown) + " more";
    };
    // The most telling reason comes first: coins cut off, then the door, then merely the coins not
    // eaten.
    if (!out_of_reach.empty()) {
        text += "; from there no way leads to the coins at";
        list(out_of_reach);
    } else if (door_out_of_reach) {
        text += "; from there no way leads to the door";
    } else if (!coins_left.empty()) {
        text += "; coins left at";
        list(coins_left);
    }
    return text;
}

SearchResult search_level(const LevelCells& cells, int level_number, const SearchOptions& options) {
    const PlayModel model(cells, level_number);
    SearchResult result;
    // Without a start cell there is no state to begin from, so this returns before start_state is
    // asked for.
    if (!model.has_start()) {
        result.coins_needed = model.coin_count();
        result.no_start = true;
        return result;
    }
    return Search(model, options).run(model.start_state(), 0);
}

SearchResult search_from(const PlayModel& model, const PlayState& start, int ticks_before, const SearchOptions& options) {
    // Each call builds a new Search, so neither memo nor tick count carries over. ticks_before
    // counts only towards the bonus limit.
    return Search(model, options).run(start, ticks_before);
}

bool rest_within_reach(const PlayModel& model, const PlayState& start, const SearchOptions& options) {
    // Runs the reachability test alone. A false answer rules the position out, while true does not
    // promise a win.
    return Search(model, options).can_reach_the_rest(start);
}

}  // namespace tools
