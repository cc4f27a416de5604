/*
 * Puts a fault's position in front of its reason when the exception is built, and keeps the
 * numbers separately.
 */
#include "tools/content/source_error.h"

namespace tools {

namespace {

std::string located(int line, int column, const std::string& reason) {
    std::string text = "line " + std::to_string(line);
    if (column > 0) text += ", column " + std::to_string(column);
    return text + ": " + reason;
}

}  // namespace

SourceError::SourceError(int line, int column, const std::string& reason)
    : std::runtime_error(located(line, column, reason)), line_(line), column_(column) {}

}  // namespace tools
