// kvedit's level files: what it loads, what it writes, and which level number answers it takes.
#include <filesystem>
#include <regex>
#include <string>

#include "tests/level_editor/level_session.h"

namespace level_editor::test {
namespace {

namespace key = console::key;

// Gives each cell a code from 0 to 15 that steps by 3 down a column and by 7 across a row, modulo
// 16. An offset that is one cell out or a swap of x and y therefore shows: (0, 1) holds 3 while
// (1, 0) holds 7. Tests that paint 1 at (0, 0) or (0, 1) make a real change, as the pattern has 0
// and 3 there.
Grid pattern() {
    Grid cells{};
    for (int x = 0; x < grid_size; ++x) {
        for (int y = 0; y < grid_size; ++y) cells[x][y] = static_cast<std::int16_t>((x * 7 + y * 3) % 16);
    }
    return cells;
}

// The eight bytes are the float 48 twice, 0x42400000 with its low byte first. They are spelled out
// so that the check does not rest on put_float, which level_file uses. A failing ASSERT_GE leaves
// only this function, so a caller that reads further has to check the size itself.
void expect_editor_header(const Bytes& bytes) {
    ASSERT_GE(bytes.size(), 8u);
    const Bytes header(bytes.begin(), bytes.begin() + 8);
    EXPECT_EQ(header, (Bytes{0x00, 0x00, 0x40, 0x42, 0x00, 0x00, 0x40, 0x42}));
}

TEST_F(LevelEditorSession, PaintsCodesEightToFifteenAndSavesThem) {
    answer("1");
    // The current code starts at 0, so eight Tabs make it 8. Each turn of the loop paints, steps
    // right and raises the code, which puts 8 + x in cell (x, 0) and leaves the cursor on the
    // unpainted cell (8, 0).
    press(key::tab, 8);
    for (int code = 8; code <= 15; ++code) {
        press(key::enter);
        press(key::right);
        press(key::tab);
    }
    save("hi", "2");
    ASSERT_EQ(run_to_end(), 0);

    const Bytes saved = read_bytes("uroven2.ur");
    ASSERT_EQ(saved.size(), level_file_bytes);
    expect_editor_header(saved);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(int16_at(saved, cell_offset(x, 0)), 8 + x) << "column " << x;
        EXPECT_EQ(pixel(console.screen(), 10 * x + 5, 5), 8 + x);
    }
    EXPECT_EQ(int16_at(saved, cell_offset(8, 0)), 0);
    // Cell (0, 1) follows (0, 0) directly in the file, at byte 10, while (1, 0) is at byte 106. A
    // grid written row by row would have the 9 of column 1 here.
    EXPECT_EQ(int16_at(saved, cell_offset(0, 1)), 0);
    EXPECT_EQ(title_in(saved), "hi              ");
    // Nothing was saved under the number the grid was loaded from: that file was missing and
    // stays empty.
    EXPECT_EQ(std::filesystem::file_size("uroven1.ur"), 0u);
}

TEST_F(LevelEditorSession, LoadThreeAndSaveAsFour) {
    const Bytes level_three = level_file(pattern(), "level three");
    write_bytes("uroven3.ur", level_three);
    answer("3");
    press(key::tab);
    press(key::down);
    press(key::enter);
    save("level four", "4");
    ASSERT_EQ(run_to_end(), 0);

    EXPECT_EQ(read_bytes("uroven3.ur"), level_three);
    Grid expected = pattern();
    expected[0][1] = 1;
    EXPECT_EQ(read_bytes("uroven4.ur"), level_file(expected, "level four"));
}

TEST_F(LevelEditorSession, ColumnAndRowFortyEightAreSavedAsLoaded) {
    Grid cells{};
    // The grid has 49 columns and rows, but the cursor goes no further than 47, so index 48 can
    // only come from the file. The corner (48, 48) ends as 11, the later of its two assignments.
    for (int i = 0; i < grid_size; ++i) {
        cells[48][i] = 9;
        cells[i][48] = 11;
    }
    write_bytes("uroven5.ur", level_file(cells, "edges"));
    answer("5");
    // Sixty presses are more than the 47 steps there are, so the cursor stops at (47, 47).
    press(key::right, 60);
    press(key::down, 60);
    // Backspace at code 0 wraps round to 15. Delete blanks the cell but leaves the current code
    // alone, so the second Enter paints 15 again.
    press(key::backspace);
    press(key::enter);
    press(key::del);
    press(key::enter);
    save("edges", "5");
    ASSERT_EQ(run_to_end(), 0);
    cells[47][47] = 15;
    EXPECT_EQ(read_bytes("uroven5.ur"), level_file(cells, "edges"));
}

TEST_F(LevelEditorSession, HeaderIsIgnoredOnLoadAndWrittenAs48) {
    // A header of 9 x 9 does not change where the cells are read from.
    write_bytes("uroven6.ur", level_file(pattern(), "odd header", 9, 9));
    answer("6");
    save("odd header", "6");
    ASSERT_EQ(run_to_end(), 0);
    EXPECT_EQ(editor.grid(), pattern());
    EXPECT_EQ(read_bytes("uroven6.ur"), level_file(pattern(), "odd header"));
}

struct TitleCase {
    const char* level;
    const char* typed;
    const char* saved;
};

TEST_F(LevelEditorSession, TypedTitleReplacesTheLoadedOne) {
    const TitleCase cases[] = {
        {"11", "", "                "},
        {"12", "abc", "abc             "},
        {"13", "Twenty characters!!!", "Twenty character"},
    };
    write_bytes("uroven7.ur", level_file(Grid{}, "loaded title"));
    answer("7");
    // All three saves run in one session, each to its own number so that the files can be compared
    // afterwards. An empty answer has to give 16 blanks, not the loaded title, and the 20
    // characters are cut to the first 16.
    for (const TitleCase& title : cases) save(title.typed, title.level);
    ASSERT_EQ(run_to_end(), 0);
    for (const TitleCase& title : cases) {
        SCOPED_TRACE(title.typed);
        EXPECT_EQ(title_in(read_bytes(std::string("uroven") + title.level + ".ur")), title.saved);
    }
}

TEST_F(LevelEditorSession, LongerFileKeepsItsTail) {
    Bytes long_file = level_file(pattern(), "long");
    const Bytes tail(200, 0xab);
    long_file.insert(long_file.end(), tail.begin(), tail.end());
    write_bytes("uroven8.ur", long_file);
    answer("8");
    press(key::tab);
    press(key::enter);
    save("shorter", "8");
    ASSERT_EQ(run_to_end(), 0);

    const Bytes saved = read_bytes("uroven8.ur");
    // The save overwrites the first 4826 bytes in place and does not truncate, so the file has
    // 5026 bytes before and after.
    ASSERT_EQ(saved.size(), level_file_bytes + tail.size());
    Grid expected = pattern();
    expected[0][0] = 1;
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + level_file_bytes), level_file(expected, "shorter"));
    EXPECT_EQ(Bytes(saved.begin() + level_file_bytes, saved.end()), tail);
}

