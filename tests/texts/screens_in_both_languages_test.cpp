// Every screen of the three programs shown in Czech and in English: the Czech frames are the ones
// the programs showed before their texts came from the catalogues (their digests are kept in
// czech_frames.txt), and an English frame differs from the Czech one only inside the fields of the
// texts, where it shows the English text.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/keys/keys.h"
#include "game/game.h"
#include "level_editor/level_editor.h"
#include "picture_editor/picture_editor.h"
#include "tests/console/screen_text.h"
#include "tests/game/game_fixture.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/shot_host.h"

namespace {

using namespace std::chrono_literals;
using console::Frame;
using console::Instant;

// The steps of a run: keys at virtual times and the shots taken between them.
class Script {
public:
    // Records a key at the current time of the script and moves that time on by 150 ms, so no two
    // keys fall together. Nothing is pressed until load_into hands the keys to a host.
    Script& key(std::string_view text) {
        keys_.push_back({at_, std::string(text)});
        at_ += 150ms;
        return *this;
    }
    // Gives each character a key press of its own, so "abc" takes 450 ms of the script.
    Script& type(std::string_view text) {
        for (const char character : text) key(std::string(1, character));
        return *this;
    }
    // Adds to the time that the step before has already used. In key(enter).wait(300ms).shot("x")
    // at the start of a script, the key comes at 500 ms and the shot at 500 + 150 + 300 = 950 ms.
    Script& wait(std::chrono::milliseconds length) {
        at_ += length;
        return *this;
    }
    // The 10 ms put the next key after the shot and keep the times of the shots rising, which
    // ShotHost relies on when it takes them from first to last.
    Script& shot(std::string name) {
        shots_.push_back({at_, std::move(name)});
        at_ += 10ms;
        return *this;
    }
    // Must be called before the program starts. The keys are added to the host's, while the shots
    // replace those it had.
    void load_into(test_support::ShotHost& host) const {
        for (const auto& [when, text] : keys_) host.press_at(when, text);
        host.shots = shots_;
    }

private:
    // The first key or shot comes half a second into the run, which leaves the program that long
    // to draw its first screen.
    Instant at_ = 500ms;
    std::vector<std::pair<Instant, std::string>> keys_;
    std::vector<test_support::Shot> shots_;
};

enum class Program { kvaplin, kvedit, obredit };

// One session of one program. `files` fills the working directory before the program starts, and
// `settings` is used by the game alone.
struct Run {
    std::string name;
    Program program;
    game::Settings settings;
    std::function<void()> files;
    Script script;
};

// The levels that the game runs need: 1 for a run with default settings, 10 for the bonus round
// and 99 for the victory. The victory run presses nothing once its level has started, so level 99
// has to end without help.
void plain_game_files() {
    game_test::write_plain_pictures();
    game_test::write_level(1, {"#########", "#.S.o.o.#", "#########"}, "PRVNI           ");
    game_test::write_level(10, {"#########", "#.S.o.o.#", "#########"}, "BONUS           ");
    game_test::write_quick_levels(99, 99);
}

// A run's name and a shot's name together make the key, such as "kvaplin/menu", under which
// czech_frames.txt and english_screens know the frame. A shot added, removed or renamed here must
// be changed in both.
std::vector<Run> runs() {
    using namespace console::key;
    std::vector<Run> all;
    // Goes through the menu, the instructions, a level, its map and the menu again over the level.
    // The closing down, down, enter chooses the third entry, Quit, so this run ends by itself; a
    // script without such an end is stopped by the host.
    all.push_back({"kvaplin", Program::kvaplin, {}, plain_game_files,
                   Script()
                       .shot("menu")
                       .key(down)
                       .key(enter)
                       .wait(300ms)
                       .shot("instructions")
                       .key("x")
                       .wait(300ms)
                       .shot("menu_on_instructions")
                       .key(up)
                       .key(enter)
                       .wait(300ms)
                       .shot("level_intro")
                       .wait(1500ms)
                       .shot("play")
                       .key(tab)
                       .wait(300ms)
                       .shot("map")
                       .key("x")
                       .wait(300ms)
                       .key(escape)
                       .wait(300ms)
                       .shot("menu_over_play")
                       .key(down)
                       .key(down)
                       .key(enter)});
    all.push_back({"kvaplin_bonus", Program::kvaplin, {.first_level = 10}, plain_game_files,
                   Script().key(enter).wait(300ms).shot("bonus_intro").wait(1500ms).shot("bonus_play")});
    // Built in steps because of the loop. Each round waits 1500 ms for the level to begin and then
    // presses "r", which costs a life. The presses come at 2150, 3800, 5450, 7100 and 8750 ms, and
    // the shot at 8900 + 2000 = 10900 ms.
    Script lives_lost;
    lives_lost.key(enter);
    for (int life = 0; life < 5; ++life) lives_lost.wait(1500ms).key("r");
    lives_lost.wait(2000ms).shot("game_over");
    all.push_back({"kvaplin_game_over", Program::kvaplin, {}, plain_game_files, lives_lost});
    all.push_back({"kvaplin_victory", Program::kvaplin, {.first_level = 99}, plain_game_files,
                   Script().key(enter).wait(4000ms).shot("victory")});
    // Writes the pictures but no level, so the game finds no level to play and shows the text
    // about the last level made so far.
    all.push_back({"kvaplin_last_level", Program::kvaplin, {}, game_test::write_plain_pictures,
                   Script().key(enter).wait(2000ms).shot("last_level")});
    // Starts without any files. The answer 0 is refused and the prompt comes again; 3 is accepted,
    // and the level is then painted, named and saved as 4.
    all.push_back({"kvedit", Program::kvedit, {}, [] {},
                   Script()
                       .shot("level_prompt")
                       .type("0")
                       .key(enter)
                       .wait(300ms)
                       .shot("level_prompt_again")
                       .type("3")
                       .key(enter)
                       .wait(300ms)
                       .key(tab)
                       .key(enter)
                       .shot("painting")
                       .key("s")
                       .wait(300ms)
                       .shot("title_prompt")
                       .type("abc")
                       .key(enter)
                       .wait(300ms)
                       .shot("save_level_prompt")
                       .type("4")
                       .key(enter)
                       .wait(300ms)
                       .shot("saved")
                       .key(end)});
    // An empty name opens an empty picture. Saving asks for the region first, which the right
    // arrow changes, and then for the name.
    all.push_back({"obredit", Program::obredit, {}, [] {},
                   Script()
                       .shot("name_prompt")
                       .key(enter)
                       .wait(300ms)
                       .key(tab)
                       .key(enter)
                       .shot("painting")
                       .key("s")
                       .key(right)
                       .wait(300ms)
                       .shot("region")
                       .key(enter)
                       .wait(300ms)
                       .shot("save_name_prompt")
                       .type("p.obr")
                       .key(enter)
                       .wait(300ms)
                       .shot("saved")
                       .key(end)});
    // A picture wider than the grid: the fatal error report and the end prompt.
    all.push_back({"obredit_fatal_error", Program::obredit, {},
                   [] { game_test::write_picture("big.obr", 60, 5, [](int, int) { return 3; }); },
                   Script().type("big.obr").key(enter).wait(1000ms).shot("fatal_error").key("x")});
    return all;
}

// The frames of a run's shots, by name ("kvaplin/menu").
std::map<std::string, Frame> shoot(const Run& run, std::string_view language) {
    // Comes first, since run.files writes to the working directory. It is also destroyed last,
    // after the console and the host.
    test_support::ScratchDirectory directory;
    run.files();
    std::map<std::string, Frame> frames;
    test_support::ShotHost host;
    host.set_idle_limit(10s);
    run.script.load_into(host);
    // The frame is copied into the map, because the host goes on to draw others. `run` and
    // `frames` are captured by reference and outlive the program's run.
    host.take = [&](const test_support::Shot& shot, const Frame& frame) { frames[run.name + "/" + shot.name] = frame; };
    console::Console console(host, run.program == Program::kvaplin ? "kvaplin"
                                   : run.program == Program::kvedit ? "kvedit"
                                                                    : "obredit");
    // The language must be set before the program draws anything, or its first screen would still
    // be in Czech.
    EXPECT_TRUE(console.set_language(language)) << language;
    console.run([&] {
        // ScriptEnded is caught inside the function given to run, so the console does not take it
        // for an error of the program. A FatalError passes through to run, which shows the report
        // and the end prompt. That prompt lies outside this try, which is why the fatal error
        // script ends with a key of its own.
        try {
            switch (run.program) {
            case Program::kvaplin: game::Game(console, run.settings).run(); break;
            case Program::kvedit: level_editor::LevelEditor(console).run(); break;
            case Program::obredit: picture_editor::PictureEditor(console).run(); break;
            }
        } catch (const console::HeadlessHost::ScriptEnded&) {
        }
    });
    // A program that ended early would leave frames out of the map; this names the run at fault.
    EXPECT_TRUE(host.all_taken()) << run.name << " ended before its last shot";
    return frames;
}

// The fatal error report's location depends on where the error was raised in the sources: its
// nine cells are left out of the digest.
Frame without_error_location(Frame frame) {
    constexpr std::string_view at_address = " at address ";
    for (int row = 1; row <= console::text_rows; ++row) {
        const std::string text = console::testing::row_text(frame, row);
        const std::size_t found = text.find(at_address);
        if (found == std::string::npos) continue;
        // `found` counts from 0, so this column does too, unlike the rows, which count from 1.
        // After "Out of range: too big for its room in module OBREDIT  at address ", `found` is 53
        // and the location starts at 53 + 12 = 65, taking cells 65 to 73.
        const int first_column = static_cast<int>(found + at_address.size());
        for (int y = (row - 1) * console::cell_height; y < row * console::cell_height; ++y) {
            for (int x = first_column * console::cell_width; x < (first_column + 9) * console::cell_width; ++x) {
                frame[static_cast<std::size_t>(y) * console::screen_width + static_cast<std::size_t>(x)] = 0;
            }
        }
    }
    return frame;
}

// The multiplication wraps at 64 bits, as the hash intends. A change to the constants, the order
// of the steps or the printed form would make every digest kept in czech_frames.txt useless.
std::string digest(const Frame& frame) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const std::uint8_t pixel : without_error_location(frame)) {
        hash ^= pixel;
        hash *= 1099511628211ull;
    }
    // Sixteen hexadecimal digits, with leading zeros, and the closing null.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

