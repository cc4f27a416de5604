#pragma once
// The readers take files, so each fuzz input is written to a scratch file first.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

class InputFile {
public:
    // A fresh file in the temporary directory, removed again when this goes.
    explicit InputFile(const std::string& stem);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Replaces the file's content with `data`.
    void hold(const std::uint8_t* data, std::size_t size) const;
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

// Ends the run as a crash, so that libFuzzer keeps the input that broke a property.
[[noreturn]] void fail(const char* what);

}  // namespace fuzz
