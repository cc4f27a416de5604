// headless_frames: runs one of the programs on the headless host with the steps of a frame script
// and saves the frames that the script asks for, so that a real-window test can hold the window
// against them pixel for pixel after typing the same steps.
//
//   headless_frames kvaplin|kvedit|obredit WORK_DIR SCRIPT OUTPUT_DIR [LANGUAGE]
//
// SCRIPT holds one step a line: "key NAME..." presses keys (xdotool's names: Return, Tab, Escape,
// BackSpace, Up, Down, Left, Right, Home, End, Delete, or one character) one after the other,
// `key_gap` apart; "type TEXT" presses each character of TEXT the same way; "wait MS" lets MS
// milliseconds pass; "shot NAME" saves what the screen shows at that moment as OUTPUT_DIR/NAME.png.
// Keys may be Ctrl combinations of a letter ("ctrl+z", "ctrl+shift+z"). "click X Y" presses and
// releases the mouse's main button at screen pixel (X, Y); "drag X Y X Y ..." presses it at the
// first pixel, moves it to each further one in one jump and releases it at the last, each
// `key_gap` after the one before.
// The program starts in WORK_DIR, in LANGUAGE ("en") when one is given; the script's first step
// comes `start_delay` after the start.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/hosts/headless/headless_host.h"
#include "console/keys/keys.h"
#include "game/game.h"
#include "level_editor/level_editor.h"
#include "picture_editor/picture_editor.h"
#include "tests/support/shot_host.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using console::Instant;

// The same gaps as the real-window side of the scripts (tests/e2e/lib.sh, play_frame_script).
constexpr auto start_delay = 500ms;
constexpr auto key_gap = 150ms;
// A key after a shot comes this much later, so that the shot shows the screen before it (the real
// window takes its grab before it types the next key).
constexpr auto shot_gap = 10ms;

std::string key_text(const std::string& name) {
    static const std::map<std::string, std::string_view> named{
        {"Return", console::key::enter}, {"Tab", console::key::tab},     {"Escape", console::key::escape},
        {"BackSpace", console::key::backspace}, {"Up", console::key::up}, {"Down", console::key::down},
        {"Left", console::key::left},    {"Right", console::key::right}, {"Home", console::key::home},
        {"End", console::key::end},      {"Delete", console::key::del},  {"space", " "},
        {"period", "."},
    };
    if (const auto found = named.find(name); found != named.end()) return std::string(found->second);
    if (name.size() == 1) return name;
    // Ctrl with a letter gives the letter's control code; Ctrl+Shift+Z gives Ctrl+Y's.
    if (name == "ctrl+shift+z") return "\x19";
    if (name.size() == 6 && name.starts_with("ctrl+") && name[5] >= 'a' && name[5] <= 'z') {
        return std::string(1, static_cast<char>(name[5] - 'a' + 1));
    }
    throw std::invalid_argument("no key named " + name);
}

// Saves each shot as OUTPUT_DIR/NAME.png.
class FrameHost : public test_support::ShotHost {
public:
    fs::path output;
    FrameHost() {
        take = [this](const test_support::Shot& shot, const console::Frame& frame) {
            console::save_png(frame, output / (shot.name + ".png"));
        };
    }
};

void read_script(const fs::path& path, FrameHost& host) {
    std::ifstream script(path);
    if (!script) throw std::runtime_error("cannot read " + path.string());
    Instant at = start_delay;
    std::string line;
    while (std::getline(script, line)) {
        std::istringstream words(line);
        std::string step;
        if (!(words >> step) || step.front() == '#') continue;
        if (step == "key") {
            for (std::string name; words >> name; at += key_gap) host.press_at(at, key_text(name));
        } else if (step == "type") {
            std::string text;
            words >> text;
            for (const char character : text) {
                host.press_at(at, std::string(1, character));
                at += key_gap;
            }
        } else if (step == "click") {
            int x = 0;
            int y = 0;
            words >> x >> y;
            host.pointer_at(at, {console::PointerEvent::Kind::press, x, y});
            host.pointer_at(at, {console::PointerEvent::Kind::release, x, y});
            at += key_gap;
        } else if (step == "drag") {
            std::vector<std::pair<int, int>> points;
            for (int x = 0, y = 0; words >> x >> y;) points.emplace_back(x, y);
            if (points.empty()) throw std::runtime_error(path.string() + ": a drag without points");
            using Kind = console::PointerEvent::Kind;
            for (std::size_t index = 0; index < points.size(); ++index) {
                host.pointer_at(at, {index == 0 ? Kind::press : Kind::move, points[index].first, points[index].second});
                at += key_gap;
            }
            host.pointer_at(at, {Kind::release, points.back().first, points.back().second});
            at += key_gap;
        } else if (step == "wait") {
            int milliseconds = 0;
            words >> milliseconds;
            at += std::chrono::milliseconds(milliseconds);
        } else if (step == "shot") {
            std::string name;
            words >> name;
            host.shots.push_back({at, name});
            at += shot_gap;
        } else {
            throw std::runtime_error(path.string() + ": no step " + step);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::cerr << "usage: headless_frames kvaplin|kvedit|obredit WORK_DIR SCRIPT OUTPUT_DIR [LANGUAGE]\n";
        return 2;
    }
    try {
        const std::string program = argv[1];
        const fs::path script = fs::absolute(argv[3]);
        FrameHost host;
        host.output = fs::absolute(argv[4]);
        read_script(script, host);
        host.set_idle_limit(10s);
        fs::current_path(argv[2]);
        console::Console console(host, program);
        if (argc == 6 && !console.set_language(argv[5])) throw std::invalid_argument(std::string("no language ") + argv[5]);
        const std::function<void()> run = [&] {
            if (program == "kvaplin") {
                game::Game(console).run();
            } else if (program == "kvedit") {
                level_editor::LevelEditor(console).run();
            } else if (program == "obredit") {
                picture_editor::PictureEditor(console).run();
            } else {
                throw std::invalid_argument("no program " + program);
            }
        };
        try {
            run();
        } catch (const console::ProgramEnd&) {
        } catch (const console::HeadlessHost::ScriptEnded&) {
        }
        if (!host.all_taken()) throw std::runtime_error("the program ended before the script's last shot");
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "headless_frames: " << error.what() << '\n';
        return 1;
    }
}
