#pragma once
// The points of no return of a level: the places that some play reaches from which the level can
// no longer be won, where only giving up the level (r, a life) helps.
//
// Coins and medkits neither block nor support, so where the figure can go does not depend on what
// it has eaten: the places (cell, jump counter, and whether the tick before read a key) and the
// ticks between them make one graph, and each tick's edge carries the pickups it passes. A place is
// a dead end when the door cannot be reached from it, or when a coin that some way to the place
// leaves uneaten cannot be reached from it. Energy is left out: a figure that burns out on fire
// loses its life by itself, as one that falls off the map does. Two coins that can each still be
// reached, but not both, are not found. A bonus level has none: its clock ends it without a loss.

#include <vector>

#include "checker/play_model.h"

namespace tools {

struct DeadEnds {
    int cells = 0;   // the cells of the dead-end places
    int places = 0;  // the dead-end places themselves
    // The cells at which a play first enters a dead end: dead-end places reached in one tick from
    // a place that is none.
    std::vector<Cell> entered_at;
};

DeadEnds find_dead_ends(const PlayModel& model);

}  // namespace tools
