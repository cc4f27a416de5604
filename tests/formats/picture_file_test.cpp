/*
 * Pins down the picture file layout from both sides: two reals holding the highest x and y index,
 * then one 16-bit integer per pixel, with y running fastest. Some tests build such bytes by hand
 * and read them back, others save a Picture and inspect the bytes on disk. The streaming path goes
 * through streamed(), which saves the bytes, reads the header against a limit and then collects
 * the pixels. It leaves picture.obr behind, and two tests open that file again to check the other
 * readers. The last test needs no file and holds Picture to its index limits in memory.
 */
#include "formats/picture_file.h"

#include <limits>
#include <tuple>

#include "tests/formats/file_fixture.h"

namespace {

using namespace format_tests;

// The defaulted comparison lets whole vectors of pixels be checked at once, so position, colour,
// order and count have to agree together.
struct Pixel {
    int x;
    int y;
    std::int16_t colour;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

class PictureFileTest : public FileTest {
protected:
    // The pixels that the streaming reader hands over, in order.
    std::vector<Pixel> streamed(const Bytes& bytes, int max_index) {
        // The file stays on disk after the call, and a second call writes it anew. Tests that
        // reopen picture.obr therefore see the bytes of the latest call.
        write_file("picture.obr", bytes);
        console::BinaryFile file = console::open_binary("picture.obr");
        // The header has to be read first: it takes the two reals off the front of the file and
        // supplies the size that the pixel reader needs. max_index is the highest index allowed,
        // not a count.
        const formats::PictureHeader header = formats::read_picture_header(file, max_index);
        std::vector<Pixel> pixels;
        formats::read_picture_pixels(file, header, [&](int x, int y, std::int16_t colour) {
            pixels.push_back({x, y, colour});
        });
        return pixels;
    }
};

TEST_F(PictureFileTest, ATenByTenPictureIs208BytesInPixelOrder) {
    formats::Picture picture(9, 9);
    for (int x = 0; x <= 9; ++x) {
        // The colour x * 10 + y is also the pixel's position in the file, so a picture written
        // with x and y swapped would fail the checks below.
        for (int y = 0; y <= 9; ++y) picture.set_pixel(x, y, static_cast<std::int16_t>(x * 10 + y));
    }
    {
        console::BinaryFile file = console::open_binary("zed.obr");
        formats::write_picture(file, picture);
        // The file is closed before its bytes are read back from disk.
        file.close_file();
    }
    const Bytes bytes = file_bytes("zed.obr");
    // 8 bytes of header and 10 x 10 pixels of 2 bytes make 208.
    ASSERT_EQ(bytes.size(), 208u);
    // 9.0f is 0x41100000, stored low byte first. The header holds the highest index 9, not the
    // size 10.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes{0x00, 0x00, 0x10, 0x41, 0x00, 0x00, 0x10, 0x41}));
    // Pixel (x, y) lies at 8 + 2 * (10 * x + y), so (0, 1) is at 10, (1, 0) at 28 and (9, 9) at
    // 206.
    EXPECT_EQ(integer_at(bytes, 10), 1);   // (0, 1)
    EXPECT_EQ(integer_at(bytes, 28), 10);  // (1, 0)
    EXPECT_EQ(integer_at(bytes, 206), 99); // (9, 9)
}

TEST_F(PictureFileTest, PixelsAreHandedOverInPixelOrderAndTrailingBytesAreIgnored) {
    FileBytes fixture;
    // Highest indices 1 and 2 mean two columns of three rows, so exactly six pixels belong to the
    // picture.
    fixture.real(1.0f).real(2.0f);
    for (std::int16_t colour = 1; colour <= 6; ++colour) fixture.integer(colour);
    const std::vector<Pixel> expected = {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}, {1, 0, 4}, {1, 1, 5}, {1, 2, 6}};
    EXPECT_EQ(streamed(fixture.bytes(), 50), expected);
    fixture.repeat(15, 30);  // left over from an older, larger picture
    EXPECT_EQ(streamed(fixture.bytes(), 50), expected);

