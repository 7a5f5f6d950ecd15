#include "support/browser/browser_session.hpp"

#include <limits>
#include <system_error>
#include <thread>

#include "support/base/checked_number.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/browser/bridge_connection.hpp"
#include "support/browser/browser_programs.hpp"
#include "support/platform/file_system.hpp"
#include "support/platform/this_process.hpp"

namespace tkv::browser {
namespace fs = std::filesystem;
using std::chrono::milliseconds;

namespace {
constexpr milliseconds kShortCall{10000};
// A browser whose owner was killed a moment ago may still hold the profile while
// it notices and exits; a profile held longer than this is in use.
constexpr milliseconds kProfileReleaseWait{5000};

// Waits up to kProfileReleaseWait for the profile's lock to go; false when it stayed.
bool wait_for_profile_release(const fs::path& profile, const std::function<void()>& interrupt) {
    const auto deadline = std::chrono::steady_clock::now() + kProfileReleaseWait;
    while (profile_in_use(profile)) {
        if (interrupt) interrupt();
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(milliseconds(100));
    }
    return true;
}

bool is_profile_lock_failure(const std::string& message) {
    return message.find("ProcessSingleton") != std::string::npos ||
           message.find("profile appears to be in use") != std::string::npos;
}

[[noreturn]] void refuse_profile_in_use(const fs::path& profile) {
    throw UserError("The browser profile " + path_to_utf8(profile) +
                    " is in use by another Chromium window. Close that window and start again.");
}

// The temporary folder of the bridge and the browser. Playwright leaves a folder of
// its own there each time the run is killed; inside the profile that litter stays
// with the profile, and the next start on the profile clears it.
constexpr std::string_view kTemporaryFolder = ".kestrune-temp";

fs::path fresh_temporary_folder(const fs::path& profile) {
    fs::path folder = profile / kTemporaryFolder;
    std::error_code ec;
    fs::remove_all(folder, ec);
    platform::create_private_folder(folder);
    return folder;
}

std::map<std::string, std::string> bridge_environment(const fs::path& temporary) {
    std::map<std::string, std::string> env;
    env["TMPDIR"] = path_to_utf8(temporary);
    // Screenshots must not wait for web fonts that never finish loading.
    const std::string fonts_ready = platform::environment_value("PW_TEST_SCREENSHOT_NO_FONTS_READY");
    env["PW_TEST_SCREENSHOT_NO_FONTS_READY"] = fonts_ready.empty() ? "1" : fonts_ready;
    return env;
}
// A tab's number as the bridge sends it; anything else is the bridge failing.
int page_id(const Json& id) {
    const auto n = numbers::json_whole(id, 0, std::numeric_limits<int>::max());
    if (!n) throw EngineError("The browser bridge named a tab by " + id.dump() + ", which is no tab number.");
    return static_cast<int>(*n);
}

}  // namespace

BrowserSession::BrowserSession(const LaunchOptions& options) {
    const fs::path chromium = find_chromium(options.chromium);
    const fs::path node = find_node(options.node);
    const fs::path script = find_bridge_script();
    if (options.profile_dir.empty()) throw UserError("No browser profile folder was given.");
    const fs::path profile = fs::absolute(options.profile_dir);
    // The profile holds logins: only its owner may read it.
    platform::create_private_folder(profile);
    if (!wait_for_profile_release(profile, options.interrupt)) refuse_profile_in_use(profile);
    const fs::path temporary = fresh_temporary_folder(profile);
    const Json launch = {{"userDataDir", path_to_utf8(profile)},
                         {"executablePath", path_to_utf8(chromium)},
                         {"headless", options.headless},
                         {"viewportWidth", options.viewport_width},
                         {"viewportHeight", options.viewport_height}};
    // A second try only when the lock that refused the first has gone since.
    for (int attempt = 1;; ++attempt) {
        connection_ =
            std::make_shared<BridgeConnection>(BridgeProgram{node, script, bridge_environment(temporary)});
        if (options.interrupt) connection_->set_interrupt(options.interrupt);
        try {
            connection_->call("launch", launch, options.launch_limit);
            return;
        } catch (const std::exception& error) {
            connection_->close(milliseconds(3000));
            // An interruption (a cancel) is still pending: it leaves as itself, not as a launch failure.
            if (options.interrupt) options.interrupt();
            const std::string message = error.what();
            if (!is_profile_lock_failure(message))
                throw EngineError("Chromium could not be started: " + message);
            if (attempt > 1 || !wait_for_profile_release(profile, options.interrupt))
                refuse_profile_in_use(profile);
        }
    }
}

BrowserSession::~BrowserSession() {
    close();
}

void BrowserSession::set_interrupt(std::function<void()> interrupt) {
    connection_->set_interrupt(std::move(interrupt));
}

std::vector<Page> BrowserSession::pages() const {
    const Json ids = connection_->call("pages", Json::object(), kShortCall);
    std::vector<Page> out;
    for (const auto& id : ids) out.emplace_back(connection_, page_id(id));
    return out;
}

Page BrowserSession::last_page() const {
    auto all = pages();
    if (all.empty()) throw BrowserClosed("The browser has no open tab left.");
    return all.back();
}

Page BrowserSession::new_page() const {
    const Json id = connection_->call("newPage", Json::object(), kShortCall);
    return Page(connection_, page_id(id));
}

void BrowserSession::confine_file_reads(const std::filesystem::path& folder) const {
    connection_->call("confineFileReads", {{"folder", folder.string()}}, kShortCall);
}

std::vector<std::string> BrowserSession::take_refused_file_reads() const {
    std::vector<std::string> out;
    const Json list = connection_->call("takeRefusedFileReads", Json::object(), kShortCall);
    if (list.is_array())
        for (const Json& address : list)
            if (address.is_string()) out.push_back(address.get<std::string>());
    return out;
}

Download BrowserSession::download(const std::string& url, milliseconds limit, std::size_t max_bytes) const {
    return request_download(*connection_, url, limit, max_bytes);
}

bool BrowserSession::alive() const {
    return connection_ && connection_->alive();
}

void BrowserSession::close() {
    if (connection_) connection_->close(milliseconds(10000));
}

}  // namespace tkv::browser
