/*
 * Runs the shared browser, the loopback server and the per-test folders for the page tests. The
 * suite holds one session and one server, so cookies and served paths carry over from test to
 * test, while the work folder and the log lines start new each time. The open method registers
 * HTML on the server and then goes through open_url, which returns a loaded tab.
 */
#include "offline_fixture.hpp"

#include <algorithm>
#include <chrono>

#include "support/base/hash.hpp"
#include "support/base/text.hpp"

namespace tkv::offline::testing {

std::unique_ptr<tkv::testing::TempFolder> OfflinePageTest::profile_;
std::unique_ptr<browser::BrowserSession> OfflinePageTest::session_;
std::unique_ptr<tkv::testing::LoopbackServer> OfflinePageTest::server_;

std::string png_bytes() {
    std::string out;
    base64_decode(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==",
        out);
    return out;
}

std::string gif_bytes() {
    std::string out;
    base64_decode("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7", out);
    return out;
}

// A missing folder gives an empty list. Directory links are not followed, and sorting is by byte,
// so Page_Files comes before page_files.
std::vector<std::string> files_below(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    if (!std::filesystem::exists(folder)) return out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) out.push_back(entry.path().lexically_relative(folder).generic_string());
    std::sort(out.begin(), out.end());
    return out;
}

void OfflinePageTest::SetUpTestSuite() {
    profile_ = std::make_unique<tkv::testing::TempFolder>("tkv-offline-profile");
    browser::LaunchOptions options;
    options.profile_dir = profile_->path();
    options.viewport_width = 1000;
    options.viewport_height = 800;
    session_ = std::make_unique<browser::BrowserSession>(options);
    server_ = std::make_unique<tkv::testing::LoopbackServer>();
}

void OfflinePageTest::TearDownTestSuite() {
    // The browser goes first, as it uses the profile folder and may still hold connections to the
    // server.
    session_.reset();
    server_.reset();
    profile_.reset();
}

void OfflinePageTest::SetUp() {
    work_folder_ = std::make_unique<tkv::testing::TempFolder>("tkv-offline", "TKV_KEEP_TEST_FILES");
    work_ = work_folder_->path();
    archive_ = work_ / "archive";
    std::filesystem::create_directories(archive_);
}

void OfflinePageTest::TearDown() {
    work_folder_.reset();
}

browser::Page OfflinePageTest::open_url(const std::string& url) {
    auto page = session_->new_page();
    // Each wait has its own limit of 30 seconds, so a slow page may take up to 60.
    page.navigate(url, std::chrono::milliseconds(30000));
    page.wait_for_load_state(browser::LoadState::load, std::chrono::milliseconds(30000));
    return page;
}

browser::Page OfflinePageTest::open(const std::string& path, const std::string& html) {
    server_->page(path, html);
    return open_url(server_->url(path));
}

std::string OfflinePageTest::printed() const {
    return text::join(lines_, "\n");
}

}  // namespace tkv::offline::testing
