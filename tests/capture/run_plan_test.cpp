// Normalising a run's options before anything is opened.
#include <gtest/gtest.h>

#include "capture/run_plan.hpp"
#include "support/base/errors.hpp"

namespace tkv::capture {
namespace {

// A port after the colon does not make localhost a scheme, while about:blank keeps its own
// although no slashes follow. Blanks are trimmed, and an empty address stays empty rather than
// becoming a bare scheme.
TEST(RunPlan, AnAddressWithoutASchemeIsOpenedAsHttps) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"example.org/page", "https://example.org/page"},
        {"  example.org  ", "https://example.org"},
        {"localhost:8000/x", "https://localhost:8000/x"},
        {"http://127.0.0.1:5000/", "http://127.0.0.1:5000/"},
        {"file:///home/user/page.html", "file:///home/user/page.html"},
        {"about:blank", "about:blank"},
        {"", ""},
    };
    for (const auto& [given, opened] : cases) EXPECT_EQ(url_to_open(given), opened) << given;
}

TEST(RunPlan, NumbersAreMovedIntoTheirRangesAndAnEmptyRequestIsRefused) {
    CaptureRequest request;
    request.url = "  example.org ";
    request.overlap_px = -5;
    request.jpeg_quality = 400;
    request.max_pages = -1;
    // Numbers out of range are clamped, not refused: -5 becomes 0 and 400 the upper bound. The
    // plan keeps the trimmed address as typed next to the one to open.
    const RunPlan plan = make_run_plan(request);
    EXPECT_EQ(plan.url, "example.org");
    EXPECT_EQ(plan.open_url, "https://example.org");
    EXPECT_EQ(plan.overlap_px, 0);
    EXPECT_EQ(plan.jpeg_quality, kJpegQuality.high);
    EXPECT_EQ(plan.max_pages, 0);
    request.overlap_px = kOverlapPx.high + 1;
    EXPECT_EQ(make_run_plan(request).overlap_px, kOverlapPx.high);

    request.url = "   ";
    EXPECT_THROW(make_run_plan(request), UserError);
    // The address is made valid again, so the next refusal can only come from having every output
    // off.
    request.url = "example.org";
    request.outputs = OutputOptions{false, false, false, false, false};
    EXPECT_THROW(make_run_plan(request), UserError);
}

}  // namespace
}  // namespace tkv::capture
