// The level checker's win of every bundled level, written as a recording, replays through the real
// game to a won level; kvcheck writes it, replays recordings and refuses broken ones.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/recording/recording_file.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_directory.h"
#include "checker/recording_replay.h"

namespace {

namespace fs = std::filesystem;

// The tests only read from here. What they alter is a copy made in their scratch directory, such
// as "bad", "other" or "mine".
const fs::path content_dir = fs::path(KVAPLIN_BINARY_DIR) / "content";

// Counts upwards from uroven1.ur and stops at the first number without a file, so levels 1, 2 and
// 4 would count as 2. An empty or missing directory gives 0.
int bundled_levels() {
    int count = 0;
    while (fs::exists(content_dir / ("uroven" + std::to_string(count + 1) + ".ur"))) ++count;
    return count;
}

// Replays the recording in a copy of the bundled files, with the options it holds.
tools::HeadlessReplay replay_in_copy(const console::Recording& recording) {
    // The files below are copied to bare file names, so they land in the scratch directory, where
    // the game then looks for them. The object has to live until the replay in the return
    // statement has run.
    const test_support::ScratchDirectory scratch;
    for (const auto& entry : fs::directory_iterator(content_dir)) fs::copy_file(entry.path(), entry.path().filename());
    // A solution lists only the files its play reads: the others are not compared.
    EXPECT_TRUE(
        console::data_file_differences(recording.header.files, console::data_files(".", {".ur", ".obr"}), true).empty());
    game::Settings settings;
    // An option's value is the entry after it, so the loop stops one short of the end and a
    // trailing "--level" without a value is passed over. Writing the bound as i + 1 < size() also
    // holds for an empty list, where size() - 1 would wrap round.
    for (std::size_t i = 0; i + 1 < recording.header.options.size(); ++i) {
        if (recording.header.options[i] == "--level") settings.first_level = std::stoi(recording.header.options[i + 1]);
    }
    console::RecordingReplay inputs(recording);
    // The lambda attaches the recorded inputs to the console the headless game runs on. It holds
    // `inputs` by reference, which works because the replay is over before this function returns.
    return tools::replay_headless([&](console::Console& console) { console.replay_inputs(inputs, 0); }, settings);
}

// The parameter is the number of a bundled level.
class BundledSolution : public ::testing::TestWithParam<int> {};

// Goes from the search to the real game in one process: the solution text is parsed, its header
// checked, and its keys played in a copy of the files. For level 3 the header must hold "--level",
// "3", which replay_in_copy() turns into the first level, and the game must stand on level 4 at
// the end. The recording itself ends as cut, while a replay that used up all its inputs reports
// replay_finished.
TEST_P(BundledSolution, ReplaysToTheWonLevel) {
    const int level = GetParam();
    const console::Recording recording = console::parse_recording(tools::solution_recording(level, content_dir));
    EXPECT_EQ(recording.header.program, "kvaplin");
    EXPECT_EQ(recording.header.options, (std::vector<std::string>{"--level", std::to_string(level), "--no-sound", "--classic-keys"}));
    EXPECT_EQ(recording.end, console::RecordingEnd::cut);
    const tools::HeadlessReplay replayed = replay_in_copy(recording);
    EXPECT_EQ(replayed.status, 0);
    EXPECT_EQ(replayed.ending, console::RecordingEnd::replay_finished);
    EXPECT_EQ(replayed.level, level + 1);
    EXPECT_EQ(replayed.lives, 4);  // won without losing a life
}

// Range leaves out its upper bound, hence the + 1: 12 levels give Range(1, 13), the tests level_1
// to level_12.
INSTANTIATE_TEST_SUITE_P(Content, BundledSolution, ::testing::Range(1, bundled_levels() + 1),
                         [](const auto& info) { return "level_" + std::to_string(info.param); });

// Without this a build whose content directory is empty would pass unnoticed, since the suite
// above would then have no cases at all.
TEST(BundledSolutions, CoverEveryBundledLevel) { EXPECT_GE(bundled_levels(), 12); }

using test_support::ProgramRun;

// Runs kvcheck with `arguments` and collects its standard output and standard error together.
ProgramRun kvcheck(const std::string& arguments) {
    // The redirection comes after the arguments. When these hold "> level3.rec", standard error
    // follows standard output into that file and the collected output is empty.
    return test_support::run_command(std::string("'") + KVAPLIN_BINARY_DIR + "/tools/kvcheck' " + arguments + " 2>&1");
}

TEST(CheckToolRecordings, WritesASolutionAndReplaysIt) {
    const test_support::ScratchDirectory scratch;
    const std::string content = "'" + content_dir.string() + "'";
    const ProgramRun solution = kvcheck("--solution 3 " + content + " > level3.rec");
    ASSERT_EQ(solution.status, 0) << solution.output;
    const ProgramRun replay = kvcheck("--replay level3.rec " + content);
    EXPECT_EQ(replay.status, 0) << replay.output;
    EXPECT_NE(replay.output.find("level3.rec: level 4, "), std::string::npos) << replay.output;
    EXPECT_NE(replay.output.find(" points, 4 lives; the replay followed the recording to its end"), std::string::npos)
        << replay.output;
    // Nothing was written into the content directory: the game ran in a copy.
    EXPECT_FALSE(fs::exists(content_dir / ("uroven" + std::to_string(bundled_levels() + 1) + ".ur")));
}

TEST(CheckToolRecordings, AFatalErrorOfTheReplayedGameEndsInOneLineAndLeavesNoScratchFolder) {
    const test_support::ScratchDirectory scratch;
    const std::string content = "'" + content_dir.string() + "'";
    ASSERT_EQ(kvcheck("--solution 1 " + content + " > level1.rec").status, 0);
    // Without further options fs::copy creates "bad" and copies the files directly inside the
    // directory, not any subdirectories.
    fs::copy(content_dir, "bad");
    // The life icon's first pixel in colour -2, which the game cannot draw.
    test_support::Bytes picture = test_support::file_bytes("bad/ziv.obr");
    ASSERT_GT(picture.size(), 10u);
    // The colour is a 16-bit little-endian number: 0xFE followed by 0xFF is 0xFFFE, which is -2
    // when signed. Once bytes 8 and 9 are read the file position is 10, the offset expected in the
    // message below.
    picture[8] = 0xFE;
    picture[9] = 0xFF;
    test_support::write_file("bad/ziv.obr", picture);
    fs::create_directory("tmp");
    // The variable has to stand before the program name, so the kvcheck() helper cannot be used.
    // With a temporary directory of its own, anything this run leaves behind shows up in the
    // is_empty check at the end.
    const ProgramRun direct = test_support::run_command(std::string("TMPDIR='") + (scratch.path() / "tmp").string() +
                                                        "' '" + KVAPLIN_BINARY_DIR +
                                                        "/tools/kvcheck' --replay level1.rec bad 2>&1");
    EXPECT_EQ(direct.status, 1) << direct.output;
    EXPECT_NE(direct.output.find("kvaplin: Illegal function call in module KVAPLIN  at address "), std::string::npos)
        << direct.output;
    EXPECT_NE(direct.output.find(" (reading ziv.obr at offset 10)\n"), std::string::npos) << direct.output;
    EXPECT_TRUE(direct.output.ends_with("\nlevel1.rec: the game stopped on a fatal error\n")) << direct.output;
    // The C++ runtime prints this word when an exception leaves the program uncaught; the fatal
    // error must be caught and reported instead.
    EXPECT_EQ(direct.output.find("terminate"), std::string::npos) << direct.output;
    EXPECT_TRUE(fs::is_empty("tmp"));
}

// Status 2 stands for a recording that is refused, status 1 for one that is accepted but whose
// replay does not follow it. All the broken variants but the level file and the editor's recording
// derive from one good solution of level 2.
TEST(CheckToolRecordings, RefusesBrokenRecordingsAndNamesChangedFiles) {
    const test_support::ScratchDirectory scratch;
    const std::string content = "'" + content_dir.string() + "'";
    ASSERT_EQ(kvcheck("--solution 2 " + content + " > level2.rec").status, 0);
    const auto bytes = test_support::file_bytes("level2.rec");
    const std::string text(bytes.begin(), bytes.end());

    // Keeps the first half of the bytes, so the beginning is still that of a recording but its end
    // is missing.
    test_support::write_file("cut.rec", test_support::Bytes(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2)));
    const ProgramRun cut = kvcheck("--replay cut.rec " + content);
    EXPECT_EQ(cut.status, 2);
    EXPECT_NE(cut.output.find("cut.rec: the recording is incomplete"), std::string::npos) << cut.output;

