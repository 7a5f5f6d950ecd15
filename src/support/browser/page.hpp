#pragma once
// One browser tab, as the capture engine and the exports use it.
#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/base/json.hpp"

namespace tkv::browser {

class BridgeConnection;
struct Download;         // download.hpp
struct DownloadOutcome;  // download.hpp

/// A rectangle of the viewport in CSS pixels.
struct Clip {
    double x = 0, y = 0, width = 0, height = 0;
};

enum class ImageType { png, jpeg };

/// What one screenshot takes and where it goes.
struct ScreenshotOptions {
    std::filesystem::path path;
    ImageType type = ImageType::png;
    int jpeg_quality = 88;     // 1..100, used for JPEG only
    std::optional<Clip> clip;  // none: the whole viewport
    bool full_page = false;    // the whole document instead of the viewport
    std::chrono::milliseconds limit{30000};
};

/// The outcome of opening an address: where the tab ended and the HTTP status (0 for none).
struct Navigation {
    std::string url;
    int status = 0;
    std::string status_text;
};

/// Address, title and viewport of a tab at one moment.
struct PageInfo {
    std::string url;
    std::string title;
    int viewport_width = 0;
    int viewport_height = 0;
};

/// The tab's network at one moment: requests in flight and time since the last began or ended.
struct NetworkActivity {
    int inflight = 0;            // requests of the tab not yet ended
    long long idle_ms = 0;       // since any request last began or ended
    long long data_idle_ms = 0;  // since one that can bring content (not a picture, font,
                                 // style sheet or media file) last began or ended
};

enum class LoadState { load, domcontentloaded, networkidle };

/// What Page::screenshot_beside gives back: the script's value, and each half's
/// failure (null when it succeeded).
struct ShotBeside {
    std::exception_ptr shot_error;
    Json result;
    std::exception_ptr script_error;
};

/// One evaluation of a batch (Page::evaluate_each): its value, or the failure that
/// evaluate() would have thrown (then null).
struct Evaluation {
    Json result;
    std::exception_ptr error;
};

/// A handle to one tab of the session; cheap to copy. Every call has a time limit
/// and throws BrowserTimeout, BrowserClosed or EngineError (see bridge_connection.hpp).
class Page {
  public:
    Page(std::shared_ptr<BridgeConnection> connection, int id)
        : connection_(std::move(connection)), id_(id) {}

    /// Runs `script`, the text of a function expression, as (script)(arg) inside the
    /// page and returns its value as JSON (undefined becomes null; promises are awaited).
    Json evaluate(std::string_view script, const Json& arg = Json(),
                  std::chrono::milliseconds limit = std::chrono::milliseconds(30000)) const;
    /// evaluate() of `script` with each of `args`, at most `at_once` of them running side
    /// by side, each within `limit`; the outcomes are in the order of `args`. `answered`,
    /// when given, hears the index of each as it ends. Only an interrupt (a cancel) is thrown.
    std::vector<Evaluation> evaluate_each(std::string_view script, const std::vector<Json>& args,
                                          std::chrono::milliseconds limit, std::size_t at_once,
                                          const std::function<void(std::size_t)>& answered = {}) const;
    /// Runs `script` as evaluate() does inside each frame of another origin that the
    /// page's own scripts cannot read, each within `frame_limit`, and hands its value
    /// (a string, or null) to the frame's element in the page as __tkvOtherOriginCopy.
    /// A frame that cannot be reached is left as it was. Returns the number copied.
    int copy_other_origin_frames(std::string_view script, const Json& arg,
                                 std::chrono::milliseconds frame_limit,
                                 std::chrono::milliseconds limit) const;
    /// Opens `url` and waits for the load event within `limit`.
    Navigation navigate(std::string_view url, std::chrono::milliseconds limit) const;
    /// Waits for a load state; false when `limit` passed first (not an error).
    bool wait_for_load_state(LoadState state, std::chrono::milliseconds limit) const;
    /// The same wait, sent ahead so that other calls can be made while it goes on;
    /// `finish_wait` gives its answer.
    struct PendingWait {
        long long id = 0;
    };
    PendingWait start_wait_for_load_state(LoadState state, std::chrono::milliseconds limit) const;
    bool finish_wait(PendingWait wait) const;
    /// Writes a screenshot to options.path.
    void screenshot(const ScreenshotOptions& options) const;
    /// Writes the screenshot `shot` and evaluates `script` with `arg` side by side: the
    /// script runs in the page while the browser encodes the picture, so it must not
    /// change what the page shows. Each half ends as screenshot() or evaluate() would;
    /// its failure is handed back, not thrown (a cancel is thrown).
    ShotBeside screenshot_beside(const ScreenshotOptions& shot, std::string_view script, const Json& arg,
                                 std::chrono::milliseconds limit) const;
    PageInfo info(std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) const;
    /// The serialised document (doctype and root element).
    std::string content(std::chrono::milliseconds limit = std::chrono::milliseconds(60000)) const;
    void bring_to_front() const;
    NetworkActivity network_activity() const;
    /// From now on every request of this tab, navigations included, is aborted in the
    /// browser before it leaves: the tab stays on its document and reaches no network.
    void block_all_requests() const;
    /// Stops what the tab is still loading, as the stop button does: what has not come
    /// fails, and a style sheet that never came no longer keeps the page from being drawn.
    void stop_loading() const;
    /// GET through the request interface of the tab's browser context, so with the
    /// profile's cookies (as BrowserSession::download; include download.hpp).
    Download download(const std::string& url, std::chrono::milliseconds limit, std::size_t max_bytes) const;
    /// Several such downloads side by side, at most `at_once` at a time, each within its
    /// own bounds, until `byte_budget` bytes have come or `deadline` has passed; see
    /// request_downloads.
    std::vector<DownloadOutcome> download_all(
        const std::vector<std::string>& urls, std::chrono::milliseconds limit, std::size_t max_bytes,
        std::size_t at_once, std::size_t byte_budget, const std::function<void(std::size_t)>& answered = {},
        std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max()) const;
    int id() const { return id_; }

  private:
    Json screenshot_params(const ScreenshotOptions& options) const;
    Json evaluate_params(std::string_view script, const Json& arg) const;

    std::shared_ptr<BridgeConnection> connection_;
    int id_;
};

}  // namespace tkv::browser
