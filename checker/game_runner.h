#pragma once
// Runs the real game on the headless host tick by tick. The game tells the runner of each tick as
// the tick's pause begins (Game::watch_ticks); the runner numbers the ticks and hands them to an
// observer, which may press the key that the next tick reads. The checker's replays, the
// screenshots and the game tests drive the game this way.

#include <chrono>
#include <functional>
#include <string>

#include "console/console.h"
#include "console/hosts/headless/headless_host.h"
#include "game/game.h"
#include "game/movement_rules.h"

namespace tools {

// The key text by which the game reads a key of the checker's key sequences ("" for none).
std::string key_text(game::movement::Key key);

// The headless host of a game run by ticks.
class TickHost : public console::HeadlessHost {
public:
    // Called as each tick's pause begins, with the number of the tick (from 1) and the time.
    void set_tick_observer(std::function<void(int tick, console::Instant now)> observer) {
        tick_observer_ = std::move(observer);
    }
    int ticks_paused() const { return ticks_; }

    // The game's tick hook: a tick's pause, `pause` long, begins now.
    void game_ticked(std::chrono::milliseconds pause);

    // The key that the next tick reads, pressed halfway through the pause that has begun. Only a
    // tick that read no key may be followed by one: its key flush would drop the press.
    void press_for_next_tick(std::string text);
    void press_for_next_tick(game::movement::Key key);

private:
    std::function<void(int, console::Instant)> tick_observer_;
    int ticks_ = 0;
    console::Instant pause_start_{};
    std::chrono::milliseconds pause_length_{};
};

// The host, a console on it and the game, whose ticks the host hears of.
class GameRunner {
public:
    // Thrown by an observer to end the run.
    struct Stop {};
    enum class Ending { program_ended, script_ended, stopped };

    explicit GameRunner(game::Settings settings = {});
    GameRunner(const GameRunner&) = delete;
    GameRunner& operator=(const GameRunner&) = delete;

    // Runs the game until it ends the program, waits with the host's script run out, or an
    // observer throws Stop.
    Ending run();

    TickHost host;
    console::Console console{host, "kvaplin"};
    game::Game game;
};

}  // namespace tools