    const ProgramRun foreign = kvcheck("--replay " + content + "/uroven1.ur " + content);
    EXPECT_EQ(foreign.status, 2);
    EXPECT_NE(foreign.output.find("not a recording"), std::string::npos) << foreign.output;

    {
        console::RecordingWriter editor("kvedit.rec", {"kvedit", "1.0", {}, {}});
        editor.finish(console::RecordingEnd::program_end);
    }
    const ProgramRun of_editor = kvcheck("--replay kvedit.rec " + content);
    EXPECT_EQ(of_editor.status, 2);
    EXPECT_NE(of_editor.output.find("kvedit.rec: a recording of kvedit, not of kvaplin"), std::string::npos)
        << of_editor.output;

    // Moves the first key line behind the next one without changing any line. The cut piece starts
    // with its newline and stops before the following one, so the text stays well formed. With
    // adjacent key lines A, B, C, erasing A puts B at first_key; the search from first_key + 1
    // skips B and finds C, which gives B, A, C. If no later key line were found, insert would
    // throw.
    std::string reordered = text;
    const std::size_t first_key = reordered.find("\nk ");
    const std::size_t line_end = reordered.find('\n', first_key + 1);
    const std::string key_line = reordered.substr(first_key, line_end - first_key);
    reordered.erase(first_key, key_line.size());
    reordered.insert(reordered.find("\nk ", first_key + 1), key_line);
    // The temporary stream is destroyed at the end of the statement, so the file is complete
    // before kvcheck opens it.
    std::ofstream("reordered.rec") << reordered;
    const ProgramRun swapped = kvcheck("--replay reordered.rec " + content);
    EXPECT_EQ(swapped.status, 2);
    EXPECT_NE(swapped.output.find("damaged"), std::string::npos) << swapped.output;