const std::string czech_digests_file = std::string(KVAPLIN_SOURCE_DIR) + "/tests/texts/czech_frames.txt";

// Reads pairs parted by white space, so the names of runs and shots may not contain any. A missing
// file gives an empty map, which the Czech test reports as a wrong count.
std::map<std::string, std::string> czech_digests() {
    std::map<std::string, std::string> digests;
    std::ifstream file(czech_digests_file);
    std::string name;
    std::string value;
    while (file >> name >> value) digests[name] = value;
    return digests;
}

std::map<std::string, Frame> all_frames(std::string_view language) {
    std::map<std::string, Frame> frames;
    // merge keeps the frame already there when a name comes twice, so the names of the runs must
    // differ.
    for (const Run& run : runs()) frames.merge(shoot(run, language));
    return frames;
}

TEST(ScreensInCzech, AreTheFramesTheProgramsShowedBefore) {
    const std::map<std::string, Frame> frames = all_frames("cs");
    // KVAPLIN_WRITE_CZECH_FRAMES=1 writes the digests anew (after a deliberate change of a
    // screen); the test then fails, so that a run never passes on digests it has just written.
    if (std::getenv("KVAPLIN_WRITE_CZECH_FRAMES") != nullptr) {
        std::ofstream file(czech_digests_file);
        // One name and digest to a line, the form that czech_digests reads back. The map keeps the
        // lines sorted by name.
        for (const auto& [name, frame] : frames) file << name << ' ' << digest(frame) << '\n';
        FAIL() << "wrote " << czech_digests_file;
    }
    const std::map<std::string, std::string> expected = czech_digests();
    // Equal counts, together with the search for each frame's name below, mean that both sides
    // hold the same names: a digest left over from a removed shot fails here too.
    ASSERT_EQ(expected.size(), frames.size()) << czech_digests_file;
    for (const auto& [name, frame] : frames) {
        const auto found = expected.find(name);
        ASSERT_NE(found, expected.end()) << name;
        EXPECT_EQ(digest(frame), found->second) << name;
    }
}

