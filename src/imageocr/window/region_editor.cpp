/*
 * Turns a region into the texts an editor shows and turns edited texts back into a region.
 * fields_of does the first step, and both has_pending_edits and applied_region call it again to
 * learn which entries were left as shown. That comparison matters because showing rounds the
 * values: an untouched entry must not overwrite a finer stored one. applied_region works on a copy
 * and throws on bad input, so the stored region stays as it was.
 */
#include "imageocr/window/region_editor.hpp"

#include <cmath>

#include "imageocr/layout.hpp"
#include "imageocr/window/shown_number.hpp"
#include "support/base/errors.hpp"
#include "support/base/numbers.hpp"
#include "support/base/text.hpp"

namespace tkv::imageocr {
namespace {

// A box that is missing, no array or not of four items reads as zero in each coordinate. The zero
// is static because a reference to it leaves the function.
const Json& box_value(const OCRRegion& region, std::size_t i) {
    static const Json zero = 0;
    const auto it = region.fields.find("box");
    if (it == region.fields.end() || !it->is_array() || it->size() != 4) return zero;
    return (*it)[i];
}

// The 15 is for display: applying the entry untouched writes no size into a region that had none.
Json size_value(const OCRRegion& region) {
    const auto it = region.fields.find("size");
    if (it == region.fields.end() || it->is_null()) return 15;
    return *it;
}

// Blanks around the number are accepted, and the error quotes the entry without them.
double parse_entry(const std::string& text) {
    const std::string trimmed = text::trim(text);
    if (const auto value = numbers::parse_double(trimmed)) return *value;
    throw UserError("could not convert string to float: '" + trimmed + "'");
}

}  // namespace

EditorFields fields_of(const OCRRegion& region) {
    EditorFields fields;
    fields.text = region.text();
    fields.font = region.font();
    const Json size = size_value(region);
    // The entry is a few characters wide: a measured size shows to one decimal.
    fields.size = size.is_string() ? size.get<std::string>() : shown_number(round_one_decimal(size));
    fields.bold = region.bold();
    fields.italic = region.italic();
    fields.x = shown_number(round_one_decimal(box_value(region, 0)));
    fields.y = shown_number(round_one_decimal(box_value(region, 1)));
    // Width and height come from the stored corners, not from the rounded X and Y, so each entry
    // is rounded once.
    fields.w = shown_number(round_one_decimal(number_difference(box_value(region, 2), box_value(region, 0))));
    fields.h = shown_number(round_one_decimal(number_difference(box_value(region, 3), box_value(region, 1))));
    return fields;
}

bool has_pending_edits(const OCRRegion& region, const EditorFields& fields) {
    // Entries are compared as texts, so typing 10.0 over a shown 10 counts as pending although the
    // number is the same.
    const EditorFields shown = fields_of(region);
    const bool box_edited =
        fields.x != shown.x || fields.y != shown.y || fields.w != shown.w || fields.h != shown.h;
    if (!region.is(RegionKind::text)) return box_edited;
    return box_edited || fields != shown;
}

OCRRegion applied_region(const OCRRegion& stored, const EditorFields& fields, int width, int height) {
    OCRRegion candidate = stored;
    const double x = parse_entry(fields.x);
    const double y = parse_entry(fields.y);
    const double w = parse_entry(fields.w);
    const double h = parse_entry(fields.h);
    double x1 = x + w, y1 = y + h;
    // The entries show the box to one decimal, so applying them untouched can push
    // a far edge that lay on the image's edge a little beyond it.
    const EditorFields shown = fields_of(stored);
    if (fields.x == shown.x && fields.y == shown.y && fields.w == shown.w && fields.h == shown.h) {
        // Entries 10.1 and 90.0 on an image 100 wide add up to 100.1, which is pulled back to 100;
        // the 1e-9 absorbs floating-point error in the sum. A stored edge already beyond the image
        // is left alone, so the validation below still sees it.
        if (x1 > width && x1 - width <= kShownBoxOvershoot + 1e-9 &&
            number_value(box_value(stored, 2)) <= width)
            x1 = width;
        if (y1 > height && y1 - height <= kShownBoxOvershoot + 1e-9 &&
            number_value(box_value(stored, 3)) <= height)
            y1 = height;
    }
    candidate.set("box", Json::array({x, y, x1, y1}));
    if (candidate.is(RegionKind::text)) {
        candidate.set_text(fields.text);
        const std::string font = text::trim(fields.font);
        candidate.set("font", font.empty() ? std::string("Arial") : font);
        // A size shown rounded and left as it was keeps its measured value.
        if (fields.size != shown.size) candidate.set("size", parse_entry(fields.size));
        candidate.set("bold", fields.bold);
        candidate.set("italic", fields.italic);
        candidate.set("confidence", 100);
        // Must come before the flag is cleared below. Blank text is refused only while the region
        // still needs review; otherwise it may be applied.
        if (candidate.needs_review() && text::trim(fields.text).empty())
            throw UserError("Enter the missing text, or delete this region if it contains no text.");
        candidate.set("needs_review", false);
        const auto stored_text = stored.fields.find("text");
        bool changed = stored_text == stored.fields.end() || !stored_text->is_string() ||
                       stored_text->get<std::string>() != fields.text;
        const double now[4] = {x, y, x1, y1};
        // The negated comparison makes a NaN count as moved. A stored 10.04 applied as 10.0 moves
        // 0.04 and keeps the words; applied as 10.3 it moves 0.26 and drops them.
        for (std::size_t i = 0; i < 4 && !changed; ++i)
            changed = !(std::fabs(now[i] - number_value(box_value(stored, i))) <= kWordKeepTolerance);
        if (changed) candidate.erase("words");
    }
    validate_regions(width, height, std::vector<OCRRegion>{candidate});
    return candidate;
}

}  // namespace tkv::imageocr
