// The ways a program ends: end_program, the fatal error report, the break key, and the end prompt
// that follows the last two.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>

#include "console/console.h"
#include "console/files/plain_file.h"

namespace console {

namespace {

constexpr std::chrono::milliseconds end_prompt_pause{400};

// The catalogue's text of each of the console's error messages.
constexpr std::array<std::pair<std::string_view, Text>, 11> error_texts{{
    {message::illegal_function_call, Text::error_illegal_function_call},
    {message::subscript_out_of_range, Text::error_subscript_out_of_range},
    {message::overflow, Text::error_overflow},
    {message::out_of_memory, Text::error_out_of_memory},
    {message::bad_file_name_or_number, Text::error_bad_file_name_or_number},
    {message::bad_file_name, Text::error_bad_file_name},
    {message::path_not_found, Text::error_path_not_found},
    {message::path_file_access_error, Text::error_path_file_access_error},
    {message::permission_denied, Text::error_permission_denied},
    {message::too_many_files, Text::error_too_many_files},
    {message::disk_full, Text::error_disk_full},
}};

// Four hexadecimal digits for the source file, four for the line: the same statement always gives
// the same location, wherever the sources were built.
std::string error_location(const SourceLocation& where) {
    std::string_view file = where.file_name();
    if (const auto slash = file.find_last_of("/\\"); slash != std::string_view::npos) file.remove_prefix(slash + 1);
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (const char character : file) {
        hash ^= static_cast<unsigned char>(character);
        hash *= 16777619u;
    }
    const unsigned segment = (hash ^ (hash >> 16)) & 0xFFFFu;
    const unsigned offset = static_cast<unsigned>(where.line()) & 0xFFFFu;
    char text[16];
    std::snprintf(text, sizeof text, "%04X:%04X", segment, offset);
    return text;
}

// Gives the display back exactly once, however run() is left.
class TextConsoleRestorer {
public:
    explicit TextConsoleRestorer(Host& host) : host_(host) {}
    ~TextConsoleRestorer() { host_.restore_text_console(); }
    TextConsoleRestorer(const TextConsoleRestorer&) = delete;
    TextConsoleRestorer& operator=(const TextConsoleRestorer&) = delete;

private:
    Host& host_;
};

}  // namespace

void Console::end_program() {
    present_screen();
    throw ProgramEnd{0};
}

int Console::run(const std::function<void()>& program) {
    const TextConsoleRestorer restorer(host_);
    try {
        program();
        present_screen();
        finish_recording(RecordingEnd::program_end);
        return 0;
    } catch (const ProgramEnd& end) {
        present_screen();
        finish_recording(ending_);
        return end.exit_status;
    } catch (const FatalError& error) {
        finish_recording(RecordingEnd::fatal_error);
        replay_ = nullptr;
        show_fatal_error(error);
    } catch (const BreakKey&) {
        finish_recording(RecordingEnd::break_key);
        replay_ = nullptr;
        key_buffer_.clear();
        print_report_text(text(Text::break_key), LineEnd::no);
    } catch (...) {
        finish_recording(RecordingEnd::aborted);
        throw;
    }
    // The end prompt waits for a key of the host, also after a replay.
    show_end_prompt();
    return 1;
}

void Console::show_fatal_error(const FatalError& error) {
    const std::string_view message = error.what();
    const auto known = std::find_if(error_texts.begin(), error_texts.end(), [&](const auto& entry) { return entry.first == message; });
    const std::string report = std::string(known != error_texts.end() ? text(known->second) : message) +
                               std::string(text(Text::report_in_module)) + module_name_ +
                               std::string(text(Text::report_at_address)) + error_location(error.where());
    const std::string& context = error.file_context();
    write_text(stderr, program_name_ + ": " + report + (context.empty() ? "" : " (" + context + ")") + "\n");
    print_report_text("", LineEnd::yes);
    print_report_text(report, LineEnd::yes);
}

// Prints one part of the report or of the end prompt. The report must reach the user even when
// the screen cannot show it (standard error has it), so a failure here is not raised again.
void Console::print_report_text(std::string_view text, LineEnd line_end) {
    try {
        print_text(text, line_end);
    } catch (const FatalError&) {
    }
}

void Console::show_end_prompt() {
    try {
        print_report_text("", LineEnd::yes);
        print_report_text(text(Text::end_prompt), LineEnd::no);
        pause(end_prompt_pause);
        key_buffer_.clear();
        while (key_buffer_.empty()) {
            host_.sleep_until(host_.now() + std::chrono::hours(24));
            service_host();
        }
        key_buffer_.pop_front();
        print_report_text("", LineEnd::yes);
        present_screen();
    } catch (const ProgramEnd&) {
        // The window was closed at the prompt: the program ends without the key.
    } catch (const BreakKey&) {
        // The break key at the prompt ends it like any other key.
    }
}

}  // namespace console