    // This reopens the file of the second streamed() call, so read_picture also meets the trailing
    // values.
    console::BinaryFile file = console::open_binary("picture.obr");
    const formats::Picture picture = formats::read_picture(file, formats::picture_editor_max_index);
    EXPECT_EQ(picture.columns(), 2);
    EXPECT_EQ(picture.rows(), 3);
    EXPECT_EQ(picture.pixel(1, 0), 4);
    EXPECT_EQ(picture.pixel(0, 2), 3);
}

TEST_F(PictureFileTest, MissingEmptyAndShortFilesReadAsColour0) {
    // A missing file is created empty and holds one pixel of colour 0 at (0, 0).
    console::BinaryFile missing = console::open_binary("ziv.obr");
    // With nothing to read, width and height come out as 0. As highest indices they still describe
    // one column and one row.
    const formats::Picture none = formats::read_picture(missing, formats::picture_buffer_max_index);
    missing.close_file();
    EXPECT_EQ(none.columns(), 1);
    EXPECT_EQ(none.rows(), 1);
    EXPECT_EQ(none.pixel(0, 0), 0);
    // Reading has to leave the created file empty.
    EXPECT_EQ(std::filesystem::file_size("ziv.obr"), 0u);

    // The header promises two columns of one row, but only one colour follows. The pixel past the
    // end of the file reads as 0 instead of raising an error.
    const std::vector<Pixel> cut = streamed(FileBytes().real(1.0f).real(0.0f).integer(12).bytes(), 50);
    EXPECT_EQ(cut, (std::vector<Pixel>{{0, 0, 12}, {1, 0, 0}}));
}

// The limit is inclusive and applies to the whole part of a size: 48.5 fits into 0..48, 49 does
// not. 1e30 and infinity lie outside the range of int, so they must be refused as well. The file
// holds just ten colours, which is enough because a short file reads as colour 0.
TEST_F(PictureFileTest, ASizeBeyondTheDestinationIsRejectedBeforeAnyPixel) {
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        float width;
        float height;
        int max_index;
        bool fits;
    };
    const Case cases[] = {
        {50.0f, 50.0f, 50, true},   {51.0f, 0.0f, 50, false},     {0.0f, 51.0f, 50, false},
        {1e30f, 1.0f, 50, false},   {infinity, 1.0f, 50, false},  {1.0f, infinity, 50, false},
        {48.0f, 48.0f, 48, true},   {49.0f, 1.0f, 48, false},     {1.0f, 49.0f, 48, false},
        {48.5f, 48.5f, 48, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " into 0.." << c.max_index);
        const Bytes bytes = FileBytes().real(c.width).real(c.height).repeat(3, 10).bytes();
        std::vector<Pixel> pixels;
        const std::string message = raised_message([&] { pixels = streamed(bytes, c.max_index); });
        if (c.fits) {
            EXPECT_EQ(message, "");
            EXPECT_FALSE(pixels.empty());
        } else {
            EXPECT_EQ(message, console::message::subscript_out_of_range);
            EXPECT_TRUE(pixels.empty());
        }
    }
}

// These sizes raise no error, as an exception from streamed() would fail the test. One unusable
// side is enough to leave the picture empty: 4 x -3 has columns but no rows.
TEST_F(PictureFileTest, NegativeAndNaNSizesHaveNoPixels) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& [width, height] : {std::pair{-1.0f, 4.0f}, std::pair{4.0f, -3.0f}, std::pair{nan, 1.0f},
                                        std::pair{1.0f, nan}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        EXPECT_TRUE(streamed(FileBytes().real(width).real(height).repeat(3, 10).bytes(), 50).empty());
    }
}

TEST_F(PictureFileTest, AFractionalSizeReadsAsItsWholePartAndKeepsTheStoredValue) {
    // Width 2.5 gives the columns 0 to 2 and height 0 gives one row, so three of the four stored
    // colours are used and the fourth is left over.
    const Bytes bytes = FileBytes().real(2.5f).real(0.0f).repeat(7, 4).bytes();
    EXPECT_EQ(streamed(bytes, 50), (std::vector<Pixel>{{0, 0, 7}, {1, 0, 7}, {2, 0, 7}}));
    console::BinaryFile file = console::open_binary("picture.obr");
    const formats::PictureHeader header = formats::read_picture_header(file, 50);
    EXPECT_EQ(header.width(), 2.5f);
    EXPECT_EQ(header.columns(), 3);
    EXPECT_EQ(header.rows(), 1);
}

TEST_F(PictureFileTest, TheSmallestEditorPictureRoundTripsAndALongerFileKeepsItsTail) {
    // The file starts out longer than the picture, filled with a byte pattern that shows which
    // bytes the writer touched.
    write_file("hop.obr", Bytes(208, 0xCD));
    formats::Picture picture(1, 1);
    picture.set_pixel(0, 0, 4);
    picture.set_pixel(1, 1, 15);
    {
        console::BinaryFile file = console::open_binary("hop.obr");
        formats::write_picture(file, picture);
        file.close_file();
    }
    const Bytes bytes = file_bytes("hop.obr");
    ASSERT_EQ(bytes.size(), 208u);
    const Bytes written = FileBytes().real(1.0f).real(1.0f).integer(4).integer(0).integer(0).integer(15).bytes();
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 16), written);
    // A 1 x 1 picture takes 8 + 4 * 2 = 16 bytes. The other 192 keep the pattern, so saving
    // overwrites the front of the file and does not shorten it.
    EXPECT_EQ(Bytes(bytes.begin() + 16, bytes.end()), Bytes(208 - 16, 0xCD));

    console::BinaryFile file = console::open_binary("hop.obr");
    const formats::Picture read = formats::read_picture(file, formats::picture_editor_max_index);
    EXPECT_EQ(read.width(), 1);
    EXPECT_EQ(read.height(), 1);
    EXPECT_EQ(read.pixel(1, 1), 15);
    EXPECT_EQ(read.pixel(1, 0), 0);
}

TEST(Picture, AccessOutsideTheRectangleIsASubscriptError) {
    formats::Picture picture(2, 3);
    // Picture(2, 3) covers x 0 to 2 and y 0 to 3. The four points lie one step beyond its left,
    // right, bottom and top limits, in that order of x and y.
    for (const Pixel outside : {Pixel{-1, 0, 1}, Pixel{3, 0, 1}, Pixel{0, 4, 1}, Pixel{0, -1, 1}}) {
        EXPECT_EQ(raised_message([&] { picture.pixel(outside.x, outside.y); }), console::message::subscript_out_of_range);
        EXPECT_EQ(raised_message([&] { picture.set_pixel(outside.x, outside.y, outside.colour); }),
                  console::message::subscript_out_of_range);
    }
    EXPECT_EQ(raised_message([] { formats::Picture(51, 0); }), console::message::subscript_out_of_range);
    // A negative highest index is accepted and gives a picture without columns, while 51 is
    // refused above.
    EXPECT_EQ(formats::Picture(-4, 2).columns(), 0);
}

}  // namespace
