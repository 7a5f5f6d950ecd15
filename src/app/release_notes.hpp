#pragma once
// The release summary that the About box shows and each archive keeps a copy of.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tkv::app {

/// One titled list of changes ("New in 2.1:" and its items).
struct ReleaseChangeSection {
    std::string title;
    std::vector<std::string> items;
};

/// One setting of the recommended capture profile; a list value prints joined by ", ".
struct ReleaseProfileSetting {
    std::string name;
    std::vector<std::string> values;
};

/// One release, newest first in release_history().
struct Release {
    std::string version;
    std::string status;
    std::string summary;
    std::vector<ReleaseProfileSetting> capture_profile;
    std::vector<ReleaseChangeSection> sections;
    std::string previous_release;
};

/// Every recorded release, newest first; this build records only its own.
const std::vector<Release>& release_history();

/// The summary as lines joined by "\n" (no final line end): product name,
/// "Version: ", "Build type: " (only when not empty), "Primary mode: ", a blank line,
/// "Status: ", the summary, the capture profile, the non-empty change sections,
/// "Previous release:" and "Earlier checkpoints:".
std::string get_release_summary_text();

/// "TKV_RELEASE_NOTES_" + version + "_" + build type in capitals + ".txt".
std::string release_notes_file_name();

/// Writes the summary and one line end to `output_path` as UTF-8, replacing an
/// earlier file in one step, and returns `output_path`. Throws FileError (a missing
/// folder is not created; no permission) and leaves an earlier file as it was.
std::filesystem::path save_release_notes_file(const std::filesystem::path& output_path);

}  // namespace tkv::app
