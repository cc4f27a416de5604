/*
 * Writes the game's data files from small drawings and steers a scripted run of the game over
 * them. Level and picture files share one layout, two reals and then 16-bit integers column by
 * column, built in memory and saved in one go. A GameSession hooks on_tick() to the host's tick
 * pauses; tests queue keys and choose a recording length first, then call run(). At a pause
 * on_tick() sends the keys queued for that tick, then stores a sample or ends the run by throwing
 * ScenarioDone. shows_text() judges the screen against the same text printed on a second console.
 */
#include "tests/game/game_fixture.h"

#include <bit>
#include <cstdlib>
#include <stdexcept>

#include "tests/support/pinned_font.h"

namespace game_test {

namespace {

// Appends the value low byte first. Going through an unsigned type keeps the bit pattern of
// negative values: -2 becomes 0xFFFE and is stored as FE FF.
void put_int16(std::vector<std::uint8_t>& bytes, int value) {
    const auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(bits & 0xff));
    bytes.push_back(static_cast<std::uint8_t>(bits >> 8));
}

// Appends the bits of the float low byte first: 48.0f is 0x42400000 and is stored as 00 00 40 42.
void put_float(std::vector<std::uint8_t>& bytes, float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
}

// Turns a drawing character into the code stored in the level file. An unknown character throws,
// so a typing error in a drawing stops the test instead of becoming an empty cell.
int tile_code(char c) {
    switch (c) {
        case '.': return 0;
        case '#': return 1;
        case 'S': return 2;
        case 'D': return 3;
        case 'o': return 4;
        case 'F': return 5;
        case 'T': return 6;
        case 'M': return 7;
        case '9': return 9;
        default: throw std::invalid_argument(std::string("no tile for '") + c + "'");
    }
}

}  // namespace

// The file has a fixed size whatever the drawing: 8 bytes of header, 49 x 49 cells of 2 bytes and
// a 16-byte title, 4826 bytes in all. Cells the drawing doesn't reach become empty, and anything
// drawn beyond index 48 is ignored.
void write_level(int level_number, const std::vector<std::string>& rows, std::string_view title) {
    constexpr int last = 48;
    std::vector<std::uint8_t> bytes;
    put_float(bytes, last);
    put_float(bytes, last);
    // The file runs down one column after another, while the drawing is a list of rows. Hence x is
    // the outer loop but the second index into rows.
    for (int x = 0; x <= last; ++x) {
        for (int y = 0; y <= last; ++y) {
            // The test on y comes first, because rows[y] may only be touched when that row exists.
            // Rows may differ in length.
            const bool drawn = y < static_cast<int>(rows.size()) && x < static_cast<int>(rows[static_cast<std::size_t>(y)].size());
            put_int16(bytes, drawn ? tile_code(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]) : 0);
        }
    }
    // A longer title is cut and a shorter one is filled with spaces, so the title field keeps its
    // 16 bytes.
    std::string padded(title.substr(0, 16));
    padded.resize(16, ' ');
    bytes.insert(bytes.end(), padded.begin(), padded.end());
    write_file("uroven" + std::to_string(level_number) + ".ur", bytes);
}

void write_picture(const std::string& name, float width, float height, const std::function<int(int x, int y)>& colour) {
    std::vector<std::uint8_t> bytes;
    put_float(bytes, width);
    put_float(bytes, height);
    // The whole number x is compared with the real width, so 2.5 gives the columns 0 to 2 while
    // the header keeps 2.5. A negative size writes a header without pixels. The size must be
    // finite, or the loop would not end.
    for (int x = 0; x <= width; ++x) {
        for (int y = 0; y <= height; ++y) put_int16(bytes, colour(x, y));
    }
    write_file(name, bytes);
}

void write_plain_pictures() {
    // Makes a colour function that ignores its coordinates. The inner lambda copies c, since it
    // outlives the call that created it.
    const auto solid = [](int c) { return [c](int, int) { return c; }; };
    write_picture("zed.obr", 9, 9, solid(plain::wall));
    write_picture("cil.obr", 9, 9, solid(plain::door));
    write_picture("bod.obr", 9, 9, solid(plain::coin));
    write_picture("ohen.obr", 9, 9, solid(plain::fire));
    write_picture("hop.obr", 9, 9, solid(plain::trampoline));
    write_picture("hopz.obr", 9, 9, solid(plain::pressed_trampoline));
    write_picture("lek.obr", 9, 9, solid(plain::medkit));
    write_picture("man.obr", 24, 24, solid(plain::figure_front));
    // Column 0 has a colour of its own, so a mirrored copy, with that colour in the last column,
    // can be told from the picture as stored.
    write_picture("man1.obr", 24, 24,
                  [](int x, int) { return x == 0 ? plain::figure_left_edge : plain::figure_right; });
    write_picture("ziv.obr", 24, 24, solid(plain::life_icon));
}

std::vector<std::string> level_walled_at_the_far_edges() {
    std::vector<std::string> rows(47, std::string(47, '.') + "##");
    // Growing from 47 to 49 rows leaves the first 47 as they are and appends two rows of solid
    // wall.
    rows.resize(49, std::string(49, '#'));
    rows[46][44] = 'S';
    return rows;
}

void write_quick_levels(int first, int last) {
    // The start at (2, 1) is directly above the door at (2, 2), so the level is won without a key.
    for (int level = first; level <= last; ++level) write_level(level, {"#####", "#.S.#", "#.D.#", "#####"});
}

