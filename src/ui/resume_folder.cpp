/*
 * Narrows a folder down to one JSON record and takes from it what a resume needs to show. The
 * checks run from the outside in: the folder, its _technical subfolder, a matching file name, then
 * the content. Each needs the one before it, and each has its own UserError sentence. The helpers
 * above the entry point only list and query the disk.
 */
#include "ui/resume_folder.hpp"

#include <algorithm>
#include <system_error>
#include <vector>

#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/base/json.hpp"
#include "support/platform/folders.hpp"

namespace tkv::ui {
namespace {

namespace fs = std::filesystem;

bool is_folder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool ends_with(const std::string& name, std::string_view suffix) {
    return name.size() >= suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Newest first; equal times keep the listing's order (stable sort).
std::vector<fs::path> records_newest_first(const fs::path& folder, std::string_view suffix) {
    std::vector<std::pair<fs::file_time_type, fs::path>> found;
    std::error_code error;
    // A folder that cannot be opened gives an empty listing through the error code, which the
    // caller sees as no records.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = path_to_utf8(entry.path().filename());
        if (!ends_with(name, suffix)) continue;
        // A time that cannot be read comes back as the smallest file time, so that record sorts
        // last but stays a candidate.
        std::error_code time_error;
        const auto time = fs::last_write_time(entry.path(), time_error);
        found.emplace_back(time, entry.path());
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<fs::path> result;
    for (auto& item : found) result.push_back(std::move(item.second));
    return result;
}

long long count_screenshots(const fs::path& folder) {
    long long count = 0;
    std::error_code error;
    if (!is_folder(folder)) return 0;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = path_to_utf8(entry.path().filename());
        // "page_001.png" counts; "page_001.PNG" and "cover.png" do not, as the comparison is
        // case-sensitive.
        if (name.rfind("page_", 0) == 0 && (ends_with(name, ".png") || ends_with(name, ".jpg"))) ++count;
    }
    return count;
}

}  // namespace

ResumeFolderInfo inspect_resume_folder(const fs::path& folder_path) {
    const fs::path folder = platform::expand_user(folder_path);
    if (!is_folder(folder)) throw UserError("The selected resume folder does not exist or is not a folder.");
    const fs::path technical = folder / "_technical";
    if (!is_folder(technical))
        throw UserError("The selected folder does not contain an _technical diagnostics folder.");
    const auto progress = records_newest_first(technical, "_capture_progress.json");
    const auto snapshots = records_newest_first(technical, "_capture_snapshot.json");
    if (progress.empty() && snapshots.empty())
        throw UserError("No capture progress or capture snapshot file was found in _technical.");
    // A progress record wins even over a newer snapshot. The check above ensures that one of the
    // two lists has a front.
    const fs::path chosen = progress.empty() ? snapshots.front() : progress.front();
    Json record;
    try {
        record = parse_json(read_file(chosen));
    } catch (const std::exception& error) {
        throw UserError(std::string("Could not read resume metadata: ") + error.what());
    }
    if (!record.is_object())
        throw UserError("Could not read resume metadata: the record is not a JSON object.");
    ResumeFolderInfo info;
    info.metadata_path = path_to_utf8(chosen);
    info.status = json_string(record, "status", "unknown");
    info.source_url = json_string(record, "source_url");
    // An empty stored address is treated like a missing one.
    if (info.source_url.empty()) info.source_url = json_string(record, "final_url");
    // Presence decides, not the value: a stored 0 is kept, and the screenshots are counted only
    // when the key is absent.
    info.visual_page_count = record.contains("visual_page_count")
                                 ? json_int(record, "visual_page_count")
                                 : count_screenshots(folder / "visual_pages");
    return info;
}

}  // namespace tkv::ui
