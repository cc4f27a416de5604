#pragma once
// A malformed text source of a level or a picture: where it is wrong and why.

#include <stdexcept>
#include <string>

namespace tools {

class SourceError : public std::runtime_error {
public:
    // Line and column are counted from 1; column 0 means the whole line.
    SourceError(int line, int column, const std::string& reason);

    int line() const { return line_; }
    int column() const { return column_; }

private:
    int line_;
    int column_;
};

}  // namespace tools
