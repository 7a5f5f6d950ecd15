#include "imageocr/second_reading.hpp"

#include <algorithm>
#include <cmath>

#include "imageocr/recognition.hpp"
#include "imageocr/token_tests.hpp"
#include "support/base/parallel.hpp"
#include "support/image/convert.hpp"
#include "support/image/geometry.hpp"
#include "support/image/statistics.hpp"

namespace tkv::imageocr {

namespace {
// Around each word this share of its height is cut with it, so that its letters
// keep the margin Tesseract needs, and as much of the page's background lies
// between two cut-outs of the strip.
constexpr double kMarginHeights = 0.35;
constexpr double kGapHeights = 1.0;
constexpr int kStripMargin = 10;
// One strip holds at most this many words; more are read on further strips side by side.
constexpr std::size_t kWordsPerStrip = 150;
// Read as one uniform block of text: each cut-out is a line of its own.
constexpr int kBlockMode = 6;

struct Uncertain {
    std::size_t region, word;
    image::Box cut;  // the word with its margin, in page pixels
};

struct Slot {
    int top = 0, bottom = 0;  // the cut-out's rows on the strip
};

// The texts read on one strip, one per cut-out ("" where nothing was read).
std::vector<std::string> read_strip(const image::Image& page, const std::vector<Uncertain>& words,
                                    std::string_view languages) {
    int width = 0, height = kStripMargin;
    std::vector<Slot> slots;
    for (const Uncertain& u : words) {
        width = std::max(width, u.cut.width());
        const int gap = static_cast<int>(std::ceil(u.cut.height() * kGapHeights));
        slots.push_back({height, height + u.cut.height()});
        height += u.cut.height() + gap;
    }
    const image::Rgb background = image::most_common_colour(page);
    image::Image strip(width + 2 * kStripMargin, height + kStripMargin, image::Bands::rgb, 0);
    image::fill_box(strip, {0, 0, strip.width(), strip.height()}, background);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const image::Image cut = image::to_rgb(image::crop(page, words[i].cut));
        // The cut-out stands on its own background, so its edge draws no line.
        const image::Rgb own = image::most_common_colour(cut);
        image::fill_box(
            strip, {0, slots[i].top - kStripMargin / 2, strip.width(), slots[i].bottom + kStripMargin / 2},
            own);
        for (int y = 0; y < cut.height(); ++y)
            for (int x = 0; x < cut.width(); ++x)
                for (int c = 0; c < 3; ++c) strip.at(kStripMargin + x, slots[i].top + y, c) = cut.at(x, y, c);
    }
    std::vector<std::vector<std::pair<double, std::string>>> read(words.size());
    for (const auto& line : read_word_lines(strip, languages, kBlockMode)) {
        for (const auto& word : line) {
            const Box b = word.box();
            const double middle = (b.y0 + b.y1) / 2;
            for (std::size_t i = 0; i < slots.size(); ++i)
                if (middle >= slots[i].top && middle < slots[i].bottom)
                    read[i].emplace_back(b.x0, word.text());
        }
    }
    std::vector<std::string> texts;
    for (auto& parts : read) {
        std::stable_sort(parts.begin(), parts.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string text;
        for (const auto& [x, part] : parts) text += (text.empty() ? "" : " ") + part;
        texts.push_back(text);
    }
    return texts;
}
}  // namespace

std::vector<OCRRegion> read_uncertain_words_again(const image::Image& image, std::vector<OCRRegion> regions,
                                                  std::string_view languages) {
    std::vector<Uncertain> uncertain;
    for (std::size_t r = 0; r < regions.size(); ++r) {
        if (!regions[r].is(RegionKind::text)) continue;
        const auto words = regions[r].words();
        for (std::size_t w = 0; w < words.size(); ++w) {
            if (is_reliable_reading(words[w])) continue;
            const Box b = words[w].box();
            const Box cut = pad_box(b, image.width(), image.height(), kMarginHeights * b.height());
            const image::Box pixels{static_cast<int>(cut.x0), static_cast<int>(cut.y0),
                                    static_cast<int>(cut.x1), static_cast<int>(cut.y1)};
            if (pixels.width() > 0 && pixels.height() > 0) uncertain.push_back({r, w, pixels});
        }
    }
    if (uncertain.empty()) return regions;
    std::vector<std::vector<Uncertain>> strips;
    for (std::size_t i = 0; i < uncertain.size(); i += kWordsPerStrip)
        strips.emplace_back(
            uncertain.begin() + static_cast<std::ptrdiff_t>(i),
            uncertain.begin() + static_cast<std::ptrdiff_t>(std::min(uncertain.size(), i + kWordsPerStrip)));
    const auto texts = parallel_map(
        strips, [&](const std::vector<Uncertain>& strip) { return read_strip(image, strip, languages); });
    std::vector<std::vector<OCRWord>> words(regions.size());
    for (std::size_t s = 0; s < strips.size(); ++s) {
        for (std::size_t i = 0; i < strips[s].size(); ++i) {
            const Uncertain& u = strips[s][i];
            if (words[u.region].empty()) words[u.region] = regions[u.region].words();
            OCRWord& word = words[u.region][u.word];
            if (texts[s][i] == word.text()) word.fields["read_twice"] = true;
        }
    }
    for (std::size_t r = 0; r < regions.size(); ++r)
        if (!words[r].empty()) regions[r].set_words(words[r]);
    return regions;
}

}  // namespace tkv::imageocr
