#pragma once
// Whole files and lines of text through the C library's FILE streams, each held by an owner that
// closes it. The programs use these rather than the C++ streams, whose locale machinery would
// make the web edition's download much larger.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>

namespace console {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// An open FILE that is closed when its owner goes; empty when the open failed.
using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

// std::fopen with `mode` ("rb", "wb", ...).
OwnedFile open_file(const std::filesystem::path& path, const char* mode);

// Closes the file now; false when the close (and so the last write) failed.
bool close_file(OwnedFile& file);

// Hands the rest of the file to `piece`, a piece of up to 64 KiB at a time, until its end;
// false when reading failed before the end (the pieces read until then were handed on).
bool read_in_pieces(std::FILE* file, const std::function<void(std::string_view)>& piece);

// Writes the whole text and flushes it at once (on standard error and standard output each
// message reaches the user whole and in order); false when not all of it was written.
bool write_text(std::FILE* file, std::string_view text);
// The same for a text in parts, written one after the other and flushed once.
bool write_text(std::FILE* file, std::initializer_list<std::string_view> parts);

}  // namespace console
