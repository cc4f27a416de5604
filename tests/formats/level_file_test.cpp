/*
 * Hand-built byte strings are read through the game's and the editor's level readers, and files
 * from the editor's writer are compared byte by byte with the layout. The two readers treat the
 * header differently: the editor's takes a fixed 49 x 49 cells, while the game's takes its last
 * column and row from the header and fills a map that the caller owns. Most game tests therefore
 * fill that map with 9 beforehand, so that a cell the reader should have left alone shows up.
 */
#include "formats/level_file.h"

#include <cmath>
#include <limits>

#include "tests/formats/file_fixture.h"

namespace {

using namespace format_tests;
using formats::Cell;
using formats::LevelMap;

constexpr int editor_cells = 49 * 49;

// The code should be one that the test's file does not store in its cells, or an untouched cell
// could not be told from one that was read.
LevelMap map_filled_with(std::int16_t code) {
    LevelMap map;
    for (auto& column : map) column.fill(code);
    return map;
}

class LevelFileTest : public FileTest {
protected:
    // Reads `bytes` as the game reads the file of `level_number`, into `map`.
    formats::GameLevel game_read(const Bytes& bytes, LevelMap& map, int level_number = 1) {
        // The file name is the same for every level number; the number reaches the reader only as
        // an argument, where it matters for the coin count.
        write_file("level.ur", bytes);
        console::BinaryFile file = console::open_binary("level.ur");
        return formats::read_game_level(file, level_number, map);
    }
};

TEST_F(LevelFileTest, TheEditorWritesTheDocumentedLayout) {
    formats::EditorLevel level;
    for (int x = 0; x < 49; ++x) {
        // Each cell gets a value of its own, since y stays below 100; the largest, 4848, fits in
        // 16 bits. A swap of x and y would show.
        for (int y = 0; y < 49; ++y) level.cells[x][y] = static_cast<std::int16_t>(x * 100 + y);
    }
    level.title = text16("PRVNI UROVEN    ");
    {
        console::BinaryFile file = console::open_binary("uroven1.ur");
        formats::write_editor_level(file, level);
        file.close_file();
    }
    const Bytes bytes = file_bytes("uroven1.ur");
    // 8 bytes of header, 49 * 49 * 2 = 4802 of cells and 16 of title.
    ASSERT_EQ(bytes.size(), 4826u);
    // 48.0 is 0x42400000 as a 32-bit float, stored with its lowest byte first, once for the width
    // and once for the height.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes{0x00, 0x00, 0x40, 0x42, 0x00, 0x00, 0x40, 0x42}));
    EXPECT_EQ(integer_at(bytes, 8), 0);        // (0, 0)
    EXPECT_EQ(integer_at(bytes, 10), 1);       // (0, 1)
    // y runs fastest, so one column takes 98 bytes and (1, 0) lies at 8 + 98 = 106. The last cell
    // is number 2400, at 8 + 4800 = 4808.
    EXPECT_EQ(integer_at(bytes, 106), 100);    // (1, 0)
    EXPECT_EQ(integer_at(bytes, 4808), 4848);  // (48, 48)
    EXPECT_EQ(std::string(bytes.begin() + 4810, bytes.end()), "PRVNI UROVEN    ");
}

TEST_F(LevelFileTest, AnEditorFileRoundTripsByteForByte) {
    FileBytes fixture;
    fixture.real(48.0f).real(48.0f);
    for (int i = 0; i < editor_cells; ++i) fixture.integer(static_cast<std::int16_t>(i % 16));
    // The last byte lies outside ASCII, so the title has to pass through as raw bytes.
    fixture.text("Ohen a voda    \xFE");
    write_file("uroven5.ur", fixture.bytes());

    console::BinaryFile in = console::open_binary("uroven5.ur");
    const formats::EditorLevel level = formats::read_editor_level(in);
    in.close_file();
    // Cell (1, 0) comes after the 49 cells of column 0, so it holds value number 49 of the
    // sequence.
    EXPECT_EQ(level.cells[1][0], 49 % 16);
    EXPECT_EQ(level.cells[0][1], 1);
    EXPECT_EQ(level.title, text16("Ohen a voda    \xFE"));

    // Without this the writer would go over the old file, and any byte it failed to write would
    // still match the fixture.
    std::filesystem::remove("uroven5.ur");
    console::BinaryFile out = console::open_binary("uroven5.ur");
    formats::write_editor_level(out, level);
    out.close_file();
    EXPECT_EQ(file_bytes("uroven5.ur"), fixture.bytes());
}

TEST_F(LevelFileTest, WritingOverALongerFileKeepsItsTail) {
    // Opening a file for writing does not shorten it: the level covers the first 4826 bytes and
    // the other 174 must still be 0xAB.
    write_file("uroven2.ur", Bytes(5000, 0xAB));
    console::BinaryFile file = console::open_binary("uroven2.ur");
    formats::write_editor_level(file, formats::EditorLevel{});
    file.close_file();
    const Bytes bytes = file_bytes("uroven2.ur");
    ASSERT_EQ(bytes.size(), 5000u);
    EXPECT_EQ(integer_at(bytes, 4808), 0);
    EXPECT_EQ(Bytes(bytes.begin() + 4826, bytes.end()), Bytes(5000 - 4826, 0xAB));
}

TEST_F(LevelFileTest, TheEditorReadsAlways49By49CellsWhateverTheHeaderSays) {
    FileBytes fixture;
    // By this header the game would take only 3 x 1 cells. The editor must still read all 2401 and
    // find the title behind them.
    fixture.real(2.0f).real(0.0f).repeat(3, editor_cells).text("NADPIS          ");
    write_file("uroven4.ur", fixture.bytes());
    console::BinaryFile file = console::open_binary("uroven4.ur");
    const formats::EditorLevel level = formats::read_editor_level(file);
    EXPECT_EQ(level.cells[48][48], 3);
    EXPECT_EQ(level.title, text16("NADPIS          "));

    // A file cut short reads as zeros beyond its end.
    write_file("uroven6.ur", FileBytes().real(48.0f).real(48.0f).integer(6).integer(7).bytes());
    console::BinaryFile short_file = console::open_binary("uroven6.ur");
    const formats::EditorLevel cut = formats::read_editor_level(short_file);
    EXPECT_EQ(cut.cells[0][1], 7);
    EXPECT_EQ(cut.cells[0][2], 0);
    EXPECT_EQ(cut.title, console::Text16{});
}

TEST_F(LevelFileTest, TheGameReadsAnEditorFileAndLeavesRowsAndColumns49And50) {
    FileBytes fixture;
    fixture.real(48.0f).real(48.0f).repeat(1, editor_cells).text("ZDI             ");
    // The map has 51 columns and rows, but a 48 x 48 header only reaches index 48, so the 9s in
    // columns and rows 49 and 50 must survive.
    LevelMap map = map_filled_with(9);
    const formats::GameLevel level = game_read(fixture.bytes(), map);
    EXPECT_FALSE(level.empty);
    for (int x = 0; x < 51; ++x) {
        for (int y = 0; y < 51; ++y) {
            SCOPED_TRACE(testing::Message() << "x " << x << " y " << y);
            EXPECT_EQ(map[x][y], x <= 48 && y <= 48 ? 1 : 9);
        }
    }
    EXPECT_EQ(level.title, text16("ZDI             "));
}

TEST_F(LevelFileTest, AHeaderOfWidth0AndHeight5ReadsSixCellsThenTheTitle) {
    FileBytes fixture;
    // The header gives the last index and not the count: 0 and 5 mean 1 x 6 cells. Code 2 marks
    // the start and is the second cell here, hence the start at (0, 1).
    fixture.real(0.0f).real(5.0f);
    for (std::int16_t code = 1; code <= 6; ++code) fixture.integer(code);
    fixture.text("SLOUPEC         ");
    LevelMap map = map_filled_with(9);
    const formats::GameLevel level = game_read(fixture.bytes(), map);
    EXPECT_FALSE(level.empty);
    for (int y = 0; y <= 5; ++y) EXPECT_EQ(map[0][y], y + 1);
    EXPECT_EQ(map[0][6], 9);
    EXPECT_EQ(map[1][0], 9);
    EXPECT_EQ(level.title, text16("SLOUPEC         "));
    EXPECT_EQ(level.start, (Cell{0, 1}));
}

TEST_F(LevelFileTest, AFileCutOffAfterTheCellsHasAZeroTitle) {
    LevelMap map{};
    // The file ends right after its four cells, at 16 bytes; the missing title must come back as
    // zeros and not as an error.
    const formats::GameLevel level = game_read(FileBytes().real(1.0f).real(1.0f).repeat(4, 4).bytes(), map);
    EXPECT_EQ(map[1][1], 4);
    EXPECT_EQ(level.title, console::Text16{});
}

TEST_F(LevelFileTest, TheLastStartCellInFileOrderWins) {
    struct Case {
        std::vector<Cell> starts;
        std::optional<Cell> expected;
    };
    // File order is x first, then y. In a 3 x 5 level (1, 3) is cell 8 and (2, 1) is cell 11, so
    // the latter wins. The third case lists its winner first, so the order of the list cannot be
    // what decides.
    const Case cases[] = {
        {{}, std::nullopt},
        {{Cell{1, 3}, Cell{2, 1}}, Cell{2, 1}},  // larger x wins
        {{Cell{2, 4}, Cell{2, 1}}, Cell{2, 4}},  // same x: larger y wins
    };
    for (const Case& c : cases) {
        std::int16_t cells[3][5] = {};
        for (const Cell& start : c.starts) cells[start.x][start.y] = 2;
        FileBytes fixture;
        fixture.real(2.0f).real(4.0f);
        for (const auto& column : cells) {
            for (const std::int16_t code : column) fixture.integer(code);
        }
        LevelMap map{};
        const formats::GameLevel level = game_read(fixture.bytes(), map);
        EXPECT_EQ(level.start, c.expected);
        for (const Cell& start : c.starts) EXPECT_EQ(map[start.x][start.y], 2);  // the code stays
    }
}

TEST_F(LevelFileTest, CoinsAreCountedExceptOnBonusLevels) {
    FileBytes fixture;
    // Three of the four cells hold code 4, the coin. Levels 10 and 20 must report none, yet the
    // coins stay in the map.
    fixture.real(1.0f).real(1.0f).integer(4).integer(1).integer(4).integer(4).text("MINCE           ");
    const std::pair<int, int> levels_and_coins[] = {{10, 0}, {11, 3}, {1, 3}, {20, 0}, {99, 3}};
    for (const auto& [level_number, coins] : levels_and_coins) {
        SCOPED_TRACE(level_number);
        LevelMap map{};
        EXPECT_EQ(game_read(fixture.bytes(), map, level_number).coins, coins);
        EXPECT_EQ(map[1][1], 4);
    }
}

TEST_F(LevelFileTest, EmptyAndMissingFilesHoldNoLevel) {
    // A header of two zeros means no level, even with cells behind it, and -0.0 counts as zero.
    // One zero is not enough: the 0 x 5 header above is read as a level.
    const Bytes zero_header_with_cells = FileBytes().real(0.0f).real(-0.0f).repeat(7, 4).bytes();
    for (const Bytes& bytes : {Bytes{}, Bytes(8, 0), zero_header_with_cells}) {
        LevelMap map = map_filled_with(9);
        EXPECT_TRUE(game_read(bytes, map).empty);
        EXPECT_EQ(map, map_filled_with(9));
    }

    LevelMap map = map_filled_with(9);
    // This overload opens the file by its number, and opening a missing file leaves an empty one
    // behind.
    const formats::GameLevel missing = formats::read_game_level(3, map);
    EXPECT_TRUE(missing.empty);
    EXPECT_EQ(map, map_filled_with(9));
    ASSERT_TRUE(std::filesystem::exists("uroven3.ur"));
    EXPECT_EQ(std::filesystem::file_size("uroven3.ur"), 0u);
}

TEST_F(LevelFileTest, AHeaderThatDoesNotFitTheMapIsRejectedBeforeAnyCell) {
    const float infinity = std::numeric_limits<float>::infinity();
    // The highest index is 50, so 51 is already too large. The pair 51 and -1 would read no cells
    // at all, but it must be refused as well: the width is checked whatever the height is.
    const std::pair<float, float> headers[] = {{51.0f, 1.0f}, {1.0f, 51.0f}, {1e30f, 0.0f},
                                               {0.0f, infinity}, {infinity, infinity}, {51.0f, -1.0f}};
    for (const auto& [width, height] : headers) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        LevelMap map = map_filled_with(9);
        const Bytes bytes = FileBytes().real(width).real(height).repeat(5, 60).bytes();
        EXPECT_EQ(raised_message([&] { game_read(bytes, map); }), console::message::subscript_out_of_range);
        EXPECT_EQ(map, map_filled_with(9));
    }
}

