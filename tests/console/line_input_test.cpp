// Line input driven by scripted keys on the headless host.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/hosts/headless/headless_host.h"
#include "tests/console/screen_text.h"

namespace {

using namespace std::chrono_literals;
using console::LineEnd;
namespace key = console::key;

// From column 62 there are 19 cells up to column 80, so the longer answers run on into row 11.
constexpr int prompt_row = 10;
constexpr int prompt_column = 62;

// Sets the graphics mode before each test, because the tests compare the screen's pixels, and
// gives each test a host and console of its own.
struct LineInput : ::testing::Test {
    console::HeadlessHost host;
    console::Console console{host, "test"};

    LineInput() { console.set_graphics_mode(); }

    // Each press is placed 5 ms after the one scheduled before it, so the n-th key of a fresh host
    // comes at n * 5 ms.
    void press(const std::vector<std::string>& keys) {
        for (const std::string& text : keys) host.press_after(5ms, text);
    }

    // Schedules the keys and the closing Enter first, because line_input returns only after Enter.
    // The cursor is set anew each time, so repeated calls in one test start at the same cell
    // instead of moving down the screen. A target of 0 returns the line at its own length; 16 pads
    // or cuts it to 16 characters.
    std::string answer(const std::vector<std::string>& keys, std::string_view prompt = "", int target = 0) {
        press(keys);
        host.press_after(5ms, std::string(key::enter));
        console.locate(prompt_row, prompt_column);
        return console.line_input(prompt, target);
    }
};

// A string_view does not turn into a std::string by itself, so key constants go through here to
// stand in a list of strings.
std::string text(std::string_view view) { return std::string(view); }

// The pixels of `count` text cells from (row, column) on, wrapping after column 80.
std::vector<std::uint8_t> cells(const console::Frame& frame, int row, int column, int count) {
    // The pixels are stored cell after cell, and within a cell row after row, so equal texts give
    // equal vectors wherever they stand on the screen. The cells asked for must lie within the
    // frame, as no bounds are checked.
    std::vector<std::uint8_t> pixels;
    for (int index = 0; index < count; ++index) {
        // Counts cells from 0 in reading order, which makes the wrap come out by itself: row 10,
        // column 80, index 1 gives 9 * 80 + 79 + 1 = 800, the first cell of row 11.
        const int cell = (row - 1) * console::text_columns + (column - 1) + index;
        const int left = (cell % console::text_columns) * console::cell_width;
        const int top = (cell / console::text_columns) * console::cell_height;
        for (int y = top; y < top + console::cell_height; ++y) {
            for (int x = left; x < left + console::cell_width; ++x) {
                pixels.push_back(frame[static_cast<std::size_t>(y) * console::screen_width + x]);
            }
        }
    }
    return pixels;
}

// What the text output shows for `shown` printed from (row, column).
// The console's font is first held against the pinned glyphs of the font files.
std::vector<std::uint8_t> printed(std::string_view shown, int row, int column) {
    test_support::require_pinned_font();
    // The reference text is drawn on a separate console, so the screen under test is left alone.
    console::HeadlessHost host;
    console::Console reference(host, "reference");
    reference.set_graphics_mode();
    reference.locate(row, column);
    reference.print_text(shown, LineEnd::no);
    return cells(reference.screen(), row, column, static_cast<int>(shown.size()));
}

// Three letters get 13 blanks added; of twenty letters the first 16, up to "p", are kept.
TEST_F(LineInput, SixteenCharacterFieldIsPaddedOrCut) {
    EXPECT_EQ(answer({"a", "b", "c"}, "Text:", 16), "abc             ");
    EXPECT_EQ(answer({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r",
                      "s", "t"},
                     "Text:", 16),
              "abcdefghijklmnop");
}

TEST_F(LineInput, EnterAloneGivesEmptyLine) { EXPECT_EQ(answer({}), ""); }

// One string stands for one press, as a key's text can be longer than one character.
struct EditCase {
    const char* name;
    std::vector<std::string> keys;
    std::string line;
};

// Each case types its keys and then Enter.
const std::vector<EditCase> edit_cases = {
    {"overwrite at start", {"a", "b", text(key::home), "c"}, "cb"},
    {"insert at start", {"a", "b", text(key::home), text(key::insert), "c"}, "cab"},
    {"home ends insert mode", {"a", "b", text(key::insert), text(key::home), "c"}, "cb"},
    {"ctrl r switches insert", {"a", "c", text(key::left), "\x12", "b"}, "abc"},
    {"left ends insert mode", {"a", "c", text(key::insert), text(key::left), "x"}, "ax"},
    {"ctrl j ends insert mode", {"a", "c", text(key::left), text(key::insert), "\x0a", "b"}, "ab"},
    {"backspace keeps insert mode", {"a", "b", "c", text(key::left), text(key::insert), "\b", "X"}, "aXc"},
    {"tab keeps insert mode", {"a", "b", text(key::home), text(key::insert), "\t"}, "        ab"},
    {"backspace deletes left", {"a", "b", "c", "\b"}, "ab"},
    {"backspace in the middle", {"a", "b", "c", text(key::left), "\b"}, "ac"},
    {"backspace at start deletes under", {"a", "b", "c", text(key::home), "\b"}, "bc"},
    {"backspace on empty line", {"\b", "x"}, "x"},
    {"delete under", {"a", "b", "c", text(key::left), text(key::left), text(key::del)}, "ac"},
    {"delete at end", {"a", "b", text(key::del)}, "ab"},
    {"left stops at start", {"a", text(key::left), text(key::left), "x"}, "x"},
    {"ctrl ] moves left", {"a", "b", "c", "\x1d", "\x1d", "x"}, "axc"},
    {"right appends a blank", {"a", "b", text(key::right)}, "ab "},
    {"ctrl \\ appends a blank", {"a", "\x1c", "b"}, "a b"},
    {"right over a character", {"a", "b", text(key::home), text(key::right), "x"}, "ax"},
    {"ctrl k to start", {"a", "b", "c", "\x0b", "x"}, "xbc"},
    {"end", {"a", "b", "c", text(key::home), text(key::end), "x"}, "abcx"},
    {"ctrl n to end", {"a", "b", "c", "\x0b", "\x0e", "x"}, "abcx"},
    {"previous word", {"o", "n", "e", " ", "t", "w", "o", text(key::ctrl_left), "X"}, "one Xwo"},
    {"ctrl b twice", {"o", "n", "e", " ", "t", "w", "o", "\x02", "\x02", "X"}, "Xne two"},
    {"previous word skips signs", {"a", "b", "-", "-", "c", text(key::left), "\x02", "X"}, "Xb--c"},
    {"next word", {"o", "n", "e", " ", "t", "w", "o", text(key::home), text(key::ctrl_right), "X"}, "one Xwo"},
    {"next word at last word", {"o", "n", "e", " ", "t", text(key::home), "\x06", "\x06", "X"}, "one tX"},
    {"next word after signs", {"a", "-", "b", text(key::home), "\x06", "X"}, "a-X"},
    {"ctrl end deletes to end",
     {"a", "b", "c", "d", text(key::home), text(key::right), text(key::right), text(key::ctrl_end)}, "ab"},
    {"ctrl e deletes to end", {"a", "b", "c", text(key::left), "\x05", "x"}, "abx"},
    {"escape clears", {"a", "b", "c", "\x1b", "x"}, "x"},
    {"ctrl u clears", {"a", "b", "c", "\x15", "x"}, "x"},
    {"tab from start", {"\t", "x"}, "        x"},
    {"tab to next multiple of eight", {"a", "b", "c", "\t", "x"}, "abc     x"},
    {"tab at a multiple of eight", {"a", "b", "c", "d", "e", "f", "g", "h", "\t", "x"}, "abcdefgh        x"},
    {"tab overwrites",
     {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", text(key::home), text(key::right), "\t"}, "a       ij"},
    {"keys that only beep", {"a", text(key::up), text(key::down), text(key::ctrl_home), "\x07", "\x0c", "b"}, "ab"},
    {"typed control characters", {"a", "\x01", "\x04", "\x0f", "\x10", "\x11", "\x13", "\x16", "\x1a", "b"},
     "a\x01\x04\x0f\x10\x11\x13\x16\x1a" "b"},
    {"unlisted keys are ignored", {"a", text(key::page_up), "\x14", "\x1e", "b"}, "ab"},
    {"high bytes are characters", {"\x82", "\xff"}, "\x82\xff"},
};

// The X, x or c typed last in many cases shows where the edit position was. In "previous word
// skips signs" the line is "ab--c" with the position on c; Ctrl+B passes both signs and stops at
// a, so X gives "Xb--c". In "tab overwrites" the position is 1, and Tab blanks positions 1 to 7
// and stops at 8, which leaves "ij" standing.
TEST_F(LineInput, EditingKeys) {
    for (const EditCase& edit : edit_cases) {
        SCOPED_TRACE(edit.name);
        EXPECT_EQ(answer(edit.keys), edit.line);
    }
}

TEST_F(LineInput, FullLineOnlyBeeps) {
    // Gathers the moments at which the speaker sounds, looked at whenever the host sleeps. sound()
    // can be null, so it is tested before use.
    std::vector<console::Instant> beeping;
    host.set_sleep_observer([&](console::Instant now) {
        if (host.sound() != nullptr && host.sound()->frequency_at(now) != 0) beeping.push_back(now);
    });
    const console::Instant start = host.now();
    EXPECT_EQ(answer(std::vector<std::string>(256, "x")), std::string(255, 'x'));
    // The 256th key, 1280 ms after the start, is the first that beeps.
    ASSERT_FALSE(beeping.empty());
    // 256 keys at 5 ms each make 1280 ms; an earlier beep would mean that a key which still fitted
    // was refused.
    EXPECT_GE(beeping.front(), start + 1280ms);
    // The keys below run past the limit and beep as well, and those beeps are not wanted in the
    // list.
    host.set_sleep_observer(nullptr);

    // Five of the 260 keys are refused. Home followed by "y" still works on the full line, because
    // overwriting does not make it longer.
    std::vector<std::string> keys(260, "x");
    keys.push_back(text(key::home));
    keys.push_back("y");
    const std::string line = answer(keys);
    EXPECT_EQ(line, "y" + std::string(254, 'x'));

    // On a full line nothing that would lengthen it gets in: not a character or a Tab in insert
    // mode, and not the blank that Right appends at the end.
    std::vector<std::string> insert_keys(255, "x");
    insert_keys.insert(insert_keys.end(), {text(key::home), text(key::insert), "y", "\t", text(key::end),
                                           text(key::right)});
    EXPECT_EQ(answer(insert_keys), std::string(255, 'x'));
}

TEST_F(LineInput, EchoStaysAndCursorGoesToNextRow) {
    const std::string line = answer({"a", "b", "c"}, "Uroven:");
    EXPECT_EQ(line, "abc");
    // The prompt takes 7 cells and the answer 3, so the mark stood in the eleventh cell, column
    // 72, when Enter came.
    EXPECT_EQ(cells(console.screen(), prompt_row, prompt_column, 10), printed("Uroven:abc", prompt_row, prompt_column));
    // The cell after the answer shows no mark any more.
    EXPECT_EQ(cells(console.screen(), prompt_row, prompt_column + 10, 1), printed(" ", prompt_row, prompt_column + 10));
    EXPECT_EQ(console.cursor_row(), prompt_row + 1);
    EXPECT_EQ(console.cursor_column(), 1);
}

TEST_F(LineInput, EchoWrapsAfterColumnEighty) {
    const std::string typed = "abcdefghijklmnopqrstuvwxyz0123";
    std::vector<std::string> keys;
    // Builds a string of one character for each letter, since every press has its own text.
    for (const char character : typed) keys.emplace_back(1, character);
    EXPECT_EQ(answer(keys, "Uroven:"), typed);
    // "Uroven:" ends in column 68; the answer fills columns 69 to 80 and goes on in row 11.
    EXPECT_EQ(cells(console.screen(), prompt_row, 69, 12), printed(typed.substr(0, 12), prompt_row, 69));
    // The 30 characters split into 12 and 18. Each row is compared with text printed on that row
    // alone, so the reference does not depend on how print_text itself wraps.
    EXPECT_EQ(cells(console.screen(), prompt_row + 1, 1, 18), printed(typed.substr(12), prompt_row + 1, 1));
    // The edit position was in row 11 at the end of the answer, so Enter leads to row 12.
    EXPECT_EQ(console.cursor_row(), prompt_row + 2);
    EXPECT_EQ(console.cursor_column(), 1);
}

TEST_F(LineInput, EchoAtTheBottomDoesNotScroll) {
    console.locate(2, 1);
    console.print_text("second row", LineEnd::no);
    console::Frame while_editing{};
    // Each sleep overwrites the copy, so what remains is the screen at the last sleep before Enter
    // ended the input. The 500 ms before Enter give the finished echo time to be seen.
    host.set_sleep_observer([&](console::Instant) { while_editing = console.screen(); });
    host.type_after(5ms, "abcdefghij");
    host.press_after(500ms, text(key::enter));
    console.locate(29, 75);
    EXPECT_EQ(console.line_input("", 0), "abcdefghij");

    // Six letters fill columns 75 to 80 of row 29 and four go on in row 30. The marker text is
    // still in row 2, so the echo has not scrolled the screen.
    EXPECT_EQ(console::testing::text_at(while_editing, 2, 1, 10), "second row");
    EXPECT_EQ(console::testing::text_at(while_editing, 29, 75, 6), "abcdef");
    EXPECT_EQ(console::testing::text_at(while_editing, 30, 1, 4), "ghij");
    // Enter ends with a line end from row 30, which scrolls the text area as every line end there does.
    EXPECT_EQ(console.cursor_row(), 29);
    // The scroll moves the marker text up from row 2 to row 1, and the cursor ends in row 29, not
    // 30.
    EXPECT_EQ(console.cursor_column(), 1);
    EXPECT_EQ(console::testing::text_at(console.screen(), 1, 1, 10), "second row");
}

TEST_F(LineInput, EnterMovesToRowAfterEditPosition) {
    // The edit position at the start of a two-row answer: the cursor goes to the row after row 10.
    std::vector<std::string> keys(20, "x");
    // The answer takes columns 69 to 80 of row 10 and 8 cells of row 11. Home brings the edit
    // position back to row 10, so the cursor lands on row 11, over the answer's second row.
    keys.push_back(text(key::home));
    EXPECT_EQ(answer(keys, "Uroven:"), std::string(20, 'x'));
    EXPECT_EQ(console.cursor_row(), prompt_row + 1);
    EXPECT_EQ(console.cursor_column(), 1);
}

TEST_F(LineInput, ShortenedLineBlanksItsOldCells) {
    EXPECT_EQ(answer({"a", "b", "c", "d", "\x1b", "x"}), "x");
    // Five cells are compared, one more than was typed, because the mark stood behind the "d"
    // before Escape cleared the line.
    EXPECT_EQ(cells(console.screen(), prompt_row, prompt_column, 5), printed("x    ", prompt_row, prompt_column));
}

TEST_F(LineInput, CursorMarkInvertsTheEditCell) {
    console::Frame while_editing{};
    host.set_sleep_observer([&](console::Instant) { while_editing = console.screen(); });
    host.type_after(5ms, "ab");
    // Left puts the edit position on the "b", so the mark lies over a character and not over an
    // empty cell.
    host.press_after(5ms, text(key::left));
    host.press_after(500ms, text(key::enter));
    console.locate(prompt_row, prompt_column);
    console.line_input("", 0);

    std::vector<std::uint8_t> marked = printed("b", prompt_row, prompt_column + 1);
    // Flipping the low four bits swaps colour 0 with 15, which is how the mark shows the cell
    // under it. The cell of "a" has to stay as printed, and after Enter both cells do.
    for (std::uint8_t& pixel : marked) pixel ^= 15;
    EXPECT_EQ(cells(while_editing, prompt_row, prompt_column + 1, 1), marked);
    EXPECT_EQ(cells(while_editing, prompt_row, prompt_column, 1), printed("a", prompt_row, prompt_column));
    EXPECT_EQ(cells(console.screen(), prompt_row, prompt_column, 2), printed("ab", prompt_row, prompt_column));
}

// The two ways to end the program from a line input: Ctrl+C and the break key.
struct BreakPress {
    const char* name;
    // Schedules the break on the given host, behind the keys already scheduled there.
    std::function<void(console::HeadlessHost&)> press;
    // GoogleTest finds this function by the argument's type and shows the name as the parameter's
    // value; without it the value would print as raw bytes.
    friend void PrintTo(const BreakPress& value, std::ostream* out) { *out << value.name; }
};

// Ctrl+C reaches the input as a typed character, the break key as an event of the host; the tests
// expect the same result from both.
const std::vector<BreakPress> break_presses{
    {"CtrlC", [](console::HeadlessHost& keys) { keys.type_after(5ms, "\x03"); }},
    {"BreakKey", [](console::HeadlessHost& keys) { keys.break_after(5ms); }},
};

struct LineInputBreakKeys : LineInput, ::testing::WithParamInterface<BreakPress> {};

// If the break were missed, the Enter behind it would return "ab" and no exception would come.
TEST_P(LineInputBreakKeys, EndTheProgramBeforeTheEnterThatFollows) {
    host.type_after(5ms, "ab");
    GetParam().press(host);
    host.press_after(5ms, text(key::enter));
    console.locate(prompt_row, prompt_column);
    EXPECT_THROW(console.line_input("", 0), console::BreakKey);
}

// GoogleTest allows only letters, digits and underscores in these names, which is why the table
// says "CtrlC" without a plus sign.
INSTANTIATE_TEST_SUITE_P(Keys, LineInputBreakKeys, ::testing::ValuesIn(break_presses),
                         [](const ::testing::TestParamInfo<BreakPress>& info) { return std::string(info.param.name); });

// Ctrl+C and the break key end the input alike: the report is printed from the edit position, and
// the cursor mark is gone, also where the report does not fit the row and starts on the next one.
TEST(LineInputBreak, ReportStartsAtTheEditPosition) {
    struct Case {
        int column;
        std::string row_ten;
        std::string row_eleven;
    };
    // Left puts the edit position on the "d". From column 62 that is column 65, and the seven
    // characters of the report fit up to column 71, overwriting the "d". From column 72 it is
    // column 75, and the report would reach column 81, so it goes to row 11. The "d" then stays
    // readable with a blank after it, which shows that the mark is gone.
    const Case cases[] = {{62, "abc*Break*", "Hit"}, {72, "abcd ", "*Break*"}};
    for (const Case& place : cases) {
        for (const BreakPress& press_break : break_presses) {
            SCOPED_TRACE(std::string(press_break.name) + " at column " + std::to_string(place.column));
            console::HeadlessHost host;
            console::Console console(host, "test");
            host.type_after(5ms, "abcd");
            host.press_after(5ms, text(key::left));
            press_break.press(host);
            host.press_after(2s, "x");  // for the end prompt
            // run catches the break itself and returns 1, so no exception reaches the test.
            EXPECT_EQ(console.run([&] {
                console.set_graphics_mode();
                console.locate(prompt_row, place.column);
                console.line_input("", 0);
            }), 1);
            const console::Frame& screen = console.screen();
            EXPECT_EQ(console::testing::text_at(screen, prompt_row, place.column, static_cast<int>(place.row_ten.size())),
                      place.row_ten);
            // Only as many cells as the expected text has are compared; "Hit" is just the start of
            // what stands in that row.
            EXPECT_EQ(console::testing::text_at(screen, prompt_row + 1, 1, static_cast<int>(place.row_eleven.size())),
                      place.row_eleven);
        }
    }
}

TEST_F(LineInput, WaitingForAKeySleeps) {
    host.press_after(10s, "a");
    host.press_after(5ms, text(key::enter));
    // The limit of 1000 over about ten seconds asks for sleeps of some 10 ms or more on average.
    int sleeps = 0;
    host.set_sleep_observer([&](console::Instant) { ++sleeps; });
    console.locate(prompt_row, prompt_column);
    EXPECT_EQ(console.line_input("", 0), "a");
    // Ten idle seconds take a bounded number of sleeps, not a spin.
    EXPECT_LT(sleeps, 1000);
}

}  // namespace
