#include "editor_common/grid_line.h"

#include <algorithm>
#include <cstdlib>

namespace editor_common {

std::vector<GridPlace> line_cells(GridPlace from, GridPlace to) {
    const int columns = to.column - from.column;
    const int rows = to.row - from.row;
    const int steps = std::max(std::abs(columns), std::abs(rows));
    std::vector<GridPlace> cells;
    cells.reserve(static_cast<std::size_t>(steps) + 1);
    // The offset along the shorter axis after `step` steps, rounded to the nearest whole cell in
    // whole numbers: (2 * distance * step + steps) / (2 * steps), halves away from the start.
    const auto along = [steps](int distance, int step) {
        if (steps == 0) return 0;
        const int twice = 2 * std::abs(distance) * step + steps;
        const int offset = twice / (2 * steps);
        return distance < 0 ? -offset : offset;
    };
    for (int step = 0; step <= steps; ++step) {
        cells.push_back({from.column + along(columns, step), from.row + along(rows, step)});
    }
    return cells;
}

}  // namespace editor_common
