/*
 * Tests the text form of recorded console inputs from both ends. Short runs on a headless host,
 * whose scripted keys and clock make the times exact, feed a RecordingWriter, and its text is
 * compared or parsed back. Other tests hand parse_recording a text built by hand; sealed() closes
 * such a text with the right checksum, so that a refusal comes from the line under test and not
 * from the checksum. The tests that touch data files or write a recording to disk use relative
 * names inside a scratch directory, which has to live as long as they need the files.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/hosts/headless/headless_host.h"
#include "console/recording/recording_file.h"
#include "tests/support/scratch_directory.h"

namespace console {
namespace {

using namespace std::chrono_literals;
using Kind = RecordedInput::Kind;

// Gives eight lower-case digits padded with zeros, the form that file lines use too: 0xabcd
// becomes 0000abcd. The ninth byte of the buffer holds the terminating NUL.
std::string crc_hex(std::string_view text) {
    const auto crc = crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08lx", static_cast<unsigned long>(crc));
    return hex;
}

// A recording made of `body` (everything up to the end line), closed with `how` and the right
// checksum.
std::string sealed(const std::string& body, std::string_view how = "end") {
    // The checksum covers the body alone, its last newline included; the end line is not part of
    // it.
    return body + "end " + std::string(how) + " " + crc_hex(body) + "\n";
}

const std::string header_lines =
    "KVAPLIN-RECORDING 1\n"
    "program probe 2.5\n"
    "options --level 4%20x\n"
    "file a.ur 3 0000abcd\n"
    "inputs\n";

RecordingHeader probe_header() { return {"probe", "2.5", {"--level", "4 x"}, {{"a.ur", 3, 0xabcd}}}; }

// The recording as the format describes it, for a short run of the console: two empty polls at
// once, a wait that a key ends at 100 ms, the key, a 60 ms pause during which Right comes, Right,
// and one more empty poll.
TEST(RecordingWriter, WritesTheInputsAsTheConsoleHandsThemOut) {
    HeadlessHost host;
    Console console(host, "probe");
    RecordingWriter writer(probe_header());
    console.record_inputs(writer);
    host.press_at(100ms, "a");
    host.press_at(150ms, std::string(key::right));
    const int status = console.run([&] {
        EXPECT_EQ(console.poll_key(), "");
        EXPECT_EQ(console.poll_key(), "");
        console.wait_or_key(0);
        EXPECT_EQ(console.poll_key(), "a");
        console.pause(60ms);
        EXPECT_EQ(console.poll_key(), key::right);
        EXPECT_EQ(console.poll_key(), "");
        console.end_program();
    });
    EXPECT_EQ(status, 0);
    // Nothing here calls finish: ending the program through the console closes the recording.
    EXPECT_TRUE(writer.finished());
    // Each line starts with the milliseconds since the input before it. The two polls at 0 ms
    // become one run, with gap 0, count 2 and span 0. The wait ends after 100 ms and keeps its
    // argument 0, and the key follows at once. The pause has no line of its own and shows only as
    // the gap of 60 before Right: the time is that of the poll at 160 ms, not of the press at 150
    // ms.
    EXPECT_EQ(writer.text(), sealed(header_lines +
                                    "e 0 2 0\n"
                                    "w 100 0\n"
                                    "k 0 a\n"
                                    "k 60 %00M\n"
                                    "e 0\n"));
}

// Clock readings are kept in hundredths of a second, the first one whole and each later one as
// the change from the one before; what the program got is what the recording holds.
TEST(RecordingWriter, KeepsEachClockReadingAsTheProgramGotIt) {
    HeadlessHost host(86399.0);  // a second before midnight: the clock goes back to 0
    Console console(host, "probe");
    RecordingWriter writer(probe_header());
    console.record_inputs(writer);
    std::vector<float> readings;
    console.run([&] {
        for (int reading = 0; reading < 4; ++reading) {
            readings.push_back(console.clock_seconds());
            console.pause(400ms);
        }
    });
    // The program returns without end_program, and parse_recording refuses a text without an end
    // line, so this also shows that run closed the recording.
    const Recording recording = parse_recording(writer.text());
    ASSERT_EQ(recording.lines.size(), 4u);
    for (std::size_t index = 0; index < readings.size(); ++index) {
        EXPECT_EQ(recording.lines[index].first.kind, Kind::clock);
        // The program got a float, so the quotient is narrowed to float as well; compared as a
        // double it could differ in the last digits.
        EXPECT_EQ(static_cast<float>(recording.lines[index].first.clock_hundredths / 100.0), readings[index]);
        EXPECT_EQ(recording.lines[index].first.at, std::chrono::milliseconds(400 * index));
    }
    EXPECT_LT(readings[3], readings[0]);  // the readings went past midnight
    // The third reading comes 0.8 s after the start and the fourth 1.2 s, past midnight, so the
    // last change is negative and carries a minus sign.
    EXPECT_NE(writer.text().find("\nc 400 -"), std::string::npos);
}

// The loop has no exit of its own: the break at 30 ms ends it, and run returns 1 instead of 0.
// Empty polls come before the break, which is the last line, so the key that answers the end
// prompt is not recorded.
TEST(RecordingWriter, ABreakKeyEndsTheRecordingWithItsPlace) {
    HeadlessHost host;
    Console console(host, "probe");
    RecordingWriter writer(probe_header());
    console.record_inputs(writer);
    host.break_after(30ms);
    host.press_after(600ms, "x");  // answers the end prompt
    EXPECT_EQ(console.run([&] {
        for (;;) console.poll_key();
    }), 1);
    const Recording recording = parse_recording(writer.text());
    EXPECT_EQ(recording.end, RecordingEnd::break_key);
    ASSERT_GE(recording.lines.size(), 2u);
    EXPECT_EQ(recording.lines.back().first.kind, Kind::break_key);
    EXPECT_EQ(recording.lines.back().first.at, 30ms);
}

// Every input comes back from the file as it was recorded, runs of empty polls spread evenly over
// their span.
TEST(RecordingFile, GivesBackWhatWasWritten) {
    RecordingWriter writer(probe_header());
    std::vector<RecordedInput> inputs;
    // Gives the same input to the list and to the writer. The calls must come in order of time,
    // because the file stores the gap from one input to the next and has no negative gaps.
    const auto add = [&](RecordedInput input, int at_ms) {
        input.at = std::chrono::milliseconds(at_ms);
        inputs.push_back(input);
        writer.record(input);
    };
    add(RecordedInput::clock_read(3600000), 0);
    // Polls at 60, 120, 180, 240 and 300 ms, evenly apart, which one run can hold as e 60 5 240.
    for (int poll = 0; poll < 5; ++poll) add(RecordedInput::polled(""), 60 + 60 * poll);
    add(RecordedInput::polled(std::string(key::up)), 400);
    // The percent sign begins an escape and the blank separates fields, so neither key can stand
    // in the file as it is.
    add(RecordedInput::polled("%"), 400);
    add(RecordedInput::polled(" "), 401);
    // Ten hundredths below the first reading: a change may be negative without a midnight in
    // between.
    add(RecordedInput::clock_read(3599990), 402);
    add(RecordedInput::waited(-1), 402);
    add(RecordedInput::waited(30), 5000);
    add(RecordedInput::polled(""), 5000);
    // Empty polls not the same time apart, as a run of the file spreads them and then one more.
    for (const int at_ms : {5000, 5000, 5001, 5002, 5002, 5010, 5013, 5016, 5017}) add(RecordedInput::polled(""), at_ms);
    add(RecordedInput::break_pressed(), 5020);
    writer.finish(RecordingEnd::break_key);

    const Recording recording = parse_recording(writer.text());
    EXPECT_EQ(recording.header, probe_header());
    EXPECT_EQ(recording.end, RecordingEnd::break_key);
    RecordingReplay replay(recording);
    std::vector<RecordedInput> back;
    // A run comes out as its single polls, so the list grows by inputs and not by lines of the
    // file. peek gives null after the last one.
    while (const RecordedInput* input = replay.peek()) {
        back.push_back(*input);
        replay.advance();
    }
    EXPECT_EQ(back, inputs);
}

// The times add up to 0 for the clock, 60 to 300 for the polls, 400 for the key, 402 for the
// second clock reading and the wait, and 409 ms for the break. refusals() searches this text for
// the key line and the second clock line, so both must stay, next to each other.
std::string valid_recording() {
    return sealed(header_lines + "c 0 3600000\ne 60 5 240\nk 100 %00H\nc 2 +4\nw 0 1\nb 7\n", "break");
}

TEST(RecordingFile, ReadsAValidRecording) {
    const Recording recording = parse_recording(valid_recording());
    EXPECT_EQ(recording.lines.size(), 6u);
    EXPECT_EQ(recording.lines[1].count, 5u);
    // The change +4 is added to 3600000. The time is 60 + 240 + 100 + 2, since a run moves the
    // time on by its span as well as by its gap.
    EXPECT_EQ(recording.lines[3].first.clock_hundredths, 3600004);
    EXPECT_EQ(recording.lines[3].first.at, 402ms);
}

struct Refusal {
    std::string name;
    std::string text;
    std::string message;  // a part of the message
};

std::vector<Refusal> refusals() {
    const std::string valid = valid_recording();
    std::string swapped = valid;
    const std::string first = "k 100 %00H\n";
    const std::string second = "c 2 +4\n";
    // The two lines trade places and each stays well formed, so the checksum alone can tell.
    swapped.replace(swapped.find(first), first.size() + second.size(), second + first);
    std::string changed_key = valid;
    changed_key.replace(changed_key.find("%00H"), 4, "%00P");
    std::string crlf = valid;
    // The checksum no longer fits here either, yet the message must name the carriage return.
    crlf.replace(crlf.find("inputs\n"), 7, "inputs\r\n");
    // The lengths are given because both texts contain NULs, at which a plain literal would end.
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    const std::string level_file("\0\0@B\0\0@B\1\0\1\0", 12);
    const auto with_input = [](const std::string& line) { return sealed(header_lines + line + "\n"); };
    return {
        {"empty", "", "empty"},
        {"png picture", png, "not a recording"},
        {"level file", level_file, "not a recording"},
        {"plain text", "hello\n", "not a recording"},
        {"later format", sealed("KVAPLIN-RECORDING 2\nprogram probe 2.5\noptions\ninputs\n"), "format version 2"},
        {"no version", "KVAPLIN-RECORDING\n", "format version"},
        {"no end line", header_lines + "e 0\n", "incomplete"},
        {"cut inside a line", valid.substr(0, valid.size() - 3), "incomplete"},
        {"reordered lines", swapped, "damaged"},
        {"changed key", changed_key, "damaged"},
        {"carriage return", crlf, "carriage return"},
        {"text after the end", valid + "e 0\n", "follows the end line"},
        {"no program line", sealed("KVAPLIN-RECORDING 1\noptions\ninputs\n"), "program NAME VERSION"},
        {"no options line", sealed("KVAPLIN-RECORDING 1\nprogram probe 2.5\ninputs\n"), "options"},
        {"bad file line", sealed("KVAPLIN-RECORDING 1\nprogram probe 2.5\noptions\nfile a.ur 3 abcd\ninputs\n"), "data file"},
        {"unsorted files",
         sealed("KVAPLIN-RECORDING 1\nprogram probe 2.5\noptions\nfile b 1 00000000\nfile a 1 00000000\ninputs\n"),
         "order"},
        {"file named twice",
         sealed("KVAPLIN-RECORDING 1\nprogram probe 2.5\noptions\nfile a 1 00000000\nfile a 2 00000000\ninputs\n"),
         "line 5: the data file a is named twice"},
        {"unknown input", with_input("q 0"), "not an input"},
        {"key without text", with_input("k 0"), "key text"},
        {"key of two characters", with_input("k 0 ab"), "key text"},
        {"key of a lone NUL", with_input("k 0 %00"), "key text"},
        {"broken escape", with_input("k 0 %0"), "key text"},
        {"lower-case escape", with_input("k 0 %1b"), "key text"},
        {"run of one", with_input("e 0 1 0"), "count from 2"},
        {"leading zero", with_input("e 05"), "milliseconds"},
        {"negative time", with_input("e -5"), "milliseconds"},
        {"huge time", with_input("e 99999999999"), "milliseconds"},
        {"two blanks", with_input("e  5"), "badly formed"},
        {"clock change first", with_input("c 0 +5"), "first clock reading"},
        {"clock past midnight", with_input("c 0 8640000"), "time of day"},
        {"clock below zero", sealed(header_lines + "c 0 3\nc 0 -4\n"), "time of day"},
        {"more polls than a day holds", with_input("e 0 86400001 86400000"),
         "line 6: the recording holds more key polls than 86400000, one a millisecond for 24 hours"},
        {"polls of many lines past a day's",
         sealed(header_lines + "e 0 43200000 43199999\ne 1 43200000 43199999\nk 0 a\n"),
         "line 8: the recording holds more key polls than 86400000"},
        {"longer than a day", sealed(header_lines + "e 0 2 86400000\ne 1\n"),
         "line 7: the recording is longer than 24 hours"},
        {"wait without seconds", with_input("w 0"), "seconds"},
        {"wait of words", with_input("w 0 x"), "seconds"},
        {"unknown ending", header_lines + "end crashed 00000000\n", "how the program ended"},
    };
}

TEST(RecordingFile, RefusesDamagedAndForeignFiles) {
    for (const Refusal& refusal : refusals()) {
        SCOPED_TRACE(refusal.name);
        // An exception of another type is not caught here: it fails the test and leaves the later
        // refusals unchecked.
        try {
            parse_recording(refusal.text);
            ADD_FAILURE() << "accepted";
        } catch (const RecordingError& error) {
            EXPECT_NE(std::string(error.what()).find(refusal.message), std::string::npos) << error.what();
        }
    }
}

TEST(RecordingFile, RefusesEveryShortenedCopy) {
    const std::string valid = valid_recording();
    // Runs from the empty text to the copy that lacks only its last newline, so an end line
    // without its newline is refused too.
    for (std::size_t length = 0; length < valid.size(); ++length) {
        EXPECT_THROW(parse_recording(valid.substr(0, length)), RecordingError) << length << " bytes";
    }
}

TEST(RecordingFile, NamesTheDataFilesThatDiffer) {
    const test_support::ScratchDirectory scratch;
    test_support::write_file("uroven1.ur", {1, 2, 3});
    test_support::write_file("uroven2.ur", {});  // empty: the same as none
    test_support::write_file("zed.obr", {9});
    test_support::write_file("notes.txt", {7});
    // The empty file and the .txt file drop out. The rest come in order of name, which the reader
    // also demands of file lines.
    const std::vector<DataFile> files = data_files(".", {".ur", ".obr"});
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], (DataFile{"uroven1.ur", 3, 0x55bc801d}));  // CRC-32 of 01 02 03
    EXPECT_EQ(files[1].name, "zed.obr");

    // The first entry matches, the second has no file here, and the third has the right size of 1,
    // so only its checksum gives it away.
    const std::vector<DataFile> recorded{{"uroven1.ur", 3, 0x55bc801d}, {"uroven3.ur", 4, 1}, {"zed.obr", 1, 0}};
    const std::vector<std::string> differences = data_file_differences(recorded, files);
    ASSERT_EQ(differences.size(), 2u);
    EXPECT_EQ(differences[0], "uroven3.ur is missing or empty; the recording was made with it");
    EXPECT_EQ(differences[1], "zed.obr differs from the one the recording was made with");
    EXPECT_EQ(data_file_differences({recorded[0]}, files),
              std::vector<std::string>{"zed.obr was missing or empty when the recording was made"});
    EXPECT_TRUE(data_file_differences(files, files).empty());
}

TEST(RecordingFile, WritesToAFileLineByLine) {
    const test_support::ScratchDirectory scratch;
    {
        // The end line is written when the writer is destroyed at the end of this block; read
        // earlier, the file would be incomplete.
        RecordingWriter writer("game.rec", probe_header());
        RecordedInput key = RecordedInput::polled("a");
        key.at = 5ms;
        writer.record(key);
        // Already in the file before the recording ends.
        const auto bytes = test_support::file_bytes("game.rec");
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), header_lines + "k 5 a\n");
    }  // left without finish: still closed as a readable recording
    const Recording recording = read_recording("game.rec");
    EXPECT_EQ(recording.end, RecordingEnd::aborted);
    EXPECT_EQ(recording.lines.size(), 1u);
    // A file that cannot be created is reported by the constructor, not by a later record.
    EXPECT_THROW(RecordingWriter("no-such-directory/game.rec", probe_header()), RecordingError);
}

}  // namespace
}  // namespace console

namespace console {
namespace {

// The example of the format's description is a recording that the reader takes as described.
TEST(RecordingFile, ReadsTheExampleOfItsDescription) {
    std::ifstream description(std::string(KVAPLIN_SOURCE_DIR) + "/docs/recordings.md");
    const std::string text((std::istreambuf_iterator<char>(description)), std::istreambuf_iterator<char>());
    // The 4 skips the opening fence and its newline. The text then runs up to the closing fence
    // and so keeps the newline that the end line needs.
    const std::size_t start = text.find("```\nKVAPLIN-RECORDING") + 4;
    const std::size_t end = text.find("```", start);
    ASSERT_LT(start, end);
    const Recording recording = parse_recording(text.substr(start, end - start));
    EXPECT_EQ(recording.header.options, (std::vector<std::string>{"--level", "4", "--no-sound"}));
    EXPECT_EQ(recording.header.files.size(), 2u);
    ASSERT_EQ(recording.lines.size(), 8u);
    EXPECT_EQ(recording.lines[1].first.key, "\r");
    EXPECT_EQ(recording.lines[4].count, 37u);
    EXPECT_EQ(recording.lines[5].first.key, std::string(key::right));
    // Gaps and the spans of runs add up to the time, here 4519 ms.
    EXPECT_EQ(recording.lines[5].first.at, std::chrono::milliseconds(1204 + 1000 + 2 + 2252 + 61));
    EXPECT_EQ(recording.lines[7].first.clock_hundredths, 3612866 + 5);
    EXPECT_EQ(recording.end, RecordingEnd::program_end);
}

}  // namespace
}  // namespace console
