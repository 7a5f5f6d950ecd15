// `rich-content-collect [SHORT LONG]`: what a scroll capture pays for content at
// each screen (the rich-content script with the screen's clip, the merge, and the
// record brought up to date for the progress file), timed in real Chromium on
// static pages of SHORT and LONG screens of 37 px rows. A screen of the long page
// should cost what a screen of the short one costs.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_commands.hpp"
#include "content/merged_rich_content.hpp"
#include "content/rich_content_collect.hpp"
#include "support/base/files.hpp"
#include "support/base/log.hpp"
#include "support/base/numbers.hpp"
#include "support/base/url.hpp"
#include "support/browser/browser_session.hpp"

namespace tkv::bench {

namespace {

namespace fs = std::filesystem;

constexpr int kViewportWidth = 1400;
constexpr int kViewportHeight = 1000;
constexpr int kRowsPerScreen = 27;  // rows of 37 px, as scripts/bench writes them
constexpr int kScreenOverlapPx = 10;
constexpr int kDefaultShortScreens = 60;
constexpr int kDefaultLongScreens = 200;
constexpr std::chrono::milliseconds kPageLimit{60000};

std::string rows_page(int rows) {
    std::string html =
        "<!doctype html><html><head><meta charset=\"utf-8\"><title>Bench rows</title>"
        "<style>body{margin:0;font-family:sans-serif}.r{height:37px}</style></head><body>\n";
    for (int i = 1; i <= rows; ++i) {
        html += "<div class=\"r\" style=\"background:hsl(" + std::to_string((i * 37) % 360) +
                ",60%,80%)\">Row " + std::to_string(i) + "</div>\n";
    }
    return html + "</body></html>\n";
}

// Mean milliseconds of one screen over a whole downward pass of the page: the
// collection in the page, and the merge with the record brought up to date.
struct ScreenCost {
    double collect = 0;
    double merge = 0;
    double total() const { return collect + merge; }
};

double since(std::chrono::steady_clock::time_point begin) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

ScreenCost cost_per_screen(const browser::BrowserSession& session, const fs::path& file) {
    const auto page = session.new_page();
    page.navigate(url::file_uri(file), kPageLimit);
    const auto bottom =
        page.evaluate("() => document.scrollingElement.scrollHeight - window.innerHeight").get<double>();
    const browser::Clip clip{0, 0, kViewportWidth, kViewportHeight};
    content::MergedRichContent merged;
    ScreenCost cost;
    int screens = 0;
    for (double top = 0;; top += kViewportHeight - kScreenOverlapPx) {
        page.evaluate(R"((top) => {
            window.scrollTo(0, top);
            return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
        })",
                      Json(top));
        const auto begin = std::chrono::steady_clock::now();
        auto screen = content::collect_rich_docx_content(page, clip, Log());
        cost.collect += since(begin);
        const auto merging = std::chrono::steady_clock::now();
        screen.set("capture_direction", "down");
        merged.merge(std::move(screen));
        if (merged.record().blocks().empty()) return {};
        cost.merge += since(merging);
        ++screens;
        if (top >= bottom) break;
    }
    cost.collect /= screens;
    cost.merge /= screens;
    return cost;
}

int rich_content_collect(const std::vector<std::string>& args) {
    if (!args.empty() && args.size() != 2) return 2;
    const auto number = [&](std::size_t i, int fallback) {
        return i < args.size() ? static_cast<int>(numbers::parse_int(args[i]).value_or(0)) : fallback;
    };
    const int short_screens = number(0, kDefaultShortScreens);
    const int long_screens = number(1, kDefaultLongScreens);
    if (short_screens < 1 || long_screens < 1) return 2;

    const auto folder = fs::temp_directory_path() / ("tkv-bench-collect-" + std::to_string(::getpid()));
    create_folders(folder);
    const auto short_page = folder / "short.html";
    const auto long_page = folder / "long.html";
    write_file_atomic(short_page, rows_page(short_screens * kRowsPerScreen));
    write_file_atomic(long_page, rows_page(long_screens * kRowsPerScreen));
    ScreenCost short_cost;
    ScreenCost long_cost;
    {
        browser::LaunchOptions options;
        options.profile_dir = folder / "profile";
        options.viewport_width = kViewportWidth;
        options.viewport_height = kViewportHeight;
        const browser::BrowserSession session(options);
        short_cost = cost_per_screen(session, short_page);
        long_cost = cost_per_screen(session, long_page);
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    if (short_cost.total() <= 0 || long_cost.total() <= 0) return 1;
    std::printf(
        "{\"short_screens\": %d, \"long_screens\": %d, \"short_ms_per_screen\": %.3f, "
        "\"long_ms_per_screen\": %.3f, \"ratio\": %.3f, \"short_collect_ms\": %.3f, "
        "\"long_collect_ms\": %.3f, \"short_merge_ms\": %.3f, \"long_merge_ms\": %.3f}\n",
        short_screens, long_screens, short_cost.total(), long_cost.total(),
        long_cost.total() / short_cost.total(), short_cost.collect, long_cost.collect, short_cost.merge,
        long_cost.merge);
    return 0;
}

}  // namespace

Command content_collect_bench_command() {
    return {"rich-content-collect", "[SHORT_SCREENS LONG_SCREENS]", rich_content_collect};
}

}  // namespace tkv::bench