TEST_F(LevelEditorSession, MissingFileIsCreatedEmptyAndLoadsAsBlack) {
    answer("9");
    // Nothing is saved here: opening the file for loading is what creates it, and finding no data
    // in it is not an error.
    ASSERT_EQ(run_to_end(), 0);
    ASSERT_TRUE(std::filesystem::exists("uroven9.ur"));
    EXPECT_EQ(std::filesystem::file_size("uroven9.ur"), 0u);
    EXPECT_EQ(editor.grid(), Grid{});
    EXPECT_EQ(editor.title(), console::Text16{});
}

TEST_F(LevelEditorSession, ShortFileLoadsZerosForWhatIsMissing) {
    Bytes short_file = level_file(pattern(), "cut");
    // Cuts the file at byte 106, after the header and the 49 cells of column 0. The other columns
    // and the title are missing.
    short_file.resize(cell_offset(1, 0));
    write_bytes("uroven9.ur", short_file);
    answer("9");
    ASSERT_EQ(run_to_end(), 0);
    Grid expected{};
    expected[0] = pattern()[0];
    EXPECT_EQ(editor.grid(), expected);
    EXPECT_EQ(editor.title(), console::Text16{});
}

struct AnswerCase {
    const char* typed;
    bool accepted;
};

// Each answer is followed by "9", which is always taken: a refused answer is asked again.
TEST_F(LevelEditorSession, LevelNumberAnswers) {
    // The leading number has to lie from 1 to 99, so "99.5" is refused although "2.5" is taken.
    // Trailing text such as the a of "7a" does no harm, but a slash or backslash does. An accepted
    // answer goes into the file name as typed: "07" opens uroven07.ur.
    const AnswerCase cases[] = {
        {"7", true},       {"07", true},       {"7a", true},      {"2.5", true},     {" 7", true},
        {"99", true},      {"1", true},        {"0", false},      {"100", false},    {"", false},
        {"abc", false},    {"-5", false},      {"99.5", false},   {"1e39", false},   {"7/x", false},
        {"7\\x", false},   {"7/../../x", false},
    };
    for (const AnswerCase& level : cases) {
        SCOPED_TRACE(std::string("answer \"") + level.typed + "\"");
        // Each case needs a directory of its own, because the listing below must hold the file of
        // this case alone.
        const ScratchDirectory directory_of_case;
        console::HeadlessHost case_host;
        console::Console case_console(case_host, "kvedit");
        LevelEditor case_editor(case_console);
        case_host.type_after(5ms, level.typed);
        case_host.press_after(5ms, std::string(key::enter));
        // After an accepted answer these keys reach the key loop instead: 9 is ignored there, and
        // Enter paints code 0 on a cell that is already 0.
        case_host.type_after(5ms, "9");
        case_host.press_after(5ms, std::string(key::enter));
        case_host.press_after(5ms, std::string(key::end));
        ASSERT_EQ(case_console.run([&] { case_editor.run(); }), 0);

        const std::string expected_text = level.accepted ? level.typed : "9";
        EXPECT_EQ(case_editor.level_number_text(), expected_text);
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(directory_of_case.path())) {
            files.push_back(entry.path().filename().string());
        }
        // Loading creates the missing file, so the one name listed shows which answer was used and
        // that a refused one left no file behind.
        EXPECT_EQ(files, std::vector<std::string>{"uroven" + expected_text + ".ur"});
    }
}

