// Share codes: the documented layout built independently (zlib's deflate and crc32), round trips,
// and the one-line reasons for every kind of refusal; level and pack codes read in the order of
// their levels' numbers.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "sharing/base64url.h"
#include "sharing/level_pack.h"
#include "sharing/run_code.h"
#include "sharing/share_code.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using sharing::CodeFile;
using sharing::CodeKind;
using sharing::ShareCode;

// Lowest byte first, whatever the machine's own byte order: 0x01020304 goes out as 04 03 02 01.
void put_u32(Bytes& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Lays the files end to end, each as one byte of name length, the name, four bytes of size and the
// content. There is no count and no end mark, so a reader finds the end only by running out of
// bytes, and an empty list packs to nothing. For two_files this makes (1 + 11 + 4 + 4826) + (1 + 7
// + 4 + 7) = 4861 bytes.
Bytes packed(const std::vector<CodeFile>& files) {
    Bytes out;
    for (const CodeFile& file : files) {
        out.push_back(static_cast<std::uint8_t>(file.name.size()));
        out.insert(out.end(), file.name.begin(), file.name.end());
        put_u32(out, static_cast<std::uint32_t>(file.bytes.size()));
        out.insert(out.end(), file.bytes.begin(), file.bytes.end());
    }
    return out;
}

Bytes zlib_raw_deflate(const Bytes& data) {
    z_stream stream{};
    // Negative window bits ask zlib for a bare deflate stream with a 32 KiB window, without the
    // zlib header and Adler-32 trailer that the code's layout has no place for.
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst case for this stream's settings, so the single deflate call
    // with Z_FINISH can write everything without a loop that refills the output.
    Bytes out(deflateBound(&stream, data.size()) + 16);
    // zlib declares its input pointer as non-const by default, but deflate only reads through it.
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // The buffer was sized for the worst case; only the bytes really written belong to the stream.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// A code as the format document describes it: tag, then base64url of the stated size, the raw
// deflate stream and the CRC-32 of both.
std::string documented_code(const std::string& tag, std::uint32_t stated_size, const Bytes& stream) {
    Bytes binary;
    put_u32(binary, stated_size);
    binary.insert(binary.end(), stream.begin(), stream.end());
    // The checksum is computed from `binary` before its own four bytes are appended, so it covers
    // the stated size and the stream but not itself. Because it is made here from whatever is
    // passed in, a code with a wrong size or a broken stream still carries a matching checksum,
    // and the tests below reach the checks behind it.
    put_u32(binary, static_cast<std::uint32_t>(crc32(0, binary.data(), static_cast<uInt>(binary.size()))));
    return tag + sharing::base64url_encode(binary);
}

// 4826 bytes is the length of a whole level file as level_file() builds it: 8 of header, 4802 of
// cells and 16 of title. The content itself is plain filler, since decode_code is tested here
// apart from read_levels_code.
const std::vector<CodeFile> two_files{{"uroven13.ur", std::string(4826, '\1')}, {"zed.obr", "picture"}};

// Turns the outcome into a string that a table can compare: the error's text, or "accepted" when
// nothing was thrown. Only CodeError is caught, so an exception of another type escapes and fails
// the test instead of passing for a refusal.
std::string refusal(std::string_view text) {
    try {
        sharing::decode_code(text);
    } catch (const sharing::CodeError& error) {
        return error.what();
    }
    return "accepted";
}

TEST(ShareCode, ReadsACodeBuiltFromTheDocumentedLayout) {
    const Bytes files = packed(two_files);
    // The stated size is that of the packed files before compression, not of the deflate stream.
    const ShareCode code = sharing::decode_code(documented_code("kvl1.", static_cast<std::uint32_t>(files.size()),
                                                                zlib_raw_deflate(files)));
    EXPECT_EQ(code.kind, CodeKind::level);
    EXPECT_EQ(code.files, two_files);
}

// The opposite direction to the test above: encode_code writes, and zlib with hand-picked offsets
// reads. The compressed bytes themselves are not compared, because two correct compressors may
// produce different streams for the same data.
TEST(ShareCode, WritesTheDocumentedLayout) {
    const std::string text = sharing::encode_code(ShareCode{CodeKind::run, two_files});
    ASSERT_TRUE(text.starts_with("kvr1."));
    // Skips the five characters of "kvr1."; only what follows the dot is base64url.
    std::optional<Bytes> binary = sharing::base64url_decode(text.substr(5));
    ASSERT_TRUE(binary);
    const Bytes files = packed(two_files);
    // Reads the first four bytes lowest first: 4861 is 0x12FD and is stored as FD 12 00 00.
    const std::uint32_t size = (*binary)[0] | ((*binary)[1] << 8u) | ((*binary)[2] << 16u) | ((*binary)[3] << 24u);
    EXPECT_EQ(size, files.size());
    // The checksum takes the last four bytes, so this is both its offset and the length of what it
    // covers.
    const std::size_t body = binary->size() - 4;
    const std::uint32_t crc = (*binary)[body] | ((*binary)[body + 1] << 8u) | ((*binary)[body + 2] << 16u) |
                              (static_cast<std::uint32_t>((*binary)[body + 3]) << 24u);
    EXPECT_EQ(crc, crc32(0, binary->data(), static_cast<uInt>(body)));
    z_stream stream{};
    // The same negative window bits as in zlib_raw_deflate: without them inflate would look for a
    // zlib header and refuse the stream.
    inflateInit2(&stream, -15);
    // With one spare byte, a stream that yields one byte too many shows up as a difference in the
    // final comparison; one that yields still more runs out of room and does not reach
    // Z_STREAM_END.
    Bytes out(files.size() + 1);
    stream.next_in = binary->data() + 4;
    // Leaves out the four bytes of size in front as well as the checksum behind.
    stream.avail_in = static_cast<uInt>(body - 4);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    EXPECT_EQ(out, files);
}

TEST(ShareCode, RoundTripsAndIgnoresBlanksAroundIt) {
    const ShareCode code{CodeKind::level, two_files};
    EXPECT_EQ(sharing::decode_code(" \n" + sharing::encode_code(code) + "\r\n"), code);
    // A code without files is valid at this layer: its packed content is empty and its stated size
    // 0. That a level or run code needs certain files is checked by read_levels_code and
    // read_run_code.
    const ShareCode nothing{CodeKind::run, {}};
    EXPECT_EQ(sharing::decode_code(sharing::encode_code(nothing)), nothing);
}

// Tries each position, the tag included, with three characters of the alphabet and the dot, which
// is outside it. A changed data character alters bits in at most two neighbouring bytes, and a
// CRC-32 detects any such short burst, so no replacement may slip through.
TEST(ShareCode, EveryChangedCharacterIsRefused) {
    const std::string good = sharing::encode_code(ShareCode{CodeKind::level, two_files});
    for (std::size_t at = 0; at < good.size(); ++at) {
        for (const char other : {'A', 'z', '-', '.'}) {
            // Putting the same character back would leave the code good, and it would rightly be
            // accepted.
            if (good[at] == other) continue;
            std::string damaged = good;
            damaged[at] = other;
            SCOPED_TRACE(damaged);
            EXPECT_NE(refusal(damaged), "accepted");
        }
    }
}

TEST(ShareCode, RefusesWithTheReason) {
    const Bytes files = packed(two_files);
    const auto size = static_cast<std::uint32_t>(files.size());
    const Bytes stream = zlib_raw_deflate(files);
    std::string flipped = documented_code("kvl1.", size, stream);
    // Character 10 is the sixth after the tag. It carries the lowest two bits of the stated size's
    // top byte and the upper four bits of the stream's first byte. B (000001) and C (000010) both
    // keep those two size bits at 0, so the stated size stays 4861 and the mismatch of the
    // checksum is the only thing to report. Choosing between the two letters makes sure that the
    // character really changes.
    flipped[10] = flipped[10] == 'B' ? 'C' : 'B';
    // One zero byte more than a level code may decode to, which deflate shrinks to a short stream.
    // The code built from it states only 1000 bytes, so the excess can be found only while
    // decompressing.
    Bytes huge_stream = zlib_raw_deflate(Bytes(sharing::decoded_limit(CodeKind::level) + 1, 0));
    Bytes duplicate = packed({{"zed.obr", "a"}, {"zed.obr", "b"}});
    Bytes bad_name = packed({{"../zed.obr", "a"}});
    Bytes cut_files = files;
    // Drops the last byte of the last file: zed.obr still claims 7 bytes but 6 are there. The case
    // below states the shortened size, so size and checksum agree and only the reading of the file
    // records can fail.
    cut_files.pop_back();
    struct Case {
        std::string name;
        std::string text;
        std::string reason;
    };
    // Each row is built to fail at one check. "AAAA" decodes to 3 bytes, fewer than the 8 that
    // size and checksum need. The three "stated larger" rows carry a small stream, so the stated
    // number alone must be refused. In "not deflate", the low three bits of 0xFF mark a final
    // block of type 3, which deflate reserves. The last row exceeds text_limit by four characters
    // even without counting the tag.
    const std::vector<Case> cases{
        {"no tag", "hello", "not a KVAPLIN code (it should start with kvl1., kvp1. or kvr1.)"},
        {"another kind", "kvx1.AAAA", "not a KVAPLIN code (it should start with kvl1., kvp1. or kvr1.)"},
        {"a later version", "kvl2.AAAA",
         "a level code of format version 2, which this program does not know (it reads version 1)"},
        {"a character outside the alphabet", "kvl1.AA+A",
         "the level code holds a character that no code has, or is cut short"},
        {"too short for its fields", "kvr1.AAAA", "the run code is cut short"},
        {"a damaged character", flipped, "the level code is damaged (its checksum does not match)"},
        {"stated larger than the limit", documented_code("kvl1.", 128 * 1024 + 1, stream),
         "the level code is too large when decoded (131073 bytes; at most 131072)"},
        {"a pack stated larger than its limit", documented_code("kvp1.", 1024 * 1024 + 1, stream),
         "the pack code is too large when decoded (1048577 bytes; at most 1048576)"},
        {"a run stated larger than its limit", documented_code("kvr1.", 8 * 1024 * 1024 + 1, stream),
         "the run code is too large when decoded (8388609 bytes; at most 8388608)"},
        {"decodes to more than it states", documented_code("kvl1.", 1000, huge_stream),
         "the level code is damaged (the data is larger than its stated size)"},
        {"decodes to less than it states", documented_code("kvl1.", size + 1, stream),
         "the level code is damaged (shorter than its stated size)"},
        {"not deflate", documented_code("kvl1.", 3, {0xFF, 0xFF}),
         "the level code is damaged (the compressed data has a block of an unknown type)"},
        {"a file twice", documented_code("kvl1.", static_cast<std::uint32_t>(duplicate.size()),
                                         zlib_raw_deflate(duplicate)),
         "the code holds zed.obr twice"},
        {"a path for a name", documented_code("kvl1.", static_cast<std::uint32_t>(bad_name.size()),
                                              zlib_raw_deflate(bad_name)),
         "the code holds a file without a plain name"},
        {"files cut short", documented_code("kvl1.", static_cast<std::uint32_t>(cut_files.size()),
                                            zlib_raw_deflate(cut_files)),
         "the code's files are cut short"},
        {"longer than any code", "kvl1." + std::string(sharing::text_limit(CodeKind::level) + 4, 'A'),
         "the level code is too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal(c.text), c.reason);
    }
}

TEST(ShareCode, RefusesToMakeACodeOfUnsafeNames) {
    // In order: no name at all, a step to the parent folder, no extension, an upper-case letter,
    // two dots, a folder. The writer refuses them too, so a name that decode_code would turn down
    // is reported to whoever makes the code.
    for (const char* name : {"", "../zed.obr", "zed", "Zed.obr", "a.b.c", "dir/zed.obr"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(sharing::encode_code(ShareCode{CodeKind::level, {{name, "x"}}}), sharing::CodeError);
    }
}

// The code of `files` as the format document lays it out, compressed by zlib.
std::string code_of(const std::string& tag, const std::vector<CodeFile>& files) {
    // Built without encode_code, so the tests that use it check the readers against the layout
    // itself and can hold file sets that make_levels_code would refuse.
    const Bytes bytes = packed(files);
    return documented_code(tag, static_cast<std::uint32_t>(bytes.size()), zlib_raw_deflate(bytes));
}

// A level file as the level editor writes it: width and height 48.0, 2401 cells, a title.
std::string level_file(char fill) {
    // The length 8 is given because the literal starts with zero bytes, at which a plain
    // conversion to std::string would stop. 00 00 40 42 is the float 48.0, lowest byte first. It
    // is the highest index, so there are 49 columns and rows: 49 * 49 = 2401 cells of two bytes
    // make the 4802.
    return std::string("\0\0\x40\x42\0\0\x40\x42", 8) + std::string(4802, fill) + "Title           ";
}

// A different `fill` per level lets a test see that the content moved together with its name when
// levels are sorted.
CodeFile level(int number, char fill = '\1') { return {"uroven" + std::to_string(number) + ".ur", level_file(fill)}; }

// A picture of the same build as a level without the title: 00 00 10 41 is 9.0, the highest index,
// so 10 * 10 cells of two bytes make the 200.
const CodeFile wall{"zed.obr", std::string("\0\0\x10\x41\0\0\x10\x41", 8) + std::string(200, '\4')};

// Like refusal(), but goes on to read_levels_code. Errors of both steps come back the same way, so
// a code expected to fail in the second step must be sound for decode_code, or the text shows the
// earlier reason.
std::string levels_refusal(const std::string& text) {
    try {
        sharing::read_levels_code(sharing::decode_code(text));
    } catch (const sharing::CodeError& error) {
        return error.what();
    }
    return "accepted";
}

TEST(LevelPack, IsReadFromTheDocumentedLayoutInTheOrderOfItsNumbers) {
    const sharing::SharedLevels shared =
        sharing::read_levels_code(sharing::decode_code(code_of("kvp1.", {level(15, 3), wall, level(13), level(14, 2)})));
    ASSERT_EQ(shared.levels.size(), 3u);
    EXPECT_EQ(shared.levels[0], level(13));
    EXPECT_EQ(shared.levels[1], level(14, 2));
    EXPECT_EQ(shared.levels[2], level(15, 3));
    EXPECT_EQ(shared.first_number(), 13);
    EXPECT_EQ(shared.last_number(), 15);
    EXPECT_EQ(shared.pictures, std::vector<CodeFile>{wall});
    // A level code is read the same way, as one level.
    const sharing::SharedLevels one = sharing::read_levels_code(sharing::decode_code(code_of("kvl1.", {wall, level(7)})));
    EXPECT_EQ(one.levels, std::vector<CodeFile>{level(7)});
    EXPECT_EQ(one.pictures, std::vector<CodeFile>{wall});
}

TEST(LevelPack, IsMadeAsALevelCodeForOneLevelAndAPackCodeForMore) {
    // A single level without pictures already makes a level code; the kind follows from the number
    // of levels, and the caller does not name it.
    const std::string one = sharing::encode_code(sharing::make_levels_code({{level(9)}, {}}));
    EXPECT_TRUE(one.starts_with("kvl1.")) << one;
    const sharing::SharedLevels five{{level(4), level(5, 2), level(6, 3), level(7, 4), level(8, 5)}, {wall}};
    const std::string pack = sharing::encode_code(sharing::make_levels_code(five));
    EXPECT_TRUE(pack.starts_with("kvp1.")) << pack;
    const sharing::SharedLevels back = sharing::read_levels_code(sharing::decode_code(pack));
    EXPECT_EQ(back.levels, five.levels);
    EXPECT_EQ(back.pictures, five.pictures);
}

// The level map holds the columns and rows 0 to 50: a header's highest index of 50 fits it, one
// of 51 (a column or row more than the map) is refused, whichever of the two it is.
TEST(LevelPack, AHeaderOneColumnOrRowLargerThanTheMapIsRefused) {
    const std::string fifty("\0\0\x48\x42", 4);      // 50.0
    const std::string fifty_one("\0\0\x4c\x42", 4);  // 51.0
    // Cells for the indexes 0 to 50 both ways, 5202 bytes. The two files with a 51 in the header
    // keep this same length although they would need 52 * 51 * 2 = 5304, and the reason expected
    // for them is still the size of the map, not missing data.
    const std::string cells(51 * 51 * 2, '\1');
    const auto with_header = [&](const std::string& width, const std::string& height) {
        return CodeFile{"uroven4.ur", width + height + cells + "Title           "};
    };
    EXPECT_EQ(levels_refusal(code_of("kvl1.", {with_header(fifty, fifty)})), "accepted");
    // The two sides are tried one at a time, so a check that looked at only one of them would let
    // one of these files through.
    for (const CodeFile& file : {with_header(fifty_one, fifty), with_header(fifty, fifty_one)}) {
        EXPECT_EQ(levels_refusal(code_of("kvl1.", {file})), "uroven4.ur is larger than the game's level map");
    }
}

TEST(LevelPack, RefusesWithTheReason) {
    struct Case {
        std::string name;
        std::string code;
        std::string reason;
    };
    // The codes here pass decode_code, and the refusal comes from read_levels_code. In "a level
    // holding none", the 4826 zero bytes have the right length, so only the header of two zeros
    // gives it away. The run code holds no files, yet its kind is what gets reported.
    const std::vector<Case> cases{
        {"a gap", code_of("kvp1.", {level(13), level(15)}),
         "the levels of the pack code do not follow one another: uroven13.ur, then uroven15.ur"},
        {"pictures alone", code_of("kvp1.", {wall}), "the pack code holds no level file"},
        {"a file that is no level", code_of("kvp1.", {level(4), {"run.rec", "x"}}),
         "'run.rec' is not the name of a level file"},
        {"a level holding none", code_of("kvp1.", {level(4), {"uroven5.ur", std::string(4826, '\0')}}),
         "uroven5.ur holds no level (its width and height are 0)"},
        {"two levels in a level code", code_of("kvl1.", {level(4), level(5)}),
         "the level code holds more than one level file: uroven4.ur and uroven5.ur"},
        {"the progress file in a level code", code_of("kvl1.", {level(4), {"postup.txt", "7\n"}}),
         "the level code holds postup.txt, which is neither a level file nor a picture"},
        {"a run code", sharing::encode_code(ShareCode{CodeKind::run, {}}), "this is a run code, not a level or pack code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(levels_refusal(c.code), c.reason);
    }
    // Making a code keeps the same rules as reading one: levels 4 and 6 leave a gap, and a picture
    // alone is no level.
    EXPECT_THROW(sharing::make_levels_code({{level(4), level(6)}, {}}), sharing::CodeError);
    EXPECT_THROW(sharing::make_levels_code({{}, {wall}}), sharing::CodeError);
}


// A recording as the recording format document lays it out: the header, one input, and the end
// line with the CRC-32 (zlib's) of everything before it.
std::string recording_text(const std::string& program, const std::string& file_lines) {
    const std::string body =
        "KVAPLIN-RECORDING 1\nprogram " + program + " 1.0\noptions --no-sound\n" + file_lines + "inputs\ne 0\n";
    // Eight hexadecimal digits and the terminating zero. The zeros in %08lx keep a small checksum
    // at its full width.
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08lx",
                  crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    // The checksum is of `body`, up to and including the line end after "e 0"; the end line itself
    // is not covered.
    return body + "end end " + crc + "\n";
}

// Takes files instead of a code, since the kind is "kvr1." in all of its cases; errors of
// decode_code and read_run_code both end up in the result.
std::string run_refusal(const std::vector<CodeFile>& files) {
    try {
        sharing::read_run_code(sharing::decode_code(code_of("kvr1.", files)));
    } catch (const sharing::CodeError& error) {
        return error.what();
    }
    return "accepted";
}

TEST(RunCode, HoldsARecordingOfTheGameAndTheFilesItLists) {
    const CodeFile own = level(4);
    char listed[64];
    // One file line of the recording: name, size and CRC-32 of the content. These let the run
    // code's reader tell whether the level travelling with the recording is the one it was played
    // on.
    std::snprintf(listed, sizeof listed, "file uroven4.ur %zu %08lx\n", own.bytes.size(),
                  crc32(0, reinterpret_cast<const Bytef*>(own.bytes.data()), static_cast<uInt>(own.bytes.size())));
    const std::string name(sharing::run_recording_name);
    struct Case {
        std::string name;
        std::vector<CodeFile> files;
        std::string reason;
    };
    // The two rows with listed files differ only in the program's name, so the name decides
    // between them. In the last row the level is in the code but the recording has no line for it,
    // which counts as a mismatch even though the level itself is intact.
    const std::vector<Case> cases{
        {"the game's", {{name, recording_text("kvaplin", listed)}, own}, "accepted"},
        {"the level editor's", {{name, recording_text("kvedit", listed)}, own},
         "the run code holds a recording of another program"},
        {"the picture editor's", {{name, recording_text("obredit", "")}}, "the run code holds a recording of another program"},
        {"no recording", {own}, "the run code holds no recording"},
        {"a file it does not list", {{name, recording_text("kvaplin", "")}, own},
         "the run's files do not match: uroven4.ur is not the one it was recorded with"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run_refusal(c.files), c.reason);
    }
}

}  // namespace
