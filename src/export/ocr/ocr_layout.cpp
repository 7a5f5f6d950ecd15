/*
 * Turns a flat list of word boxes into text that imitates the page. The entry point at the end
 * measures the whole list first (median height, left edge, column width), since both grouping
 * strategies and the renderer depend on those figures. Each group is then padded into one line,
 * cleaned, and joined with the others. Groups hold pointers into the caller's vector, so it must
 * stay unchanged during the call.
 */
#include "export/ocr/ocr_layout.hpp"

#include <algorithm>
#include <cmath>

#include "support/base/text.hpp"

namespace tkv::ocr {

namespace {
// Words within this share of the median height of a line's mean centre join it ...
constexpr double kLineToleranceFactor = 0.72;
// ... but never less than this many pixels.
constexpr double kLineToleranceFloor = 8.0;
// Character columns across the usable width, and the bounds of one column in pixels.
constexpr double kColumnsAcross = 115.0;
constexpr double kNarrowestColumn = 6.0;
// With 115 columns, a usable width under 690 pixels is held at 6 pixels a column and one over 1610
// at 14.
constexpr double kWidestColumn = 14.0;
// Most blanks put in front of one word.
constexpr int kWidestGap = 40;
// A vertical gap above this share of the median height becomes an empty line.
constexpr double kSeparatorFactor = 1.8;

// A group is created with its first word, so front() and back() are valid on every group. The
// words stand in the order they joined, which chain_lines relies on.
struct LineGroup {
    double center_y = 0;
    int top = 0, bottom = 0;
    std::vector<const OcrWord*> words;
};

void add_to_group(LineGroup& group, const OcrWord* word) {
    group.words.push_back(word);
    const double n = static_cast<double>(group.words.size());
    // The mean is updated in place, and n already counts the new word: a mean of 100 over two
    // words becomes (100 * 2 + 106) / 3 = 102.
    group.center_y = (group.center_y * (n - 1) + word->center_y) / n;
    group.top = std::min(group.top, word->top);
    group.bottom = std::max(group.bottom, word->bottom);
}

// Needs at least one word, because an empty list would index before the start; the caller returns
// early for it. Heights are raised to 1, so the median is never 0.
double median_height(const std::vector<OcrWord>& words) {
    std::vector<int> heights;
    heights.reserve(words.size());
    for (const auto& w : words) heights.push_back(std::max(1, w.height));
    std::sort(heights.begin(), heights.end());
    const std::size_t n = heights.size();
    return n % 2 ? heights[n / 2] : (heights[n / 2 - 1] + heights[n / 2]) / 2.0;
}

// Takes words from top to bottom and puts each into the first group within tolerance. The mean
// moves as words join: with tolerance 14.4, centres 100 and 110 average 105, so 119 still joins
// although it lies 19 from the first word.
std::vector<LineGroup> group_lines(const std::vector<OcrWord>& words, double tolerance) {
    std::vector<const OcrWord*> order;
    for (const auto& w : words) order.push_back(&w);
    std::stable_sort(order.begin(), order.end(), [](const OcrWord* a, const OcrWord* b) {
        return a->center_y != b->center_y ? a->center_y < b->center_y : a->left < b->left;
    });
    std::vector<LineGroup> groups;
    for (const OcrWord* word : order) {
        auto group = std::find_if(groups.begin(), groups.end(), [&](const LineGroup& g) {
            return std::fabs(g.center_y - word->center_y) <= tolerance;
        });
        if (group == groups.end()) {
            // The extremes start from the word itself; starting from the default 0 would pin top
            // at 0 in add_to_group.
            groups.push_back({word->center_y, word->top, word->bottom, {word}});
            continue;
        }
        add_to_group(*group, word);
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const LineGroup& a, const LineGroup& b) { return a.top < b.top; });
    return groups;
}

// A chained word joins a line when its bottom lies within this share of the median
// height of the bottom of the line's last word, and starts at most this share of
// the median height left of that word's right edge.
constexpr double kBaselineToleranceFactor = 0.5;
constexpr double kChainOverlapFactor = 0.5;

// Lines chained by baseline, ordered by where each would cross the page's left
// edge at the page's typical slope, so that slanted lines keep their order.
std::vector<LineGroup> chain_lines(const std::vector<OcrWord>& words, double median) {
    std::vector<const OcrWord*> order;
    for (const auto& w : words) order.push_back(&w);
    // Going left to right makes each group's last word its current right end, the one a new word
    // is compared with.
    std::stable_sort(order.begin(), order.end(), [](const OcrWord* a, const OcrWord* b) {
        return a->left != b->left ? a->left < b->left : a->bottom < b->bottom;
    });
    std::vector<LineGroup> groups;
    for (const OcrWord* word : order) {
        LineGroup* best = nullptr;
        // Starting at the limit lets one comparison both enforce the tolerance and find the
        // nearest line. For a median of 20, bottoms may differ by up to 10.
        double closest = kBaselineToleranceFactor * median;
        for (auto& group : groups) {
            const OcrWord* last = group.words.back();
            // Slightly overlapping boxes may still chain: with a right edge at 200 and a median of
            // 20, a word starting at 190 is accepted and one at 189 is not.
            if (word->left < last->right - kChainOverlapFactor * median) continue;
            const double drift = std::fabs(static_cast<double>(word->bottom - last->bottom));
            if (drift <= closest) best = &group, closest = drift;
        }
        if (best)
            add_to_group(*best, word);
        else
            groups.push_back({word->center_y, word->top, word->bottom, {word}});
    }
    std::vector<double> slopes;
    for (const auto& group : groups) {
        const OcrWord* first = group.words.front();
        const OcrWord* last = group.words.back();
        // Skips one-word groups, which have no slope, and keeps the divisor above zero.
        if (last->left > first->left)
            slopes.push_back(static_cast<double>(last->bottom - first->bottom) / (last->left - first->left));
    }
    double slope = 0;
    if (!slopes.empty()) {
        std::nth_element(slopes.begin(), slopes.begin() + static_cast<std::ptrdiff_t>(slopes.size() / 2),
                         slopes.end());
        slope = slopes[slopes.size() / 2];
    }
    // Projects a line back to x = 0. At slope 0.1, a line starting at left 300 with centre 130
    // projects to 100, so it precedes one starting at left 0 with centre 110.
    const auto at_left = [slope](const LineGroup& g) {
        const OcrWord* first = g.words.front();
        return first->center_y - slope * first->left;
    };
    std::stable_sort(groups.begin(), groups.end(),
                     [&](const LineGroup& a, const LineGroup& b) { return at_left(a) < at_left(b); });
    return groups;
}

// Takes the group by value because it reorders the words; group_lines leaves them in order of
// centre, not of left edge.
std::string render_line(LineGroup group, int min_left, double char_px) {
    std::stable_sort(group.words.begin(), group.words.end(),
                     [](const OcrWord* a, const OcrWord* b) { return a->left < b->left; });
    std::string line;
    std::size_t current_col = 0;
    for (const OcrWord* word : group.words) {
        const auto target =
            static_cast<std::size_t>(std::max(0.0, std::trunc((word->left - min_left) / char_px)));
        // With 10-pixel columns, a word 200 pixels right of min_left aims at column 20; after 12
        // characters it gets 8 blanks. When the line already reaches that column, a single blank
        // keeps the words apart.
        if (target > current_col)
            line.append(std::min<std::size_t>(kWidestGap, target - current_col), ' ');
        else if (!line.empty())
            line += ' ';
        line += word->text;
        current_col = text::length(line);
    }
    return line;
}
}  // namespace

