#pragma once
// One Chromium session for the suite, pages from the loopback server, and a
// fresh archive folder for every test.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/base/log.hpp"
#include "support/browser/browser_session.hpp"
#include "support/fixtures/loopback_server.hpp"
#include "support/fixtures/temp_folder.hpp"

namespace tkv::offline::testing {

/// A 1x1 PNG and a 1x1 GIF, decoded.
std::string png_bytes();
std::string gif_bytes();
/// Every file below `folder`, relative, sorted.
std::vector<std::string> files_below(const std::filesystem::path& folder);

class OfflinePageTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    /// Opens `url` in a new tab and waits for its load event.
    browser::Page open_url(const std::string& url);
    /// Serves `html` at `path` and opens it.
    browser::Page open(const std::string& path, const std::string& html);

    Log log() { return Log::to_vector(lines_); }
    /// The log lines joined by line feeds.
    std::string printed() const;

    static std::unique_ptr<tkv::testing::TempFolder> profile_;
    static std::unique_ptr<browser::BrowserSession> session_;
    static std::unique_ptr<tkv::testing::LoopbackServer> server_;
    // Removed after the test; TKV_KEEP_TEST_FILES leaves it for a look in a browser.
    std::unique_ptr<tkv::testing::TempFolder> work_folder_;
    std::filesystem::path work_;
    std::filesystem::path archive_;  // work_/archive
    std::vector<std::string> lines_;
};

}  // namespace tkv::offline::testing
