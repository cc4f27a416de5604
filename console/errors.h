#pragma once
// Fatal errors and the other ways a program ends. No console operation returns an error: it raises
// one of these, and Console::run turns it into the report, the end prompt and an exit status.

#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>

namespace console {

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
    FatalError(std::string_view message, std::source_location where)
        : std::runtime_error(std::string(message)), where_(where) {}
    const std::source_location& where() const { return where_; }

private:
    std::source_location where_;
};

[[noreturn]] inline void raise(std::string_view message,
                               std::source_location where = std::source_location::current()) {
    throw FatalError(message, where);
}

// Thrown by end_program and by closing the window: the program ends without a report.
struct ProgramEnd {
    int exit_status = 0;
};

// Thrown when the break key was pressed: the program ends with "*Break*" and the end prompt.
struct BreakKey {};

}  // namespace console
