#pragma once

// kvcheck checks several levels at once in child processes and prints what each check says in
// the order the levels were given, so that the output is the same as that of one check after the
// other.

#include <functional>
#include <string>
#include <vector>

namespace tools {

// What the check of one level prints.
struct LevelReport {
    std::string output{};  // standard output, printed in the level's turn
    std::string errors{};  // standard error, printed in the level's turn
    std::string notes{};   // standard output, printed after every level's turn
    bool passed = true;
};

// How many levels are checked at once: two for each core this process may run on (one on a
// single core). How long a level takes is not known before, and a slow level that comes late
// then shares a core at once rather than waiting until one is free: the levels end about when
// the slowest of them would end alone.
unsigned parallel_checks();

// Runs `check` on each of `files`, up to `at_once` of them at a time in child processes (in this
// process when `at_once` is 1 or there is one file), and hands each report to `print` in the
// order of `files`, as soon as those before it have been printed. A check whose process ends
// without its report counts as failed, with the reason in its errors.
void check_levels_in_order(const std::vector<std::string>& files, unsigned at_once,
                           const std::function<LevelReport(const std::string&)>& check,
                           const std::function<void(const LevelReport&)>& print);

}  // namespace tools