std::string layout_words_to_text(const std::vector<OcrWord>& words, int image_width, LineGrouping grouping) {
    if (words.empty()) return {};
    const double median = median_height(words);
    const double tolerance = std::max(kLineToleranceFloor, median * kLineToleranceFactor);
    int min_left = words.front().left;
    for (const auto& w : words) min_left = std::min(min_left, w.left);
    // Stays positive even when the words start at or beyond the stated image width.
    const int usable_width = std::max(1, image_width - min_left);
    const double char_px = std::max(kNarrowestColumn, std::min(kWidestColumn, usable_width / kColumnsAcross));

    std::vector<std::string> rendered;
    bool has_previous = false;
    int previous_bottom = 0;
    const std::vector<LineGroup> groups =
        grouping == LineGrouping::baseline ? chain_lines(words, median) : group_lines(words, tolerance);
    for (const LineGroup& group : groups) {
        if (has_previous && group.top - previous_bottom > median * kSeparatorFactor && !rendered.empty() &&
            !rendered.back().empty())
            rendered.emplace_back();
        std::string cleaned = clean_ocr_line(render_line(group, min_left, char_px));
        if (!cleaned.empty()) rendered.push_back(std::move(cleaned));
        // A group whose text cleans to nothing still moves this on, so the next gap is measured
        // from it.
        previous_bottom = group.bottom;
        has_previous = true;
    }

    std::vector<std::string> lines;
    int blank_count = 0;
    for (const auto& entry : rendered) {
        if (text::trim(entry).empty()) {
            if (++blank_count == 1) lines.emplace_back();
        } else {
            blank_count = 0;
            lines.push_back(text::trim_right(entry));
        }
    }
    return text::trim(text::join(lines, "\n"));
}

}  // namespace tkv::ocr