// The cells of a row, from column `first` to `last`, where a text of the screen and what
// follows it on its row (a number, a typed answer) stand.
struct Field {
    // Rows and columns count from 1 and `last` belongs to the field: {10, 33, 44} covers 12 cells.
    int row;
    int first;
    int last;
};

// Spaces at the end of the text count. "Quit        " fills all 12 cells of its field, so it also
// proves that nothing of a longer Czech text is left behind.
struct Shown {
    int row;
    int column;
    std::string text;
};

// With both lists empty, the whole frame must be the same in the two languages.
struct EnglishScreen {
    std::string shot;
    std::vector<Field> fields;  // every cell outside them is as in Czech
    std::vector<Shown> texts;   // what the fields show
};

const Field menu_play_field{10, 33, 44};
const Field menu_instructions_field{12, 33, 44};
const Field menu_quit_field{14, 33, 44};
const Field time_line{3, 37, 51};
const Field points_line{4, 35, 49};
const Shown menu_play{10, 33, "Play KVAPLIN"};
const Shown menu_instructions{12, 33, "How to play "};
const Shown menu_quit{14, 33, "Quit        "};

std::vector<EnglishScreen> english_screens() {
    const std::vector<Field> menu_fields{menu_play_field, menu_instructions_field, menu_quit_field};
    const std::vector<Shown> menu{menu_play, menu_instructions, menu_quit};
    // The rest of row 10 from column 62 and all of row 11, so that a prompt and its answer stay
    // inside even where they run on to the next row.
    std::vector<Field> prompt_row{{10, 62, 80}, {11, 1, 80}};
    std::vector<Field> menu_over_play = menu_fields;
    // Here the menu stands over a level, whose line of points is translated as well.
    menu_over_play.push_back(points_line);
    std::vector<Field> instructions;
    // Column 80 stays outside the fields and is still compared with the Czech frame.
    for (int row = 3; row <= 14; ++row) instructions.push_back({row, 1, 79});
    // One entry for each shot of runs. The level title "PRVNI" is among the texts but lies in no
    // field: it comes from the level file, so it must read the same in both languages.
    return {
        {"kvaplin/menu", menu_fields, menu},
        {"kvaplin/menu_on_instructions", menu_fields, menu},
        {"kvaplin/menu_over_play", menu_over_play, {menu_play, menu_instructions, menu_quit, {4, 35, "Gold: 0 / 2 "}}},
        {"kvaplin/instructions", instructions,
         {{3, 1, "                         KVAPLIN"},
          {4, 1, "     Guide KVAPLIN with the arrow keys"},
          {10, 1, "              Map:"},
          {11, 1, "            dark grey - wall             dark green - you"},
          {14, 1, "              magenta - trampoline"}}},
        {"kvaplin/level_intro", {{13, 35, 43}}, {{11, 35, "PRVNI           "}, {13, 35, "LEVEL 1  "}}},
        {"kvaplin/play", {points_line}, {{4, 35, "Gold: 0 / 2 "}}},
        {"kvaplin/map", {points_line}, {{4, 35, "Gold: 0 / 2 "}}},
        {"kvaplin_bonus/bonus_intro", {{13, 35, 43}, {14, 33, 45}}, {{13, 35, "LEVEL 10 "}, {14, 33, "BONUS ROUND  "}}},
        {"kvaplin_bonus/bonus_play", {time_line, points_line}, {{3, 37, "Time 29 "}, {4, 35, "Gold: 0 / 0 "}}},
        {"kvaplin_game_over/game_over", {{14, 30, 50}}, {{14, 30, " SORRY! GAME OVER! "}}},
        {"kvaplin_victory/victory", {{12, 18, 59}}, {{12, 18, " CONGRATULATIONS! YOU HAVE WON THE GAME! "}}},
        {"kvaplin_last_level/last_level", {{12, 10, 68}},
         {{12, 10, " WELL DONE! YOU HAVE FINISHED THE LAST LEVEL MADE SO FAR! "}}},
        {"kvedit/level_prompt", prompt_row, {{10, 62, "Level:"}}},
        {"kvedit/level_prompt_again", prompt_row, {{10, 62, "Level:"}}},
        {"kvedit/title_prompt", prompt_row, {{10, 62, "Name:"}}},
        {"kvedit/save_level_prompt", prompt_row, {{10, 62, "Level:"}}},
        {"kvedit/painting", {}, {}},
        {"kvedit/saved", {}, {}},
        {"obredit/name_prompt", {}, {}},
        {"obredit/painting", {}, {}},
        {"obredit/region", {}, {}},
        {"obredit/save_name_prompt", {}, {}},
        {"obredit/saved", {}, {}},
        {"obredit_fatal_error/fatal_error", {{12, 1, 79}, {14, 1, 79}},
         {{12, 1, "Out of range: too big for its room in module OBREDIT  at address "},
          {14, 1, "Press any key to end the program"}}},
    };
}

