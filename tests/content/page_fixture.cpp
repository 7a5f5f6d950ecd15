/*
 * Runs one browser session and one loopback server for a whole suite and walks the pages they show
 * screen by screen. The suite set-up fills the shared statics that open and reload rely on. A page
 * then goes through one of two loops: one merges each collected screen straight into a record, the
 * other hands it to CaptureContent. Both end when a scroll no longer changes the position, so they
 * need no page height in advance.
 */
#include "page_fixture.hpp"

#include <chrono>

#include "support/base/log.hpp"
#include "support/base/text.hpp"

namespace tkv::content::testing {

std::unique_ptr<browser::BrowserSession> PageTest::session_;
std::unique_ptr<tkv::testing::LoopbackServer> PageTest::server_;
std::unique_ptr<tkv::testing::TempFolder> PageTest::profile_;

// The profile folder comes first because the browser is launched with a directory inside it.
void PageTest::SetUpTestSuite() {
    profile_ = std::make_unique<tkv::testing::TempFolder>("tkv-content-profile");
    browser::LaunchOptions options;
    options.profile_dir = profile_->path() / "profile";
    options.viewport_width = kViewportWidth;
    options.viewport_height = kViewportHeight;
    session_ = std::make_unique<browser::BrowserSession>(options);
    server_ = std::make_unique<tkv::testing::LoopbackServer>();
    server_->folder("/katex/", std::filesystem::path(TKV_SOURCE_DIR) / "node_modules" / "katex" / "dist");
}

// The browser goes first, since it uses both the server's pages and the profile folder.
void PageTest::TearDownTestSuite() {
    session_.reset();
    server_.reset();
    profile_.reset();
}

// The HTML is registered before the navigation asks for it, and it stays registered, which is what
// reload counts on.
browser::Page PageTest::open(const std::string& path, const std::string& html) {
    server_->page(path, html);
    auto page = session_->new_page();
    page.navigate(server_->url(path), std::chrono::milliseconds(30000));
    page.wait_for_load_state(browser::LoadState::load, std::chrono::milliseconds(30000));
    return page;
}

void PageTest::reload(const browser::Page& page, const std::string& path) {
    page.navigate(server_->url(path), std::chrono::milliseconds(30000));
}

// The browser clamps scrollTop, so the returned position can differ from `top`. The event is sent
// by hand because setting an unchanged position fires none, and the two frames give the page's
// handlers time to draw.
long long PageTest::scroll_to(const browser::Page& page, long long top) {
    const auto reached = page.evaluate(R"((top) => {
        const box = window.__tkvScrollElement || document.scrollingElement;
        box.scrollTop = top;
        box.dispatchEvent(new Event('scroll'));
        return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(box.scrollTop))));
    })",
                                       Json(top));
    return static_cast<long long>(reached.get<double>());
}

long long PageTest::max_scroll(const browser::Page& page) {
    const auto value = page.evaluate(R"(() => {
        const box = window.__tkvScrollElement || document.scrollingElement;
        return box.scrollHeight - box.clientHeight;
    })");
    return static_cast<long long>(value.get<double>());
}

void PageTest::capture_screen(const browser::Page& page, MergedRichContent& merged,
                              const std::string& direction, const browser::Clip& clip) {
    // The collector is not told the direction, so it is set before the merge, which places new
    // blocks by it.
    auto screen = collect_rich_docx_content(page, clip, Log());
    screen.set("capture_direction", direction);
    merged.merge(std::move(screen));
}

void PageTest::capture_all(const browser::Page& page, MergedRichContent& merged, long long from,
                           long long step, const std::string& direction, const browser::Clip& clip) {
    long long position = scroll_to(page, from);
    // Capturing before scrolling includes the starting screen. With a largest position of 1000 and
    // a step of 590, the screens stand at 0, 590 and 1000; the next scroll stays at 1000 and ends
    // the loop.
    while (true) {
        capture_screen(page, merged, direction, clip);
        const long long next = direction == "up" ? position - step : position + step;
        const long long reached = scroll_to(page, next);
        if (reached == position) break;
        position = reached;
    }
}

void PageTest::collect_every_screen(const browser::Page& page, CaptureContent& content,
                                    CaptureDirection direction, long long step) {
    content.start(direction);
    const bool up = direction == CaptureDirection::Up;
    long long position = scroll_to(page, up ? max_scroll(page) : 0);
    // Screens are numbered from 1 in the order of capture, so going up, number 1 is the end of the
    // page.
    for (int number = 1;; ++number) {
        content.collect_screen(page, kWholeViewport, number);
        const long long next = scroll_to(page, position + (up ? -step : step));
        if (next == position) break;
        position = next;
    }
}

std::string collapsed(const std::string& text) {
    return tkv::text::collapse_spaces(text);
}

// Overlapping matches count, as the search resumes one character on: "aa" occurs twice in "aaa".
std::size_t occurrences(const std::string& haystack, const std::string& needle) {
    std::size_t count = 0;
    for (auto at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1))
        ++count;
    return count;
}

}  // namespace tkv::content::testing
