#include "offline_fixture.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "support/base/hash.hpp"
#include "support/base/text.hpp"

namespace tkv::offline::testing {

std::unique_ptr<browser::BrowserSession> OfflinePageTest::session_;
std::unique_ptr<tkv::testing::LoopbackServer> OfflinePageTest::server_;
std::filesystem::path OfflinePageTest::profile_;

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

std::vector<std::string> files_below(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    if (!std::filesystem::exists(folder)) return out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) out.push_back(entry.path().lexically_relative(folder).generic_string());
    std::sort(out.begin(), out.end());
    return out;
}

void OfflinePageTest::SetUpTestSuite() {
    profile_ = std::filesystem::temp_directory_path() / ("tkv-offline-profile-" + std::to_string(::getpid()));
    browser::LaunchOptions options;
    options.profile_dir = profile_;
    options.viewport_width = 1000;
    options.viewport_height = 800;
    session_ = std::make_unique<browser::BrowserSession>(options);
    server_ = std::make_unique<tkv::testing::LoopbackServer>();
}

void OfflinePageTest::TearDownTestSuite() {
    session_.reset();
    server_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(profile_, ignored);
}

void OfflinePageTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    work_ = std::filesystem::temp_directory_path() /
            ("tkv-offline-" + std::to_string(::getpid()) + "-" + std::string(info->name()));
    std::filesystem::remove_all(work_);
    std::filesystem::create_directories(work_);
    archive_ = work_ / "archive";
    std::filesystem::create_directories(archive_);
}

void OfflinePageTest::TearDown() {
    // TKV_KEEP_TEST_FILES=1 leaves the archives for a look in a browser.
    if (const char* keep = std::getenv("TKV_KEEP_TEST_FILES"); keep && std::string(keep) == "1") return;
    std::error_code ignored;
    std::filesystem::remove_all(work_, ignored);
}

browser::Page OfflinePageTest::open_url(const std::string& url) {
    auto page = session_->new_page();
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
