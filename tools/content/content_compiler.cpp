/*
 * Converts levels and pictures between text sources and the game's binary files. Going to binary,
 * a source is read and parsed, its cells or pixels are copied into the formats library's type, the
 * old file is removed and the new one written; going back, the steps run in reverse and end in a
 * string. The helpers at the top turn errors of the console code and the parsers into ContentError
 * with the path in front. compile_content applies the single-file functions to a whole content
 * directory and stops at the first error, leaving the files written before it.
 */
#include "tools/content/content_compiler.h"

#include <algorithm>
#include <optional>
#include <sstream>

#include "console/files/binary_file.h"
#include "console/errors/errors.h"
#include "console/files/whole_file.h"
#include "console/text/printable.h"
#include "formats/level_file.h"
#include "formats/picture_file.h"
#include "tools/content/level_source.h"
#include "tools/content/picture_source.h"
#include "tools/content/source_error.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

// An empty text must fail here, because std::of over no characters is true and level_number_of
// relies on this test before it calls std::stoi.
bool all_digits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Opens a file for the formats code, turning the console's fatal errors into ContentError.
template <typename Work>
auto with_binary_file(const fs::path& path, Work work) {
    try {
        console::BinaryFile file = console::open_binary(path.string());
        // The result is stored, so `work` has to return a value; that is why the writing callbacks
        // below end with `return true`.
        auto result = work(file);
        // Closed inside the try, so that a FatalError raised by closing is reported with the path
        // too.
        file.close_file();
        return result;
    } catch (const console::FatalError& error) {
        throw ContentError(path.string() + ": " + error.what());
    }
}

void require_existing(const fs::path& path) {
    if (!fs::is_regular_file(path)) throw ContentError(path.string() + ": no such file");
}

// A fresh file: writing never shortens a file, so an old, longer one would keep its tail.
void remove_old(const fs::path& path) {
    std::error_code error;
    // Removing a file that does not exist is no error for this call, so a first compilation passes
    // as well.
    fs::remove(path, error);
    if (error) throw ContentError(path.string() + ": cannot replace it: " + error.message());
}

template <typename Parse>
auto parse_source(const fs::path& source, Parse parse) {
    // Read outside the try: read_text_file throws ContentError by itself, and only the parser's
    // errors still need the path.
    const std::string text = read_text_file(source);
    try {
        return parse(text);
    } catch (const SourceError& error) {
        throw ContentError(source.string() + ": " + error.what());
    }
}

}  // namespace

std::string read_text_file(const fs::path& path) {
    std::optional<std::string> text;
    try {
        text = console::files::read_small_file(path, console::files::whole_file_limit);
    } catch (const console::files::FileError& error) {
        throw ContentError(error.what());
    }
    if (!text) throw ContentError(console::printable(path.string()) + ": cannot open it");
    // `text` is an optional, not a string, so without the explicit move the whole text would be
    // copied.
    return std::move(*text);
}

int level_number_of(const fs::path& path) {
    std::string stem = path.stem().string();
    // Six is the length of "uroven", so "uroven7" leaves "7". The prefix is dropped only for .ur
    // files; "uroven7.txt" is refused by the digit test.
    if (path.extension() == ".ur" && stem.rfind("uroven", 0) == 0) stem = stem.substr(6);
    // The tests run in this order so that std::stoi gets one or two digits and cannot throw. "07"
    // gives 7, while "00" passes the first two tests and fails the last.
    if (!all_digits(stem) || stem.size() > 2 || std::stoi(stem) < 1) {
        throw ContentError(path.string() + ": the name gives no level number from 1 to 99 (like 07.txt or uroven7.ur)");
    }
    return std::stoi(stem);
}

