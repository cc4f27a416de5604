// The flood fill: paints every pixel that can be reached from the start through pixels that do not
// have the border colour. It works by horizontal runs; the runs still to be painted wait in a
// queue of bounded size.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "console/console.h"

namespace console {

namespace {

// Far more pending runs than a fill of any drawing needs (a fill of the blank screen keeps two
// waiting); only a region shaped to defeat the queue could exhaust it.
constexpr std::size_t max_pending_runs = std::size_t{1} << 17;

struct Seed {
    int x;
    int y;
};

class RegionFill {
public:
    RegionFill(Frame& screen, std::uint8_t paint, std::uint8_t border)
        : screen_(screen), paint_(paint), border_(border), reached_(screen.size(), 0) {}

    void fill_from(int x, int y) {
        push(x, y);
        while (!pending_.empty()) {
            const Seed seed = pending_.front();
            pending_.pop_front();
            paint_run(seed);
        }
    }

private:
    static std::size_t index(int x, int y) {
        return static_cast<std::size_t>(y) * screen_width + static_cast<std::size_t>(x);
    }

    // A pixel that belongs to the region and has not been painted by this fill yet. The reached
    // marks let the fill pass through pixels that already have the paint colour.
    bool open(int x, int y) const {
        const std::size_t at = index(x, y);
        return reached_[at] == 0 && screen_[at] != border_;
    }

    void push(int x, int y) {
        if (pending_.size() >= max_pending_runs) raise(message::out_of_memory);
        pending_.push_back({x, y});
    }

    // Paints the whole run through the seed, then queues the open stretches directly above and
    // below it.
    void paint_run(const Seed& seed) {
        if (!open(seed.x, seed.y)) return;  // an earlier run took it
        int left = seed.x;
        while (left > 0 && open(left - 1, seed.y)) --left;
        int right = seed.x;
        while (right < screen_width - 1 && open(right + 1, seed.y)) ++right;
        const std::size_t start = index(left, seed.y);
        for (std::size_t at = start; at <= start + static_cast<std::size_t>(right - left); ++at) {
            reached_[at] = 1;
            screen_[at] = paint_;
        }
        if (seed.y > 0) queue_stretches(left, right, seed.y - 1);
        if (seed.y < screen_height - 1) queue_stretches(left, right, seed.y + 1);
    }

    void queue_stretches(int left, int right, int y) {
        bool in_stretch = false;
        for (int x = left; x <= right; ++x) {
            const bool is_open = open(x, y);
            if (is_open && !in_stretch) push(x, y);
            in_stretch = is_open;
        }
    }

    Frame& screen_;
    std::uint8_t paint_;
    std::uint8_t border_;
    std::vector<std::uint8_t> reached_;
    std::deque<Seed> pending_;
};

}  // namespace

void Console::flood_fill(int x, int y, int paint_colour) { flood_fill(x, y, paint_colour, paint_colour); }

void Console::flood_fill(int x, int y, int paint_colour, int border_colour) {
    require_graphics_mode();
    const std::uint8_t paint = colour_number(paint_colour);
    const std::uint8_t border = colour_number(border_colour);
    if (x < 0 || x >= screen_width || y < 0 || y >= screen_height) return;
    if (screen_[static_cast<std::size_t>(y) * screen_width + static_cast<std::size_t>(x)] == border) return;
    RegionFill(screen_, paint, border).fill_from(x, y);
    screen_changed_ = true;
}

}  // namespace console
