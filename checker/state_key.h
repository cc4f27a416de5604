#pragma once
// A key for tables of search states: the pickups taken and one number for the place.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "checker/play_model.h"

namespace tools {

struct StateKey {
    PickupSet taken;
    std::uint64_t place;
    bool operator==(const StateKey&) const = default;
};

struct StateKeyHash {
    std::size_t operator()(const StateKey& key) const {
        return std::hash<PickupSet>{}(key.taken) ^ (key.place * 0x9E3779B97F4A7C15ull);
    }
};

}  // namespace tools
