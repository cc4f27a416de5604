// kvcontent: compiles the bundled level and picture sources into the game's files, turns level and
// picture files back into sources, and draws the pictures of a folder into one PNG file.

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "console/errors/errors.h"
#include "console/hosts/headless/headless_host.h"
#include "tools/content/content_compiler.h"
#include "tools/content/picture_sheet.h"
#include "tools/content/picture_source.h"
#include "tools/content/source_error.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* usage =
    "usage: kvcontent compile CONTENT_DIR OUTPUT_DIR      compile levels/NN.txt and pictures/NAME.txt\n"
    "       kvcontent compile-level NN.txt uroven<N>.ur\n"
    "       kvcontent compile-picture NAME.txt NAME.obr\n"
    "       kvcontent decompile-level uroven<N>.ur        prints the level source\n"
    "       kvcontent decompile-picture NAME.obr          prints the picture source\n"
    "       kvcontent picture-sheet PICTURES_DIR OUT.png  draws every picture source, magnified\n";

// Each branch tests the command together with its exact number of arguments, so a known command
// with one argument too few or too many also ends at the usage and status 2.
int run(const std::vector<std::string>& arguments) {
    const auto count = arguments.size();
    const std::string command = count > 0 ? arguments[0] : "";
    if (command == "compile" && count == 3) {
        // The names are printed after the whole compilation has finished; if it throws, none
        // appear, even though some files may already have been written.
        for (const fs::path& file : tools::compile_content(arguments[1], arguments[2])) std::cout << file.string() << '\n';
        return 0;
    }
    if (command == "compile-level" && count == 3) {
        tools::compile_level(arguments[1], arguments[2]);
        return 0;
    }
    if (command == "compile-picture" && count == 3) {
        tools::compile_picture(arguments[1], arguments[2]);
        return 0;
    }
    if (command == "decompile-level" && count == 2) {
        // The source is complete before anything is printed, so a failure leaves standard output
        // empty.
        std::cout << tools::decompile_level(arguments[1]);
        return 0;
    }
    if (command == "decompile-picture" && count == 2) {
        std::cout << tools::decompile_picture(arguments[1]);
        return 0;
    }
    if (command == "picture-sheet" && count == 3) {
        std::vector<tools::NamedPicture> pictures;
        // The sheet is built from these names in this order; other files in the folder are
        // ignored, and a new picture has to be added here to appear.
        for (const char* name : {"zed", "cil", "bod", "ohen", "hop", "hopz", "lek", "man", "man1", "ziv"}) {
            const fs::path source = fs::path(arguments[1]) / (std::string(name) + ".txt");
            // A missing source is skipped without a message, so a folder with only some of the
            // pictures still gives a sheet.
            if (!fs::exists(source)) continue;
            try {
                pictures.emplace_back(name, tools::parse_picture(tools::read_text_file(source)));
            } catch (const tools::SourceError& error) {
                // The parser is called directly here, so its error gets the file's path at this
                // point; errors of read_text_file are ContentErrors already and pass through.
                throw tools::ContentError(source.string() + ": " + error.what());
            }
        }
        console::save_png(tools::picture_sheet(pictures), arguments[2]);
        return 0;
    }
    std::cerr << usage;
    return 2;
}

}  // namespace

// Each handler prints its message and falls through to status 1 at the end, while 2 comes from run
// for a wrong command line.
int main(int argc, char** argv) {
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const tools::ContentError& error) {
        std::cerr << "kvcontent: " << error.what() << '\n';
    } catch (const console::FatalError& error) {
        std::cerr << "kvcontent: " << error.what() << '\n';
    } catch (const std::exception& error) {
        std::cerr << "kvcontent: " << error.what() << '\n';
    }
    return 1;
}
