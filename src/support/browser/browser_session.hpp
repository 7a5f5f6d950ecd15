#pragma once
// A persistent Chromium profile opened through the bridge, for one run.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/base/json.hpp"
#include "support/browser/download.hpp"
#include "support/browser/page.hpp"

namespace tkv::browser {

class BridgeConnection;

/// How the browser is started. Empty program paths are looked up (see browser_programs.hpp).
struct LaunchOptions {
    std::filesystem::path profile_dir;
    bool headless = true;
    int viewport_width = 1400;
    int viewport_height = 1000;
    std::filesystem::path chromium;  // empty: TKV_CHROMIUM, else chromium on PATH
    std::filesystem::path node;      // empty: TKV_NODE, else node on PATH
    std::chrono::milliseconds launch_limit{60000};
    /// Called every 100 ms while a held profile is waited for and every 40 ms while
    /// Chromium starts; what it throws (a cancel) leaves the constructor as it is.
    std::function<void()> interrupt;
};

/// Owns the bridge and its browser. Opening creates the profile folder for its
/// owner only. The destructor closes the browser; if the program dies instead, the
/// bridge and the browser die with it and the profile can be opened again at once.
/// Used from one thread.
class BrowserSession {
  public:
    /// Starts Node with the bridge and launches Chromium on the profile. Throws
    /// UserError or EngineError with one sentence (programs missing, profile in use,
    /// launch failed).
    explicit BrowserSession(const LaunchOptions& options);
    ~BrowserSession();
    BrowserSession(const BrowserSession&) = delete;
    BrowserSession& operator=(const BrowserSession&) = delete;

    /// See BridgeConnection::set_interrupt: called every 40 ms of every wait.
    void set_interrupt(std::function<void()> interrupt);

    /// The open tabs, oldest first; the last one is the most recently opened.
    std::vector<Page> pages() const;
    Page last_page() const;
    Page new_page() const;

    /// GET with the profile's cookies; bodies above `max_bytes` are dropped and flagged.
    Download download(const std::string& url, std::chrono::milliseconds limit, std::size_t max_bytes) const;

    /// From now on every tab reads a file: address only when the file, its links
    /// followed, lies inside `folder` (resolved the same way); any other is refused
    /// in the browser before it is read, as are file: addresses naming another host.
    void confine_file_reads(const std::filesystem::path& folder) const;
    /// The file: addresses refused since the last call, oldest first (at most a few
    /// hundred are kept).
    std::vector<std::string> take_refused_file_reads() const;

    /// True while the browser is open.
    bool alive() const;
    /// Closes the browser and ends the bridge; safe to call twice.
    void close();

  private:
    std::shared_ptr<BridgeConnection> connection_;
};

}  // namespace tkv::browser
