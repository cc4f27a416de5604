// The console's own texts in English: each error message of the fatal error report, the report's
// other words, and the end prompt after a fatal error and after the break key.

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/hosts/headless/headless_host.h"
#include "tests/console/screen_text.h"

namespace console {
namespace {

using namespace std::chrono_literals;
using testing::row_text;

// Runs a Console on a headless host in English and reads the last frame back as text, row by row.
// A test sets the language and schedules its key presses before it calls run, since run comes back
// only when the program has ended and the key at 5 seconds has answered the end prompt. The table
// pairs each raised message with the words shown for it; a message is held as a view, so it must
// refer to text that outlives the test.
struct EnglishReport {
    std::string_view message;
    std::string shown;
};

class EnglishErrorReport : public ::testing::TestWithParam<EnglishReport> {};

TEST_P(EnglishErrorReport, NamesTheFaultInEnglishThenThePrompt) {
    HeadlessHost host;
    Console console(host, "kvedit");
    ASSERT_TRUE(console.set_language("en"));
    EXPECT_EQ(console.language(), "en");
    // This key answers the end prompt. It must be scheduled now, because the test gets no turn
    // while run is at work.
    host.press_at(5s, "x");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(console.run([&] {
        console.set_graphics_mode();
        raise(GetParam().message);
    }), 1);
    const std::string error_output = ::testing::internal::GetCapturedStderr();
    // The module name is padded to eight characters and followed by a space: KVEDIT has six, so
    // three spaces stand before "at".
    const std::string report = GetParam().shown + " in module KVEDIT   at address ";
    // Only the beginning of the row is compared, because the address after it depends on where the
    // error was raised.
    EXPECT_EQ(row_text(host.last_frame(), 2).substr(0, report.size()), report);
    EXPECT_EQ(row_text(host.last_frame(), 4), "Press any key to end the program");
    EXPECT_TRUE(error_output.starts_with("kvedit: " + report)) << error_output;
}

INSTANTIATE_TEST_SUITE_P(
    Table, EnglishErrorReport,
    ::testing::Values(EnglishReport{message::illegal_function_call, "Illegal function call"},
                      EnglishReport{message::subscript_out_of_range, "Out of range: too big for its room"},
                      EnglishReport{message::overflow, "Number too large (overflow)"},
                      EnglishReport{message::out_of_memory, "Out of memory"},
                      EnglishReport{message::bad_file_name_or_number, "No file name given"},
                      EnglishReport{message::bad_file_name, "Not a valid file name"},
                      EnglishReport{message::path_not_found, "No such folder"},
                      EnglishReport{message::path_file_access_error, "The file cannot be opened or written"},
                      EnglishReport{message::permission_denied, "Permission denied"},
                      EnglishReport{message::too_many_files, "No room for another file"},
                      EnglishReport{message::disk_full, "The disk is full"},
                      // A message the catalogues do not know is shown as raised.
                      EnglishReport{"Something else", "Something else"}));

TEST(EnglishBreakKey, PrintsBreakThenTheEnglishPrompt) {
    HeadlessHost host;
    Console console(host, "kvaplin");
    ASSERT_TRUE(console.set_language("en"));
    host.break_after(100ms);
    host.press_at(5s, "x");
    EXPECT_EQ(console.run([&] {
        console.set_graphics_mode();
        // The loop has no exit of its own, so run can return only because the break key stops it.
        for (;;) console.poll_key();
    }), 1);
    EXPECT_EQ(row_text(host.last_frame(), 1), "*Break*");
    EXPECT_EQ(row_text(host.last_frame(), 2), "Press any key to end the program");
}

TEST(Languages, AnUnknownCodeChangesNothing) {
    HeadlessHost host;
    Console console(host, "kvaplin");
    EXPECT_EQ(console.language(), "cs");
    EXPECT_FALSE(console.set_language("de"));
    EXPECT_FALSE(console.set_language(""));
    EXPECT_EQ(console.language(), "cs");
    // Looks up a text as well as the code, to show that the refused calls left the Czech texts in
    // use.
    EXPECT_EQ(console.text(Text::menu_play), "Hrat KVAPLIN");
}

}  // namespace
}  // namespace console
