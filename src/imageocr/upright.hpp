#pragma once
// Standing a scanned page upright before its layout is read: a page scanned
// sideways or upside down is turned by quarter turns, a slanted one straightened,
// so that text lines run level and their boxes hold just their own glyphs.
#include <string>

#include "support/image/image.hpp"

namespace tkv::imageocr {

/// The upright page and what was done to get it.
struct UprightImage {
    image::Image image;
    int quarter_turns = 0;    // clockwise quarter turns applied (0 to 3)
    double skew_degrees = 0;  // the slant found and taken out, clockwise positive
    std::string note;         // one sentence for the log: what was turned, or why it could not be decided
    bool warning = false;     // true when `note` says the orientation could not be decided
};

/// The slant of the text lines of an RGB or grey page in degrees (clockwise
/// positive: lines that fall to the right), between −6 and 6, to a tenth of a degree
/// or finer; 0 when the lines run level within a quarter of a degree or no slant
/// stands out clearly from the level reading.
double estimate_skew_degrees(const image::Image& image);

/// The page turned as Tesseract's orientation detection says (when it is sure)
/// and then straightened by estimate_skew_degrees, on a canvas grown to hold every
/// source pixel, the new corners in the page's most common colour. Never throws for
/// a missing or failing Tesseract: the page then stays as it was and the note says why.
UprightImage make_upright(image::Image image);

}  // namespace tkv::imageocr
