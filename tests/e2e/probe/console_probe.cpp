// A small program in the real window for the end-to-end tests and the idle measurement. It draws
// a known picture, writes "ready" to its report file, and then, depending on its mode:
//   keys       waits for any key press (wait_or_key(0)), writes "waited", then writes the key
//              text of every key it polls, in hexadecimal, one per line, until Esc;
//   idle-wait  waits without a time limit, again and again, until Esc;
//   idle-poll  polls the keyboard in a tight loop until Esc.
// Esc ends it through end_program, so it exits with status 0.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/hosts/window_launch.h"

namespace {

using console::Console;

std::string hex(std::string_view text) {
    std::string digits;
    for (const char byte : text) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(byte));
        digits += pair;
    }
    return digits;
}

void draw_test_picture(Console& console) {
    console.set_graphics_mode();
    console.fill_box(0, 0, 639, 479, 1);
    console.fill_box(100, 100, 199, 149, 12);
    console.fill_box(301, 201, 300, 200, 14);
    console.set_pixel(639, 479, 15);
    console.draw_box(400, 300, 409, 309, 10);
}

void report(std::ofstream& file, std::string_view line) {
    file << line << '\n';
    file.flush();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: console_probe keys|idle-wait|idle-poll REPORT-FILE\n";
        return 2;
    }
    const std::string mode = argv[1];
    if (mode != "keys" && mode != "idle-wait" && mode != "idle-poll") {
        std::cerr << "console_probe: unknown mode " << mode << '\n';
        return 2;
    }
    std::ofstream file(argv[2]);
    if (!file) {
        std::cerr << "console_probe: cannot write " << argv[2] << '\n';
        return 2;
    }
    return console::run_in_window("console_probe", {}, {}, [&](Console& console) {
        draw_test_picture(console);
        console.poll_key();  // shows the picture
        report(file, "ready");
        if (mode == "keys") {
            console.wait_or_key(0);
            report(file, "waited");
        }
        for (;;) {
            if (mode == "idle-wait") console.wait_or_key(0);
            const std::string key = console.poll_key();
            if (key.empty()) continue;
            if (mode == "keys") report(file, hex(key));
            if (key == console::key::escape) console.end_program();
        }
    });
}
