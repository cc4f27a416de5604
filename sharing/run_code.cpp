/*
 * Packs a recording with the files it needs and unpacks them, passing both directions through
 * check_run. The recording's header is the reference: its list of names, sizes and checksums
 * decides whether a carried file belongs to the run.
 */
#include "sharing/run_code.h"

#include <algorithm>

#include "console/compression/crc32.h"
#include "console/recording/recording_file.h"
#include "sharing/level_code.h"

namespace sharing {

namespace {

void check_run(const SharedRun& run) {
    if (run.recording.name != run_recording_name) throw CodeError("the run code holds no recording");
    console::Recording recording;
    try {
        recording = console::parse_recording(run.recording.bytes);
    } catch (const console::RecordingError& error) {
        throw CodeError(std::string("the run code's recording is refused: ") + error.what());
    }
    if (recording.header.program != "kvaplin") throw CodeError("the run code holds a recording of another program");
    // Only carried files are compared with the list; a listed file that is not carried raises no
    // error, as it may be a bundled one.
    for (const CodeFile& file : run.files) {
        if (file.name.ends_with(".ur")) {
            check_level_file(file);
        } else {
            // Any name without .ur lands here, and check_picture_file refuses it unless it ends in
            // .obr.
            check_picture_file(file);
        }
        const auto& listed = recording.header.files;
        const auto match = std::find_if(listed.begin(), listed.end(),
                                        [&](const console::DataFile& data) { return data.name == file.name; });
        if (match == listed.end() || match->size != file.bytes.size() || match->crc32 != console::compression::crc32_of(file.bytes)) {
            throw CodeError("the run's files do not match: " + file.name + " is not the one it was recorded with");
        }
    }
}

}  // namespace

ShareCode make_run_code(const SharedRun& run) {
    check_run(run);
    ShareCode code;
    code.kind = CodeKind::run;
    code.files.push_back(run.recording);
    code.files.insert(code.files.end(), run.files.begin(), run.files.end());
    return code;
}

SharedRun read_run_code(const ShareCode& code) {
    if (code.kind != CodeKind::run) throw CodeError("this is a " + kind_name(code.kind) + ", not a run code");
    SharedRun run;
    for (const CodeFile& file : code.files) {
        if (file.name == run_recording_name) {
            run.recording = file;
        } else {
            run.files.push_back(file);
        }
    }
    // Without a run.rec among the files, run.recording keeps its initial name and check_run
    // reports that there is no recording.
    check_run(run);
    return run;
}

}  // namespace sharing
