// Merging a long document screen by screen: the joined tree stays parsed, so a
// late screen should cost about what an early one costs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_commands.hpp"
#include "content/merged_rich_content.hpp"
#include "support/base/numbers.hpp"

namespace tkv::bench {

namespace {

constexpr int kParagraphsPerScreen = 12;
// Screen 0 holds paragraphs 0 to 11 and screen 1 holds 10 to 21, so 10 and 11 appear on both.
constexpr int kNewParagraphsPerScreen = 10;  // two paragraphs of overlap
// Number of screens summed at each end of the run.
constexpr int kWindow = 20;
constexpr double kAllowedRatio = 2.0;

// The text depends only on the paragraph number, so overlapping screens agree on it. It must stay
// longer than 60 characters, because the cuts in screen() fall at 40 and 60.
std::string paragraph_text(int p) {
    return "Paragraph " + std::to_string(p) + " of the long document, with words that wrap over lines " +
           "and a few more words to make it realistic.";
}

// One screen's fragment: a wrapper div holding paragraphs of three text pieces;
// the first and last paragraph are cut at line boundaries as the clone cuts them.
RichContent screen(int index) {
    const int first = index * kNewParagraphsPerScreen;
    std::string html = "<div data-tkv-node-key=\"0.1\">";
    for (int p = first; p < first + kParagraphsPerScreen; ++p) {
        // The key is built from the document-wide paragraph number, not the position on the
        // screen, so a repeated paragraph carries the same key both times.
        const auto key = "0.1." + std::to_string(p);
        const auto text = paragraph_text(p);
        // Between neighbouring screens, a paragraph cut on one is whole on the other: paragraph 10
        // is complete on screen 0 and starts at 40 on screen 1, while 11 ends at 60 on screen 0
        // and is complete on screen 1.
        const std::size_t start = p == first ? 40 : 0;
        const std::size_t end = p == first + kParagraphsPerScreen - 1 ? 60 : text.size();
        html += "<p data-tkv-node-key=\"" + key + "\"><span data-tkv-node-key=\"" + key +
                ".0\" data-tkv-text-start=\"" + std::to_string(start) + "\" data-tkv-text-end=\"" +
                std::to_string(end) + "\">" + text.substr(start, end - start) +
                "</span><b data-tkv-node-key=\"" + key + ".1\"><span data-tkv-node-key=\"" + key +
                ".1.0\" data-tkv-text-start=\"0\" data-tkv-text-end=\"4\">bold</span></b></p>";
    }
    html += "</div>";
    const Json block = viewport_document_block("document", html, "");
    return RichContent{Json{{"status", "ok"},
                            {"mode", "document"},
                            {"capture_scope", "viewport"},
                            {"blocks", Json::array({block})},
                            {"capture_direction", "down"}}};
}

double milliseconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

int rich_content_merge(const std::vector<std::string>& args) {
    const int screens = args.empty() ? 400 : static_cast<int>(numbers::parse_int(args[0]).value_or(400));
    // At least 40 screens are needed so that the first and last windows share none.
    if (screens < 2 * kWindow) return 2;
    std::vector<RichContent> inputs;
    // All fragments are built before any clock starts, which keeps the cost of making the HTML out
    // of the figures.
    for (int s = 0; s < screens; ++s) inputs.push_back(screen(s));
    double best_first = 1e300;
    double best_last = 1e300;
    double record_ms = 0;
    double saved_first = 1e300;
    double saved_last = 1e300;
    double up_to_date_first = 0;
    double up_to_date_last = 0;
    // Each round starts from an empty merge, and the minimum for each window is kept to damp noise
    // from the machine. The two minima may come from different rounds; record_ms is simply that of
    // the last round.
    for (int round = 0; round < 3; ++round) {
        content::MergedRichContent merged;
        double first = 0;
        double last = 0;
        for (int s = 0; s < screens; ++s) {
            // The merge consumes its input, so each round works on a copy, made before the clock
            // starts.
            auto input = inputs[static_cast<std::size_t>(s)];
            const auto begin = std::chrono::steady_clock::now();
            merged.merge(std::move(input));
            const auto spent = milliseconds(std::chrono::steady_clock::now() - begin);
            if (s < kWindow) first += spent;
            if (s >= screens - kWindow) last += spent;
        }
        const auto begin = std::chrono::steady_clock::now();
        const auto& record = merged.record();
        record_ms = milliseconds(std::chrono::steady_clock::now() - begin);
        // The screens must have joined into a single block; otherwise the timings would not
        // describe a merged document, and the run fails without printing.
        if (record.blocks().size() != 1) return 1;
        best_first = std::min(best_first, first);
        best_last = std::min(best_last, last);
    }
    // For comparison: what the capture also pays per screen when it saves its
    // progress, the whole record brought up to date and written out as JSON.
    {
        content::MergedRichContent merged;
        double first = 0;
        double last = 0;
        for (int s = 0; s < screens; ++s) {
            auto input = inputs[static_cast<std::size_t>(s)];
            merged.merge(std::move(input));
            // The clock starts after the merge, so this pass times only the record and its JSON.
            // Both figures share this start: "brought" is the part of "spent" that ends before
            // serialising.
            const auto begin = std::chrono::steady_clock::now();
            const auto& record = merged.record();
            const auto brought = milliseconds(std::chrono::steady_clock::now() - begin);
            const auto text = dump_json(record.value);
            const auto spent = milliseconds(std::chrono::steady_clock::now() - begin);
            if (text.empty()) return 1;
            // The up_to_date sums come from this single pass, not from a best of three.
            if (s < kWindow) first += spent, up_to_date_first += brought;
            if (s >= screens - kWindow) last += spent, up_to_date_last += brought;
        }
        saved_first = first;
        saved_last = last;
    }
    const double ratio = best_last / best_first;
    std::printf(
        "{\"screens\": %d, \"first_%d_ms\": %.3f, \"last_%d_ms\": %.3f, \"ratio\": %.3f, "
        "\"record_ms\": %.3f, \"progress_record_first_%d_ms\": %.3f, \"progress_record_last_%d_ms\": %.3f, "
        "\"up_to_date_first_%d_ms\": %.3f, \"up_to_date_last_%d_ms\": %.3f}\n",
        screens, kWindow, best_first, kWindow, best_last, ratio, record_ms, kWindow, saved_first, kWindow,
        saved_last, kWindow, up_to_date_first, kWindow, up_to_date_last);
    // Only merge times decide the exit code: with 400 screens, screens 380 to 399 are set against
    // 0 to 19, and 30 ms against 12 ms gives 2.5 and exit 1. The figures are printed first, so a
    // failing run still shows them.
    return ratio <= kAllowedRatio ? 0 : 1;
}

}  // namespace

Command content_merge_bench_command() {
    return {"rich-content-merge", "[SCREENS]", rich_content_merge};
}

}  // namespace tkv::bench
