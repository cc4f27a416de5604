#include "startup/run_code_replay.h"

#include <iterator>
#include <set>
#include <stdexcept>

#include "console/compression/crc32.h"
#include "console/files/whole_file.h"
#include "console/recording/recording_file.h"
#include "sharing/run_code.h"

namespace startup {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view link_anchors[] = {"#watch=", "#play="};

// At most `limit` + 1 bytes of the file; nothing when it cannot be read.
std::optional<std::string> file_text(const fs::path& path, std::size_t limit) {
    try {
        return console::files::read_file_start(path, limit + 1, console::files::Keeping::in_place);
    } catch (const console::files::FileError&) {
        return std::nullopt;
    }
}

}  // namespace

std::string code_in_text(std::string_view text) {
    for (const std::string_view anchor : link_anchors) {
        if (const std::size_t at = text.find(anchor); at != std::string_view::npos) {
            // A link may add more after the code: "#play=CODE&win".
            const std::string_view code = text.substr(at + anchor.size());
            return std::string(code.substr(0, code.find('&')));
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

std::optional<std::string> code_argument_text(const std::string& argument, std::size_t limit) {
    std::error_code error;
    if (!fs::exists(argument, error)) return argument;
    return file_text(argument, limit);
}

std::unique_ptr<RunCodeReplay> RunCodeReplay::open(const Program& program, const std::string& argument) {
    const std::optional<std::string> text = code_argument_text(argument, sharing::text_limit(sharing::CodeKind::run) + 4096);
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
        replay->scratch_->add_file(file.name, file.bytes);
        carried.insert(file.name);
        if (!file.bytes.empty()) replay->compared_.push_back({file.name, file.bytes.size(), console::compression::crc32_of(file.bytes)});
    }
    // The run's other files, where the working directory has them as they were recorded; a file
    // that differs or is missing is left out, and the replay names it.
    // A file the recording does not name is not copied, so it plays no part.
    for (const console::DataFile& present : here) {
        if (carried.contains(present.name)) continue;
        for (const console::DataFile& recorded : recording.header.files) {
            if (present.name != recorded.name) continue;
            replay->compared_.push_back(present);
            if (present == recorded) replay->scratch_->copy_in(source / recorded.name);
        }
    }
    replay->scratch_->add_file(std::string(sharing::run_recording_name), run.recording.bytes);
    replay->recording_ = replay->scratch_->path() / sharing::run_recording_name;
    return replay;
}

}  // namespace startup
