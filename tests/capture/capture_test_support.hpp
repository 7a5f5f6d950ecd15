#pragma once
// Running a capture against the loopback server in a fresh temporary folder.
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "capture/run_capture.hpp"
#include "support/base/json.hpp"
#include "support/base/log.hpp"
#include "support/fixtures/temp_folder.hpp"

namespace tkv::testing {

/// A temporary folder for a run's archives, removed with its content unless
/// TKV_KEEP_TEST_OUTPUT is set (it keeps them for a person to look at).
class CaptureFolder : public TempFolder {
  public:
    CaptureFolder() : TempFolder("tkv-capture", "TKV_KEEP_TEST_OUTPUT") {}
};

/// A log that tests can read while the run goes on, and a hook that sees each line
/// on the run's thread as it is written.
struct LogLines {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::function<void(const std::string&)> on_line;
    Log sink();
    bool has(const std::string& part);
};

/// Options for a headless, PDF-only, advanced-mode run of `url` into `root`.
/// True when a line of `lines` contains `part`.
bool has_line(const std::vector<std::string>& lines, const std::string& part);

capture::CaptureOptions pdf_only_options(const std::string& url, const std::filesystem::path& root);

/// The screenshots of an archive's visual_pages folder, sorted by name.
std::vector<std::filesystem::path> screenshots_of(const std::filesystem::path& session_dir);
/// The one file in `_technical` whose name ends with `suffix`.
std::filesystem::path technical_file(const std::filesystem::path& session_dir, const std::string& suffix);
/// The one file in `_technical` whose name ends with `suffix`, read as JSON.
Json technical_record(const std::filesystem::path& session_dir, const std::string& suffix);
/// Pixels of column `x` in a PNG that have exactly this colour (within 2).
int count_colour(const std::filesystem::path& png, int x, int r, int g, int b);
/// `qpdf --check` passes on the file.
bool qpdf_check_passes(const std::filesystem::path& pdf);
/// The number of pages pdfinfo reports.
int pdf_page_count(const std::filesystem::path& pdf);

/// Chromium processes started on `profile`, found by their command line.
std::vector<int> browser_pids(const std::filesystem::path& profile);
/// This process's children whose command line contains `needle`.
std::vector<int> own_children_mentioning(const std::string& needle);
/// Kills `pid` with SIGKILL and returns once it has died (a zombie or gone), so that
/// whatever the caller does next meets a dead process.
void kill_and_wait_for_death(int pid);

}  // namespace tkv::testing
