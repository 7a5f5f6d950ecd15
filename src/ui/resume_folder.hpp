#pragma once
// The check of an interrupted archive folder before a resume run.
#include <filesystem>
#include <string>

namespace tkv::ui {

/// What a resume would continue from, read from the folder's newest record.
struct ResumeFolderInfo {
    std::string metadata_path;        // the record file that was read
    std::string status;               // "unknown" when the record has none
    std::string source_url;           // source_url, else final_url, else ""
    long long visual_page_count = 0;  // as stored, else counted in visual_pages
};

/// Reads `folder` ("~" expanded): the newest "*_capture_progress.json" of
/// `_technical`, else the newest "*_capture_snapshot.json". Throws UserError with
/// the sentence the user sees when the folder cannot be resumed. Writes nothing.
ResumeFolderInfo inspect_resume_folder(const std::filesystem::path& folder);

}  // namespace tkv::ui
