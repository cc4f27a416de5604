/*
 * Gathers levels into one code and takes them out again. One level goes to make_level_code, while
 * several pass through checked, which validates, sorts and looks for gaps, before they are stored
 * ahead of the pictures. Reading accepts either kind and returns the same structure for both, so a
 * caller need not tell them apart.
 */
#include "sharing/level_pack.h"

#include <algorithm>

namespace sharing {

namespace {

int number_of(const CodeFile& level) { return *level_number_of_name(level.name); }

// Checks every file and puts the levels in the order of their numbers, which must follow one
// another without a gap.
SharedLevels checked(SharedLevels shared, const std::string& kind) {
    if (shared.levels.empty()) throw CodeError("the " + kind + " holds no level file");
    // Has to run before the sort: number_of dereferences the result of level_number_of_name, which
    // is empty for a name that does not fit a level file.
    for (const CodeFile& level : shared.levels) check_level_file(level);
    for (const CodeFile& picture : shared.pictures) check_picture_file(picture);
    std::sort(shared.levels.begin(), shared.levels.end(),
              [](const CodeFile& a, const CodeFile& b) { return number_of(a) < number_of(b); });
    // Numbers 13, 14, 16 fail at the last, since 16 is not 14 + 1; a number given twice fails
    // likewise.
    for (std::size_t i = 1; i < shared.levels.size(); ++i) {
        if (number_of(shared.levels[i]) != number_of(shared.levels[i - 1]) + 1) {
            throw CodeError("the levels of the " + kind + " do not follow one another: " + shared.levels[i - 1].name +
                            ", then " + shared.levels[i].name);
        }
    }
    return shared;
}

}  // namespace

int SharedLevels::first_number() const { return number_of(levels.front()); }
int SharedLevels::last_number() const { return number_of(levels.back()); }

ShareCode make_levels_code(const SharedLevels& shared) {
    if (shared.levels.size() == 1) return make_level_code({number_of(shared.levels.front()), shared.levels.front(), shared.pictures});
    const SharedLevels ordered = checked(shared, kind_name(CodeKind::pack));
    ShareCode code;
    code.kind = CodeKind::pack;
    code.files = ordered.levels;
    code.files.insert(code.files.end(), ordered.pictures.begin(), ordered.pictures.end());
    return code;
}

SharedLevels read_levels_code(const ShareCode& code) {
    if (code.kind == CodeKind::level) {
        SharedLevel level = read_level_code(code);
        return {{std::move(level.level)}, std::move(level.pictures)};
    }
    if (code.kind != CodeKind::pack) throw CodeError("this is a " + kind_name(code.kind) + ", not a level or pack code");
    SharedLevels shared;
    // Whatever is not named .obr is put with the levels, where check_level_file refuses a foreign
    // name.
    for (const CodeFile& file : code.files) {
        (file.name.ends_with(".obr") ? shared.pictures : shared.levels).push_back(file);
    }
    return checked(std::move(shared), kind_name(CodeKind::pack));
}

}  // namespace sharing
