/*
 * Drives the headless host's scripted clock and its PNG writer from outside. Most tests queue
 * events at virtual instants, let sleep_until move the clock, then compare now() with what
 * take_events hands out, so no real time passes. The order matters: an event that is due but not
 * taken ends later sleeps at once, so a test takes it before sleeping on. The last test writes one
 * frame to a scratch directory and reads the PNG back byte by byte.
 */
#include "console/hosts/headless/headless_host.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "console/screen/palette.h"
#include "tests/support/scratch_directory.h"

namespace console {
namespace {

using namespace std::chrono_literals;

// Keeps only the text of each press. Break flags and close requests are lost, so tests that care
// about those read the HostEvents directly.
std::vector<std::string> texts(const HostEvents& events) {
    std::vector<std::string> result;
    for (const KeyPress& press : events.presses) result.push_back(press.text);
    return result;
}

TEST(HeadlessHost, ClockMovesOnlyInSleepsAndStopsAtTheNextEvent) {
    HeadlessHost host;
    host.press_at(100ms, "a");
    host.press_at(250ms, "b");
    EXPECT_EQ(host.now(), 0ms);
    EXPECT_TRUE(host.take_events().presses.empty());

    host.sleep_until(40ms);
    EXPECT_EQ(host.now(), 40ms);
    host.sleep_until(1s);
    EXPECT_EQ(host.now(), 100ms);
    EXPECT_EQ(texts(host.take_events()), std::vector<std::string>{"a"});

    host.sleep_until(1s);
    EXPECT_EQ(host.now(), 250ms);
    host.sleep_until(1s);  // the press is due but not taken yet: the sleep ends at once
    EXPECT_EQ(host.now(), 250ms);
    EXPECT_EQ(texts(host.take_events()), std::vector<std::string>{"b"});
    EXPECT_FALSE(host.script_pending());

    host.sleep_until(10ms);  // a deadline in the past does not move the clock back
    EXPECT_EQ(host.now(), 250ms);
}

TEST(HeadlessHost, EventsComeInScriptOrderWithTheirKinds) {
    HeadlessHost host;
    host.press_after(10ms, "x");
    // Each delay counts from the event scripted before it, and type_after applies it to every
    // character: y falls at 15 ms, z at 20, the empty press at 25, the break at 30 and the close
    // at 35.
    host.type_after(5ms, "yz");
    host.press_after(5ms, "");
    host.break_after(5ms);
    host.close_after(5ms);
    host.sleep_until(1s);
    EXPECT_EQ(host.now(), 10ms);
    EXPECT_EQ(texts(host.take_events()), std::vector<std::string>{"x"});
    host.sleep_until(1s);
    EXPECT_EQ(host.now(), 15ms);
    host.sleep_until(20ms);  // the press of "y" is due: no further
    EXPECT_EQ(host.now(), 15ms);
    EXPECT_EQ(texts(host.take_events()), std::vector<std::string>{"y"});
    host.sleep_until(40ms);
    EXPECT_EQ(texts(host.take_events()), std::vector<std::string>{"z"});
    HostEvents last;
    // Each sleep ends at a single event, so the last three arrive in separate batches and are
    // gathered here.
    while (host.script_pending()) {
        host.sleep_until(1s);
        HostEvents events = host.take_events();
        last.presses.insert(last.presses.end(), events.presses.begin(), events.presses.end());
        last.close_requested = last.close_requested || events.close_requested;
    }
    EXPECT_EQ(host.now(), 35ms);
    ASSERT_EQ(last.presses.size(), 2u);
    EXPECT_EQ(last.presses[0].text, "");
    EXPECT_FALSE(last.presses[0].is_break);
    EXPECT_TRUE(last.presses[1].is_break);
    EXPECT_TRUE(last.close_requested);
}

TEST(HeadlessHost, PressAfterCountsFromNowWhenTheScriptIsEmpty) {
    HeadlessHost host;
    host.sleep_until(500ms);
    host.press_after(20ms, "a");
    host.sleep_until(1s);
    EXPECT_EQ(host.now(), 520ms);
}

TEST(HeadlessHost, RunningOutOfScriptEndsTheWaitInsteadOfHanging) {
    HeadlessHost host;
    host.set_idle_limit(1s);
    host.press_at(2s, "a");
    host.sleep_until(1h);  // a pending press: no limit
    EXPECT_EQ(host.now(), 2s);
    // Taking the press is what lets the clock go on; left untaken, it would hold the next sleep at
    // 2 s.
    host.take_events();
    host.sleep_until(2500ms);  // idle, within the limit
    EXPECT_EQ(host.now(), 2500ms);
    // 2 s + 1 s puts the end at 3 s, and the sleep to 2.5 s did not extend it. The throw leaves
    // the clock where it was.
    EXPECT_THROW(host.sleep_until(3100ms), HeadlessHost::ScriptEnded);  // the limit counts from the press
    EXPECT_EQ(host.now(), 2500ms);
    EXPECT_THROW(host.sleep_until(std::chrono::hours(24) + 2500ms), HeadlessHost::ScriptEnded);
}

TEST(HeadlessHost, SleepObserverSeesEverySleepAtItsStart) {
    HeadlessHost host;
    std::vector<Instant> seen;
    host.set_sleep_observer([&](Instant when) { seen.push_back(when); });
    host.sleep_until(60ms);
    host.sleep_until(120ms);
    // A deadline equal to the present time moves nothing but is still reported to the observer.
    host.sleep_until(120ms);
    EXPECT_EQ(seen, (std::vector<Instant>{0ms, 60ms, 120ms}));
}

TEST(HeadlessHost, TimeOfDayIsTheStartPlusVirtualTimeAndWrapsAtMidnight) {
    HeadlessHost host(23 * 3600.0 + 59 * 60 + 59.5);
    EXPECT_DOUBLE_EQ(host.seconds_since_midnight(), 86399.5);
    host.sleep_until(250ms);
    EXPECT_DOUBLE_EQ(host.seconds_since_midnight(), 86399.75);
    // The deadline is absolute: 86399.5 + 1 = 86400.5 s, less a day of 86400 s, gives 0.5.
    host.sleep_until(1s);
    EXPECT_DOUBLE_EQ(host.seconds_since_midnight(), 0.5);
}

TEST(HeadlessHost, PresentKeepsACopyOfTheFrameAndCounts) {
    HeadlessHost host;
    Frame frame{};
    frame[5] = 12;
    host.present(frame);
    frame[5] = 3;
    EXPECT_EQ(host.last_frame()[5], 12);
    host.present(frame);
    EXPECT_EQ(host.last_frame()[5], 3);
    EXPECT_EQ(host.frames_presented(), 2u);
    EXPECT_EQ(host.text_console_restores(), 0);
    host.restore_text_console();
    EXPECT_TRUE(host.text_console_restored());
}

// Reads four bytes, highest first: 00 00 02 80 gives 640. The caller must make sure that at + 3 is
// inside the vector. Widening to unsigned before the shift keeps a high first byte out of the sign
// bit.
std::uint32_t big_endian(const std::vector<unsigned char>& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
           bytes[at + 3];
}

TEST(SavePng, WritesTheFrameInThePaletteColours) {
    Frame frame{};
    for (int x = 0; x < 16; ++x) frame[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(x);
    // The very last pixel, so a short or shifted image shows at the end of the data.
    frame[static_cast<std::size_t>(479) * screen_width + 639] = 14;
    const test_support::ScratchDirectory scratch;
    const auto path = scratch.path() / "frame.png";
    save_png(frame, path);
    const std::vector<unsigned char> file = test_support::file_bytes(path);

    // Signature, the whole IHDR chunk (4 length + 4 type + 13 data + 4 CRC) and the 12 bytes of
    // framing around both IDAT and IEND. It must hold before the fixed offsets below are read.
    ASSERT_GT(file.size(), 8u + 25u + 12u + 12u);
    EXPECT_EQ(std::vector<unsigned char>(file.begin(), file.begin() + 8),
              (std::vector<unsigned char>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}));
    // IHDR: 640 x 480, 8-bit RGB; its CRC covers type and data.
    EXPECT_EQ(big_endian(file, 8), 13u);
    EXPECT_EQ(std::string(file.begin() + 12, file.begin() + 16), "IHDR");
    EXPECT_EQ(big_endian(file, 16), 640u);
    EXPECT_EQ(big_endian(file, 20), 480u);
    EXPECT_EQ(file[24], 8);
    EXPECT_EQ(file[25], 2);
    EXPECT_EQ(big_endian(file, 29), crc32(0, file.data() + 12, 17));

    // The second chunk starts at 8 + 25 = 33: length at 33, type at 37, data from 41.
    const std::size_t idat_length = big_endian(file, 33);
    EXPECT_EQ(std::string(file.begin() + 37, file.begin() + 41), "IDAT");
    // Every row is one filter byte and 640 RGB triples, 1921 bytes in all.
    std::vector<unsigned char> raw(480 * (1 + 640 * 3));
    // Goes in as the room in the buffer and comes back as the number of bytes written.
    uLongf raw_size = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &raw_size, file.data() + 41, idat_length), Z_OK);
    ASSERT_EQ(raw_size, raw.size());
    EXPECT_EQ(raw[0], 0);  // no filter
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(raw[1 + 3 * x], palette[x].red);
        EXPECT_EQ(raw[2 + 3 * x], palette[x].green);
        EXPECT_EQ(raw[3 + 3 * x], palette[x].blue);
    }
    // The last three bytes are the pixel set to colour 14; its red and blue are checked.
    EXPECT_EQ(raw[raw.size() - 3], 255);
    EXPECT_EQ(raw[raw.size() - 1], 85);
    // IEND has no data, so its type sits just before the closing 4-byte CRC.
    EXPECT_EQ(std::string(file.end() - 8, file.end() - 4), "IEND");
}

}  // namespace
}  // namespace console
