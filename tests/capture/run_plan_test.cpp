// Normalising a run's options before anything is opened.
#include <gtest/gtest.h>

#include "capture/run_plan.hpp"
#include "support/base/errors.hpp"

namespace tkv::capture {
namespace {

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

TEST(RunPlan, UnknownWordsTakeTheirDefaultsWithAWarning) {
    CaptureOptions options;
    options.url = "example.org";
    options.scroll_strategy = "sideways";
    options.crop_mode = "everything";
    options.overlap_px = -5;
    options.jpeg_quality = 400;
    std::vector<std::string> lines;
    const RunPlan plan = make_run_plan(options, Log::to_vector(lines));
    EXPECT_EQ(plan.requested_strategy, ScrollStrategy::Auto);
    EXPECT_EQ(plan.crop, CropMode::Content);
    EXPECT_EQ(plan.overlap_px, 0);
    EXPECT_EQ(plan.jpeg_quality, 100);
    EXPECT_EQ(lines.size(), 2U);

    options.url = "   ";
    EXPECT_THROW(make_run_plan(options, Log()), UserError);
}

}  // namespace
}  // namespace tkv::capture
