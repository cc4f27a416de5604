#include "startup/run_code_replay.h"

#include <iterator>
#include <set>
#include <stdexcept>

#include "console/files/whole_file.h"
#include "console/text/printable.h"
#include "console/recording/recording_file.h"
#include "sharing/run_code.h"

namespace startup {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view link_anchors[] = {"#watch=", "#play="};

// At most `limit` + 1 bytes of the file; nothing when it cannot be read.
std::optional<std::string> file_text(const fs::path& path, std::size_t limit) {
    try {
        return console::files::read_file_start(path, limit + 1);
    } catch (const console::files::FileError&) {
        return std::nullopt;
    }
}

void write_file(const fs::path& path, std::string_view bytes) {
    try {
        console::files::write_whole_file(path, bytes);
    } catch (const console::files::FileError& error) {
        throw std::runtime_error(std::string("cannot write ") + error.what());
    }
}

// A copy of the file that replaces none.
void copy_new_file(const fs::path& from, const fs::path& to) {
    std::error_code error;
    if (fs::exists(fs::symlink_status(to, error))) throw std::runtime_error("cannot write " + console::printable(to.string()));
    try {
        console::files::copy_small_file(from, to, console::files::whole_file_limit);
    } catch (const console::files::FileError& failure) {
        throw std::runtime_error(std::string("cannot copy ") + failure.what());
    }
}

}  // namespace

std::string code_in_text(std::string_view text) {
    for (const std::string_view anchor : link_anchors) {
        if (const std::size_t at = text.find(anchor); at != std::string_view::npos) {
            return std::string(text.substr(at + anchor.size()));
        }
    }
    return std::string(text);
}

bool looks_like_code(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return false;
    text.remove_prefix(first);
    if (text.starts_with(console::recording_magic)) return false;
    return text.starts_with("kv") || text.find("#watch=") != std::string_view::npos ||
           text.find("#play=") != std::string_view::npos;
}

std::unique_ptr<RunCodeReplay> RunCodeReplay::open(const Program& program, const fs::path& path) {
    const std::optional<std::string> text = file_text(path, sharing::text_limit(sharing::CodeKind::run) + 4096);
    if (!text || !looks_like_code(*text)) return nullptr;
    const sharing::SharedRun run = sharing::read_run_code(sharing::decode_code(code_in_text(*text)));
    const console::Recording recording = console::parse_recording(run.recording.bytes);
    const std::vector<std::string> extensions(program.data_file_extensions.begin(), program.data_file_extensions.end());
    const std::vector<console::DataFile> here = console::data_files(".", extensions);
    const fs::path source = fs::absolute(".");

    std::unique_ptr<RunCodeReplay> replay(new RunCodeReplay());
    replay->scratch_.emplace(std::string(program.name) + "-run");
    std::set<std::string> carried;
    for (const sharing::CodeFile& file : run.files) {
        write_file(file.name, file.bytes);
        carried.insert(file.name);
    }
    // The run's other files, where the working directory has them as they were recorded; a file
    // that differs or is missing is left out, and the replay names it.
    for (const console::DataFile& recorded : recording.header.files) {
        if (carried.contains(recorded.name)) continue;
        for (const console::DataFile& present : here) {
            if (present == recorded) copy_new_file(source / recorded.name, recorded.name);
        }
    }
    replay->recording_ = fs::absolute(sharing::run_recording_name);
    write_file(replay->recording_, run.recording.bytes);
    return replay;
}

}  // namespace startup
