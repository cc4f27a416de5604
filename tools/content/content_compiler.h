#pragma once
// Compiles the text sources of levels and pictures into the game's files with the formats
// library, and turns those files back into text sources.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace tools {

// A source or binary file that cannot be read, written or understood; the message names the file
// (and for sources the line and column).
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string read_text_file(const std::filesystem::path& path);

// The level number of a source named like "07.txt" or of a level file "uroven7.ur".
int level_number_of(const std::filesystem::path& path);

// Writes the level file of the source (49 x 49 cells and the title, as the level editor writes).
void compile_level(const std::filesystem::path& source, const std::filesystem::path& level_file);
// Writes the picture file of the source.
void compile_picture(const std::filesystem::path& source, const std::filesystem::path& picture_file);

// The text source of a level file or a picture file.
std::string decompile_level(const std::filesystem::path& level_file);
std::string decompile_picture(const std::filesystem::path& picture_file);

// Compiles content/levels/NN.txt into uroven<N>.ur and content/pictures/<name>.txt into
// <name>.obr in `output`, which is created if needed. Returns the files written.
std::vector<std::filesystem::path> compile_content(const std::filesystem::path& content,
                                                   const std::filesystem::path& output);

}  // namespace tools
