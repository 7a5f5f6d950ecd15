#pragma once
// One Chromium session shared by the tests of a suite, pages served from the
// loopback server, and the screen-by-screen loop that a scroll capture runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/capture_content.hpp"
#include "content/merged_rich_content.hpp"
#include "content/rich_content_collect.hpp"
#include "support/browser/browser_session.hpp"
#include "support/fixtures/loopback_server.hpp"
#include "support/fixtures/temp_folder.hpp"

namespace tkv::content::testing {

inline constexpr int kViewportWidth = 800;
inline constexpr int kViewportHeight = 600;
inline const browser::Clip kWholeViewport{0, 0, kViewportWidth, kViewportHeight};

class PageTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    /// Serves `html` at `path` and opens it in a fresh tab.
    browser::Page open(const std::string& path, const std::string& html);
    /// Opens the address of `path` again in `page` (a new document: page globals are gone).
    void reload(const browser::Page& page, const std::string& path);

    /// Scrolls the page's scroll container (window.__tkvScrollElement, else the
    /// document) to `top` and waits two frames; returns the position reached.
    static long long scroll_to(const browser::Page& page, long long top);
    /// The largest position of the scroll container.
    static long long max_scroll(const browser::Page& page);
    /// Collects the screen in view with `clip` and merges it.
    static void capture_screen(const browser::Page& page, MergedRichContent& merged,
                               const std::string& direction, const browser::Clip& clip = kWholeViewport);
    /// Captures from `from` to the end (down) or the start (up) in steps of `step`.
    static void capture_all(const browser::Page& page, MergedRichContent& merged, long long from,
                            long long step, const std::string& direction,
                            const browser::Clip& clip = kWholeViewport);

    /// Starts `content` in `direction` and collects every screen of the whole
    /// viewport, from the top (down) or the end (up), in steps of `step` px, as a
    /// scroll capture collects them.
    static void collect_every_screen(const browser::Page& page, CaptureContent& content,
                                     CaptureDirection direction, long long step);

    static std::unique_ptr<browser::BrowserSession> session_;
    static std::unique_ptr<tkv::testing::LoopbackServer> server_;
    static std::unique_ptr<tkv::testing::TempFolder> profile_;  // the browser's profile
};

/// Every run of white space folded to one blank, trimmed.
std::string collapsed(const std::string& text);
/// How often `needle` occurs in `haystack`.
std::size_t occurrences(const std::string& haystack, const std::string& needle);

}  // namespace tkv::content::testing
