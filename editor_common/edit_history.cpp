/*
 * Gathers cell changes into one open step, then moves finished steps between a done and an undone
 * stack. Undo and redo only hand back a copy of the step; the caller applies it to its grid.
 */
#include "editor_common/edit_history.h"

#include <algorithm>
#include <utility>

namespace editor_common {

void EditHistory::begin(GridPlace cursor) {
    if (open_) end(cursor);
    open_ = EditStep{{}, cursor, cursor};
}

void EditHistory::record(GridPlace cell, std::int16_t before, std::int16_t after) {
    if (!open_) return;
    std::vector<CellChange>& changes = open_->changes;
    const auto same_cell = [&](const CellChange& change) { return change.cell == cell; };
    if (const auto found = std::find_if(changes.begin(), changes.end(), same_cell); found != changes.end()) {
        // Keeps the first before value: 3 to 5, then 5 to 7, is stored as 3 to 7.
        found->after = after;
    } else {
        changes.push_back({cell, before, after});
    }
}

void EditHistory::end(GridPlace cursor) {
    if (!open_) return;
    EditStep step = std::move(*open_);
    open_.reset();
    step.cursor_after = cursor;
    // A cell painted back to its old code is no change. If none remain, returning early also keeps
    // the redo steps.
    std::erase_if(step.changes, [](const CellChange& change) { return change.before == change.after; });
    if (step.changes.empty()) return;
    done_.push_back(std::move(step));
    if (done_.size() > step_limit) done_.pop_front();
    undone_.clear();
}

std::optional<EditStep> EditHistory::undo() {
    if (done_.empty()) return std::nullopt;
    undone_.push_back(std::move(done_.back()));
    done_.pop_back();
    return undone_.back();
}

std::optional<EditStep> EditHistory::redo() {
    if (undone_.empty()) return std::nullopt;
    done_.push_back(std::move(undone_.back()));
    undone_.pop_back();
    return done_.back();
}

}  // namespace editor_common
