/*
 * Finds the places of a level from which a win is out of reach, by a search over a graph instead
 * of over whole games. explore() numbers the places in the order it finds them, and that number
 * indexes the edges, the component numbers and the dead flags alike; place 0 is the start.
 * components() then groups places that can reach each other, so that find_dead_ends() can gather
 * the coins and doors ahead in one pass over the groups. A second search for each coin tells where
 * a play can arrive with that coin uneaten, and the two answers together mark the dead ends.
 */
#include "checker/dead_ends.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <set>
#include <unordered_map>
#include <utility>

namespace tools {

namespace {

// Key::none has to stay first: explore() stops at the first other key after a tick that read one.
constexpr std::array<Key, 4> keys{Key::none, Key::left, Key::right, Key::up};

struct Edge {
    int to;
    PickupSet coins;  // the coins the tick passes
    bool door;        // the tick passes the door
};

struct Place {
    PlayState state;
    std::vector<Edge> edges;
};

// Packs the fields that tell places apart; energy and eaten coins are left out, so states that
// differ just there share a place. Adding 64 keeps values down to -64 from going negative and
// spilling into other fields. For x 3, y 5, jump counter 0 and a flushed key the fields are 67,
// 69, 64 and 1.
std::uint64_t place_key(const PlayState& state) {
    return (static_cast<std::uint64_t>(state.x + 64) << 32) | (static_cast<std::uint64_t>(state.y + 64) << 16) |
           (static_cast<std::uint64_t>(state.jump_counter + 64) << 1) | (state.key_flushed ? 1u : 0u);
}

bool is_door(const PlayModel& model, int x, int y) {
    return std::any_of(model.doors().begin(), model.doors().end(),
                       [&](const Cell& door) { return door.x == x && door.y == y; });
}

// Every place that some play reaches from the start, with the ticks between them.
std::vector<Place> explore(const PlayModel& model) {
    std::vector<Place> places;
    std::unordered_map<std::uint64_t, int> index;
    const auto place_of = [&](const PlayState& state) {
        // The size before the push is the new place's index; a known key keeps its old one.
        const auto [found, added] = index.try_emplace(place_key(state), static_cast<int>(places.size()));
        if (added) places.push_back(Place{state, {}});
        return found->second;
    };
    place_of(model.start_state());
    for (std::size_t next = 0; next < places.size(); ++next) {
        // A copy, not a reference: place_of() may grow the vector and move its elements. For the
        // same reason the edge's target is found before places[next] is indexed below.
        const PlayState from = places[next].state;
        for (const Key key : keys) {
            if (from.key_flushed && key != Key::none) break;
            // Nothing eaten and full energy: the tick tells which pickups it passes, and fire
            // costs nothing.
            PlayState state = from;
            state.taken.reset();
            state.coins_eaten = 0;
            state.energy = game::movement::full_energy;
            const TickEnd end = model.tick(state, key);
            if (end == TickEnd::lost) continue;
            const Cell passed = cell_passed(from, state);
            // The position counts as well as a win: coins_eaten was just set to 0, so the figure
            // may be at the door without the tick ending in a win. The cell passed on the way is
            // tested too.
            const bool door = end == TickEnd::won || is_door(model, state.x, state.y) || is_door(model, passed.x, passed.y);
            PickupSet coins = state.taken;
            for (std::size_t pickup = 0; pickup < model.pickups().size(); ++pickup) {
                if (!model.is_coin(pickup)) coins.reset(pickup);
            }
            if (end == TickEnd::won) state = from;  // the win ends play: no place after it counts
            // A winning tick becomes an edge from the place to itself, which keeps its coins and
            // door flag without adding a place.
            const int to = end == TickEnd::won ? static_cast<int>(next) : place_of(state);
            places[next].edges.push_back(Edge{to, coins, door});
        }
    }
    return places;
}

// The strongly connected components of the places, numbered so that every edge leads to a
// component of the same or a lower number (Tarjan's algorithm, without recursion).
std::vector<int> components(const std::vector<Place>& places, int& count) {
    const int size = static_cast<int>(places.size());
    // order is the visit number, -1 before the visit; low is the lowest visit number found to be
    // reachable within the open part; component stays -1 while a place is on the stack.
    std::vector<int> order(size, -1), low(size, 0), component(size, -1);
    std::vector<int> stack;
    std::vector<std::pair<int, std::size_t>> calls;
    int counter = 0;
    count = 0;
    for (int root = 0; root < size; ++root) {
        if (order[root] >= 0) continue;
        calls.emplace_back(root, 0);
        order[root] = low[root] = counter++;
        stack.push_back(root);
        while (!calls.empty()) {
            // References into the top frame, so edge++ is remembered for the next round. Adding a
            // frame below may invalidate them, and the continue keeps them from being used after
            // that.
            auto& [node, edge] = calls.back();
            if (edge < places[node].edges.size()) {
                const int to = places[node].edges[edge++].to;
                if (order[to] < 0) {
                    order[to] = low[to] = counter++;
                    stack.push_back(to);
                    calls.emplace_back(to, 0);
                } else if (component[to] < 0) {
                    // Just places still on the stack count; a place with a component number
                    // belongs to a finished group that cannot lead back here.
                    low[node] = std::min(low[node], order[to]);
                }
                continue;
            }
            // Copied before pop_back() ends the life of the frame that node refers to.
            const int finished = node;
            calls.pop_back();
            if (!calls.empty()) low[calls.back().first] = std::min(low[calls.back().first], low[finished]);
            // No earlier place can be reached, so everything above this one on the stack is its
            // component. Groups reached from it were closed before it: with A to B, B to A and B
            // to C, C gets 0, and A and B get 1.
            if (low[finished] == order[finished]) {
                int member = -1;
                do {
                    member = stack.back();
                    stack.pop_back();
                    component[member] = count;
                } while (member != finished);
                ++count;
            }
        }
    }
    return component;
}

// The places reached from the start without passing coin `coin`.
std::vector<bool> reached_without(const std::vector<Place>& places, std::size_t coin) {
    std::vector<bool> reached(places.size(), false);
    std::deque<int> waiting{0};
    reached[0] = true;
    while (!waiting.empty()) {
        const int from = waiting.front();
        waiting.pop_front();
        for (const Edge& edge : places[static_cast<std::size_t>(from)].edges) {
            if (edge.coins[coin] || reached[static_cast<std::size_t>(edge.to)]) continue;
            reached[static_cast<std::size_t>(edge.to)] = true;
            waiting.push_back(edge.to);
        }
    }
    return reached;
}

}  // namespace

DeadEnds find_dead_ends(const PlayModel& model) {
    DeadEnds found;
    // Must come before explore(), which needs a start state; the result then has zero counts and
    // no cells.
    if (model.bonus_level() || !model.has_start()) return found;
    const std::vector<Place> places = explore(model);
    int component_count = 0;
    const std::vector<int> component = components(places, component_count);

    // What can still be passed from each component: lower numbers first, as edges lead there.
    std::vector<std::vector<int>> members(static_cast<std::size_t>(component_count));
    for (std::size_t place = 0; place < places.size(); ++place) members[static_cast<std::size_t>(component[place])].push_back(static_cast<int>(place));
    std::vector<PickupSet> coins_ahead(static_cast<std::size_t>(component_count));
    std::vector<bool> door_ahead(static_cast<std::size_t>(component_count), false);
    // Rising order makes coins_ahead[to] final when an edge leaves the component. An edge within
    // it adds just its own coins, and all members share the result, as each can reach the others.
    for (int c = 0; c < component_count; ++c) {
        const auto ci = static_cast<std::size_t>(c);
        for (const int place : members[ci]) {
            for (const Edge& edge : places[static_cast<std::size_t>(place)].edges) {
                const auto to = static_cast<std::size_t>(component[static_cast<std::size_t>(edge.to)]);
                coins_ahead[ci] |= edge.coins | coins_ahead[to];
                door_ahead[ci] = door_ahead[ci] || edge.door || door_ahead[to];
            }
        }
    }

    std::vector<bool> dead(places.size(), false);
    for (std::size_t place = 0; place < places.size(); ++place) {
        dead[place] = !door_ahead[static_cast<std::size_t>(component[place])];
    }
    for (std::size_t coin = 0; coin < model.pickups().size(); ++coin) {
        if (!model.is_coin(coin)) continue;
        const std::vector<bool> reached = reached_without(places, coin);
        for (std::size_t place = 0; place < places.size(); ++place) {
            // One way that leaves the coin uneaten is enough. If a drop can be taken with or
            // without coin 2 and there is no way back up to it, the place below is dead, though
            // some plays arrive there with the coin.
            if (reached[place] && !coins_ahead[static_cast<std::size_t>(component[place])][coin]) dead[place] = true;
        }
    }

    // Sets, because places with different jump counters can share a cell; each cell counts once,
    // and entered_at comes out sorted by x, then y.
    std::set<std::pair<int, int>> cells;
    std::set<std::pair<int, int>> entered;
    for (std::size_t place = 0; place < places.size(); ++place) {
        const PlayState& state = places[place].state;
        if (dead[place]) {
            ++found.places;
            cells.emplace(state.x, state.y);
            continue;
        }
        for (const Edge& edge : places[place].edges) {
            const auto to = static_cast<std::size_t>(edge.to);
            if (dead[to]) entered.emplace(places[to].state.x, places[to].state.y);
        }
    }
    found.cells = static_cast<int>(cells.size());
    // Empty when the start itself is dead, for instance when a coin can never be reached: then
    // every place is dead and no edge leads in from a living one.
    for (const auto& [x, y] : entered) found.entered_at.push_back(Cell{x, y});
    return found;
}

}  // namespace tools
