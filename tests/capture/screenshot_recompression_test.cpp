// The capture's screenshots, taken in the browser's quick encoding, are encoded again
// into files no larger than the browser's default encoding, with the same pixels.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "capture/screenshot_recompression.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/browser/browser_session.hpp"
#include "support/fixtures/loopback_server.hpp"
#include "support/fixtures/temp_folder.hpp"
#include "support/image/decode.hpp"

namespace tkv::capture {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string prose(int passages) {
    std::string html;
    for (int i = 1; i <= passages; ++i)
        html += "<p>Passage " + std::to_string(i) +
                ": the archive keeps every page of a long article so that readers find its words again "
                "<a href=\"#\">later</a>, when the site has changed.</p>";
    return html;
}

// A picture like a photograph: smooth colour with fine grain, drawn the same way every time.
const char* const kPhoto =
    "<canvas id=c width=640 height=420></canvas><script>"
    "const g = document.getElementById('c').getContext('2d'); const d = g.createImageData(640, 420);"
    "let s = 7; for (let i = 0; i < d.data.length; i += 4) { const x = (i / 4) % 640, y = (i / 4 - x) / 640;"
    "s = (s * 1103515245 + 12345) % 2147483648; const n = s % 24;"
    "d.data[i] = 128 + 100 * Math.sin(x / 70) + n; d.data[i + 1] = 120 + 90 * Math.cos(y / 50) + n;"
    "d.data[i + 2] = 140 + 80 * Math.sin((x + y) / 90) - n; d.data[i + 3] = 255; }"
    "g.putImageData(d, 0, 0);</script>";

// Both screenshots of a page are taken in the same session, one before and one after a text field
// gets the focus. The second is the yardstick for size and pixels; the first is encoded again in
// place and measured against it.
TEST(ScreenshotRecompression, QuickScreenshotsEndNoLargerThanTheDefaultEncodingWithTheSamePixels) {
    struct Case {
        const char* name;
        std::string body;
    };
    // Flat text and grainy colour compress very differently, so the size is checked on both kinds
    // of content.
    const Case cases[] = {
        {"prose", prose(40)},
        {"photo beside prose", std::string("<div style=\"display:flex\">") + kPhoto + "<div>" + prose(8) +
                                   "</div></div>" + prose(12)},
    };
    // Declared before the session, so destroyed after it: the browser's profile lies inside this
    // folder and must outlast the browser.
    const testing::TempFolder folder("tkv-recompress");
    browser::LaunchOptions launch;
    launch.profile_dir = folder.path() / "profile";
    browser::BrowserSession session(launch);
    browser::Page page = session.last_page();
    testing::LoopbackServer server;
    const Log log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A focused text field makes the browser take its default encoding.
        server.page("/", "<!doctype html><body style=\"margin:8px;font:16px sans-serif\">" + c.body +
                             "<textarea id=t style=\"position:fixed;left:-500px;top:0\"></textarea></body>");
        page.navigate(server.url("/"), 20s);
        const fs::path quick = folder.path() / "quick.png", standard = folder.path() / "default.png";
        browser::ScreenshotOptions shot;
        shot.path = quick;
        page.screenshot(shot);
        // preventScroll keeps the page where it was, and the field sits 500 px left of the view,
        // so both shots show the same pixels.
        page.evaluate("() => document.getElementById('t').focus({preventScroll: true})");
        shot.path = standard;
        page.screenshot(shot);
        // Decoded now, because the recompression replaces the file at this path.
        const image::Image quick_pixels = image::open_image(quick);
        // Proves that the two shots really differ in encoding; otherwise the size comparison below
        // would say nothing.
        EXPECT_TRUE(in_quick_encoding(quick));
        EXPECT_FALSE(in_quick_encoding(standard));

        ScreenshotRecompression recompression(log, 2);
        recompression.add(quick);
        // finish() has to come before the checks, which read the result from the same path.
        recompression.finish();

        EXPECT_LE(fs::file_size(quick), fs::file_size(standard));
        EXPECT_FALSE(in_quick_encoding(quick));  // a resume does not queue it again
        const image::Image after = image::open_image(quick);
        // The first comparison shows that nothing was lost in encoding again, the second that both
        // shots showed the same picture.
        EXPECT_TRUE(after.pixels() == quick_pixels.pixels());
        EXPECT_TRUE(after.pixels() == image::open_image(standard).pixels());
    }
}

TEST(ScreenshotRecompression, AFileThatIsNoPictureKeepsItsBytesAndIsNamed) {
    const testing::TempFolder folder("tkv-recompress");
    const fs::path broken = folder.path() / "page_0001.png";
    write_file_atomic(broken, "not a picture");
    // Recompression throws on bytes it cannot decode, whereas the encoding check answers false for
    // both a broken and a missing file.
    EXPECT_THROW(recompress_png_file(broken), FileError);
    EXPECT_FALSE(in_quick_encoding(broken));
    EXPECT_FALSE(in_quick_encoding(folder.path() / "missing.png"));
    // Read last, after the failed attempt, to show that it left the file untouched.
    EXPECT_EQ(read_file(broken), "not a picture");
}

}  // namespace
}  // namespace tkv::capture
