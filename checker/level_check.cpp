/*
 * Decides whether a level can be won by searching for winning keys and then, if asked, playing
 * them in a replay. Each check returns at the first failure with passed still false and the reason
 * in the report, so the cheap test for missing cells comes before the search and the replay last.
 * The file variant settles the number and the source, then hands over to check_level().
 */
#include "checker/level_check.h"

#include "formats/level_file.h"
#include "tools/content/content_compiler.h"
#include "checker/level_faults.h"
#include "checker/level_replay.h"
#include "checker/level_search.h"
#include "tools/content/source_error.h"

namespace tools {

namespace fs = std::filesystem;

LevelCheck check_level(const LevelSource& level, int level_number, bool replay, const ReplayFiles& files) {
    LevelCheck check;
    const std::string name = "level " + std::to_string(level_number) + " \"" + level.title + "\": ";
    if (const std::optional<std::string> missing = missing_cells(level, level_number)) {
        check.report = name + *missing;
        return check;
    }
    const SearchResult search = search_level(level.cells, level_number);
    const bool bonus = formats::is_bonus_level(level_number);
    // A bonus level without a win goes on, as its clock may end it; from here on, !search.won
    // implies a bonus level.
    if (!search.won && !bonus) {
        check.report = name + search.summary();
        return check;
    }
    std::string how = search.won ? "the door in " + std::to_string(search.keys.size()) + " ticks"
                                 : "no door in time, the bonus clock runs out";
    if (!replay) {
        check.passed = true;
        check.report = name + "won by " + how + " (not replayed)";
        return check;
    }
    const ReplayResult replayed = replay_level(level, level_number, search.keys, !search.won, files);
    check.passed = replayed.won;
    check.report = name + (replayed.won ? "won by " + how + "; replayed: " : "the search won by " + how +
                                                                                 ", but the replay failed: ") +
                   replayed.report;
    return check;
}

LevelSource read_level_file(const fs::path& path) {
    // A compiled level is turned back into source text, so both kinds go through the same parser.
    if (path.extension() == ".ur") return parse_level(decompile_level(path));
    try {
        return parse_level(read_text_file(path));
    } catch (const SourceError& error) {
        // Adds the path, which a parser given just the text cannot name.
        throw ContentError(path.string() + ": " + error.what());
    }
}

LevelCheck check_level_file(const fs::path& path, bool replay, const ReplayFiles& files) {
    const int level_number = level_number_of(path);
    if (const std::optional<std::string> missing = missing_level(path)) return LevelCheck{false, *missing};
    return check_level(read_level_file(path), level_number, replay, files);
}

LevelStatsCheck check_level_stats(const LevelSource& level, int level_number, bool replay) {
    LevelStatsCheck check;
    if (const std::optional<std::string> missing = missing_cells(level, level_number)) {
        check.report = *missing;
        return check;
    }
    check.stats = measure_level(level.cells, level_number);
    // Bonus levels get no exception here, unlike in check_level(): without a win there are no keys
    // to measure.
    if (!check.stats.won) {
        check.report = "no win to measure: " + check.stats.no_win;
        return check;
    }
    if (!replay) {
        check.passed = true;
        return check;
    }
    const ReplayResult replayed = replay_level(level, level_number, check.stats.keys);
    // A win alone is not enough: the replay must also have followed the measured path, or the
    // tally below would describe another one.
    if (!replayed.won || !replayed.followed) {
        check.report = "the replay of the best win failed: " + replayed.report;
        return check;
    }
    // Replaces the tally from measure_level() with one of the path seen in the replay; without a
    // replay the measured one stays.
    check.stats.tally = tally_path(replayed.observed);
    check.passed = true;
    return check;
}

}  // namespace tools
