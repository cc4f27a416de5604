// The data files a recording was made with, and how they differ from the files there now.
#include <algorithm>
#include <map>

#include "console/compression/crc32.h"
#include "console/files/plain_file.h"
#include "console/recording/recording_file.h"
#include "console/recording/recording_text.h"

namespace console {


std::vector<DataFile> data_files(const std::filesystem::path& directory, const std::vector<std::string>& extensions) {
    namespace fs = std::filesystem;
    std::vector<DataFile> files;
    std::error_code error;
    for (fs::directory_iterator entry(directory, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const bool wanted = std::any_of(extensions.begin(), extensions.end(), [&](const std::string& extension) {
            return name.size() > extension.size() && name.ends_with(extension);
        });
        std::error_code status_error;
        if (!wanted || !entry->is_regular_file(status_error)) continue;
        const OwnedFile in = open_file(entry->path(), "rb");
        if (!in) continue;
        DataFile file{name, 0, 0};
        // A read that fails part way counts the bytes read until then.
        static_cast<void>(read_in_pieces(in.get(), [&](std::string_view piece) {
            file.crc32 = compression::crc32_of(piece, file.crc32);
            file.size += piece.size();
        }));
        if (file.size > 0) files.push_back(std::move(file));
    }
    std::sort(files.begin(), files.end(), [](const DataFile& a, const DataFile& b) { return a.name < b.name; });
    return files;
}

std::vector<std::string> data_file_differences(const std::vector<DataFile>& recorded, const std::vector<DataFile>& now,
                                               bool recorded_only) {
    std::map<std::string, const DataFile*> present;
    for (const DataFile& file : now) present[file.name] = &file;
    std::vector<std::string> differences;
    for (const DataFile& file : recorded) {
        const auto found = present.find(file.name);
        if (found == present.end()) {
            differences.push_back(file.name + " is missing or empty; the recording was made with it");
        } else {
            if (!(*found->second == file)) differences.push_back(file.name + " differs from the one the recording was made with");
            present.erase(found);
        }
    }
    if (recorded_only) return differences;
    for (const auto& [name, file] : present) {
        differences.push_back(name + " was missing or empty when the recording was made");
    }
    return differences;
}

}  // namespace console