int block_pixel(const console::SpriteBlock& block, int x, int y) {
    // Pixels are stored row by row. at() checks only the combined index, so x must stay below the
    // block's width: x = width in row 0 would give the first pixel of row 1.
    return block.pixels.at(static_cast<std::size_t>(y * block.width + x));
}

GameSession::GameSession(game::Settings settings) : GameRunner(settings) {
    host.set_idle_limit(std::chrono::seconds(60));
    // The callback holds a pointer to this session, so the session must stay where it was built
    // while the host can call it.
    host.set_tick_observer([this](int tick, Instant now) { on_tick(tick, now); });
}

void GameSession::start_play(std::string first_key) {
    host.press_at(menu_enter_time, "\r");
    host.press_at(first_tick, std::move(first_key));
}

void GameSession::key_for_tick(int tick, std::string text) {
    // Stored under the tick before, as the key is pressed during that tick's pause: a key for tick
    // 9 is sent in the pause of tick 8. The missing delay marks this kind of entry.
    tick_keys_.push_back({tick - 1, std::nullopt, std::move(text)});
}

void GameSession::key_after_pause(int tick, std::chrono::milliseconds delay, std::string text) {
    tick_keys_.push_back({tick, delay, std::move(text)});
}

void GameSession::repeat_after_pause(int tick, std::chrono::milliseconds delay, std::string text) {
    tick_keys_.push_back({tick, delay, std::move(text), TickKey::Kind::repeat});
}

void GameSession::hold_after_pause(int tick, std::chrono::milliseconds delay, std::string text) {
    tick_keys_.push_back({tick, delay, std::move(text), TickKey::Kind::hold});
}

void GameSession::release_after_pause(int tick, std::chrono::milliseconds delay, std::string text) {
    tick_keys_.push_back({tick, delay, std::move(text), TickKey::Kind::release});
}

// Runs at the pause that ends a tick, with now as the start of that pause. Keys go out before the
// recording part, which may return early or throw.
void GameSession::on_tick(int tick, Instant now) {
    for (const TickKey& key : tick_keys_) {
        // The list is searched in full, so several keys can be queued for one tick and in any
        // order of ticks.
        if (key.tick != tick) continue;
        if (!key.delay) {
            host.press_for_next_tick(key.text);
            continue;
        }
        switch (key.kind) {
            case TickKey::Kind::press: host.press_at(now + *key.delay, key.text); break;
            case TickKey::Kind::repeat: host.repeat_at(now + *key.delay, key.text); break;
            case TickKey::Kind::hold: host.hold_at(now + *key.delay, key.text); break;
            case TickKey::Kind::release: host.release_at(now + *key.delay, key.text); break;
        }
    }
    if (record_limit_ < 0) return;
    // Throws before storing, so record_ticks(16) ends in the pause of tick 17 with 16 samples. A
    // limit of 0 skips this test and recording goes on.
    if (record_limit_ > 0 && tick > record_limit_) throw ScenarioDone{};
    samples_.push_back(sample());
}

TickSample GameSession::sample() const {
    // The values are matched to the fields of TickSample by position. Most are plain ints, so a
    // changed order would still compile and mix them up.
    return {game.figure_x(), game.figure_y(), game.jump_counter(), game.energy(), game.points(),
            game.lives(),    game.level_number(), game.facing(), game.facing_timer(), pixel(320, 240)};
}

void GameSession::record_ticks(int ticks) { record_limit_ = ticks; }

void GameSession::on_pause(std::function<void(Instant)> observer) { host.set_sleep_observer(std::move(observer)); }

GameSession::Ending GameSession::run() {
    // Calls the base class by name, since a plain run() would call this function again.
    // ScenarioDone is the runner's own Stop type, so a thrown ScenarioDone arrives here as
    // stopped.
    switch (GameRunner::run()) {
        case GameRunner::Ending::program_ended: return Ending::program_ended;
        case GameRunner::Ending::script_ended: return Ending::script_ended;
        case GameRunner::Ending::stopped: break;
    }
    return Ending::scenario_done;
}

int GameSession::pixel(int x, int y) const {
    return console.screen()[static_cast<std::size_t>(y) * console::screen_width + static_cast<std::size_t>(x)];
}

}  // namespace game_test

namespace game_test {

// Compares the whole cells under the text, background included, and stops at the first differing
// pixel. The text must fit on its row, because a longer one would run on into the next line of
// pixels. An empty text matches anywhere.
bool shows_text(const console::Frame& screen, int row, int column, std::string_view text) {
    // The reference: the same text printed by a console of its own on a black screen, whose font
    // is first held against the pinned glyphs of the font files.
    test_support::require_pinned_font();
    console::HeadlessHost scratch_host;
    console::Console scratch(scratch_host, "scratch");
    scratch.set_graphics_mode();
    scratch.locate(row, column);
    scratch.print_text(text, console::LineEnd::no);
    const console::Frame& expected = scratch.screen();
    // Rows and columns count from 1, pixels from 0: row 10 begins nine cell heights below the top
    // of the screen.
    const int top = (row - 1) * console::cell_height;
    const int left = (column - 1) * console::cell_width;
    const int width = static_cast<int>(text.size()) * console::cell_width;
    for (int y = top; y < top + console::cell_height; ++y) {
        for (int x = left; x < left + width; ++x) {
            const auto at = static_cast<std::size_t>(y) * console::screen_width + static_cast<std::size_t>(x);
            if (screen[at] != expected[at]) return false;
        }
    }
    return true;
}

}  // namespace game_test
