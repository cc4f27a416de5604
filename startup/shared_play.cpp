/*
 * Decodes a shared code, lays its level and picture files out in a scratch directory and fills the
 * gaps with copies of the player's own files. open() decodes the code before it makes the scratch
 * directory, so a refused code leaves none behind. It also records the player's folder and
 * argument before that step, and notice() later builds the import command from those two.
 */
#include "startup/shared_play.h"

#include <algorithm>
#include <set>

#include "console/recording/recording_file.h"
#include "startup/run_code_replay.h"

namespace startup {

namespace fs = std::filesystem;

namespace {

// A shell word that means the argument exactly.
std::string quoted(const std::string& text) {
    if (!text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_./") ==
                             std::string::npos) {
        return text;
    }
    std::string word = "'";
    // A quote inside the word closes it, adds an escaped quote and opens it again: it's becomes
    // 'it'\''s'.
    for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

}  // namespace

std::unique_ptr<SharedPlay> SharedPlay::open(const Program& program, const std::string& argument) {
    const std::optional<std::string> text = code_argument_text(argument, sharing::text_limit(sharing::CodeKind::pack) + 4096);
    if (!text) throw sharing::CodeError("cannot be read");
    std::unique_ptr<SharedPlay> play(new SharedPlay());
    play->levels_ = sharing::read_levels_code(sharing::decode_code(code_in_text(*text)));

    const std::vector<std::string> extensions(program.data_file_extensions.begin(), program.data_file_extensions.end());
    const std::vector<console::DataFile> here = console::data_files(".", extensions);
    const fs::path source = fs::absolute(".");
    play->folder_ = fs::current_path();
    std::error_code no_file;
    // A file's path is made absolute so that the import command works from any folder. With an
    // error_code, exists() answers false instead of throwing for a code too long to be a file
    // name.
    play->argument_ = fs::exists(argument, no_file) ? fs::absolute(argument).lexically_normal().string() : argument;
    play->scratch_.emplace(std::string(program.name) + "-play");
    std::set<std::string> carried;
    for (const auto& files : {play->levels_.levels, play->levels_.pictures}) {
        for (const sharing::CodeFile& file : files) {
            play->scratch_->add_file(file.name, file.bytes);
            carried.insert(file.name);
        }
    }
    // A name the code has already supplied is skipped, so the shared version stands.
    for (const console::DataFile& present : here) {
        if (!carried.contains(present.name)) play->scratch_->copy_in(source / present.name);
    }
    return play;
}

std::string SharedPlay::notice() const {
    const std::size_t count = levels_.levels.size();
    const std::string it = count == 1 ? "it" : "them";
    // Three levels numbered 4 to 6 give `playing the 3 shared levels 4 to 6 in order`.
    std::string text = count == 1 ? "playing the shared level " + std::to_string(first_level())
                                  : "playing the " + std::to_string(count) + " shared levels " +
                                        std::to_string(first_level()) + " to " + std::to_string(levels_.last_number()) +
                                        " in order";
    if (!levels_.pictures.empty()) text += ", with the pictures the code carries,";
    text += " in a scratch copy of this folder: your files stay as they are\n";
    text += "to keep " + it + ", import the code: kvcheck --import " + quoted(argument_) + " " + quoted(folder_.string());
    if (!levels_.pictures.empty()) text += " (--pictures takes its pictures too)";
    return text + "\n";
}

}  // namespace startup