TEST_F(LevelFileTest, NegativeAndNaNSizesReadNoCells) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A single negative or NaN size is enough to read no cells. Even -0.5 does so, and must not be
    // rounded to 0, which would read one row. Such a level still does not count as empty.
    const std::pair<float, float> headers[] = {{-1.0f, 3.0f}, {3.0f, -0.5f}, {nan, 2.0f}, {2.0f, nan}, {-1e30f, -1.0f}};
    for (const auto& [width, height] : headers) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        LevelMap map = map_filled_with(9);
        // The title follows the header directly when no cell is read.
        const Bytes bytes = FileBytes().real(width).real(height).text("BEZ BUNEK       ").repeat(5, 20).bytes();
        const formats::GameLevel level = game_read(bytes, map);
        EXPECT_FALSE(level.empty);
        EXPECT_EQ(map, map_filled_with(9));
        EXPECT_EQ(level.title, text16("BEZ BUNEK       "));
    }
}

TEST_F(LevelFileTest, AFractionalHeaderReadsAsItsWholePart) {
    FileBytes fixture;
    // 2.5 and 1.5 act as 2 and 1: columns 0 to 2 and rows 0 to 1, six cells, the last one at (2,
    // 1).
    fixture.real(2.5f).real(1.5f);
    for (std::int16_t code = 1; code <= 6; ++code) fixture.integer(code);
    fixture.text("ZLOMEK          ");
    LevelMap map = map_filled_with(9);
    const formats::GameLevel level = game_read(fixture.bytes(), map);
    EXPECT_EQ(map[0][0], 1);
    EXPECT_EQ(map[0][1], 2);
    EXPECT_EQ(map[2][1], 6);
    EXPECT_EQ(map[0][2], 9);
    EXPECT_EQ(map[3][0], 9);
    EXPECT_EQ(level.title, text16("ZLOMEK          "));

    // 50.5 still reads no cell beyond 50: the whole map, nothing outside it.
    FileBytes widest;
    // The 51 ones fill row 0 up to x = 50. The 8 after them would be the next cell if the reader
    // went on too far.
    widest.real(50.5f).real(0.0f).repeat(1, 51).integer(8);
    LevelMap wide_map = map_filled_with(9);
    game_read(widest.bytes(), wide_map);
    EXPECT_EQ(wide_map[50][0], 1);
    EXPECT_EQ(wide_map[50][1], 9);
}

// A number given as text goes into the name unchanged, with its leading zero or space, so "7" and
// "07" name different files. An integer gets no padding.
TEST(LevelFileName, IsUrovenThenTheNumberTextThenUr) {
    EXPECT_EQ(formats::level_file_name("7"), "uroven7.ur");
    EXPECT_EQ(formats::level_file_name("07"), "uroven07.ur");
    EXPECT_EQ(formats::level_file_name(" 7"), "uroven 7.ur");
    EXPECT_EQ(formats::level_file_name(1), "uroven1.ur");
    EXPECT_EQ(formats::level_file_name(99), "uroven99.ur");
}

}  // namespace
