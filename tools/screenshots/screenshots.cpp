// kvscreenshots: renders the README's screenshots from the real programs on the headless host:
// the game's menu, a level in play, the map overlay, and both editors, each with the bundled
// content compiled into a scratch directory.
//
//   kvscreenshots CONTENT_DIR OUTPUT_DIR

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "checker/game_runner.h"
#include "console/console.h"
#include "console/hosts/headless/headless_host.h"
#include "game/game.h"
#include "level_editor/level_editor.h"
#include "picture_editor/picture_editor.h"
#include "tools/content/content_compiler.h"
#include "checker/level_search.h"
#include "tools/content/level_source.h"
#include "console/files/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using console::Instant;

struct ShotTaken {};

template <typename Program>
void run_until_shot(Program program) {
    try {
        program();
    } catch (const ShotTaken&) {
        return;
    } catch (const console::ProgramEnd&) {
    } catch (const console::HeadlessHost::ScriptEnded&) {
    }
    throw std::runtime_error("the program ended before its screenshot was taken");
}

class Shots {
public:
    Shots(fs::path content, fs::path output) : content_(std::move(content)), output_(std::move(output)) {}

    void save(const console::Console& console, const std::string& name) const {
        const fs::path path = output_ / (name + ".png");
        console::save_png(console.screen(), path);
        std::cout << path.string() << '\n';
    }

    // Saves the screen as `name` at the first sleep after 3 s once the key script has run out.
    void shoot_when_idle(console::HeadlessHost& host, const console::Console& console, const std::string& name) const {
        host.set_sleep_observer([this, &host, &console, name](Instant now) {
            if (now >= 3s && !host.script_pending()) {
                save(console, name);
                throw ShotTaken{};
            }
        });
    }

    void menu() const {
        console::HeadlessHost host;
        console::Console console(host, "kvaplin");
        game::Game game(console);
        // A key the menu ignores wakes it at 500 ms; its next wait shows the finished menu.
        host.press_at(500ms, " ");
        host.set_sleep_observer([&](Instant now) {
            if (now >= 500ms) {
                save(console, "menu");
                throw ShotTaken{};
            }
        });
        run_until_shot([&] { game.run(); });
    }

    // Plays the bundled levels by the keys the level checker finds, up to `level`; there, at tick
    // `tick`, takes the shot, or with `open_map` opens the map overlay and takes it.
    void play(int level, int tick, bool open_map, const std::string& name) const {
        std::vector<std::vector<tools::Key>> solutions;
        for (int number = 1; number <= level; ++number) {
            const fs::path source = content_ / "levels" / ((number < 10 ? "0" : "") + std::to_string(number) + ".txt");
            const tools::LevelSource parsed = tools::parse_level(tools::read_text_file(source));
            solutions.push_back(tools::search_level(parsed.cells, number).keys);
        }
        tools::GameRunner runner;
        tools::TickHost& host = runner.host;
        const console::Console& console = runner.console;
        const game::Game& game = runner.game;
        int playing = 0;
        int ticks = 0;
        bool map_requested = false;
        host.set_tick_observer([&](int, Instant) {
            if (game.level_number() != playing) {
                playing = game.level_number();
                ticks = 0;
            }
            ++ticks;
            const auto& keys = solutions[static_cast<std::size_t>(playing - 1)];
            // A key pressed during the pause of a tick that read a key would be dropped.
            const bool tick_read_no_key =
                ticks > static_cast<int>(keys.size()) || keys[static_cast<std::size_t>(ticks - 1)] == tools::Key::none;
            if (playing == level && ticks >= tick && !map_requested && tick_read_no_key) {
                if (!open_map) {
                    save(console, name);
                    throw ShotTaken{};
                }
                map_requested = true;
                host.press_for_next_tick(std::string(console::key::tab));
                return;
            }
            if (map_requested) return;
            if (ticks < static_cast<int>(keys.size())) host.press_for_next_tick(keys[static_cast<std::size_t>(ticks)]);
        });
        host.set_sleep_observer([&](Instant) {
            // The map overlay waits for a key with Tab as the last key read.
            if (map_requested && game.last_key() == console::key::tab) {
                save(console, name);
                throw ShotTaken{};
            }
        });
        host.press_at(100ms, std::string(console::key::enter));
        run_until_shot([&] { runner.game.run(); });
    }

    void level_editor() const {
        console::HeadlessHost host;
        console::Console console(host, "kvedit");
        level_editor::LevelEditor editor(console);
        host.type_after(200ms, "9\r");
        for (int step = 0; step < 17; ++step) host.press_after(30ms, std::string(console::key::right));
        for (int step = 0; step < 22; ++step) host.press_after(30ms, std::string(console::key::down));
        for (int step = 0; step < 6; ++step) host.press_after(30ms, std::string(console::key::tab));
        shoot_when_idle(host, console, "kvedit");
        run_until_shot([&] { editor.run(); });
    }

    void picture_editor() const {
        console::HeadlessHost host;
        console::Console console(host, "obredit");
        picture_editor::PictureEditor editor(console);
        host.type_after(200ms, "man1.obr\r");
        for (int step = 0; step < 14; ++step) host.press_after(30ms, std::string(console::key::right));
        for (int step = 0; step < 9; ++step) host.press_after(30ms, std::string(console::key::down));
        for (int step = 0; step < 15; ++step) host.press_after(30ms, std::string(console::key::tab));
        shoot_when_idle(host, console, "obredit");
        run_until_shot([&] { editor.run(); });
    }

private:
    fs::path content_;
    fs::path output_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: kvscreenshots CONTENT_DIR OUTPUT_DIR\n";
        return 2;
    }
    try {
        const fs::path content = fs::absolute(argv[1]);
        const fs::path output = fs::absolute(argv[2]);
        fs::create_directories(output);
        // The programs run in a scratch directory that holds the compiled content.
        const console::files::ScratchDirectory scratch("kvscreenshots");
        tools::compile_content(content, scratch.path());
        const Shots shots(content, output);
        shots.menu();
        shots.play(5, 60, false, "play");
        shots.play(7, 450, true, "map");
        shots.level_editor();
        shots.picture_editor();
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "kvscreenshots: " << error.what() << '\n';
    } catch (const console::HeadlessHost::ScriptEnded&) {
        std::cerr << "kvscreenshots: a program waited for more keys than the script held\n";
    }
    return 1;
}