// Compares the colour of each pixel, so a cell with the same character in another colour counts as
// different. Row 10 covers the pixel lines from 9 * cell_height up to, but not including, 10 *
// cell_height.
bool cells_equal(const Frame& one, const Frame& other, int row, int column) {
    for (int y = (row - 1) * console::cell_height; y < row * console::cell_height; ++y) {
        for (int x = (column - 1) * console::cell_width; x < column * console::cell_width; ++x) {
            const auto at = static_cast<std::size_t>(y) * console::screen_width + static_cast<std::size_t>(x);
            if (one[at] != other[at]) return false;
        }
    }
    return true;
}

TEST(ScreensInEnglish, ShowTheEnglishTextsInTheFieldsOfTheCzechOnesAndNothingElseChanges) {
    const std::map<std::string, Frame> czech = all_frames("cs");
    const std::map<std::string, Frame> english = all_frames("en");
    const std::vector<EnglishScreen> screens = english_screens();
    // A shot added to runs without an entry in english_screens stops the test here instead of
    // going unchecked.
    ASSERT_EQ(screens.size(), english.size());
    for (const EnglishScreen& screen : screens) {
        ASSERT_TRUE(english.contains(screen.shot)) << screen.shot;
        const Frame& shown = english.at(screen.shot);
        for (const Shown& text : screen.texts) {
            // Reads as many cells as the text has bytes, which works because the expected texts
            // are plain ASCII, one byte to a cell.
            EXPECT_EQ(console::testing::text_at(shown, text.row, text.column, static_cast<int>(text.text.size())), text.text)
                << screen.shot << " row " << text.row;
        }
        for (int row = 1; row <= console::text_rows; ++row) {
            for (int column = 1; column <= console::text_columns; ++column) {
                // Inside a field the two frames may differ; what stands there is judged by the
                // texts above.
                const bool in_field = std::any_of(screen.fields.begin(), screen.fields.end(), [&](const Field& field) {
                    return field.row == row && column >= field.first && column <= field.last;
                });
                if (!in_field) {
                    // Does not stop at the first difference, so a text that runs out of its field
                    // is reported with each cell it spoils.
                    EXPECT_TRUE(cells_equal(shown, czech.at(screen.shot), row, column))
                        << screen.shot << ": the cell at row " << row << ", column " << column << " is not as in Czech";
                }
            }
        }
    }
}

}  // namespace
