/*
 * Runs on both sides of a save: the backup has to be made before the editor writes, and the path
 * it returns goes on to the notice shown afterwards. The older file is read whole and compared
 * with the new bytes to decide whether a copy is needed.
 */
#include "editor_common/kept_save.h"

#include <cerrno>

#include "console/errors/errors.h"
#include "console/files/whole_file.h"
#include "console/text/printable.h"

namespace editor_common {

namespace files = console::files;

std::optional<std::filesystem::path> keep_older_file(const std::string& name, std::string_view bytes) {
    std::optional<std::string> older;
    try {
        older = files::read_small_file(name, files::whole_file_limit);
    } catch (const files::FileError&) {
        return std::nullopt;
    }
    if (!older || older->empty()) return std::nullopt;
    // Saving "ab" over "abcd" leaves "abcd" as it was, so a longer file with the same start needs
    // no backup.
    if (older->size() >= bytes.size() && std::string_view(*older).substr(0, bytes.size()) == bytes) return std::nullopt;
    try {
        return files::keep_backup(name);
    } catch (const files::FileError& error) {
        console::raise(error.reason() == files::reason_text(ENOSPC) ? console::message::disk_full
                                                                     : console::message::path_file_access_error);
    }
}

// The only texts of the editors that are not on their screen.
std::string saved_notice(const std::string& name, const std::optional<std::filesystem::path>& backup) {
    std::string notice = "saved " + console::printable(name);
    if (backup) notice += "; the older one is kept as " + console::printable(backup->string());
    return notice;
}

}  // namespace editor_common
