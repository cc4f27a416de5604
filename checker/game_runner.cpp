/*
 * Turns the game's tick hook into numbered ticks and timed key presses, and the exceptions that
 * end a run into values. The GameRunner constructor connects the game to game_ticked(), whose
 * record of the current pause is what press_for_next_tick() counts from.
 */
#include "checker/game_runner.h"

#include <stdexcept>

#include "console/keys/keys.h"

namespace tools {

std::string key_text(game::movement::Key key) {
    using game::movement::Key;
    switch (key) {
        case Key::left: return std::string(console::key::left);
        case Key::right: return std::string(console::key::right);
        case Key::up: return std::string(console::key::up);
        case Key::none: break;
    }
    return {};
}

void TickHost::game_ticked(std::chrono::milliseconds pause) {
    pause_start_ = now();
    pause_length_ = pause;
    ++ticks_;
    // Called last, since the observer may press a key, which needs this pause's start and length:
    // a 60 ms pause begun at 1,000 ms puts the press at 1,030 ms.
    if (tick_observer_) tick_observer_(ticks_, pause_start_);
}

void TickHost::press_for_next_tick(std::string text) { press_at(pause_start_ + pause_length_ / 2, std::move(text)); }

void TickHost::press_for_next_tick(game::movement::Key key) {
    if (key != game::movement::Key::none) press_for_next_tick(key_text(key));
}

GameRunner::GameRunner(game::Settings settings) : game(console, settings) {
    game.watch_ticks([this](std::chrono::milliseconds length) { host.game_ticked(length); });
}

GameRunner::Ending GameRunner::run() {
    try {
        game.run();
    } catch (const console::ProgramEnd&) {
        return Ending::program_ended;
    } catch (const console::HeadlessHost::ScriptEnded&) {
        return Ending::script_ended;
    } catch (const Stop&) {
        return Ending::stopped;
    }
    throw std::logic_error("the game returned without ending the program");
}

}  // namespace tools
