#pragma once
// A small level whose door is entered only by a step after which the figure falls on through it:
// the door at the end of a ledge, a wall above the door and open rows above the rest of the ledge,
// and below the door a shaft too deep for a jump to climb back out of. Eight presses of Right win
// it, the coin eaten on the way.

#include <string>
#include <vector>

namespace checker_test {

inline const std::vector<std::string> door_over_a_shaft{
    "###########",
    "#........##",
    "#S.o.....D#",
    "#########.#",
    "#########.#",
    "#########.#",
    "#########.#",
    "###########",
};

}  // namespace checker_test
