/*
 * Rebuilds a region list around one rectangle that is to stay a picture. The rectangle first grows
 * over the pictures it touches; each region is then kept, cut, or absorbed according to its
 * overlap with the grown rectangle. Text is cut word by word, and what remains of a cut word is
 * read again if the image is at hand. Pieces are appended in any convenient order, since the final
 * sort settles their places.
 */
#include "imageocr/preserve.hpp"

#include <cmath>

#include "imageocr/recognition.hpp"
#include "support/base/errors.hpp"
#include "support/image/geometry.hpp"

namespace tkv::imageocr {

namespace {
// Rows of margin above and below a word remnant when it is read again.
constexpr int kRemnantMargin = 2;
// Tesseract's mode for a single text line.
constexpr int kSingleLineMode = 7;

// Repeats because growth can reach further pictures: 0 to 10 meets a picture at 8 to 20, and the
// result meets one at 18 to 30, giving 0 to 30. The current box is part of each union, so it never
// shrinks, and the loop ends once a pass adds nothing.
Box grown_rectangle(const std::vector<OCRRegion>& regions, Box b) {
    for (;;) {
        std::vector<Box> boxes{b};
        for (const auto& region : regions)
            if (region.is(RegionKind::image) && overlaps(region.box(), b)) boxes.push_back(region.box());
        const Box u = box_union(boxes);
        if (u == b) return b;
        b = u;
    }
}

std::string remnant_label(const Box& r, const image::Image* image, std::string_view languages) {
    if (!image) return "";
    const int w = image->width(), h = image->height();
    // Fractions are rounded outwards and clamped to the image. The margin is vertical only, as a
    // wider crop could take in ink from the covered part of the word.
    const image::Box crop{std::max(0, static_cast<int>(std::floor(r.x0))),
                          std::max(0, static_cast<int>(std::floor(r.y0)) - kRemnantMargin),
                          std::min(w, static_cast<int>(std::ceil(r.x1))),
                          std::min(h, static_cast<int>(std::ceil(r.y1)) + kRemnantMargin)};
    if (crop.width() <= 0 || crop.height() <= 0) return "";
    try {
        const auto found = recognize_image(image::crop(*image, crop), languages, false, kSingleLineMode);
        std::string label;
        for (std::size_t i = 0; i < found.size(); ++i) {
            if (i) label += ' ';
            label += found[i].text();
        }
        return label;
    } catch (const EngineError&) {
        // Tesseract missing, failing or timed out: the fragment stays, to be typed by hand.
        return "";
    }
}

// Words clear of the rectangle are gathered into runs, and each overlapped word ends the current
// run. Text on the two sides of the picture therefore becomes separate regions.
void split_text_region(const OCRRegion& region, const Box& b, const image::Image* image,
                       std::string_view languages, std::vector<OCRRegion>& out) {
    std::vector<std::vector<OCRWord>> runs;
    std::vector<OCRWord> current;
    for (const auto& word : region.words()) {
        const Box wb = word.box();
        if (!overlaps(wb, b)) {
            current.push_back(word);
            continue;
        }
        if (!current.empty()) runs.push_back(std::move(current));
        current.clear();
        const bool whole = wb.whole && b.whole;
        // A word at 10 to 50 cut by a rectangle at 20 to 30 leaves 10 to 20 and 30 to 50. A side
        // that is fully covered gets zero or negative width and is dropped below, as are slivers
        // under one pixel.
        const Box sides[] = {Box{wb.x0, wb.y0, std::min(wb.x1, b.x0), wb.y1, whole},
                             Box{std::max(wb.x0, b.x1), wb.y0, wb.x1, wb.y1, whole}};
        for (const Box& remnant : sides) {
            if (remnant.width() < 1) continue;
            OCRRegion fragment = region;
            fragment.set_box(remnant);
            fragment.set_text(remnant_label(remnant, image, languages));
            // The copied word list still describes the whole line, so it is emptied; font, size
            // and other fields are inherited.
            fragment.set_words({});
            fragment.set("needs_review", true);
            fragment.set("confidence", 0);
            out.push_back(std::move(fragment));
        }
    }
    if (!current.empty()) runs.push_back(std::move(current));
    for (const auto& run : runs) {
        OCRRegion piece = region;
        piece.set_words(run);
        piece.set_box(box_union(word_boxes(run)));
        piece.set_text(join_word_texts(run));
        out.push_back(std::move(piece));
    }
}
}  // namespace

std::vector<OCRRegion> preserve_region(const std::vector<OCRRegion>& regions, const Box& box,
                                       const image::Image* image, std::string_view languages) {
    const Box b = grown_rectangle(regions, box);
    std::vector<OCRRegion> out;
    for (const auto& region : regions) {
        const Box rb = region.box();
        // Tested before the overlap, so a record without a kind is refused even where it would
        // only be copied.
        if (!region.fields.contains("kind")) throw UserError("Unknown region type.");
        if (!overlaps(rb, b)) {
            out.push_back(region);
            continue;
        }
        if (region.is(RegionKind::rule)) {
            // A rule is cut along its length and keeps its thickness: a horizontal one at 0 to 100
            // around a rectangle at 40 to 60 leaves 0 to 40 and 60 to 100. A fully covered rule
            // leaves no piece.
            const Box pieces[2] = {
                region.vertical() ? Box{rb.x0, rb.y0, rb.x1, std::min(rb.y1, b.y0), rb.whole && b.whole}
                                  : Box{rb.x0, rb.y0, std::min(rb.x1, b.x0), rb.y1, rb.whole && b.whole},
                region.vertical() ? Box{rb.x0, std::max(rb.y0, b.y1), rb.x1, rb.y1, rb.whole && b.whole}
                                  : Box{std::max(rb.x0, b.x1), rb.y0, rb.x1, rb.y1, rb.whole && b.whole}};
            for (const Box& piece : pieces) {
                if (piece.x1 <= piece.x0 || piece.y1 <= piece.y0) continue;
                OCRRegion copy = region;
                copy.set_box(piece);
                out.push_back(std::move(copy));
            }
        } else if (region.is(RegionKind::image)) {
            // Nothing is lost here, because the grown rectangle already encloses every picture it
            // overlaps.
            continue;
        } else if (!region.words().empty()) {
            split_text_region(region, b, image, languages, out);
        }
    }
    OCRRegion picture = OCRRegion::make(RegionKind::image, b);
    picture.set_text("");
    out.push_back(std::move(picture));
    sort_by_top_left(out);
    return out;
}

}  // namespace tkv::imageocr
