/*
 * Checks how a program run by Console::run ends: by an error, the break key, a closed window, a
 * call to end the program or a plain return. Each test first scripts the headless host's keys and
 * events against its own clock, then runs a small program. Afterwards it looks at the status, the
 * captured standard error, the text on the host's last frame and the host's time. The script must
 * come first, because run returns only when the program and any wait at the end prompt are over.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/hosts/headless/headless_host.h"
#include "tests/console/screen_text.h"

namespace console {
namespace {

using namespace std::chrono_literals;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;
using testing::row_text;
using testing::text_at;

constexpr std::string_view end_prompt = "Hit any key to return to system";

std::string hex_line(int line) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(line));
    return text;
}

struct ProgramEndTest : ::testing::Test {
    HeadlessHost host;
    Console console{host, "kvaplin"};

    // Runs the program with standard error captured.
    int run(const std::function<void()>& program) {
        // GoogleTest allows one capture of standard error at a time, so each way out of this
        // method has to end it.
        CaptureStderr();
        int status = 0;
        try {
            status = console.run(program);
        } catch (...) {
            // Ends the capture before passing the exception on; otherwise the next capture in the
            // same process would fail.
            error_output = GetCapturedStderr();
            throw;
        }
        error_output = GetCapturedStderr();
        return status;
    }
    // Rows count from 1, and a blank row reads as an empty string.
    std::string row(int number) { return row_text(host.last_frame(), number); }

    std::string error_output;
};

TEST_F(ProgramEndTest, FatalErrorPrintsTheReportFromTheCursorAndWaitsForAKey) {
    host.press_at(5s, "x");
    int raised_at = 0;
    const int status = run([&] {
        console.set_graphics_mode();
        console.fill_box(0, 0, 639, 479, 1);
        console.locate(5, 10);
        console.print_text("UROVEN", LineEnd::no);
        // The report must name the line of the raise, so that call has to stay directly below this
        // one.
        raised_at = __LINE__ + 1;
        raise(message::subscript_out_of_range);
    });

    EXPECT_EQ(status, 1);
    // kvaplin: Subscript out of range in module KVAPLIN  at address XXXX:<line in hex>
    const std::string program = "kvaplin: ";
    const std::string report_start = "Subscript out of range in module KVAPLIN  at address ";
    // The location XXXX:XXXX has 9 characters, and the line break adds one.
    ASSERT_EQ(error_output.size(), program.size() + report_start.size() + 9 + 1) << error_output;
    EXPECT_EQ(error_output.substr(0, program.size() + report_start.size()), program + report_start);
    const std::string location = error_output.substr(program.size() + report_start.size(), 9);
    // The first character that is not a hex digit must be the colon at index 4. The part before it
    // is not fixed, so only its form is checked.
    EXPECT_EQ(location.find_first_not_of("0123456789ABCDEF"), 4u) << location;
    EXPECT_EQ(location.substr(4), ":" + hex_line(raised_at));
    EXPECT_EQ(error_output.back(), '\n');
    // The screen shows the same report without the program's name in front and the line break
    // behind.
    const std::string report = error_output.substr(program.size(), error_output.size() - program.size() - 1);

    // The report starts on the row after the cursor, the prompt follows after a blank row, and
    // the picture stays behind them.
    EXPECT_EQ(text_at(host.last_frame(), 5, 10, 6), "UROVEN");
    EXPECT_EQ(text_at(host.last_frame(), 6, 1, static_cast<int>(report.size())), report);
    EXPECT_EQ(text_at(host.last_frame(), 8, 1, static_cast<int>(end_prompt.size())), end_prompt);
    // Pixel row 8 * 16 + 5 = 133 is in text row 9, just below the prompt, and still has the fill's
    // colour 1.
    EXPECT_EQ(host.last_frame()[static_cast<std::size_t>(8 * 16 + 5) * screen_width + 600], 1);
    EXPECT_EQ(console.cursor_row(), 9);
    EXPECT_EQ(console.cursor_column(), 1);
    EXPECT_EQ(host.now(), 5s);  // it took the key
    EXPECT_EQ(host.text_console_restores(), 1);
}

TEST_F(ProgramEndTest, CursorOutsideTheGridEndsWithTheReportAndTheEndPrompt) {
    host.press_at(1s, "x");
    const int status = run([&] {
        console.set_graphics_mode();
        // The console itself raises this error, so the program must not get past the call.
        console.locate(31, 1);
        ADD_FAILURE() << "locate returned";
    });
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(error_output.starts_with("kvaplin: Illegal function call in module KVAPLIN  at address "))
        << error_output;
    // The failed locate left the cursor on row 1, so the report starts on row 2.
    EXPECT_EQ(row(1), "");
    EXPECT_TRUE(row(2).starts_with("Illegal function call in module KVAPLIN  at address ")) << row(2);
    EXPECT_EQ(row(3), "");
    EXPECT_EQ(row(4), end_prompt);
    EXPECT_EQ(host.text_console_restores(), 1);
}

TEST_F(ProgramEndTest, ReportAtTheFootOfTheTextAreaScrollsLikeText) {
    host.press_at(1s, "x");
    run([&] {
        console.set_graphics_mode();
        console.locate(29, 1);
        console.print_text("posledni", LineEnd::no);
        raise(message::overflow);
    });
    // The report, the blank row and the prompt would take rows 30 to 32 and leave the cursor on
    // 33. Scrolling by four rows brings it back to 29, and the text from 29 up to 25.
    EXPECT_EQ(row(25), "posledni");
    EXPECT_TRUE(row(26).starts_with("Overflow in module KVAPLIN  at address ")) << row(26);
    EXPECT_EQ(row(27), "");
    EXPECT_EQ(row(28), end_prompt);
    EXPECT_EQ(row(29), "");
}

TEST_F(ProgramEndTest, TheLocationNamesTheFailingStatement) {
    // Runs a program of its own and returns the location from its report. The first raise is
    // reached when pass equals repeat, unless repeat is above 5: with 7, the second raise ends the
    // program at pass 5.
    const auto address = [](int repeat) {
        HeadlessHost quiet;
        Console other(quiet, "kvaplin");
        quiet.press_at(1s, "x");
        CaptureStderr();
        other.run([&] {
            for (int pass = 0;; ++pass) {
                if (pass == repeat) raise(message::overflow);
                if (pass == 5) raise(message::overflow);
            }
        });
        const std::string line = GetCapturedStderr();
        // The text searched for is 12 characters long, so this keeps what follows it.
        return line.substr(line.find(" at address ") + 12);
    };
    EXPECT_EQ(address(2), address(3));  // the same statement, the same address
    EXPECT_NE(address(2), address(7));  // a different statement, a different one
}

TEST_F(ProgramEndTest, KeysBeforeAndDuringThePauseDoNotEndThePrompt) {
    host.press_at(0ms, "a");
    host.press_at(100ms, "b");   // during the pause before the prompt waits
    host.press_at(1s, "");       // Shift alone gives no key to take
    host.press_at(2s, "c");
    const int status = run([&] {
        console.set_graphics_mode();
        raise(message::disk_full);
    });
    EXPECT_EQ(status, 1);
    // The clock stands at the time of the key that ended the prompt: c, not the earlier ones.
    EXPECT_EQ(host.now(), 2s);
    EXPECT_FALSE(host.script_pending());
}

TEST_F(ProgramEndTest, ModuleNameIsTheProgramNameInCapitalsPaddedToEight) {
    // The name fills eight places, so kvedit gets two spaces and obredit one; the space before
    // "at" comes on top of these.
    for (const auto& [program, module] : {std::pair{"kvedit", "KVEDIT  "}, std::pair{"obredit", "OBREDIT "}}) {
        HeadlessHost quiet;
        Console other(quiet, program);
        quiet.press_at(1s, "x");
        CaptureStderr();
        other.run([] { raise(message::path_not_found); });
        const std::string line = GetCapturedStderr();
        EXPECT_TRUE(line.starts_with(std::string(program) + ": Path not found in module " + module + " at address "))
            << line;
    }
}

TEST_F(ProgramEndTest, BreakKeyPrintsBreakAtTheCursorThenTheEndPrompt) {
    host.break_after(100ms);
    host.press_after(2s, "x");
    const int status = run([&] {
        console.set_graphics_mode();
        console.locate(10, 5);
        console.print_text("Hra", LineEnd::no);
        // The loop has no exit of its own; the break has to get out through poll_key.
        for (;;) console.poll_key();
    });
    EXPECT_EQ(status, 1);
    // A break gives status 1 like an error, but reports nothing on standard error.
    EXPECT_EQ(error_output, "");
    // Three letters and the seven of *Break* directly after them. The prompt follows on the next
    // row, without the blank row that an error report has.
    EXPECT_EQ(text_at(host.last_frame(), 10, 5, 10), "Hra*Break*");
    EXPECT_EQ(row(11), end_prompt);
    EXPECT_EQ(host.text_console_restores(), 1);
}

TEST_F(ProgramEndTest, ClosingTheWindowEndsWithStatusZeroAndNoPrompt) {
    host.close_after(500ms);
    const int status = run([&] {
        console.set_graphics_mode();
        for (;;) console.pause(60ms);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(error_output, "");
    EXPECT_EQ(row(2), "");
    // The pauses would end at 480 and 540 ms, so stopping at 500 shows that closing the window
    // cuts a pause short.
    EXPECT_EQ(host.now(), 500ms);
    EXPECT_EQ(host.text_console_restores(), 1);
}

TEST_F(ProgramEndTest, EndProgramAndReturningEndWithStatusZero) {
    EXPECT_EQ(run([&] {
                  console.set_graphics_mode();
                  console.end_program();
              }),
              0);
    EXPECT_EQ(host.text_console_restores(), 1);

    HeadlessHost quiet;
    Console other(quiet, "kvedit");
    // A program that simply returns also gets status 0, and the console is restored for it too.
    EXPECT_EQ(other.run([] {}), 0);
    EXPECT_EQ(quiet.text_console_restores(), 1);
}

TEST_F(ProgramEndTest, ClosingOrBreakingAtThePromptJustEnds) {
    host.close_after(2s);
    // No key is scripted, so closing the window is what ends the prompt. The status stays 1, as
    // the error came first.
    EXPECT_EQ(run([] { raise(message::too_many_files); }), 1);
    EXPECT_EQ(host.now(), 2s);
    EXPECT_EQ(host.text_console_restores(), 1);

    HeadlessHost quiet;
    Console other(quiet, "kvedit");
    quiet.break_after(1s);
    EXPECT_EQ(other.run([] { raise(message::too_many_files); }), 1);
    EXPECT_EQ(quiet.text_console_restores(), 1);
}

TEST_F(ProgramEndTest, RunningOutOfScriptAtThePromptStillRestoresTheConsole) {
    host.set_idle_limit(10s);
    // With no key and no event to come, the host gives up after 10 s of waiting and throws. The
    // exception leaves run, yet the text console must have been restored once on the way.
    EXPECT_THROW(run([] { raise(message::overflow); }), HeadlessHost::ScriptEnded);
    EXPECT_EQ(host.text_console_restores(), 1);
}

}  // namespace
}  // namespace console
