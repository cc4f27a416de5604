// The folder a program plays in: --play-dir, or for an installed program started where there are
// none of the game's files, the player's data folder seeded with the bundled content, which never
// overwrites what the player made.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "startup/play_folder.h"
#include "tests/support/scratch_directory.h"

namespace startup {
namespace {

namespace fs = std::filesystem;

// Creates the folders above the file first, so a test can name a deep path at once. The path must
// have a folder part.
void write_text(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    test_support::write_file(file, test_support::Bytes(text.begin(), text.end()));
}

std::string text_of(const fs::path& file) {
    const test_support::Bytes bytes = test_support::file_bytes(file);
    return {bytes.begin(), bytes.end()};
}

// Sets XDG_DATA_HOME for as long as it lives.
class DataHome {
public:
    explicit DataHome(const fs::path& folder) {
        // The old value is copied into a string before setenv runs, because setenv may make the
        // pointer from getenv invalid.
        if (const char* before = std::getenv("XDG_DATA_HOME")) before_ = before;
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    ~DataHome() {
        // A variable that was not set is removed again instead of being left empty, so later tests
        // in the same process find the environment as it was.
        if (before_) ::setenv("XDG_DATA_HOME", before_->c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
    }
    // A copy would put the old value back a second time, at its own end.
    DataHome(const DataHome&) = delete;
    DataHome& operator=(const DataHome&) = delete;

private:
    // Nothing if the variable was not set before, which is different from set to an empty text.
    std::optional<std::string> before_;
};

TEST(PlayFolder, SeedingCopiesWhatIsMissingOrEmptyAndLeavesThePlayersFiles) {
    const test_support::ScratchDirectory scratch;
    const fs::path content = scratch.path() / "content";
    for (const char* name : {"uroven1.ur", "uroven2.ur", "zed.obr", "cil.obr", "man.obr"}) {
        write_text(content / name, std::string("bundled ") + name);
    }
    write_text(content / "notes.txt", "not a game file");
    const fs::path play = scratch.path() / "data/kvaplin";
    // The three states that seeding has to tell apart from a missing file: one with the player's
    // content, an empty one, and a link.
    write_text(play / "uroven2.ur", "my own level");
    write_text(play / "cil.obr", "");
    // The link's target does not exist, so a check that follows links would take man.obr for
    // missing and write through it.
    fs::create_symlink("elsewhere", play / "man.obr");
    EXPECT_EQ(seed_play_folder(content, play), std::nullopt);
    EXPECT_EQ(text_of(play / "uroven1.ur"), "bundled uroven1.ur");
    EXPECT_EQ(text_of(play / "uroven2.ur"), "my own level");
    EXPECT_EQ(text_of(play / "zed.obr"), "bundled zed.obr");
    EXPECT_EQ(text_of(play / "cil.obr"), "bundled cil.obr");
    // Reads the link itself; opening the file would fail, as there is nothing behind it.
    EXPECT_EQ(fs::read_symlink(play / "man.obr"), "elsewhere");
    EXPECT_FALSE(fs::exists(play / "notes.txt"));
}

TEST(PlayFolder, AnInstalledProgramStartedWithoutGameFilesPlaysInTheDataFolder) {
    const test_support::ScratchDirectory scratch;
    const fs::path content = scratch.path() / "content";
    write_text(content / "uroven1.ur", "bundled level");
    // Set before the first call that looks for the data folder, and declared after `scratch`, so
    // the variable is restored before the scratch folder goes.
    const DataHome data(scratch.path() / "data");
    struct Case {
        const char* what;
        std::vector<std::string> files;  // in the folder it starts in
        std::optional<std::string> play_dir;
        bool installed;
        std::string plays_in;  // below the scratch folder
        bool says;
    };
    fs::create_directories(scratch.path() / "given");
    // postup.txt does not count as a sign of a folder to play in: beside it the program still
    // moves to the data folder. One level or one picture is enough to stay. In the last row the
    // start folder is just as empty as in the first, but no bundled content is passed, so nothing
    // moves and nothing is said.
    const std::vector<Case> cases{
        {"an empty folder", {}, std::nullopt, true, "data/kvaplin", true},
        {"a folder of other files", {"notes.txt", "postup.txt"}, std::nullopt, true, "data/kvaplin", true},
        {"a folder with a level", {"uroven7.ur"}, std::nullopt, true, "start", false},
        {"a folder with a picture", {"zed.obr"}, std::nullopt, true, "start", false},
        {"--play-dir", {}, (scratch.path() / "given").string(), true, "given", false},
        {"the build's program", {}, std::nullopt, false, "start", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const fs::path start = scratch.path() / "start";
        // Starts each case from an empty folder, or the level of one case would decide the next.
        fs::remove_all(start);
        fs::create_directories(start);
        for (const std::string& name : test.files) write_text(start / name, "x");
        fs::current_path(start);
        Options options;
        options.play_dir = test.play_dir;
        // A relative name, meant from the folder the program was started in. It has to keep that
        // meaning after the change of folder.
        options.record = "game.rec";
        std::string said;
        EXPECT_EQ(enter_play_folder(options, test.installed ? std::optional(content) : std::nullopt, said), std::nullopt);
        EXPECT_EQ(fs::current_path(), scratch.path() / test.plays_in);
        EXPECT_EQ(said.empty(), !test.says) << said;
        if (test.says) {
            EXPECT_NE(said.find((scratch.path() / "data/kvaplin").string()), std::string::npos) << said;
            // The relative path is read from the current folder, so this shows both that the
            // folder was changed and that it was seeded.
            EXPECT_EQ(text_of("uroven1.ur"), "bundled level");
            // The name was made absolute against the start folder, so the recording does not land
            // in the data folder.
            EXPECT_EQ(fs::path(*options.record), start / "game.rec");
        }
        // Leaves the start folder before the next round removes it, and before the next change of
        // folder.
        fs::current_path(scratch.path());
    }

    Options missing;
    missing.play_dir = (scratch.path() / "nowhere").string();
    std::string said;
    // Bundled content is passed here too, yet a --play-dir that does not exist is an error: it is
    // neither created nor replaced by the data folder.
    EXPECT_EQ(enter_play_folder(missing, content, said), (scratch.path() / "nowhere").string() + ": there is no such folder");
}

}  // namespace
}  // namespace startup
