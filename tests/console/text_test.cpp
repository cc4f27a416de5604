/*
 * Checks the console's text output on a headless host: where characters land, what they erase,
 * when lines wrap and scroll, and what control codes do. Tests position the cursor, print, then
 * read the result back from the frame's pixels, as row text, or from the cursor. Cells are 8 by 16
 * pixels in a grid of 80 columns and 30 rows, both counted from 1; rows 1 to 29 scroll and row 30
 * stays put. Further tests cover the text handed to the host, the font's glyphs and the code page
 * table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/font/cp437_unicode.h"
#include "console/font/font.h"
#include "console/hosts/headless/headless_host.h"
#include "tests/console/frame_checks.h"
#include "tests/console/screen_text.h"
#include "tests/support/pinned_font.h"
#include "tests/support/pinned_glyphs.h"

namespace console {
namespace {

using testing::expect_illegal_function_call;
using testing::pixel;
using testing::row_text;
using testing::text_at;

bool every_row(const Glyph& glyph, const std::function<bool(std::uint8_t)>& holds) {
    return std::all_of(glyph.begin(), glyph.end(), holds);
}

// Starts each test in graphics mode with a console of its own. The console is built from the host,
// so the host has to be declared first.
struct TextTest : ::testing::Test {
    TextTest() { console.set_graphics_mode(); }
    std::string row(int number) const { return row_text(console.screen(), number); }
    void expect_cursor(int row, int column) const {
        EXPECT_EQ(console.cursor_row(), row);
        EXPECT_EQ(console.cursor_column(), column);
    }
    // Writes the row number at the start of every row of the text area and of row 30.
    void number_rows() {
        // Every row is reached with `locate` and printed without a line end, because a line end on
        // row 29 or 30 would scroll the rows already numbered.
        for (int index = 1; index <= text_rows; ++index) {
            console.locate(index, 1);
            console.print_text("row " + std::to_string(index), LineEnd::no);
        }
    }

    HeadlessHost host;
    Console console{host, "test"};
};

TEST_F(TextTest, BlanksOverGraphicsEraseTheirCells) {
    console.fill_box(0, 0, 639, 479, 4);
    console.locate(3, 37);
    console.print_text(std::string(15, ' '), LineEnd::no);
    // Columns 37 to 51 cover x 288 to 407 and row 3 covers y 32 to 47. The loops go one pixel
    // further on each side to show that the neighbouring cells keep colour 4.
    for (int y = 31; y <= 48; ++y) {
        for (int x = 287; x <= 408; ++x) {
            const bool erased = x >= 288 && x <= 407 && y >= 32 && y <= 47;
            ASSERT_EQ(pixel(console.screen(), x, y), erased ? 0 : 4) << "(" << x << ", " << y << ")";
        }
    }
    expect_cursor(3, 52);
}

TEST_F(TextTest, CharacterIsItsGlyphInColour15OnColour0) {
    console.fill_box(0, 0, 639, 479, 9);
    console.locate(2, 3);
    console.print_text("A", LineEnd::no);
    const Glyph& glyph = font_glyphs()['A'];
    int lit = 0;
    for (int y = 0; y < cell_height; ++y) {
        for (int x = 0; x < cell_width; ++x) {
            // The top bit of a glyph row is its leftmost pixel. Row 2, column 3 puts the cell's
            // corner at (16, 16), and unset bits must turn the 9 underneath into 0.
            const bool set = (glyph[static_cast<std::size_t>(y)] & (0x80 >> x)) != 0;
            lit += set ? 1 : 0;
            ASSERT_EQ(pixel(console.screen(), 16 + x, 16 + y), set ? 15 : 0) << "(" << x << ", " << y << ")";
        }
    }
    // An empty glyph would pass the loop above, so some lit pixels are required.
    EXPECT_GT(lit, 10);
}

// A host that keeps the text the console last showed as text.
struct TextReadingHost : HeadlessHost {
    // Counting the calls lets a test tell an unchanged text that was not sent from one sent again.
    void show_text(const std::string& text) override {
        shown = text;
        ++times;
    }
    std::string shown;
    int times = 0;
};

// The shown text's row `number` (from 1), as the grid holds it: blanks at its end left out.
std::string shown_row(const std::string& text, int number) {
    // Skips one line break for each row before the wanted one, and gives an empty string if the
    // text ends sooner. On the last row `find` returns npos; the length is then larger than what
    // remains, and `substr` stops at the end of the text.
    std::size_t start = 0;
    for (int row = 1; row < number; ++row) {
        start = text.find('\n', start);
        if (start == std::string::npos) return "";
        ++start;
    }
    return text.substr(start, text.find('\n', start) - start);
}

TEST(ScreenAsText, FollowsWhatTheGridShowsWhenTheScreenIsShown) {
    TextReadingHost host;
    Console console{host, "test"};
    console.set_graphics_mode();
    console.locate(10, 33);
    console.print_text("Hrat KVAPLIN", LineEnd::no);
    console.locate(30, 1);
    console.print_text("Body:", LineEnd::no);
    // Polling for a key makes the console show its screen, so the host's text is read only after
    // it.
    console.poll_key();
    EXPECT_EQ(shown_row(host.shown, 10), std::string(32, ' ') + "Hrat KVAPLIN");
    EXPECT_EQ(shown_row(host.shown, 30), "Body:");
    EXPECT_EQ(shown_row(host.shown, 1), "");

    // Nothing new: the text is not told again.
    const int times = host.times;
    console.poll_key();
    EXPECT_EQ(host.times, times);

    // A filled box over the middle of "Hrat" takes those cells; one over only a cell's edge does not.
    console.fill_box(256, 144, 271, 159, 1);   // cells 33 and 34 of row 10, whole
    console.fill_box(296, 144, 299, 159, 1);   // the left half of cell 38: its middle (x 300) stays
    console.poll_key();
    // "Hrat" starts in column 33. With its first two letters gone, "at" stays in column 35 behind
    // 34 blanks, and the half-covered K in column 38 is still reported.
    EXPECT_EQ(shown_row(host.shown, 10), std::string(34, ' ') + "at KVAPLIN");

    // Clearing the screen clears the text.
    console.clear_screen();
    console.poll_key();
    // Blank rows at the end leave no line breaks behind, so an empty grid is an empty string.
    EXPECT_EQ(host.shown, "");
}

TEST(ScreenAsText, ScrollsWithTheTextArea) {
    TextReadingHost host;
    Console console{host, "test"};
    console.set_graphics_mode();
    for (int line = 1; line <= 30; ++line) console.print_text("line " + std::to_string(line), LineEnd::yes);
    console.poll_key();
    // 30 lines through a text area of rows 1 to 29: two have scrolled off the top, row 29 is
    // empty for the next line, and row 30 is outside the scrolling area.
    EXPECT_EQ(shown_row(host.shown, 1), "line 3");
    EXPECT_EQ(shown_row(host.shown, 28), "line 30");
    EXPECT_EQ(shown_row(host.shown, 29), "");
}

TEST(Font, HasAGlyphForEveryByteButTheBlankOnes) {
    const auto& glyphs = font_glyphs();
    const auto blank = [](const Glyph& glyph) { return every_row(glyph, [](std::uint8_t row) { return row == 0; }); };
    for (int byte = 0; byte < 256; ++byte) {
        const bool should_be_blank = byte == 0 || byte == ' ' || byte == 255;  // 255 is the no-break space
        EXPECT_EQ(blank(glyphs[static_cast<std::size_t>(byte)]), should_be_blank) << "byte " << byte;
    }
    // A set drops duplicates, so bytes 33 to 126 give 94 members only if no two glyphs are equal.
    std::set<Glyph> ascii;
    for (int byte = 33; byte < 127; ++byte) ascii.insert(glyphs[static_cast<std::size_t>(byte)]);
    EXPECT_EQ(ascii.size(), 94u) << "printable ASCII glyphs are all different";
}

TEST(Font, IsLaidOutAsCodePage437) {
    const auto& glyphs = font_glyphs();
    const Glyph full_block = glyphs[0xDB];
    EXPECT_TRUE(every_row(full_block, [](std::uint8_t row) { return row == 0xFF; }));
    const Glyph vertical_line = glyphs[0xB3];  // runs through every row of the cell
    // Comparing with the first row leaves the line's position and thickness to the font, as long
    // as it is unbroken.
    EXPECT_TRUE(every_row(vertical_line, [&](std::uint8_t row) { return row != 0 && row == vertical_line[0]; }));
    const Glyph horizontal_line = glyphs[0xC4];  // one or more full rows, the rest empty
    EXPECT_TRUE(every_row(horizontal_line, [](std::uint8_t row) { return row == 0 || row == 0xFF; }));
    // An entirely blank glyph would pass the check before this one, so at least one full row is
    // asked for.
    EXPECT_TRUE(std::any_of(horizontal_line.begin(), horizontal_line.end(), [](auto row) { return row == 0xFF; }));
    const Glyph upper_half = glyphs[0xDF];
    // Only the outermost rows are checked, which leaves open the row where the halves meet.
    EXPECT_EQ(upper_half[0], 0xFF);
    EXPECT_EQ(upper_half[15], 0x00);
    const Glyph lower_half = glyphs[0xDC];
    EXPECT_EQ(lower_half[0], 0x00);
    EXPECT_EQ(lower_half[15], 0xFF);
    EXPECT_NE(glyphs[0x81], glyphs['u']) << "u with diaeresis differs from u";
}

// Each pinned glyph, read from the font files by a route of its own, is what the console draws.
TEST(Font, DrawsThePinnedGlyphsOfTheFontFiles) {
    for (const auto& pinned : test_support::pinned_glyphs) {
        EXPECT_EQ(test_support::glyph_difference(pinned), std::nullopt);
    }
}

TEST(Font, CodePageTableGivesEachByteItsCharacter) {
    // Stops before 0x7F, which has a graphic symbol in this table and is checked by name below.
    for (std::size_t byte = 0x20; byte < 0x7F; ++byte) EXPECT_EQ(cp437_unicode[byte], char32_t(byte)) << "ASCII " << byte;
    for (std::size_t byte = 0x80; byte < 0x100; ++byte) {
        EXPECT_EQ(cp437_unicode[byte], test_support::cp437_upper_half[byte - 0x80]) << "byte " << byte;
    }
    for (const auto& pinned : test_support::pinned_glyphs) {
        EXPECT_EQ(cp437_unicode[pinned.byte], pinned.code_point) << "byte " << int{pinned.byte};
    }
    // A few by name: e acute, light shade, full block, sharp s, and two graphic symbols of code page 437.
    const std::pair<std::size_t, char32_t> named[] = {
        {0x82, U'\u00E9'}, {0xB0, U'\u2591'}, {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0x01, U'\u263A'}, {0x7F, U'\u2302'}};
    for (const auto& [byte, character] : named) EXPECT_EQ(cp437_unicode[byte], character) << "byte " << byte;
}

TEST_F(TextTest, NumbersPrintWithTheirSignPositionAndATrailingBlank) {
    console.locate(4, 1);
    console.print_text("UROVEN", LineEnd::no);
    // A number that is not negative gets a blank where the minus sign would be, and a blank
    // follows every number: "UROVEN" and " 5 " make nine characters.
    console.print_number(5, LineEnd::yes);
    EXPECT_EQ(text_at(console.screen(), 4, 1, 9), "UROVEN 5 ");
    expect_cursor(5, 1);

    console.print_number(5, LineEnd::no);
    console.print_text("/", LineEnd::no);
    console.print_number(12, LineEnd::yes);
    EXPECT_EQ(text_at(console.screen(), 5, 1, 8), " 5 / 12 ");
    expect_cursor(6, 1);

    console.print_text("Cas:", LineEnd::no);
    console.print_number(30, LineEnd::no);
    EXPECT_EQ(text_at(console.screen(), 6, 1, 8), "Cas: 30 ");
    // "Cas:" and " 30 " take four columns each, so the cursor stands in column 9, where the -8
    // then starts with its sign.
    expect_cursor(6, 9);
    console.print_number(-8, LineEnd::no);
    EXPECT_EQ(text_at(console.screen(), 6, 9, 3), "-8 ");
}

// One item printed on row 3 from `column`, with the place where its text must begin and where the
// cursor must end up.
struct RoomCase {
    std::string name;
    int column;
    std::string text;
    int text_row, text_column;  // where the text starts
    int cursor_row, cursor_column;
};

void PrintTo(const RoomCase& value, std::ostream* out) { *out << value.name; }

struct RoomTest : TextTest, ::testing::WithParamInterface<RoomCase> {};

TEST_P(RoomTest, ItemThatDoesNotFitTheRestOfTheRowStartsTheNextOne) {
    const RoomCase& item = GetParam();
    console.locate(3, item.column);
    console.print_text(item.text, LineEnd::no);
    // Ten characters are enough to show where the item begins; for the 85-character items the
    // cursor position tells that the rest was printed.
    EXPECT_EQ(text_at(console.screen(), item.text_row, item.text_column, 10), item.text.substr(0, 10));
    expect_cursor(item.cursor_row, item.cursor_column);
}

// From column 71 ten characters end exactly in column 80, and the cursor goes on to row 4. From
// column 72 only nine columns are left, so the whole item moves down. 85 characters fill one row
// and five columns of the next, leaving the cursor in column 6; started in column 5, they first
// move to a fresh row.
INSTANTIATE_TEST_SUITE_P(
    Items, RoomTest,
    ::testing::Values(RoomCase{"fits_exactly", 71, "ABCDEFGHIJ", 3, 71, 4, 1},
                      RoomCase{"one_too_long", 72, "ABCDEFGHIJ", 4, 1, 4, 11},
                      RoomCase{"longer_than_a_row_wraps_from_column_1", 1, std::string(85, 'x'), 3, 1, 4, 6},
                      RoomCase{"longer_than_a_row_starts_a_new_one", 5, std::string(85, 'y'), 4, 1, 5, 6}),
    [](const auto& info) { return info.param.name; });

TEST_F(TextTest, RoomCheckCountsTheBlankAfterANumber) {
    console.locate(2, 76);
    console.print_number(123, LineEnd::no);  // " 123 " fills columns 76 to 80
    EXPECT_EQ(text_at(console.screen(), 2, 76, 5), " 123 ");
    expect_cursor(3, 1);
    console.locate(5, 77);
    // Four columns are left from column 77, but the number needs five with both blanks. It moves
    // down whole, so row 5 stays empty.
    console.print_number(123, LineEnd::no);
    EXPECT_EQ(text_at(console.screen(), 6, 1, 5), " 123 ");
    EXPECT_EQ(row(5), "");
}

TEST_F(TextTest, LineEndOnRow29ScrollsTheTextAreaButNotRow30) {
    number_rows();
    console.locate(29, 10);
    console.print_text("end", LineEnd::yes);
    EXPECT_EQ(row(1), "row 2");
    EXPECT_EQ(row(27), "row 28");
    // The line printed on row 29 has moved up one row: "row 29" takes columns 1 to 6, and "end"
    // begins in column 10.
    EXPECT_EQ(row(28), "row 29   end");
    EXPECT_EQ(row(29), "");
    EXPECT_EQ(row(30), "row 30");
    expect_cursor(29, 1);
}

TEST_F(TextTest, LineEndOnRow30ScrollsTheTextAreaAndMovesToRow29) {
    number_rows();
    console.locate(30, 10);
    // The line end is given outside the scrolling area, yet it scrolls rows 1 to 29 all the same,
    // and row 30 keeps its text.
    console.print_text("status", LineEnd::yes);
    EXPECT_EQ(row(1), "row 2");
    EXPECT_EQ(row(29), "");
    EXPECT_EQ(row(30), "row 30   status");
    expect_cursor(29, 1);
}

TEST_F(TextTest, WrapAfterColumn80OfRow29Scrolls) {
    number_rows();
    // "ab" fills columns 79 and 80, the last of the text area, so "c" needs a new row and that has
    // to come from scrolling.
    console.locate(29, 79);
    console.print_text("ab", LineEnd::no);
    console.print_text("c", LineEnd::no);
    EXPECT_EQ(row(28).substr(78), "ab");
    EXPECT_EQ(row(29), "c");
    EXPECT_EQ(row(1), "row 2");
    expect_cursor(29, 2);
}

TEST_F(TextTest, LineEndsBelowRow29MoveDownWithoutScrolling) {
    console.print_text("one", LineEnd::yes);
    console.print_text("two", LineEnd::yes);
    // An empty text with a line end still uses up a row, which is why row 3 is blank and "four"
    // lands on row 4.
    console.print_text("", LineEnd::yes);
    console.print_text("four", LineEnd::no);
    EXPECT_EQ(row(1), "one");
    EXPECT_EQ(row(2), "two");
    EXPECT_EQ(row(3), "");
    EXPECT_EQ(row(4), "four");
    expect_cursor(4, 5);
}

// The text is printed from `row` and `column` over a ruler of digits on row 5. Cursor and ruler
// together tell moving, drawing and erasing apart.
struct ControlCase {
    std::string name;
    int row, column;  // where the cursor starts
    std::string text;
    int cursor_row, cursor_column;
    std::string shown;  // what row 5 shows afterwards
};

void PrintTo(const ControlCase& value, std::ostream* out) { *out << value.name; }

struct ControlCodeTest : TextTest, ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlCodeTest, ActsInsteadOfDrawing) {
    const ControlCase& control = GetParam();
    // Each digit is the last digit of its column number, so the expected strings show directly
    // which columns changed.
    console.locate(5, 1);
    console.print_text("12345678901234567890", LineEnd::no);
    console.locate(control.row, control.column);
    console.print_text(control.text, LineEnd::no);
    expect_cursor(control.cursor_row, control.cursor_column);
    EXPECT_EQ(row(5), control.shown);
}

// Cases that expect this unchanged claim that the code drew nothing on row 5.
const std::string digits = "12345678901234567890";

// A tab blanks the cells it passes: from column 3 it clears 3 to 8, and x lands in column 9. The
// cursor codes leave cells alone, so "right" from column 3 keeps the 3 and overwrites the 4. They
// stop at the grid's edges, whereas a tab from column 80 wraps. In "\x1cx" the x ends the hex
// escape; a letter from a to f there would be read as part of the code.
INSTANTIATE_TEST_SUITE_P(
    Codes, ControlCodeTest,
    ::testing::Values(
        ControlCase{"bell_draws_nothing", 5, 3, "\a", 5, 3, digits},
        ControlCase{"tab_to_column_9", 5, 3, "\tx", 5, 10, "12      x01234567890"},
        ControlCase{"tab_from_a_tab_stop_moves_a_whole_stop", 5, 9, "\t", 5, 17, "12345678        7890"},
        ControlCase{"tab_from_column_80_wraps", 5, 80, "\t", 6, 1, digits},
        ControlCase{"line_feed_is_a_line_end", 5, 3, "a\nb", 6, 2, "12a45678901234567890"},
        ControlCase{"carriage_return_is_a_line_end", 5, 3, "a\rb", 6, 2, "12a45678901234567890"},
        ControlCase{"home", 9, 30, "\x0b", 1, 1, digits},
        ControlCase{"right", 5, 3, "\x1cx", 5, 5, "123x5678901234567890"},
        ControlCase{"left", 5, 3, "\x1dx", 5, 3, "1x345678901234567890"},
        ControlCase{"up", 6, 3, "\x1ex", 5, 4, "12x45678901234567890"},
        ControlCase{"down", 4, 3, "\x1fx", 5, 4, "12x45678901234567890"},
        ControlCase{"right_stops_at_column_80", 5, 80, "\x1c", 5, 80, digits},
        ControlCase{"left_stops_at_column_1", 5, 1, "\x1d", 5, 1, digits},
        ControlCase{"up_stops_at_row_1", 1, 4, "\x1e", 1, 4, digits},
        ControlCase{"down_stops_at_row_30", 30, 4, "\x1f", 30, 4, digits}),
    [](const auto& info) { return info.param.name; });

TEST_F(TextTest, FormFeedClearsTheTextAreaButNotRow30) {
    // A colour other than 0 under the text shows whether whole cells are cleared, not just the
    // letters.
    console.fill_box(0, 0, 639, 479, 3);
    number_rows();
    console.locate(12, 12);
    console.print_text("\x0c", LineEnd::no);
    expect_cursor(1, 1);
    for (int index = 1; index < text_rows; ++index) EXPECT_EQ(row(index), "") << "row " << index;
    EXPECT_EQ(text_at(console.screen(), 30, 1, 6), "row 30");
    // The text area is 29 rows of 16 pixels, so its last pixel row is 463, and 464 already belongs
    // to row 30.
    EXPECT_EQ(pixel(console.screen(), 639, 463), 0);
    EXPECT_EQ(pixel(console.screen(), 639, 464), 3);
}

TEST_F(TextTest, LocateAcceptsTheWholeGridAndNothingElse) {
    console.locate(30, 80);
    expect_cursor(30, 80);
    // Puts the cursor at a known place, so that the loop can show that a rejected `locate` leaves
    // it there.
    console.locate(1, 1);
    expect_cursor(1, 1);
    for (const auto& [row, column] : std::vector<std::pair<int, int>>{{31, 1}, {0, 1}, {1, 81}, {1, 0}, {-1, -1}}) {
        SCOPED_TRACE(std::to_string(row) + ", " + std::to_string(column));
        // The bindings are copied into the lambda by name because C++17 does not let a lambda
        // capture structured bindings directly.
        expect_illegal_function_call([&, row = row, column = column] { console.locate(row, column); });
        expect_cursor(1, 1);
    }
}

// Has no fixture because `TextTest` would switch to graphics mode; here printing must work without
// that call.
TEST(TextBeforeGraphicsMode, PrintsOnTheStartupScreen) {
    HeadlessHost host;
    Console console(host, "test");
    console.locate(2, 5);
    console.print_text("ahoj", LineEnd::yes);
    EXPECT_EQ(row_text(console.screen(), 2), "    ahoj");
    EXPECT_EQ(console.cursor_row(), 3);
}

}  // namespace
}  // namespace console
