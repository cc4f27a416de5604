// A file that stops a program with the console's report: the report on the screen stays as it is,
// and the one line on standard error adds which file was being opened or read, and at which
// offset reading had come to.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/hosts/headless/headless_host.h"
#include "console/keys/keys.h"
#include "game/game.h"
#include "picture_editor/picture_editor.h"
#include "tests/console/screen_text.h"
#include "tests/level_editor/editor_fixture.h"

namespace robustness {
namespace {

using namespace std::chrono_literals;
using level_editor::test::Bytes;
using level_editor::test::put_float;
using level_editor::test::put_int16;
using level_editor::test::ScratchDirectory;
using level_editor::test::write_bytes;

// A header with the highest indices given, then `cells` 16-bit values of `code`.
Bytes file_with(float width, float height, int cells, std::int16_t code) {
    Bytes bytes;
    put_float(bytes, width);
    put_float(bytes, height);
    for (int i = 0; i < cells; ++i) put_int16(bytes, code);
    return bytes;
}

void write_good_pictures() {
    for (const char* name : {"zed.obr", "cil.obr", "bod.obr", "ohen.obr", "hop.obr", "hopz.obr", "lek.obr"}) {
        write_bytes(name, file_with(9, 9, 100, 7));
    }
    for (const char* name : {"man.obr", "man1.obr", "ziv.obr"}) write_bytes(name, file_with(24, 24, 625, 7));
}

struct Case {
    std::string name;
    std::function<void()> make_files;
    std::string program;  // "kvaplin" or "obredit"
    std::string message;
    std::string context;  // what the line on standard error adds in brackets
};

std::vector<Case> cases() {
    return {
        {"level wider than the map",
         [] {
             write_good_pictures();
             write_bytes("uroven1.ur", file_with(60, 48, 100, 1));
         },
         "kvaplin", "Subscript out of range", "reading uroven1.ur at offset 8"},
        {"second level taller than the map",
         [] {
             write_good_pictures();
             write_bytes("uroven1.ur", file_with(2, 2, 9, 3));  // the figure stands on the door
             write_bytes("uroven2.ur", file_with(10, 51, 100, 1));
         },
         "kvaplin", "Subscript out of range", "reading uroven2.ur at offset 8"},
        {"wall picture larger than a sprite",
         [] {
             write_good_pictures();
             write_bytes("zed.obr", file_with(9, 60, 100, 1));
         },
         "kvaplin", "Subscript out of range", "reading zed.obr at offset 8"},
        {"level that is a directory",
         [] {
             write_good_pictures();
             std::filesystem::create_directory("uroven1.ur");
         },
         "kvaplin", "Path/File access error", "opening uroven1.ur"},
        {"picture larger than the grid",
         [] { write_bytes("big.obr", file_with(49, 2, 150, 4)); },
         "obredit", "Subscript out of range", "reading big.obr at offset 8"},
    };
}

class FileNamedOnError : public ::testing::TestWithParam<Case> {};

TEST_P(FileNamedOnError, TheReportOnTheScreenStaysAndStandardErrorNamesTheFileAndOffset) {
    const Case& c = GetParam();
    {
        const ScratchDirectory directory;
        c.make_files();
        console::HeadlessHost host;
        host.set_idle_limit(20s);
        console::Console console(host, c.program);
        if (c.program == "obredit") host.type_after(10ms, "big.obr");
        host.press_after(100ms, std::string(console::key::enter));  // the menu, or the end prompt
        host.press_after(3s, "x");                                   // the end prompt
        ::testing::internal::CaptureStderr();
        const int status = console.run([&] {
            if (c.program == "obredit") {
                picture_editor::PictureEditor(console).run();
            } else {
                game::Game(console).run();
            }
        });
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1);

        const std::string prefix = c.program + ": ";
        const std::string suffix = " (" + c.context + ")\n";
        ASSERT_TRUE(errors.starts_with(prefix + c.message + " in module ")) << errors;
        ASSERT_TRUE(errors.ends_with(suffix)) << errors;
        const std::string report = errors.substr(prefix.size(), errors.size() - prefix.size() - suffix.size());
        EXPECT_EQ(report.find('\n'), std::string::npos) << errors;

        // On the screen: the report alone, followed by blanks or cells that hold no character (a
        // picture behind), and the end prompt two rows below.
        int report_row = 0;
        for (int row = 1; row <= 30 && report_row == 0; ++row) {
            if (console::testing::row_text(host.last_frame(), row).starts_with(report)) report_row = row;
        }
        ASSERT_NE(report_row, 0) << "no row shows " << report;
        const std::string row_after = console::testing::row_text(host.last_frame(), report_row).substr(report.size());
        EXPECT_EQ(row_after.find_first_not_of(std::string(" \0", 2)), std::string::npos) << row_after;
        EXPECT_TRUE(console::testing::row_text(host.last_frame(), report_row + 2).starts_with("Hit any key to return to system"));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, FileNamedOnError, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.name;
                             for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

}  // namespace
}  // namespace robustness
