#pragma once
// The capture-progress and capture-snapshot records in `_technical`, their side
// files, and the state a resume continues from.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/content_journal.hpp"
#include "model/capture_settings.hpp"
#include "model/capture_words.hpp"
#include "model/coverage_gap.hpp"
#include "model/scroll_info.hpp"
#include "support/base/json.hpp"

namespace tkv::app {

/// Where a scrolling capture stands: "capture_running", "page_captured",
/// "scroll_position_saved", "cancelled", "capture_error", "capture_finished".
enum class ProgressStatus {
    CaptureRunning,
    PageCaptured,
    ScrollPositionSaved,
    Cancelled,
    CaptureError,
    CaptureFinished
};
std::string_view to_text(ProgressStatus status);
std::optional<ProgressStatus> progress_status_from_text(std::string_view word);

/// Side files next to a progress record "<base>_capture_progress.json".
inline constexpr std::string_view kProgressSuffix = "_capture_progress.json";
inline constexpr std::string_view kSnapshotSuffix = "_capture_snapshot.json";
inline constexpr std::string_view kImageSourcesProgressSuffix = "_image_sources_progress.json";
inline constexpr std::string_view kRichContentProgressSuffix = "_rich_docx_progress.json";

/// What a progress or snapshot record holds: everything a resume needs.
struct CaptureProgress {
    ProgressStatus status = ProgressStatus::CaptureRunning;
    std::string source_url;  // the address the run was asked to open
    std::string final_url;   // the address the browser ended on
    std::string title;       // the page title the archive was named from
    std::string base_name;   // no path separator
    CaptureSettings capture_settings;
    std::optional<CaptureDirection> capture_direction;  // Up or Down once resolved
    std::optional<StopReason> stop_reason;              // once the capture has ended
    long long scroll_top = 0;                           // logical position after the last step
    std::optional<ScrollInfo> last_scroll_info;         // the reading behind scroll_top
    std::vector<CoverageGap> coverage_gaps;             // rows found missing so far
    /// Screenshots in reading order. Writers pass files directly inside the archive's
    /// `visual_pages`; the record stores bare names; the loader gives absolute paths.
    std::vector<std::filesystem::path> image_paths;
    std::string updated_at;  // set by the writer (local ISO time)
};

/// Writes the image-sources side file (`original_image_sources`, a list) and the
/// rich-content side file (`rich_docx_content`, a record) whole, drops the
/// journal beside them (they hold everything now), then writes the progress
/// record that counts them, each replaced in one step, so that a kill at any
/// moment leaves records that load. `progress_path` is
/// "<_technical>/<base>_capture_progress.json".
/// Throws std::invalid_argument for a screenshot outside `visual_pages` or a base
/// name with a separator, FileError when a file cannot be written (the earlier
/// record then stays in place).
void write_capture_progress(const std::filesystem::path& progress_path, const CaptureProgress& progress,
                            const Json& original_image_sources, const Json& rich_docx_content);

/// The entries the side files hold, as the progress record states them.
struct SideFileCounts {
    std::size_t image_sources = 0;
    std::size_t rich_blocks = 0;
};
/// Rewrites the progress record alone, for a step that changed nothing the side
/// files hold (`counts` must be theirs); the same checks and failures as above.
void write_progress_record(const std::filesystem::path& progress_path, const CaptureProgress& progress,
                           const SideFileCounts& counts);
/// The text write_progress_record writes, for a writer of its own; the same checks.
std::string progress_record_text(const std::filesystem::path& progress_path, const CaptureProgress& progress,
                                 const SideFileCounts& counts);

/// The journal (content_journal.hpp) beside the side files of `progress_path`.
std::filesystem::path content_journal_path(const std::filesystem::path& progress_path);

/// As write_capture_progress with its side files, except that the rich side
/// file is marked as holding the screens `progress` lists and the journal is
/// begun afresh after it with `merge_state`: the screens that follow are each
/// appended there (append_journal_line) before the record that counts them.
/// Returns the bytes of the two side files.
std::uintmax_t write_capture_checkpoint(const std::filesystem::path& progress_path,
                                        const CaptureProgress& progress, const Json& original_image_sources,
                                        const Json& rich_docx_content, const Json& merge_state);

/// Writes the snapshot record of a finished capture (status forced to
/// capture_finished) in one step; the same checks and failures as above.
void write_capture_snapshot(const std::filesystem::path& snapshot_path, const CaptureProgress& snapshot);

/// The state a resume continues from.
struct ResumeState {
    std::filesystem::path session_dir;            // absolute
    std::filesystem::path metadata_path;          // the record that was read
    bool from_snapshot = false;                   // no progress record was there
    CaptureProgress progress;                     // image_paths absolute under visual_pages
    long long visual_page_count = 0;              // as stored, else the number of screenshots
    Json original_image_sources = Json::array();  // empty when the side file is unreadable
    Json rich_docx_content = Json::object();      // empty when the side file is unreadable
    ContentJournal content_journal;               // the screens saved after the side file, to merge onto it
    /// What the side files held by the record's own count (with the journal's screens it lists);
    /// none for a record that states no count, such as a snapshot.
    std::optional<SideFileCounts> saved_counts;

    bool capture_finished() const { return progress.status == ProgressStatus::CaptureFinished; }
    /// The number of the next screenshot: one past the highest "page_NNNN" saved.
    int next_page_number() const;
};

/// Reads the newest "*_capture_progress.json" of `<session_dir>/_technical` by
/// modification time, else the newest "*_capture_snapshot.json" (a progress record
/// wins even when a snapshot is newer), with its side files. Throws UserError with
/// one sentence: no such folder, no `_technical`, no record, or a record that is
/// damaged or refused (a screenshot outside `visual_pages`, a base name with a
/// separator); the sentence names the record file.
ResumeState load_capture_progress(const std::filesystem::path& session_dir);

}  // namespace tkv::app
