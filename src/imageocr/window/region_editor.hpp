#pragma once
// The field editor of the review: what its fields show for a region, and the
// region that applying them makes, checked as the export will check it.
#include <string>

#include "imageocr/region.hpp"

namespace tkv::imageocr {

/// The editor's contents, as texts and switches exactly as the widgets hold them.
struct EditorFields {
    std::string text;  // without the text widget's final line end
    std::string font;
    std::string size;
    bool bold = false;
    bool italic = false;
    std::string x, y, w, h;
    friend bool operator==(const EditorFields&, const EditorFields&) = default;
};

/// A box coordinate may move this far (source pixels) before an apply drops the OCR words.
inline constexpr double kWordKeepTolerance = 0.2;
/// The most that showing a box to one decimal can push its far edge outwards.
inline constexpr double kShownBoxOvershoot = 0.1;

/// What the editor shows for `region`: its text, font, size and style, and its box
/// as left, top, width and height rounded to one decimal, integers kept integers.
EditorFields fields_of(const OCRRegion& region);

/// True when `fields` hold something that applying would write and that differs
/// from what `fields_of(region)` shows (box for every kind; text, font, size and
/// style for text regions): typing that is not applied yet.
bool has_pending_edits(const OCRRegion& region, const EditorFields& fields);

/// The region that applying `fields` to `stored` gives: the box rebuilt from X, Y,
/// W, H; for a text region also text, font ("Arial" when blank), size, style,
/// confidence 100 and needs_review false, and the OCR words dropped when the text
/// changed or a coordinate moved by more than kWordKeepTolerance. A box shown
/// unchanged keeps its far edges inside the image. Throws UserError with the
/// sentence to show: an entry that is no number, missing text on a region that
/// needs review, or the first failure of validate_regions for the image size.
OCRRegion applied_region(const OCRRegion& stored, const EditorFields& fields, int width, int height);

}  // namespace tkv::imageocr
