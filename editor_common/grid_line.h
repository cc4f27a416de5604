#pragma once
// The cells a straight stroke passes between two cells of the grid, so that a drag sets a line
// without gaps however far the pointer moved between two of its events.

#include <vector>

#include "editor_common/edit_history.h"

namespace editor_common {

// Every cell of the line from `from` to `to`, both included, in order: one cell per step along
// the longer axis, each the nearest to the exact line (halves rounded away from `from`), so each
// cell touches the one before at a side or a corner.
std::vector<GridPlace> line_cells(GridPlace from, GridPlace to);

}  // namespace editor_common
