#pragma once
// What the hosts' sources of key presses share (the key-text assembly, a held key's repeats, the
// game controllers): the presses ready to be handed over, oldest first, and presses that a source
// makes by itself when their time comes (a key given up waiting for its text, a repeat).

#include <optional>
#include <utility>
#include <vector>

#include "console/host.h"

namespace console {

class PressSource {
public:
    virtual ~PressSource() = default;

    // Every press due by `when`, oldest first.
    std::vector<KeyPress> take_ready(Instant when) {
        make_due(when);
        return std::exchange(ready_, {});
    }
    bool has_ready(Instant when) const {
        const std::optional<Instant> next = next_deadline();
        return !ready_.empty() || (next && *next <= when);
    }
    // When the source next makes a press by itself, if it is to make one.
    virtual std::optional<Instant> next_deadline() const = 0;

protected:
    PressSource() = default;
    PressSource(const PressSource&) = default;
    PressSource& operator=(const PressSource&) = default;
    PressSource(PressSource&&) = default;
    PressSource& operator=(PressSource&&) = default;

    void add_ready(KeyPress press) { ready_.push_back(std::move(press)); }

private:
    // Makes ready the presses that come due by `when`.
    virtual void make_due(Instant when) = 0;

    std::vector<KeyPress> ready_;
};

}  // namespace console
