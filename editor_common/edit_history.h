#pragma once
// The undo and redo of an editing session: each step is what one command changed (a painted cell,
// or every cell of one drag) together with where the cursor stood before and after it, so that
// undoing a step brings back the grid and the cursor as they were.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace editor_common {

struct GridPlace {
    int column = 0;
    int row = 0;
    bool operator==(const GridPlace&) const = default;
};

struct CellChange {
    GridPlace cell;
    std::int16_t before = 0;
    std::int16_t after = 0;
};

struct EditStep {
    std::vector<CellChange> changes;  // in the order they were made, each cell at most once
    GridPlace cursor_before;
    GridPlace cursor_after;
};

class EditHistory {
public:
    // The oldest steps are forgotten beyond this many.
    static constexpr std::size_t step_limit = 1000;

    // Opens a step; the cursor stood at `cursor` before it. A step still open is closed first.
    void begin(GridPlace cursor);
    bool step_open() const { return open_.has_value(); }
    // `cell` changed from `before` to `after` within the open step.
    void record(GridPlace cell, std::int16_t before, std::int16_t after);
    // Closes the open step, the cursor now at `cursor`. A step that changed nothing is dropped;
    // any other makes the steps undone before it unreachable for redo.
    void end(GridPlace cursor);

    // The step to take back (its changes are applied backwards, from `after` to `before`), which
    // becomes the next to redo; nothing when there is none.
    std::optional<EditStep> undo();
    // The step to make again, which becomes the next to undo.
    std::optional<EditStep> redo();

    std::size_t undo_steps() const { return done_.size(); }
    std::size_t redo_steps() const { return undone_.size(); }

private:
    std::optional<EditStep> open_;
    std::deque<EditStep> done_;
    std::vector<EditStep> undone_;
};

}  // namespace editor_common
