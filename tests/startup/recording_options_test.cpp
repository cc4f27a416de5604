// --record, --replay and --speed: what they take, what goes into a recording's header, and what is
// refused before a window opens.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/recording/recording_file.h"
#include "startup/programs.h"
#include "startup/recordings.h"
#include "tests/support/scratch_directory.h"

namespace startup {
namespace {

ParsedCommandLine parse(const std::vector<std::string>& arguments) {
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    return parse_arguments(kvaplin_program(), views);
}

TEST(RecordingOptions, TakeAFileAndASpeed) {
    const ParsedCommandLine parsed = parse({"--replay", "a.rec", "--speed", "0.5", "--record=b.rec"});
    ASSERT_EQ(parsed.action, Action::run) << parsed.error;
    EXPECT_EQ(parsed.options.replay, "a.rec");
    EXPECT_EQ(parsed.options.record, "b.rec");
    EXPECT_EQ(parsed.options.speed, 0.5);

    struct Speed {
        std::string text;
        std::optional<double> value;
    };
    for (const Speed& speed : std::vector<Speed>{{"0", 0.0}, {"2", 2.0}, {"1.25", 1.25}, {".5", 0.5}, {"100", 100.0},
                                                 {"100.5", std::nullopt}, {"-1", std::nullopt}, {"1e2", std::nullopt},
                                                 {"", std::nullopt}, {".", std::nullopt}, {"1.2.3", std::nullopt}}) {
        const ParsedCommandLine with = parse({"--replay", "a.rec", "--speed", speed.text});
        EXPECT_EQ(with.action == Action::run ? with.options.speed : std::nullopt, speed.value) << speed.text;
    }
    EXPECT_EQ(parse({"--record", ""}).action, Action::refuse);
    EXPECT_EQ(parse({"--replay"}).action, Action::refuse);
}

struct Prepared {
    int status = -1;  // -1: the run may start
    std::string error;
    Options options;
};

Prepared prepare(const std::vector<std::string>& arguments) {
    ParsedCommandLine parsed = parse(arguments);
    EXPECT_EQ(parsed.action, Action::run) << parsed.error;
    Prepared prepared;
    auto result = RunRecording::prepare(kvaplin_program(), parsed.options, prepared.error);
    if (const int* status = std::get_if<int>(&result)) prepared.status = *status;
    prepared.options = parsed.options;
    return prepared;
}

TEST(RecordingOptions, RefuseWhatCannotBeReplayedOrRecorded) {
    const test_support::ScratchDirectory scratch;
    {
        console::RecordingWriter editor("kvedit.rec", {"kvedit", "1.0", {}, {}});
        console::RecordingWriter bad_options("options.rec", {"kvaplin", "1.0", {"--level", "300"}, {}});
    }
    test_support::write_file("cut.rec", {'K', 'V'});
    struct Refused {
        std::vector<std::string> arguments;
        std::string message;
    };
    for (const Refused& refused : std::vector<Refused>{
             {{"--speed", "2"}, "kvaplin: --speed goes with --replay\n"},
             {{"--replay", "kvedit.rec", "--level", "3"}, "kvaplin: --level does not go with --replay"},
             {{"--replay", "missing.rec"}, "kvaplin: missing.rec: cannot be read: no such file or directory\n"},
             {{"--replay", "cut.rec"}, "kvaplin: cut.rec: not a recording"},
             {{"--replay", "kvedit.rec"}, "kvaplin: kvedit.rec: a recording of kvedit, not of kvaplin\n"},
             {{"--replay", "options.rec"}, "kvaplin: options.rec: kvaplin: bad value '300' for option '--level'"},
             {{"--record", "no-such-folder/game.rec"}, "kvaplin: cannot record: no-such-folder/game.rec: "},
         }) {
        const Prepared prepared = prepare(refused.arguments);
        EXPECT_EQ(prepared.status, 2) << refused.arguments.front();
        EXPECT_EQ(prepared.error.substr(0, refused.message.size()), refused.message) << prepared.error;
    }
}

TEST(RecordingOptions, ARecordingKeepsTheLevelSoundAndDataFilesAndAReplayTakesThemBack) {
    const test_support::ScratchDirectory scratch;
    test_support::write_file("uroven1.ur", {1, 2, 3});
    test_support::write_file("zed.obr", {4});
    test_support::write_file("notes.txt", {5});
    {
        const Prepared recorded = prepare({"--record", "game.rec", "--level", "7", "--sound", "--scale", "2"});
        EXPECT_EQ(recorded.status, -1) << recorded.error;
    }
    const console::Recording recording = console::read_recording("game.rec");
    EXPECT_EQ(recording.header.program, "kvaplin");
    EXPECT_EQ(recording.header.version, build_version());
    EXPECT_EQ(recording.header.options, (std::vector<std::string>{"--level", "7", "--sound"}));
    ASSERT_EQ(recording.header.files.size(), 2u);
    EXPECT_EQ(recording.header.files[0], (console::DataFile{"uroven1.ur", 3, 0x55bc801d}));
    EXPECT_EQ(recording.header.files[1].name, "zed.obr");

    test_support::write_file("zed.obr", {6});
    const Prepared replayed = prepare({"--replay", "game.rec", "--no-sound"});
    EXPECT_EQ(replayed.status, -1) << replayed.error;
    EXPECT_EQ(replayed.options.level, 7);
    EXPECT_TRUE(replayed.options.sound);
    EXPECT_EQ(replayed.error, "kvaplin: warning: zed.obr differs from the one the recording was made with; "
                              "the replay may go another way\n");
}

}  // namespace
}  // namespace startup
