#pragma once
// The console's tone queue and tune player. (Placeholder until the tone queue is written.)

namespace console {

class Console;

class TonePlayer {
public:
    explicit TonePlayer(Console& console) : console_(console) {}

private:
    [[maybe_unused]] Console& console_;
};

}  // namespace console
