/*
 * Splits a text region at x, by its words when it has some and otherwise by its characters. Both
 * ways start from copies of the region and replace just the text, the box and, where present, the
 * words.
 */
#include "imageocr/window/text_split.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "imageocr/window/canvas_geometry.hpp"
#include "support/base/text.hpp"

namespace tkv::imageocr {
namespace {

// The copy carries over the formatting; box and text are then rebuilt from the given words, so the
// part's box shrinks to them.
OCRRegion part_of_words(const OCRRegion& region, const std::vector<OCRWord>& words) {
    OCRRegion part = region;
    part.set_words(words);
    part.set_box(box_union(word_boxes(words)));
    part.set_text(join_word_texts(words));
    return part;
}

std::optional<std::pair<OCRRegion, OCRRegion>> split_by_words(const OCRRegion& region,
                                                              const std::vector<OCRWord>& words, double x) {
    std::vector<OCRWord> left, right;
    for (const auto& word : words) {
        // A centre exactly on x goes right: a word from 10 to 30 cut at 20 lands in the right
        // part.
        const Box b = word.box();
        ((b.x0 + b.x1) / 2 < x ? left : right).push_back(word);
    }
    if (left.empty() || right.empty()) return std::nullopt;
    return std::pair{part_of_words(region, left), part_of_words(region, right)};
}

std::optional<std::pair<OCRRegion, OCRRegion>> split_by_characters(const OCRRegion& region, double x) {
    const std::u32string t = text::to_u32(region.text());
    const Box b = region.box();
    const double length = static_cast<double>(t.size());
    // Index of the character at x if all were equally wide: 11 characters in a box from 100 to 210
    // cut at 150 give 11 * 50 / 110 = 5. The lower bound of 1 avoids a division by zero.
    const long long target = round_even(length * (x - b.x0) / std::max(1.0, b.x1 - b.x0));
    std::optional<long long> cut;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] != U' ') continue;
        const auto position = static_cast<long long>(i);
        // Strictly nearer, so of two equally distant spaces the left one stays.
        if (!cut || std::llabs(position - target) < std::llabs(*cut - target)) cut = position;
    }
    if (!cut) return std::nullopt;
    const auto at = static_cast<std::size_t>(*cut);
    // The space at the cut starts the second half, and trimming removes it. Trimming also shows
    // whether a side is blank.
    const std::string before = text::trim(text::to_utf8(t.substr(0, at)));
    const std::string after = text::trim(text::to_utf8(t.substr(at)));
    if (before.empty() || after.empty()) return std::nullopt;
    // The boxes meet at the chosen space, not at x: a cut at 5 of 11 in a box from 100 to 210
    // gives 150.
    const double boundary = b.x0 + (b.x1 - b.x0) * static_cast<double>(*cut) / std::max(1.0, length);
    OCRRegion left = region, right = region;
    left.set_text(before);
    // The outer edges are taken from the stored JSON and not from the Box, so an integer
    // coordinate stays an integer; the boundary alone is a new real number.
    left.set("box", Json::array({region.fields.at("box").at(0), region.fields.at("box").at(1), boundary,
                                 region.fields.at("box").at(3)}));
    right.set_text(after);
    right.set("box", Json::array({boundary, region.fields.at("box").at(1), region.fields.at("box").at(2),
                                  region.fields.at("box").at(3)}));
    return std::pair{std::move(left), std::move(right)};
}

}  // namespace

std::optional<std::pair<OCRRegion, OCRRegion>> split_text_region(const OCRRegion& region, double x) {
    if (!region.is(RegionKind::text)) return std::nullopt;
    const auto words = region.words();
    if (!words.empty()) return split_by_words(region, words, x);
    return split_by_characters(region, x);
}

}  // namespace tkv::imageocr
