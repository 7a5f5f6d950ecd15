/*
 * Separates a leading capital from a hyphenated word by looking for a nearly blank column in the
 * word's ink. The text pattern decides whether a word qualifies, the word's height gives the
 * expected place of the cut, and the ink mask gives the real one. Without a usable column the word
 * stays whole and is marked instead.
 */
#include "imageocr/prefix_split.hpp"

#include <cmath>
#include <cstdlib>

#include "imageocr/ink.hpp"
#include "support/base/numbers.hpp"
#include "support/base/regex.hpp"
#include "support/image/geometry.hpp"

namespace tkv::imageocr {

namespace {
// A capital letter is expected to be this share of the word's height wide, and the
// cut is sought up to this multiple of that width.
constexpr double kLetterWidthShare = 0.8;
constexpr double kSearchWidthFactor = 1.8;
constexpr int kFirstSearchColumn = 3;
constexpr int kRightMargin = 2;
// A column with at most this many ink pixels is blank.
constexpr int kBlankColumnInk = 1;

int rounded(double v) {
    return static_cast<int>(numbers::round_half_even(v, 0));
}
}  // namespace

std::vector<OCRWord> split_variable_prefix(const image::Image& image, const OCRWord& word) {
    // The hyphen stays with the second group, so "N-body" becomes "N" and "-body".
    static const Regex prefixed(R"(([B-HJ-Z])([-\x{2010}\x{2011}][^\W\d_]{3,}))");
    const std::string text = word.text();
    const auto match = prefixed.find(text);
    if (!match || match->begin != 0 || match->end != text.size() || !prefixed.full_match(text)) return {word};
    const Box b = word.box();
    const image::Box cut{rounded(b.x0), rounded(b.y0), rounded(b.x1), rounded(b.y1)};
    const image::Image mask =
        cut.width() > 0 && cut.height() > 0 ? ink_mask(image::crop(image, cut)) : image::Image{};
    const double expected = b.height() * kLetterWidthShare;
    // For a word 20 pixels high the expected width is 16 and the limit 29, so columns 3 to 28 are
    // tried, or fewer in a narrow word.
    const int limit =
        std::min(mask.width() - kRightMargin, static_cast<int>(std::ceil(expected * kSearchWidthFactor)));
    int chosen = -1;
    for (int x = kFirstSearchColumn; x < limit; ++x) {
        int ink = 0;
        for (int y = 0; y < mask.height(); ++y)
            if (mask.at(x, y) != 0) ++ink;
        if (ink > kBlankColumnInk) continue;
        // The strict comparison keeps the left column on a tie: with 16 expected, 14 wins over 18.
        if (chosen < 0 || std::abs(x - expected) < std::abs(chosen - expected)) chosen = x;
    }
    if (chosen < 0) {
        OCRWord marked = word;
        marked.fields["auto_force_image"] = true;
        return {marked};
    }
    // Mask columns count from the rounded left edge of the box, so the same rounding is added to
    // return to image coordinates.
    const int column = chosen + rounded(b.x0);
    OCRWord letter = word, rest = word;
    letter.set_text(match->str(1));
    letter.set_box(Box{b.x0, b.y0, static_cast<double>(column), b.y1});
    rest.set_text(match->str(2));
    rest.set_box(Box{static_cast<double>(column), b.y0, b.x1, b.y1});
    return {letter, rest};
}

}  // namespace tkv::imageocr