TEST_F(LevelEditorSession, RefusedAnswerAtSavingIsAskedAgain) {
    answer("1");
    press(key::tab);
    press(key::enter);
    // Capital S saves as s does. No answer below holds an s, so typed into the key loop instead
    // of the prompts they would save nothing.
    press("S");
    answer("title");
    // Only the level number is asked again after a refusal. The title typed before it is kept, as
    // the check of the saved title shows.
    answer("0");
    answer("dir/2");
    answer("2");
    ASSERT_EQ(run_to_end(), 0);
    const Bytes saved = read_bytes("uroven2.ur");
    ASSERT_EQ(saved.size(), level_file_bytes);
    EXPECT_EQ(int16_at(saved, cell_offset(0, 0)), 1);
    EXPECT_EQ(title_in(saved), "title           ");
    EXPECT_FALSE(std::filesystem::exists("uroven0.ur"));
}

TEST_F(LevelEditorSession, CtrlCAtTheTitlePromptEndsWithoutSaving) {
    answer("1");
    press(key::tab);
    press(key::enter);
    press("s");
    type("ab\x03");
    answer("2");
    host.press_after(2s, "x");  // for the end prompt
    EXPECT_EQ(run(), 1);
    EXPECT_FALSE(std::filesystem::exists("uroven2.ur"));
    // The painted cell was not written to the level it was loaded from either: that file is still
    // as empty as loading created it.
    EXPECT_EQ(std::filesystem::file_size("uroven1.ur"), 0u);
    // The report starts where the edit position was.
    EXPECT_EQ(text_at(console.screen(), 10, 62, 14), "Text:ab*Break*");
}

TEST_F(LevelEditorSession, FileErrorEndsWithTheReport) {
    // A directory with the level's name makes the open fail, where a missing file would just be
    // created.
    std::filesystem::create_directory("uroven5.ur");
    answer("5");
    host.press_after(2s, "x");  // for the end prompt
    ::testing::internal::CaptureStderr();
    const int status = run();
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    // A directory is no file: the program's name, the message, the module name padded to eight
    // characters, the failing statement's location and the file it was opening.
    EXPECT_TRUE(std::regex_match(report, std::regex("kvedit: Path/File access error in module KVEDIT   at address "
                                                    "[0-9A-F]{4}:[0-9A-F]{4} \\(opening uroven5\\.ur\\)\n")))
        << report;
}

}  // namespace
}  // namespace level_editor::test
