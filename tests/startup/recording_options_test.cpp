// --record, --replay, --speed and --play: what they take, what goes into a recording's header,
// what is refused before a window opens, and the scratch folder a shared level or run plays in.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/recording/recording_file.h"
#include "sharing/level_pack.h"
#include "sharing/run_code.h"
#include "startup/programs.h"
#include "startup/recordings.h"
#include "tests/support/scratch_directory.h"

namespace startup {
namespace {

// The views borrow the strings in `arguments` and die when this call returns, so the parsed result
// must own whatever text it keeps.
ParsedCommandLine parse(const std::vector<std::string>& arguments) {
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    return parse_arguments(kvaplin_program(), views);
}

TEST(RecordingOptions, TakeAFileAndASpeed) {
    // Both spellings of an option with a value are used here: the value as the next argument, and
    // the value after an equals sign.
    const ParsedCommandLine parsed = parse({"--replay", "a.rec", "--speed", "0.5", "--record=b.rec"});
    ASSERT_EQ(parsed.action, Action::run) << parsed.error;
    EXPECT_EQ(parsed.options.replay, "a.rec");
    EXPECT_EQ(parsed.options.record, "b.rec");
    EXPECT_EQ(parsed.options.speed, 0.5);

    struct Speed {
        std::string text;
        std::optional<double> value;
    };
    // The table pins the accepted form: plain decimal digits with at most one point, from 0 to 100
    // with both ends included. A sign, an exponent, an empty text or a lone point gives no speed.
    // The accepted values are exact in binary, so they can be compared with ==.
    for (const Speed& speed : std::vector<Speed>{{"0", 0.0}, {"2", 2.0}, {"1.25", 1.25}, {".5", 0.5}, {"100", 100.0},
                                                 {"100.5", std::nullopt}, {"-1", std::nullopt}, {"1e2", std::nullopt},
                                                 {"", std::nullopt}, {".", std::nullopt}, {"1.2.3", std::nullopt}}) {
        const ParsedCommandLine with = parse({"--replay", "a.rec", "--speed", speed.text});
        // A command line that is not accepted counts as no value, which lets one comparison serve
        // both halves of the table.
        EXPECT_EQ(with.action == Action::run ? with.options.speed : std::nullopt, speed.value) << speed.text;
    }
    // An empty file name and a missing one are refused by the parser itself, before anything tries
    // to open a file.
    EXPECT_EQ(parse({"--record", ""}).action, Action::refuse);
    EXPECT_EQ(parse({"--replay"}).action, Action::refuse);
}

struct Prepared {
    int status = -1;  // -1: the run may start
    std::string error;
    Options options;
};

// Parses and prepares in one step and keeps only plain values. The RunRecording, if there is one,
// is destroyed on return, so a recording it began is closed by the time the caller reads the file.
Prepared prepare(const std::vector<std::string>& arguments) {
    ParsedCommandLine parsed = parse(arguments);
    // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
    // function that returns one.
    EXPECT_EQ(parsed.action, Action::run) << parsed.error;
    Prepared prepared;
    auto result = RunRecording::prepare(kvaplin_program(), parsed.options, prepared.error);
    // The result is either an exit status or the prepared run. Only the first is copied; otherwise
    // the status stays at -1.
    if (const int* status = std::get_if<int>(&result)) prepared.status = *status;
    // The options are copied after prepare because it changes them: a replay puts the recorded
    // level, sound and keys there.
    prepared.options = parsed.options;
    return prepared;
}

TEST(RecordingOptions, RefuseWhatCannotBeReplayedOrRecorded) {
    const test_support::ScratchDirectory scratch;
    {
        // The inner block destroys both writers, so their files are finished before a case reads
        // them. The second header holds a level that the option parser refuses, which comes to
        // light only when the recording is replayed.
        console::RecordingWriter editor("kvedit.rec", {"kvedit", "1.0", {}, {}});
        console::RecordingWriter bad_options("options.rec", {"kvaplin", "1.0", {"--level", "300"}, {}});
    }
    test_support::write_file("cut.rec", {'K', 'V'});
    struct Refused {
        std::vector<std::string> arguments;
        std::string message;
    };
    // These command lines parse, so the refusal must come from prepare. Clashing options are
    // reported before the file or code is examined: kvedit.rec with --level 3 is refused for
    // --level, although the recording also belongs to another program. A message without a final
    // newline is only the start of the expected text.
    for (const Refused& refused : std::vector<Refused>{
             {{"--speed", "2"}, "kvaplin: --speed goes with --replay\n"},
             {{"--replay", "kvedit.rec", "--level", "3"}, "kvaplin: --level does not go with --replay"},
             {{"--replay", "missing.rec"}, "kvaplin: missing.rec: cannot be read: no such file or directory\n"},
             {{"--replay", "cut.rec"}, "kvaplin: cut.rec: not a recording"},
             {{"--replay", "kvedit.rec"}, "kvaplin: kvedit.rec: a recording of kvedit, not of kvaplin\n"},
             {{"--replay", "options.rec"}, "kvaplin: options.rec: kvaplin: bad value '300' for option '--level'"},
             {{"--record", "no-such-folder/game.rec"}, "kvaplin: cannot record: no-such-folder/game.rec: "},
             {{"--play", "kvl1.AAAA"}, "kvaplin: the code is refused: the level code is cut short\n"},
             {{"--play", "no-such-file.txt"}, "kvaplin: the code is refused: not a KVAPLIN code"},
             {{"--play", sharing::encode_code({sharing::CodeKind::run, {}})},
              "kvaplin: the code is refused: this is a run code, not a level or pack code\n"},
             {{"--play", "kvl1.AAAA", "--level", "3"}, "kvaplin: --play does not go with --level"},
             {{"--play", "kvl1.AAAA", "--replay", "kvedit.rec"}, "kvaplin: --play does not go with --replay"},
         }) {
        const Prepared prepared = prepare(refused.arguments);
        EXPECT_EQ(prepared.status, 2) << refused.arguments.front();
        // Only as much of the error as the expected message is long is compared; an error that is
        // too short fails, since substr then gives all of it.
        EXPECT_EQ(prepared.error.substr(0, refused.message.size()), refused.message) << prepared.error;
    }
}

TEST(RecordingOptions, ARecordingKeepsTheLevelSoundAndDataFilesAndAReplayTakesThemBack) {
    const test_support::ScratchDirectory scratch;
    test_support::write_file("uroven1.ur", {1, 2, 3});
    test_support::write_file("zed.obr", {4});
    test_support::write_file("notes.txt", {5});
    {
        // The scale is given here to show that it stays out of the header, while the key mode is
        // stored although it was not typed.
        const Prepared recorded = prepare({"--record", "game.rec", "--level", "7", "--sound", "--scale", "2"});
        EXPECT_EQ(recorded.status, -1) << recorded.error;
    }
    const console::Recording recording = console::read_recording("game.rec");
    EXPECT_EQ(recording.header.program, "kvaplin");
    EXPECT_EQ(recording.header.version, build_version());
    EXPECT_EQ(recording.header.options, (std::vector<std::string>{"--level", "7", "--sound", "--responsive-keys"}));
    // Three files lie in the folder, but notes.txt is not a data file and is left out. ASSERT
    // stops the test here, before the indexing below could run past the end.
    ASSERT_EQ(recording.header.files.size(), 2u);
    EXPECT_EQ(recording.header.files[0], (console::DataFile{"uroven1.ur", 3, 0x55bc801d}));
    EXPECT_EQ(recording.header.files[1].name, "zed.obr");

    // The new content is one byte long like the old, so the change can be noticed only from the
    // bytes and not from the size.
    test_support::write_file("zed.obr", {6});
    // The typed --no-sound must lose to the --sound in the recording, and the level comes back
    // without being typed.
    const Prepared replayed = prepare({"--replay", "game.rec", "--no-sound"});
    EXPECT_EQ(replayed.status, -1) << replayed.error;
    EXPECT_EQ(replayed.options.level, 7);
    EXPECT_TRUE(replayed.options.sound);
    // A warning arrives in the same string as a refusal, so a text here does not mean that the run
    // was stopped; the status decides that. The unchanged uroven1.ur is not mentioned.
    EXPECT_EQ(replayed.error, "kvaplin: warning: zed.obr differs from the one the recording was made with; "
                              "the replay may go another way\n");
}

TEST(RecordingOptions, AReplayPlaysWithTheKeysTheRecordingWasMadeWith) {
    const test_support::ScratchDirectory scratch;
    struct Made {
        std::vector<std::string> options;
        bool responsive;
    };
    for (const Made& made : std::vector<Made>{
             {{"--no-sound", "--responsive-keys"}, true},
             {{"--no-sound", "--classic-keys"}, false},
             {{"--no-sound"}, false},  // made when the exact flush was the only way
         }) {
        { console::RecordingWriter recording("made.rec", {"kvaplin", "1.0", made.options, {}}); }
        // Each recording is replayed with both key options, so one of the two contradicts it and
        // must have no effect.
        for (const char* typed : {"--classic-keys", "--responsive-keys"}) {
            const Prepared replayed = prepare({"--replay", "made.rec", typed});
            EXPECT_EQ(replayed.status, -1) << replayed.error;
            EXPECT_EQ(replayed.options.responsive_keys, made.responsive) << made.options.back() << " " << typed;
        }
    }
    const Prepared classic = prepare({"--record", "classic.rec", "--classic-keys"});
    EXPECT_EQ(classic.status, -1) << classic.error;
    // The sound option is stored even when nobody typed it. Its default is asked for at run time,
    // so the expected list is built from the same function.
    EXPECT_EQ(console::read_recording("classic.rec").header.options,
              (std::vector<std::string>{sound_on_by_default() ? "--sound" : "--no-sound", "--classic-keys"}));
}

// A level file as the level editor writes it (width and height 48.0), its cells all `fill`.
std::string level_file(char fill) {
    // The length 8 is needed because the header starts with a zero byte, at which a string built
    // from the bare literal would end. The four bytes 00 00 40 42 are 48.0 as a little-endian
    // float, and the whole file comes to 8 + 4802 + 16 = 4826 bytes.
    return std::string("\0\0\x40\x42\0\0\x40\x42", 8) + std::string(4802, fill) + std::string(16, ' ');
}

std::string text_of(const std::filesystem::path& path) {
    const test_support::Bytes bytes = test_support::file_bytes(path);
    return {bytes.begin(), bytes.end()};
}

void write_text(const std::string& name, const std::string& text) {
    test_support::write_file(name, test_support::Bytes(text.begin(), text.end()));
}

TEST(SharedPlay, PlaysTheCodesLevelsAtTheirNumbersInAScratchCopyAndLeavesTheFolderAsItWas) {
    const test_support::ScratchDirectory scratch;
    write_text("uroven1.ur", level_file('\1'));
    write_text("uroven13.ur", level_file('\2'));
    write_text("zed.obr", "mine");
    const std::string their_wall = std::string(8, '\0') + "theirs";  // a picture of no pixels
    // Level 13 and the picture collide with the player's own files, while level 14 is new to the
    // folder, so replacing and adding are both tested.
    const sharing::SharedLevels pack{{{"uroven13.ur", level_file('\3')}, {"uroven14.ur", level_file('\4')}},
                                     {{"zed.obr", their_wall}}};
    const std::string code = sharing::encode_code(sharing::make_levels_code(pack));
    // The code sits inside a link with text on both sides, so the program has to find where it
    // begins and ends.
    write_text("code.txt", "see http://example.org/kvaplin.html#play=" + code + "&win\n");
    for (const std::string& argument : {code, std::string("code.txt")}) {
        SCOPED_TRACE(argument);
        ParsedCommandLine parsed = parse({"--play", argument});
        std::string said;
        {
            // The prepared run owns the scratch copy. While it lives the current folder is that
            // copy, and the end of this block destroys it and brings the old folder back, so the
            // checks of the copy must stay inside.
            auto prepared = RunRecording::prepare(kvaplin_program(), parsed.options, said);
            ASSERT_FALSE(std::holds_alternative<int>(prepared)) << said;
            // No level was typed: the start is the lowest number in the pack.
            EXPECT_EQ(parsed.options.level, 13);
            EXPECT_NE(std::filesystem::current_path(), scratch.path());
            // Files that the code does not carry are copied from the player's folder.
            EXPECT_EQ(text_of("uroven1.ur"), level_file('\1'));
            EXPECT_EQ(text_of("uroven13.ur"), level_file('\3'));
            EXPECT_EQ(text_of("uroven14.ur"), level_file('\4'));
            EXPECT_EQ(text_of("zed.obr"), their_wall);
        }
        // The suggested command repeats a typed code as it is, but names a code file by its full
        // path, so it does not depend on the current folder.
        EXPECT_EQ(said, "kvaplin: playing the 2 shared levels 13 to 14 in order, with the pictures the code carries, in a "
                        "scratch copy of this folder: your files stay as they are\n"
                        "kvaplin: to keep them, import the code: kvcheck --import " +
                        (argument == code ? code : (scratch.path() / argument).string()) + " " + scratch.path().string() +
                        " (--pictures takes its pictures too)\n");
        EXPECT_EQ(std::filesystem::current_path(), scratch.path());
        EXPECT_EQ(text_of("uroven13.ur"), level_file('\2'));
        EXPECT_EQ(text_of("zed.obr"), "mine");
        EXPECT_FALSE(std::filesystem::exists("uroven14.ur"));
    }
}

TEST(RunCodes, AreTakenAsTheArgumentAndNameAChangedFileAsDifferingAndAGoneOneAsMissing) {
    const test_support::ScratchDirectory scratch;
    write_text("uroven1.ur", level_file('\1'));
    write_text("zed.obr", "wall");
    write_text("cil.obr", "door");
    {
        // The header now lists the level and both pictures, which is what the replay below
        // compares with.
        const Prepared recorded = prepare({"--record", "game.rec"});
        ASSERT_EQ(recorded.status, -1) << recorded.error;
    }
    // The run code carries the recording and the level but neither picture, so the pictures are
    // still looked for in the folder.
    const std::string code = sharing::encode_code(
        sharing::make_run_code({{"run.rec", text_of("game.rec")}, {{"uroven1.ur", level_file('\1')}}}));
    std::filesystem::remove("uroven1.ur");  // the code carries it
    write_text("zed.obr", "another wall");
    std::filesystem::remove("cil.obr");
    const Prepared replayed = prepare({"--replay", code});
    EXPECT_EQ(replayed.status, -1) << replayed.error;
    // The missing uroven1.ur causes no warning because the code supplies it. The two pictures are
    // named in order of name, and neither stops the replay.
    EXPECT_EQ(replayed.error,
              "kvaplin: warning: cil.obr is missing or empty; the recording was made with it; the replay may go another way\n"
              "kvaplin: warning: zed.obr differs from the one the recording was made with; the replay may go another way\n");
}

TEST(RecordingOptions, FileWarningsNameOnlyTheLevelsThePlayCanHaveRead) {
    const test_support::ScratchDirectory scratch;
    for (const char* name : {"uroven1.ur", "uroven2.ur", "uroven3.ur", "uroven4.ur"}) write_text(name, level_file('\1'));
    {
        const Prepared recorded = prepare({"--record", "game.rec", "--level", "2"});
        ASSERT_EQ(recorded.status, -1) << recorded.error;
    }
    // The play started at level 2 and could read levels 2 to 5 (the first it would not find).
    write_text("uroven1.ur", level_file('\2'));  // below the start: never read
    write_text("uroven3.ur", level_file('\2'));
    write_text("uroven5.ur", level_file('\2'));
    write_text("uroven7.ur", level_file('\2'));  // after the end of the levels: never read
    ParsedCommandLine parsed = parse({"--replay", "game.rec"});
    std::string said;
    // With this last argument the warnings are not put into `said`; the caller asks for them
    // through file_warnings once it knows how far the play went.
    auto prepared = RunRecording::prepare(kvaplin_program(), parsed.options, said, {"kvcheck", true});
    ASSERT_FALSE(std::holds_alternative<int>(prepared)) << said;
    EXPECT_EQ(said, "");
    // The reference points into `prepared`, which must outlive it.
    const RunRecording& replay = *std::get<std::unique_ptr<RunRecording>>(prepared);
    const std::string differs = " differs from the one the recording was made with; the replay may go another way";
    const std::string new_one = " was missing or empty when the recording was made; the replay may go another way";
    // Of levels 2 to 5, levels 2 and 4 are unchanged, 3 has other bytes, and 5 is new where the
    // recorded play would have found the end.
    EXPECT_EQ(replay.file_warnings(), (std::vector<std::string>{"uroven3.ur" + differs, "uroven5.ur" + new_one}));
    // A replay that ended at level 2 read neither.
    EXPECT_EQ(replay.file_warnings(2), std::vector<std::string>{});
    // The argument is the last level reached and is itself included: 3 is reported, 5 is not.
    EXPECT_EQ(replay.file_warnings(3), std::vector<std::string>{"uroven3.ur" + differs});
}

}  // namespace
}  // namespace startup
