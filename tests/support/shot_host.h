#pragma once
// A headless host that takes shots: each shot is the frame that a window would show at its virtual
// time, handed over at the first wait of the program at or after that time.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "console/hosts/headless/headless_host.h"

namespace test_support {

struct Shot {
    console::Instant when;
    std::string name;
};

class ShotHost : public console::HeadlessHost {
public:
    // Shots in the order of their times.
    std::vector<Shot> shots;
    std::function<void(const Shot&, const console::Frame&)> take;

    void sleep_until(console::Instant deadline) override {
        while (next_ < shots.size() && shots[next_].when <= now()) take_next();
        // Never sleep past a shot: the program may wait a long time for a key.
        if (next_ < shots.size() && deadline > shots[next_].when) deadline = std::max(now(), shots[next_].when);
        HeadlessHost::sleep_until(deadline);
    }
    bool all_taken() const { return next_ == shots.size(); }

private:
    void take_next() {
        const Shot& shot = shots[next_++];
        if (take) take(shot, last_frame());
    }
    std::size_t next_ = 0;
};

}  // namespace test_support
