#pragma once
// One Chromium shared by every test of a suite, on a private profile that goes
// with the suite.
#include <gtest/gtest.h>

#include <memory>

#include "support/browser/browser_session.hpp"
#include "support/fixtures/temp_folder.hpp"

namespace tkv::math {

/// Derive a suite from this to find the browser in `session_` in its tests.
class BrowserSuite : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        profile_ = std::make_unique<testing::TempFolder>("tkv-math-browser");
        browser::LaunchOptions options;
        options.profile_dir = profile_->path();
        session_ = std::make_unique<browser::BrowserSession>(options);
    }
    static void TearDownTestSuite() {
        session_.reset();
        profile_.reset();
    }
    inline static std::unique_ptr<browser::BrowserSession> session_;

  private:
    inline static std::unique_ptr<testing::TempFolder> profile_;
};

}  // namespace tkv::math
