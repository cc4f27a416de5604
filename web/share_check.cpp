// The level checker and the share codes in a web page, run in a worker (web/share_worker.js)
// so that the page stays responsive. The worker puts the files in this module's file system and
// calls these; each answers a text that the worker frees: "ok" or "refused" on the first line,
// then what was asked for, or the one line that says why not.
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "console/files/whole_file.h"
#include "sharing/run_code.h"
#include "sharing/level_pack.h"
#include "sharing/share_code.h"
#include "tools/sharing/level_sharing.h"
#include "checker/recording_replay.h"
#include "tools/sharing/run_sharing.h"

namespace {

namespace fs = std::filesystem;

// Where the worker puts the play directory's files, and where a code's files are put out.
const fs::path play_directory = "/play";
const fs::path code_directory = "/code";

char* answer(const std::string& first_line, const std::string& rest) {
    return strdup((first_line + "\n" + rest).c_str());
}

template <typename Work>
char* answering(Work&& work) {
    // The module's file system starts with a mask that leaves the files it creates no permissions
    // (0777), so the worker could not read a code's files back: the usual one.
    ::umask(022);
    try {
        return answer("ok", work());
    } catch (const std::exception& error) {
        return answer("refused", error.what());
    }
}

void write_out(const sharing::CodeFile& file) {
    fs::create_directories(code_directory);
    console::files::write_whole_file(code_directory / file.name, file.bytes);
}

}  // namespace

// The code of levels `first` to `last` of the play directory (a level code for one, a pack code
// for more), when the checker wins each; else the checker's lines on those it does not win.
extern "C" EMSCRIPTEN_KEEPALIVE char* kv_share_levels(int first, int last) {
    return answering([&] {
        const tools::LevelShare shared = tools::share_levels(first, last, play_directory);
        if (!shared.passed) {
            std::string reasons;
            for (std::size_t i = 0; i < shared.report.size(); ++i) {
                const int number = first + static_cast<int>(i);
                if (std::find(shared.not_won.begin(), shared.not_won.end(), number) == shared.not_won.end()) continue;
                reasons += (reasons.empty() ? "" : " ") + shared.report[i];
            }
            throw sharing::CodeError(reasons);
        }
        return shared.code;
    });
}

// Checks a level or pack code as an import does (the win too, unless `check_win` is 0) and puts
// its files in /code: answers the levels' numbers (blank between them), then the names of the
// files, one a line.
extern "C" EMSCRIPTEN_KEEPALIVE char* kv_open_level_code(const char* code, int check_win) {
    return answering([&] {
        const sharing::SharedLevels shared = tools::accept_levels_code(code, check_win != 0);
        std::string numbers;
        std::string names;
        for (int number = shared.first_number(); number <= shared.last_number(); ++number) {
            numbers += (numbers.empty() ? "" : " ") + std::to_string(number);
        }
        for (const auto& files : {shared.levels, shared.pictures}) {
            for (const sharing::CodeFile& file : files) {
                write_out(file);
                names += "\n" + file.name;
            }
        }
        return numbers + names;
    });
}

// The checker's win of level `number` of the play directory, as a recording of kvaplin.
extern "C" EMSCRIPTEN_KEEPALIVE char* kv_solution(int number) {
    return answering([&] { return tools::solution_recording(number, play_directory); });
}

// The run code of the recording at `path`, made in the play directory.
extern "C" EMSCRIPTEN_KEEPALIVE char* kv_share_run(const char* path) {
    return answering([&] { return tools::share_run(path, play_directory); });
}

// Checks a run code and puts its files in /code (the recording as run.rec): answers their names.
extern "C" EMSCRIPTEN_KEEPALIVE char* kv_open_run_code(const char* code) {
    return answering([&] {
        const sharing::SharedRun run = sharing::read_run_code(sharing::decode_code(code));
        write_out(run.recording);
        std::string names = run.recording.name;
        for (const sharing::CodeFile& file : run.files) {
            write_out(file);
            names += "\n" + file.name;
        }
        return names;
    });
}

int main() { return 0; }
