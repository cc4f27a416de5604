#include "startup/recordings.h"

#include "startup/run_code_replay.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "console/text/printable.h"
#include "formats/level_file.h"
#include "sharing/level_code.h"

namespace startup {

namespace {

std::vector<std::string> text_lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

std::vector<std::string> extensions_of(const Program& program) {
    return {program.data_file_extensions.begin(), program.data_file_extensions.end()};
}

// Applies the recorded arguments with the program's own table, as if they had been typed.
std::optional<Options> recorded_options(const Program& program, const console::RecordingHeader& header,
                                        const Options& typed, std::string& wrong) {
    const std::vector<std::string_view> arguments(header.options.begin(), header.options.end());
    // A recording made before the keys were responsive by default says so by naming no keys.
    Options made_before{};
    made_before.responsive_keys = false;
    made_before.sound = sound_on_by_default();
    const ParsedCommandLine parsed = parse_arguments(program, arguments, made_before);
    if (parsed.action != Action::run) {
        wrong = parsed.action == Action::refuse ? parsed.error : "its options ask for no run";
        return std::nullopt;
    }
    Options options = typed;
    options.level = parsed.options.level;
    options.sound = parsed.options.sound;
    options.responsive_keys = parsed.options.responsive_keys;
    return options;
}

// A recording that its maker cut (the level checker's win of one level) lists only the files that
// its part of a game reads; the others in the directory have nothing to do with it.
bool lists_only_files_read(const console::Recording& recording) { return recording.end == console::RecordingEnd::cut; }

// The files among `files` that the recorded play can have read: every file but the levels, and the
// levels from the one it started at to the first one it did not find (where the game ended), but
// none after `last_level`, where a replay ended.
std::vector<console::DataFile> read_by_play(std::vector<console::DataFile> files, const console::RecordingHeader& header,
                                            int first_level, std::optional<int> last_level) {
    const auto recorded = [&](int number) {
        const std::string name = formats::level_file_name(number);
        return std::any_of(header.files.begin(), header.files.end(),
                           [&](const console::DataFile& file) { return file.name == name; });
    };
    int reached = first_level;
    while (recorded(reached)) ++reached;
    if (last_level) reached = std::min(reached, *last_level);
    std::erase_if(files, [&](const console::DataFile& file) {
        const std::optional<int> number = sharing::level_number_of_name(file.name);
        return number && (*number < first_level || *number > reached);
    });
    return files;
}

}  // namespace

std::vector<std::string> recorded_arguments(const Options& options) {
    std::vector<std::string> arguments;
    if (options.level) arguments.insert(arguments.end(), {"--level", std::to_string(*options.level)});
    arguments.emplace_back(options.sound ? "--sound" : "--no-sound");
    arguments.emplace_back(options.responsive_keys ? "--responsive-keys" : "--classic-keys");
    return arguments;
}

std::variant<std::unique_ptr<RunRecording>, int> RunRecording::prepare(const Program& program, Options& options,
                                                                        std::string& error, const PrepareVoice& voice) {
    const std::string name(voice.speaker.empty() ? program.name : voice.speaker);
    if (options.speed && !options.replay) {
        error += name + ": --speed goes with --replay\n";
        return 2;
    }
    if (options.replay && options.level) {
        error += name + ": --level does not go with --replay: the recording starts where it was made\n";
        return 2;
    }
    std::unique_ptr<RunRecording> run(new RunRecording());
    run->program_name_ = name;
    if (options.play) {
        if (options.replay || options.level) {
            error += name + ": --play does not go with " + (options.replay ? "--replay" : "--level") +
                     ": a shared level starts at its own number\n";
            return 2;
        }
        // A recording of the play goes where it was asked for, outside the scratch directory.
        if (options.record) options.record = std::filesystem::absolute(*options.record).string();
        try {
            run->shared_play_ = SharedPlay::open(program, *options.play);
        } catch (const std::exception& refused) {
            error += name + ": the code is refused: " + refused.what() + '\n';
            return 2;
        }
        options.level = run->shared_play_->first_level();
        for (const std::string& line : text_lines(run->shared_play_->notice())) error += name + ": " + line + '\n';
    }
    if (options.replay) {
        const std::string path = *options.replay;
        // A run code plays in a scratch directory of its own; a recording written meanwhile goes
        // where it was asked for.
        if (options.record) options.record = std::filesystem::absolute(*options.record).string();
        std::string recording_path = path;
        // A code given as the argument itself is not repeated in the messages.
        std::error_code no_file;
        const std::string shown = std::filesystem::exists(path, no_file) ? path + ": " : "";
        try {
            run->code_replay_ = RunCodeReplay::open(program, path);
            if (run->code_replay_) recording_path = run->code_replay_->recording().string();
        } catch (const std::exception& refused) {
            error += name + ": " + shown + refused.what() + '\n';
            return 2;
        }
        try {
            run->replayed_ = console::read_recording(recording_path);
        } catch (const console::RecordingError& refused) {
            error += name + ": " + path + ": " + refused.what() + '\n';
            return 2;
        }
        const console::RecordingHeader& header = run->replayed_->header;
        if (header.program != program.name) {
            error += name + ": " + shown + "a recording of " + console::printable(header.program) + ", not of " + std::string(program.name) + '\n';
            return 2;
        }
        std::string wrong;
        const std::optional<Options> recorded = recorded_options(program, header, options, wrong);
        if (!recorded) {
            error += name + ": " + shown + console::printable(wrong) + '\n';
            return 2;
        }
        options = *recorded;
        if (header.version != build_version()) {
            error += name + ": warning: " + (shown.empty() ? "the run" : path) + " was recorded with version " +
                     console::printable(header.version) + "; the replay may go another way\n";
        }
        run->compared_files_ = run->code_replay_ ? run->code_replay_->compared_files()
                                                 : console::data_files(".", extensions_of(program));
        run->first_level_ = options.level.value_or(1);
        if (!voice.file_warnings_later) {
            for (const std::string& warning : run->file_warnings()) error += name + ": warning: " + warning + '\n';
        }
        run->replay_ = std::make_unique<console::RecordingReplay>(*run->replayed_);
        run->speed_ = options.speed.value_or(1.0);
    }
    if (options.record) {
        const console::RecordingHeader header{name, std::string(build_version()), recorded_arguments(options),
                                              console::data_files(".", extensions_of(program))};
        try {
            run->writer_ = std::make_unique<console::RecordingWriter>(*options.record, header);
        } catch (const console::RecordingError& refused) {
            error += name + ": cannot record: " + refused.what() + '\n';
            return 2;
        }
        run->record_path_ = *options.record;
    }
    return run;
}

std::vector<std::string> RunRecording::file_warnings(std::optional<int> last_level) const {
    std::vector<std::string> warnings;
    if (!replayed_) return warnings;
    const console::RecordingHeader& header = replayed_->header;
    for (const std::string& difference :
         console::data_file_differences(read_by_play(header.files, header, first_level_, last_level),
                                        read_by_play(compared_files_, header, first_level_, last_level),
                                        lists_only_files_read(*replayed_))) {
        warnings.push_back(difference + "; the replay may go another way");
    }
    return warnings;
}

void RunRecording::attach(console::Console& console) {
    if (replay_) console.replay_inputs(*replay_, speed_);
    if (writer_) console.record_inputs(*writer_);
}

int RunRecording::finish(int status, std::string& error) {
    if (!writer_) return status;
    // A window that never opened leaves the recording without an end; it ends here.
    writer_->finish(console::RecordingEnd::aborted);
    if (writer_->failure()) {
        error += program_name_ + ": the recording is not complete: " + *writer_->failure() + '\n';
        return status == 0 ? 1 : status;
    }
    return status;
}

}  // namespace startup