    // Level 2 of another directory: its file is named, and the replay parts from the recording.
    fs::create_directory("other");
    for (const auto& entry : fs::directory_iterator(content_dir)) fs::copy_file(entry.path(), "other" / entry.path().filename());
    fs::copy_file(content_dir / "uroven5.ur", "other/uroven2.ur", fs::copy_options::overwrite_existing);
    const ProgramRun changed = kvcheck("--replay level2.rec other");
    EXPECT_EQ(changed.status, 1) << changed.output;
    EXPECT_NE(changed.output.find("kvcheck: warning: uroven2.ur differs from the one the recording was made with"),
              std::string::npos)
        << changed.output;
    EXPECT_NE(changed.output.find("the replay parted from the recording"), std::string::npos) << changed.output;
}

TEST(CheckToolRecordings, ASolutionListsOnlyTheFilesItsPlayReadsAndItsReplayWarnsOfNoOther) {
    const test_support::ScratchDirectory scratch;
    fs::create_directory("mine");
    for (const auto& entry : fs::directory_iterator(content_dir)) fs::copy_file(entry.path(), "mine" / entry.path().filename());
    // A picture the game does not load. It must be missing from the solution's list, and the
    // replay against the bundled directory, which has no such file, must not mention it.
    std::ofstream("mine/moje.obr") << "a picture of my own";
    ASSERT_EQ(kvcheck("--solution 3 mine > level3.rec").status, 0);
    std::vector<std::string> listed;
    for (const console::DataFile& file : console::read_recording("level3.rec").header.files) listed.push_back(file.name);
    // The pictures the game loads at its start, the level, and the next one, which the win starts.
    EXPECT_EQ(listed, (std::vector<std::string>{"bod.obr", "cil.obr", "hop.obr", "hopz.obr", "lek.obr", "man.obr",
                                                "man1.obr", "ohen.obr", "uroven3.ur", "uroven4.ur", "zed.obr", "ziv.obr"}));
    const std::string content = "'" + content_dir.string() + "'";
    const ProgramRun replay = kvcheck("--replay level3.rec " + content);
    EXPECT_EQ(replay.status, 0) << replay.output;
    EXPECT_EQ(replay.output.find("warning"), std::string::npos) << replay.output;
}