void compile_level(const fs::path& source, const fs::path& level_file) {
    const LevelSource level = parse_source(source, parse_level);
    formats::EditorLevel editor_level;
    for (int x = 0; x < level_side; ++x) {
        for (int y = 0; y < level_side; ++y) {
            editor_level.cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] =
                level.cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
        }
    }
    // Reads as many characters as the file's title field holds, so the parsed title must be at
    // least that long.
    std::copy_n(level.title.begin(), editor_level.title.size(), editor_level.title.begin());
    // Done only after the source has been parsed, so that a mistake in the source leaves the
    // previous level file in place.
    remove_old(level_file);
    with_binary_file(level_file, [&](console::BinaryFile& file) {
        formats::write_editor_level(file, editor_level);
        return true;
    });
}

void compile_picture(const fs::path& source, const fs::path& picture_file) {
    const PictureSource source_picture = parse_source(source, parse_picture);
    // The constructor takes the last column and row, not their number: 16 columns are passed as
    // 15, and the loop below fills 0 to 15.
    formats::Picture picture(source_picture.columns - 1, source_picture.rows - 1);
    for (int x = 0; x < source_picture.columns; ++x) {
        for (int y = 0; y < source_picture.rows; ++y) picture.set_pixel(x, y, source_picture.at(x, y));
    }
    remove_old(picture_file);
    with_binary_file(picture_file, [&](console::BinaryFile& file) {
        formats::write_picture(file, picture);
        return true;
    });
}

std::string decompile_level(const fs::path& level_file) {
    require_existing(level_file);
    const formats::EditorLevel editor_level =
        with_binary_file(level_file, [](console::BinaryFile& file) { return formats::read_editor_level(file); });
    LevelSource level;
    level.title.assign(editor_level.title.begin(), editor_level.title.end());
    for (int x = 0; x < level_side; ++x) {
        for (int y = 0; y < level_side; ++y) {
            level.cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] =
                editor_level.cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
        }
    }
    try {
        return format_level(level);
    } catch (const std::invalid_argument& error) {
        throw ContentError(level_file.string() + ": " + error.what());
    }
}

std::string decompile_picture(const fs::path& picture_file) {
    require_existing(picture_file);
    const formats::Picture picture = with_binary_file(picture_file, [](console::BinaryFile& file) {
        return formats::read_picture(file, formats::picture_buffer_max_index);
    });
    if (picture.columns() < 1 || picture.rows() < 1) throw ContentError(picture_file.string() + ": the picture has no pixels");
    PictureSource source;
    source.columns = picture.columns();
    source.rows = picture.rows();
    // Rows form the outer loop, so the pixels are stored row by row: with 3 columns, pixel (1, 2)
    // gets index 2 * 3 + 1 = 7.
    for (int y = 0; y < source.rows; ++y) {
        for (int x = 0; x < source.columns; ++x) source.pixels.push_back(picture.pixel(x, y));
    }
    try {
        return format_picture(source);
    } catch (const std::invalid_argument& error) {
        throw ContentError(picture_file.string() + ": " + error.what());
    }
}

std::vector<fs::path> compile_content(const fs::path& content, const fs::path& output) {
    std::error_code error;
    fs::create_directories(output, error);
    if (error) throw ContentError(output.string() + ": cannot make the directory: " + error.message());

    const auto sources = [&](const fs::path& folder) {
        std::vector<fs::path> found;
        if (!fs::is_directory(folder)) throw ContentError(folder.string() + ": no such directory");
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file() && entry.path().extension() == ".txt") found.push_back(entry.path());
        }
        // A directory iterator promises no order; sorting makes the files compile, and get listed,
        // in the same order on each run.
        std::sort(found.begin(), found.end());
        return found;
    };

    std::vector<fs::path> written;
    for (const fs::path& source : sources(content / "levels")) {
        // "07.txt" and "7.txt" give the same target. The one sorted later, "7.txt", replaces the
        // other, and the path is returned twice.
        const fs::path target = output / formats::level_file_name(level_number_of(source));
        compile_level(source, target);
        written.push_back(target);
    }
    for (const fs::path& source : sources(content / "pictures")) {
        const fs::path target = output / (source.stem().string() + ".obr");
        compile_picture(source, target);
        written.push_back(target);
    }
    return written;
}

}  // namespace tools
