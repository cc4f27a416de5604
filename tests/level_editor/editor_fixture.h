#pragma once
// A fresh working directory, a headless console and helpers to script keys and look at files.

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/hosts/headless/headless_host.h"
#include "startup/command_line.h"
#include "tests/console/screen_text.h"
#include "tests/support/scratch_directory.h"

namespace level_editor::test {

using namespace std::chrono_literals;
using test_support::Bytes;
using test_support::ScratchDirectory;

inline Bytes read_bytes(const std::filesystem::path& path) { return test_support::file_bytes(path); }

inline void write_bytes(const std::filesystem::path& path, const Bytes& bytes) { test_support::write_file(path, bytes); }

// The float's bytes in memory order, appended one at a time: GCC 12 at -O3 takes a range insert
// into a vector that has just grown for an overflow of the new storage (a false warning).
inline void put_float(Bytes& bytes, float value) {
    for (const std::uint8_t byte : std::bit_cast<std::array<std::uint8_t, 4>>(value)) bytes.push_back(byte);
}

inline void put_int16(Bytes& bytes, std::int16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xff));
    bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
}

inline float float_at(const Bytes& bytes, std::size_t offset) {
    float value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

inline std::int16_t int16_at(const Bytes& bytes, std::size_t offset) {
    return static_cast<std::int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// The colour of a screen pixel.
inline int pixel(const console::Frame& frame, int x, int y) {
    return frame[static_cast<std::size_t>(y) * console::screen_width + static_cast<std::size_t>(x)];
}

// The colour of the middle of grid cell (x, y).
inline int cell_colour(const console::Frame& frame, int x, int y) { return pixel(frame, 10 * x + 5, 10 * y + 5); }

// What `length` text cells from (row, column) show.
inline std::string text_at(const console::Frame& frame, int row, int column, int length) {
    return console::testing::text_at(frame, row, column, length);
}

// Scripted pointer events, each 5 ms after the event before.
// The pointer pressed and released at screen pixel (x, y).
inline void click(console::HeadlessHost& host, int x, int y) { host.click_after(5ms, x, y); }

inline void pointer(console::HeadlessHost& host, console::PointerEvent::Kind kind, int x, int y, bool secondary = false) {
    host.pointer_after(5ms, {kind, x, y, secondary});
}

// A drag with the pointer down through the screen pixels `points`, one move event each.
inline void drag(console::HeadlessHost& host, const std::vector<std::pair<int, int>>& points) {
    using Kind = console::PointerEvent::Kind;
    for (std::size_t index = 0; index < points.size(); ++index) {
        pointer(host, index == 0 ? Kind::press : Kind::move, points[index].first, points[index].second);
    }
    pointer(host, Kind::release, points.back().first, points.back().second);
}

inline void press(console::HeadlessHost& host, std::string_view key, int times = 1) {
    for (int i = 0; i < times; ++i) host.press_after(5ms, std::string(key));
}

// Scripted keys for an editor on the headless host; each key comes 5 ms after the one before.
class EditorSession : public ::testing::Test {
protected:
    void type(std::string_view text) { host.type_after(5ms, text); }
    void press(std::string_view key, int times = 1) {
        for (int i = 0; i < times; ++i) host.press_after(5ms, std::string(key));
    }
    void answer(std::string_view text) {
        type(text);
        press(console::key::enter);
    }
    void click(int x, int y) { test::click(host, x, y); }
    void drag(const std::vector<std::pair<int, int>>& points) { test::drag(host, points); }

    ScratchDirectory directory;
    console::HeadlessHost host;
};

// One editor program, named `module` in its reports, on the headless host.
template <typename Editor>
class ProgramSession : public EditorSession {
public:
    using EditorType = Editor;

protected:
    explicit ProgramSession(std::string_view module) : console(host, module) {}

    // Presses End after the scripted keys and runs the editor; the exit status.
    int run_to_end() {
        press(console::key::end);
        return run();
    }
    int run() {
        return console.run([this] { editor.run(); });
    }

    console::Console console;
    Editor editor{console};
};

// One editor program started with what its command line gave it (`arguments`, read by the
// program's own table): the editor is built by start(), after the test has scripted its keys.
template <typename Editor>
class StartedProgramSession : public EditorSession {
protected:
    StartedProgramSession(std::string_view module, const startup::Program& program) : console(host, module), program_(program) {}

    // Reads the command line and builds the editor with what `pick` takes from its options, as
    // the program's main does; presses End after the scripted keys and runs it.
    template <typename Pick>
    int run_to_end(const std::vector<std::string>& arguments, Pick pick) {
        press(console::key::end);
        const std::vector<std::string_view> views(arguments.begin(), arguments.end());
        const startup::ParsedCommandLine parsed = startup::parse_arguments(program_, views);
        EXPECT_EQ(parsed.action, startup::Action::run) << parsed.error;
        editor.emplace(console, pick(parsed.options));
        return console.run([this] { editor->run(); });
    }

    console::Console console;
    std::optional<Editor> editor;

private:
    const startup::Program& program_;
};

}  // namespace level_editor::test
