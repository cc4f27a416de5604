#pragma once
// Fatal errors and the other ways a program ends. No console operation returns an error: it raises
// one of these, and Console::run turns it into the report, the end prompt and an exit status.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#if __has_include(<source_location>)
#include <source_location>
#endif

namespace console {

// Where an error was raised. clang 14 with libstdc++ has the header but no std::source_location,
// and the libc++ of the WebAssembly build has neither; there the compiler's builtins give the same
// facts through the same member functions.
#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
class SourceLocation {
public:
    static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                            const char* function = __builtin_FUNCTION(),
                                            std::uint_least32_t line = __builtin_LINE(),
                                            std::uint_least32_t column = __builtin_COLUMN()) noexcept {
        SourceLocation where;
        where.file_ = file;
        where.function_ = function;
        where.line_ = line;
        where.column_ = column;
        return where;
    }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr const char* function_name() const noexcept { return function_; }
    constexpr std::uint_least32_t line() const noexcept { return line_; }
    constexpr std::uint_least32_t column() const noexcept { return column_; }

private:
    const char* file_ = "";
    const char* function_ = "";
    std::uint_least32_t line_ = 0;
    std::uint_least32_t column_ = 0;
};
#endif

namespace message {
inline constexpr std::string_view illegal_function_call = "Illegal function call";
inline constexpr std::string_view subscript_out_of_range = "Subscript out of range";
inline constexpr std::string_view overflow = "Overflow";
inline constexpr std::string_view out_of_memory = "Out of memory";
inline constexpr std::string_view bad_file_name_or_number = "Bad file name or number";
inline constexpr std::string_view bad_file_name = "Bad file name";
inline constexpr std::string_view path_not_found = "Path not found";
inline constexpr std::string_view path_file_access_error = "Path/File access error";
inline constexpr std::string_view permission_denied = "Permission denied";
inline constexpr std::string_view too_many_files = "Too many files";
inline constexpr std::string_view disk_full = "Disk full";
}  // namespace message

// A failure that ends the program through the fatal error report.
class FatalError : public std::runtime_error {
public:
    FatalError(std::string_view message, SourceLocation where)
        : std::runtime_error(std::string(message)), where_(where) {}
    const SourceLocation& where() const { return where_; }

    // Which file the program was at, and where in it ("reading uroven3.ur at offset 8"), for the
    // line on standard error; the report on the screen leaves it out. The innermost one stays.
    const std::string& file_context() const { return file_context_; }
    void set_file_context(std::string context) {
        if (file_context_.empty()) file_context_ = std::move(context);
    }

private:
    SourceLocation where_;
    std::string file_context_;
};

[[noreturn]] inline void raise(std::string_view message,
                               SourceLocation where = SourceLocation::current()) {
    throw FatalError(message, where);
}

// Thrown by end_program and by closing the window: the program ends without a report.
struct ProgramEnd {
    int exit_status = 0;
};

// Thrown when the break key was pressed: the program ends with "*Break*" and the end prompt.
struct BreakKey {};

}  // namespace console
