// The data files a recording was made with, and how they differ from the files there now.
#include <algorithm>
#include <map>
#include <optional>

#include "console/compression/crc32.h"
#include "console/files/whole_file.h"
#include "console/recording/recording_file.h"
#include "console/recording/recording_text.h"
#include "console/text/printable.h"

namespace console {


// Lists the non-empty files directly in `directory` whose names end in one of the extensions,
// sorted by name. A directory that cannot be opened gives an empty list, and an iteration error
// midway ends the scan with the files found so far.
std::vector<DataFile> data_files(const std::filesystem::path& directory, const std::vector<std::string>& extensions) {
    namespace fs = std::filesystem;
    std::vector<DataFile> files;
    std::error_code error;
    for (fs::directory_iterator entry(directory, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const bool wanted = std::any_of(extensions.begin(), extensions.end(), [&](const std::string& extension) {
            // The name must be longer than the extension: for ".dat", "a.dat" counts (5 > 4) but a
            // file named just ".dat" does not. Case matters.
            return name.size() > extension.size() && name.ends_with(extension);
        });
        if (!wanted) continue;
        std::optional<std::string> bytes;
        try {
            bytes = files::read_small_file(entry->path(), files::whole_file_limit, files::Keeping::in_place);
        } catch (const files::FileError&) {
            continue;  // what the programs could not read as a file is not among their files
        }
        if (!bytes || bytes->empty()) continue;
        files.push_back(DataFile{name, bytes->size(), compression::crc32_of(*bytes)});
    }
    // Directory iteration has no set order, so sorting keeps the list the same from run to run.
    std::sort(files.begin(), files.end(), [](const DataFile& a, const DataFile& b) { return a.name < b.name; });
    return files;
}

std::vector<std::string> data_file_differences(const std::vector<DataFile>& recorded, const std::vector<DataFile>& now,
                                               bool recorded_only) {
    // Points into `now`, keyed by name. Recorded files that are found get erased below, so what
    // remains afterwards is only in `now`.
    std::map<std::string, const DataFile*> present;
    for (const DataFile& file : now) present[file.name] = &file;
    std::vector<std::string> differences;
    for (const DataFile& file : recorded) {
        const auto found = present.find(file.name);
        if (found == present.end()) {
            differences.push_back(printable(file.name) + " is missing or empty; the recording was made with it");
        } else {
            if (!(*found->second == file)) differences.push_back(printable(file.name) + " differs from the one the recording was made with");
            present.erase(found);
        }
    }
    // The files still in `present` have no recorded counterpart; they are reported, in name order,
    // unless the caller asked about recorded files only.
    if (recorded_only) return differences;
    for (const auto& [name, file] : present) {
        differences.push_back(printable(name) + " was missing or empty when the recording was made");
    }
    return differences;
}

}  // namespace console
