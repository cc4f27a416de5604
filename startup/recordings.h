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
#include "startup/shared_play.h"

namespace startup {

// The arguments that shape a run of `program` and so go into its recording: the level and the
// sound switch ("--level", "4", "--sound"); the window settings and the file names do not.
std::vector<std::string> recorded_arguments(const Options& options);

// How RunRecording::prepare speaks: the name its lines begin with (the program's when empty), and
// whether the warnings about the data files wait for file_warnings() after the replay.
struct PrepareVoice {
    std::string_view speaker;
    bool file_warnings_later = false;
};

class RunRecording {
public:
    // Reads the recording to replay and creates the one to write. The recording may be a run code,
    // a link to one, or a file holding either; it then plays in a scratch directory that is the
    // working directory while this object lives (see RunCodeReplay). A level or pack code to play
    // (--play) is set up likewise (see SharedPlay), with the level it starts at. A recording that cannot be
    // replayed (unreadable, damaged, of another program, with options that are not the program's)
    // and one that cannot be created give an exit status, with the reason added to `error`.
    // Differences of the data files in the working directory and of the version are warnings.
    // `options` are then those that the program runs with: for a replay the recording's.
    static std::variant<std::unique_ptr<RunRecording>, int> prepare(const Program& program, Options& options,
                                                                    std::string& error, const PrepareVoice& voice = {});

    // One line for each data file that the replayed play reads and that is not as it was recorded
    // (differing, missing, or new); the levels read are those from the first level of the replay
    // up to the first one the recording did not find, and no further than `last_level`, where
    // the replay ended, when that is known.
    std::vector<std::string> file_warnings(std::optional<int> last_level = std::nullopt) const;

    // Gives the console the replay and the recorder.
    void attach(console::Console& console);
    // The program's exit status, changed to 1 when the recording could not be written whole.
    int finish(int status, std::string& error);

private:
    RunRecording() = default;

    std::unique_ptr<SharedPlay> shared_play_;     // first made, last gone: the others use its directory
    std::unique_ptr<RunCodeReplay> code_replay_;
    std::string program_name_;
    std::optional<console::Recording> replayed_;
    std::unique_ptr<console::RecordingReplay> replay_;
    std::vector<console::DataFile> compared_files_;  // what the replay plays with
    int first_level_ = 1;
    double speed_ = 1;
    std::unique_ptr<console::RecordingWriter> writer_;
    std::string record_path_;
};

}  // namespace startup
