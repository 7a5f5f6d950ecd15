#pragma once
// Names of an archive folder and of the files in it, made from the page's host,
// its title and the capture stamp.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace tkv::app {

/// Sub-folders and the name rules of the archive layout.
inline constexpr std::string_view kVisualPagesFolder = "visual_pages";
inline constexpr std::string_view kAssetsFolder = "assets";
inline constexpr std::string_view kTechnicalFolder = "_technical";
/// The files at the root of an archive folder, the names a person opens.
inline constexpr std::string_view kArchivePdf = "Archive.pdf";
inline constexpr std::string_view kPartialArchivePdf = "Archive_PARTIAL.pdf";
inline constexpr std::string_view kArchiveHtml = "Archive.html";
inline constexpr std::string_view kArchiveMarkdown = "Archive.md";
inline constexpr std::string_view kArchiveDocx = "Archive.docx";
inline constexpr std::string_view kArchiveOcr = "Archive_OCR.txt";
inline constexpr std::string_view kArchiveAnalysisJson = "Archive_Analysis.json";
inline constexpr std::string_view kArchiveAnalysisText = "Archive_Analysis.txt";
inline constexpr std::string_view kArchiveSettings = "Archive_Settings.json";
inline constexpr std::string_view kBaseNamePrefix = "Kestrune_TKV_";
/// The longest suffix that any writer joins to the base name in `_technical`
/// ("_image_sources_progress.json"); every base name leaves room for it.
inline constexpr std::string_view kLongestTechnicalSuffix = "_image_sources_progress.json";
/// Linux's limit on one path component.
inline constexpr std::size_t kMaxNameBytes = 255;
inline constexpr std::size_t kHostMaxChars = 60;
inline constexpr std::size_t kTitleMaxChars = 80;

/// A text usable as a file-name part: trimmed; every run of characters other than
/// word characters (letters and digits of any script, "_"), "-", "." and the blank
/// replaced by one "_"; then every run of white space by one "_"; then cut to
/// `max_len` code points; "archive" when empty. Never empty, never contains "/".
std::string safe_filename(std::string_view text, std::size_t max_len = kTitleMaxChars);

/// The capture stamp "%Y%m%d_%H%M%S" in local time.
std::string format_capture_stamp(
    std::chrono::system_clock::time_point when = std::chrono::system_clock::now());

/// The names of one archive. Paths are under `session_dir`.
struct ArchiveNames {
    std::filesystem::path session_dir;  // output root / folder_name
    std::string folder_name;            // stamp_host_title, "_2", "_3"... for a repeat
    std::string base_name;              // Kestrune_TKV_host_title_stamp

    std::filesystem::path visual_pages_dir() const { return session_dir / kVisualPagesFolder; }
    std::filesystem::path assets_dir() const { return session_dir / kAssetsFolder; }
    std::filesystem::path technical_dir() const { return session_dir / kTechnicalFolder; }
    /// `_technical` / (base_name + suffix); suffixes up to kLongestTechnicalSuffix fit.
    std::filesystem::path technical_file(std::string_view suffix) const;
    std::filesystem::path run_state_path() const { return technical_file("_run_state.json"); }
    std::filesystem::path effective_settings_path() const {
        return technical_file("_effective_settings.json");
    }
    std::filesystem::path capture_progress_path() const { return technical_file("_capture_progress.json"); }
    std::filesystem::path capture_snapshot_path() const { return technical_file("_capture_snapshot.json"); }
    /// The release-notes copy: `_technical` / release_notes_file_name().
    std::filesystem::path release_notes_path() const;
};

/// Names the archive of the page at `page_url` titled `title` in `output_root`:
/// folder "<stamp>_<host>_<title>" (with "_<attempt>" for attempt > 1), base name
/// "Kestrune_TKV_<host>_<title>_<stamp>"; host and title pass through safe_filename
/// and are cut so that the folder and base name + longest suffix fit 255 bytes in
/// any script. Creates nothing.
ArchiveNames build_archive_names(const std::filesystem::path& output_root, std::string_view page_url,
                                 std::string_view title, std::string_view stamp, int attempt = 1);

/// Creates the archive folder with `_technical` and `visual_pages` and returns its
/// names. A folder that exists already (another run in the same second) is never
/// reused: the next attempt number is taken. Throws FileError naming the folder.
ArchiveNames create_archive_folder(const std::filesystem::path& output_root, std::string_view page_url,
                                   std::string_view title, std::string_view stamp);

}  // namespace tkv::app
