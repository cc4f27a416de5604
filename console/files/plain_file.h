#pragma once
// Messages on standard output and standard error through the C library's FILE streams (the
// programs use these rather than the C++ streams, whose locale machinery would make the web
// edition's download much larger). Files themselves are read and written through whole_file.h
// and binary_file.h.

#include <cstdio>
#include <initializer_list>
#include <string_view>

namespace console {

// Writes the whole text and flushes it at once (on standard error and standard output each
// message reaches the user whole and in order); false when not all of it was written.
bool write_text(std::FILE* file, std::string_view text);
// The same for a text in parts, written one after the other and flushed once.
bool write_text(std::FILE* file, std::initializer_list<std::string_view> parts);

}  // namespace console
