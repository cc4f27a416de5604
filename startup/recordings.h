#pragma once
// The recording and replay of a run, as --record FILE, --replay FILE and --speed X ask: the
// recording to play back is read and checked before the window opens, and the one to write is
// created then; the console is given both when the program starts.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "console/console.h"
#include "console/recording/recording_file.h"
#include "startup/command_line.h"
#include "startup/run_code_replay.h"

namespace startup {

// The arguments that shape a run of `program` and so go into its recording: the level and the
// sound switch ("--level", "4", "--sound"); the window settings and the file names do not.
std::vector<std::string> recorded_arguments(const Options& options);

class RunRecording {
public:
    // Reads the recording to replay and creates the one to write. The recording may be a run code
    // (or a link to one) in a file; it then plays in a scratch directory that is the working
    // directory while this object lives (see RunCodeReplay). A recording that cannot be
    // replayed (unreadable, damaged, of another program, with options that are not the program's)
    // and one that cannot be created give an exit status, with the reason added to `error`.
    // Differences of the data files in the working directory and of the version are warnings.
    // `options` are then those that the program runs with: for a replay the recording's.
    static std::variant<std::unique_ptr<RunRecording>, int> prepare(const Program& program, Options& options,
                                                                    std::string& error);

    // Gives the console the replay and the recorder.
    void attach(console::Console& console);
    // The program's exit status, changed to 1 when the recording could not be written whole.
    int finish(int status, std::string& error);

private:
    RunRecording() = default;

    std::unique_ptr<RunCodeReplay> code_replay_;  // first made, last gone: the others use its directory
    std::string program_name_;
    std::optional<console::Recording> replayed_;
    std::unique_ptr<console::RecordingReplay> replay_;
    double speed_ = 1;
    std::unique_ptr<console::RecordingWriter> writer_;
    std::string record_path_;
};

}  // namespace startup
