// kvcheck: proves that levels can be won. For each level source (NN.txt) or level file
// (uroven<N>.ur) it searches for a winning key sequence.

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tools/content_compiler.h"
#include "tools/level_check.h"
#include "tools/recording_commands.h"

int main(int argc, char** argv) {
    std::vector<std::string> files(argv + 1, argv + argc);
    if (const std::optional<int> status = tools::run_recording_command(files)) return *status;
    bool replay = true;
    if (!files.empty() && files.front() == "--no-replay") {
        replay = false;
        files.erase(files.begin());
    }
    if (files.empty()) {
        std::cerr << "usage: kvcheck [--no-replay] LEVEL...   (NN.txt sources or uroven<N>.ur files)\n"
                  << tools::recording_commands_usage;
        return 2;
    }
    int failures = 0;
    for (const std::string& file : files) {
        try {
            const tools::LevelCheck check = tools::check_level_file(file, replay);
            std::cout << file << ": " << check.report << '\n';
            if (!check.passed) ++failures;
        } catch (const std::exception& error) {
            std::cout << file << ": " << error.what() << '\n';
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
