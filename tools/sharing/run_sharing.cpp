/*
 * Makes one text code from a recorded run and the data files it was played with. The recording is
 * parsed first, because its header decides the rest: for each file it gives a name, a size and a
 * CRC-32, and these tell both whether the bundled copy will do and whether the copy in the
 * directory is still the recorded one. Refusals leave as sharing::CodeError, into which file and
 * recording errors are turned.
 */
#include "tools/sharing/run_sharing.h"

#include <optional>

#include "console/compression/crc32.h"
#include "console/files/whole_file.h"
#include "console/recording/recording_file.h"
#include "console/text/printable.h"
#include "sharing/run_code.h"
#include "sharing/share_code.h"
#include "tools/sharing/bundled_files.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

std::string file_text(const fs::path& path) {
    try {
        if (std::optional<std::string> bytes = console::files::read_small_file(path, console::files::whole_file_limit)) {
            return std::move(*bytes);
        }
    } catch (const console::files::FileError& error) {
        throw sharing::CodeError("cannot read " + std::string(error.what()));
    }
    throw sharing::CodeError("cannot read " + console::printable(path.string()) + ": there is no such file");
}

// The header holds no contents, so size and CRC-32 stand in for a byte comparison. A name with no
// bundled file counts as not bundled and has to be carried.
bool is_bundled(const console::DataFile& file) {
    const sharing::CodeFile* bundled = bundled_file(file.name);
    return bundled != nullptr && bundled->bytes.size() == file.size && console::compression::crc32_of(bundled->bytes) == file.crc32;
}

}  // namespace

std::string share_run(const fs::path& recording, const fs::path& directory) {
    sharing::SharedRun run;
    run.recording = {std::string(sharing::run_recording_name), file_text(recording)};
    console::Recording parsed;
    try {
        parsed = console::parse_recording(run.recording.bytes);
    } catch (const console::RecordingError& error) {
        throw sharing::CodeError(recording.string() + ": " + error.what());
    }
    for (const console::DataFile& file : parsed.header.files) {
        if (is_bundled(file)) continue;
        const fs::path path = directory / file.name;
        // With the error code, a path that cannot be examined counts as missing instead of
        // throwing.
        std::error_code missing;
        if (!fs::exists(path, missing)) throw sharing::CodeError(path.string() + " is missing: the run played it");
        sharing::CodeFile carried{file.name, file_text(path)};
        if (carried.bytes.size() != file.size || console::compression::crc32_of(carried.bytes) != file.crc32) {
            throw sharing::CodeError(path.string() + " has changed since the run was recorded");
        }
        run.files.push_back(std::move(carried));
    }
    return sharing::encode_code(sharing::make_run_code(run));
}

}  // namespace tools