// A whole game's recording lists every level of the directory; a game that ended at its menu on
// level 2 read none but level 2, so neither a level imported later nor one changed after it is
// named, while a changed picture is.
TEST(CheckToolRecordings, AReplayWarnsOnlyOfTheFilesItsPlayRead) {
    const test_support::ScratchDirectory scratch;
    fs::create_directory("mine");
    for (const auto& entry : fs::directory_iterator(content_dir)) fs::copy_file(entry.path(), "mine" / entry.path().filename());
    {
        // The header takes its file list from "mine" as it is now. The three copies below have to
        // come after this block, or the recording would already describe the changed files.
        console::RecordingWriter writer("menu.rec", {"kvaplin", "1.0", {"--level", "2", "--no-sound"},
                                                     console::data_files("mine", {".ur", ".obr"})});
        writer.finish(console::RecordingEnd::program_end);
    }
    // There is no overwrite option here because the file must be new: copy_file throws if
    // uroven13.ur already exists.
    fs::copy_file(content_dir / "uroven7.ur", "mine/uroven13.ur");
    fs::copy_file(content_dir / "uroven7.ur", "mine/uroven5.ur", fs::copy_options::overwrite_existing);
    fs::copy_file(content_dir / "cil.obr", "mine/zed.obr", fs::copy_options::overwrite_existing);
    const ProgramRun replay = kvcheck("--replay menu.rec mine");
    EXPECT_NE(replay.output.find("kvcheck: warning: zed.obr differs from the one the recording was made with"),
              std::string::npos)
        << replay.output;
    EXPECT_EQ(replay.output.find("uroven"), std::string::npos) << replay.output;
    // Lines from the game's fatal errors begin with this prefix, so its absence shows that the
    // exchanged picture still loads.
    EXPECT_EQ(replay.output.find("kvaplin:"), std::string::npos) << replay.output;
}

TEST(CheckToolRecordings, TheLivesOfAGameThatIsOverAreNone) {
    tools::HeadlessReplay over;
    over.level = 6;
    over.points = 120;
    // Minus one marks the game that is over, and the text shows it as 0 lives with "game over"
    // added. Zero is a different state: the last life is still being played, so the same number
    // appears without the addition.
    over.lives = -1;
    EXPECT_EQ(tools::game_state_text(over), "level 6, 120 points, 0 lives, game over");
    over.lives = 0;
    EXPECT_EQ(tools::game_state_text(over), "level 6, 120 points, 0 lives");
    over.points = 1;
    over.lives = 1;
    EXPECT_EQ(tools::game_state_text(over), "level 6, 1 point, 1 life");
}

// One command line that must be refused. DIR in `arguments` stands for the bundled content
// directory, whose path is filled in by the test.
struct RefusedValue {
    const char* arguments;
    const char* line;  // the first line on standard error
};

class CheckToolRefusals : public ::testing::TestWithParam<RefusedValue> {};

TEST_P(CheckToolRefusals, NameTheValueInOneLineBeforeTheUsage) {
    const std::string content = "'" + content_dir.string() + "'";
    std::string arguments = GetParam().arguments;
    // Replaces the first DIR only. Every case needs one, because replace throws when find returns
    // npos.
    arguments.replace(arguments.find("DIR"), 3, content);
    const ProgramRun run = kvcheck(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output.substr(0, run.output.find('\n')), GetParam().line) << run.output;
    // The newline in front makes sure the usage starts on a line after the refusal.
    EXPECT_NE(run.output.find("\nUsage:\n"), std::string::npos) << run.output;
}

// The cases cover a value that is no number, one just above the range, a bad value of a later
// option, and surplus arguments. The file a.rec is not created, so the last case also expects the
// arguments to be judged before the recording is opened.
INSTANTIATE_TEST_SUITE_P(
    Recordings, CheckToolRefusals,
    ::testing::Values(RefusedValue{"--solution x DIR", "kvcheck: --solution: 'x' is not a level number from 1 to 99"},
                      RefusedValue{"--solution 100 DIR", "kvcheck: --solution: '100' is not a level number from 1 to 99"},
                      RefusedValue{"--show 3 DIR --speed fast", "kvcheck: --speed: 'fast' is not a number from 0 to 100"},
                      RefusedValue{"--solution 3 DIR more", "kvcheck: --solution: 'more' is one argument too many"},
                      RefusedValue{"--replay a.rec DIR more", "kvcheck: --replay: 'more' is one argument too many"}));

// Separates a wrong command line from a request that fails: level 0 is out of range and a missing
// directory is incomplete, both status 2, while 98 is a valid number without a level file, status
// 1.
TEST(CheckToolRecordings, SaysWhatItCannotDo) {
    const std::string content = "'" + content_dir.string() + "'";
    EXPECT_EQ(kvcheck("--solution 0 " + content).status, 2);
    EXPECT_EQ(kvcheck("--solution 3").status, 2);
    const ProgramRun missing = kvcheck("--solution 98 " + content);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("no level 98 there"), std::string::npos) << missing.output;
}

}  // namespace
