/*
 * Each case is written to disk under a name that tells the checker which kind of file it is, and
 * the answer of formats::file_fault is compared with the expected one. No value means that the
 * file is accepted; otherwise a line of text gives the reason. The builders at the top keep the
 * header and the amount of data independent of each other, so a file can contradict its own
 * header.
 */
#include "formats/file_check.h"

#include <limits>
#include <random>

#include "tests/formats/file_fixture.h"

namespace {

using namespace format_tests;

// A level file as the level editor writes it: 48.0, 48.0, 49 x 49 cells, a 16-character title:
// 4826 bytes.
Bytes editor_level() { return FileBytes().real(48).real(48).repeat(1, 49 * 49).text("title           ").bytes(); }

// A picture of (width + 1) x (height + 1) pixels of colour 3, with `extra` bytes after it.
Bytes picture(float width, float height, int pixels, int extra = 0) {
    // The pixel count is passed on its own and not worked out from the sizes, so a case can be
    // short on purpose: picture(9, 9, 99) has 8 header bytes and 198 pixel bytes, 206 in all,
    // where 10 x 10 pixels need 208.
    FileBytes bytes;
    bytes.real(width).real(height).repeat(3, pixels);
    for (int i = 0; i < extra; ++i) bytes.text("x");
    return bytes.bytes();
}

Bytes random_bytes(std::size_t count) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 generator(2026);
    Bytes bytes(count);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(generator());
    return bytes;
}

Bytes with_size(Bytes bytes, std::size_t size) {
    // Cuts the end off or pads it with zero bytes: an editor's level resized to 4825 loses the
    // last character of its title.
    bytes.resize(size, 0);
    return bytes;
}

struct Case {
    const char* what;
    // The ending chooses the check: .ur for levels and .obr for pictures, while postup.txt passes
    // unchecked.
    const char* name;
    Bytes bytes;
    const char* fault;  // a part of the line that says why, "" when the file is read whole, "*" for any
};

class FileCheckTest : public FileTest {};

TEST_F(FileCheckTest, RefusesWhatTheGameOrAnEditorWouldNotReadWhole) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Level sizes follow from 8 header bytes, two bytes a cell and 16 for the title. A 50 x 50
    // header means 51 x 51 cells, so 8 + 5202 + 16 = 5226 bytes, and 5210 without the title.
    // Levels must match their size exactly, but pictures may have bytes left over.
    const Case cases[] = {
        {"an editor's level", "uroven1.ur", editor_level(), ""},
        {"a level one byte short", "uroven1.ur", with_size(editor_level(), 4825), "4825 bytes, but a level file of this header is 4826 bytes"},
        {"a level with a byte after it", "uroven1.ur", with_size(editor_level(), 4827), "4827 bytes"},
        {"5120 random bytes as a level", "uroven1.ur", random_bytes(5120), "*"},
        {"an empty level file", "uroven2.ur", Bytes{}, "0 bytes"},
        {"a level wider than the map", "uroven1.ur", with_size(FileBytes().real(51).real(10).bytes(), 4826),
         "its header gives a level of 51 × 10"},
        {"a level whose last cell is 50, 50", "uroven7.ur",
         FileBytes().real(50).real(50).repeat(0, 51 * 51).text("big             ").bytes(), ""},
        {"the same one short of its title", "uroven7.ur",
         FileBytes().real(50).real(50).repeat(0, 51 * 51).bytes(), "5210 bytes, but a level file of this header is 5226"},
        {"a level with no cells to read (NaN)", "uroven3.ur", with_size(FileBytes().real(nan).real(4).bytes(), 4826), ""},
        {"a 10 x 10 picture", "zed.obr", picture(9, 9, 100), ""},
        {"a picture with bytes after its pixels", "zed.obr", picture(9, 9, 100, 30), ""},
        {"a picture one pixel short", "zed.obr", picture(9, 9, 99), "206 bytes, but a picture of this header needs 208 bytes"},
        {"a picture of 49 x 49 pixels", "big.obr", picture(48, 48, 49 * 49), ""},
        {"a picture the editor has no room for", "big.obr", picture(49, 10, 50 * 11),
         "beyond the picture editor's room of 49 × 49 pixels"},
        {"a picture beyond the game's room", "big.obr", picture(1e30f, 2, 0), "its header gives a picture of 1e+30 × 2"},
        {"a picture without pixels", "none.obr", picture(-1, -1, 0), ""},
        {"another kind of file, not checked here", "postup.txt", Bytes{1, 2, 3}, ""},
    };
    for (const Case& example : cases) {
        write_file(example.name, example.bytes);
        const std::optional<std::string> fault = formats::file_fault(example.name);
        if (std::string_view(example.fault).empty()) {
            EXPECT_EQ(fault, std::nullopt) << example.what;
        } else {
            // This has to be an ASSERT, because the lines below dereference the fault; a failure
            // here also ends the remaining cases.
            ASSERT_TRUE(fault.has_value()) << example.what;
            if (std::string_view(example.fault) != "*") {
                EXPECT_NE(fault->find(example.fault), std::string::npos) << example.what << ": " << *fault;
            }
        }
        // The check reads; it never changes the file.
        EXPECT_EQ(file_bytes(example.name), example.bytes) << example.what;
    }
}

TEST_F(FileCheckTest, AMissingFileCannotBeRead) {
    EXPECT_EQ(formats::file_fault("uroven5.ur"), "the file cannot be read");
}

}  // namespace
