#pragma once
// The five document font families: finding their files and measuring text in them.
#include <string>
#include <string_view>

namespace tkv::imageocr {

/// The full path of the TrueType file of a family ("Arial", "Times New Roman",
/// "Calibri", "Cambria", "Courier New"; any other name uses Arial's row) in a
/// style: first the file of its Windows name ("timesbd.ttf", "calibriz.ttf") in
/// $WINDIR/Fonts when WINDIR is set and not empty, else anywhere in this system's font folders;
/// then as fc-match names it (5-second limit). "" when none is found; never fails.
/// Results are memoised per (name, bold, italic) for the life of the process, at
/// most 64, least recently used dropped; callers asking for a triple while it is
/// being looked up wait for that one lookup.
std::string font_path(std::string_view name = "Arial", bool bold = false, bool italic = false);

/// Advance width and ink height of a text.
struct TextSize {
    double advance = 0;
    double ink_height = 0;
};

/// The text (the letter "A" when empty) set at `size` pixels in the family and
/// style: drawn at max(1, round(size × 4)) pixels and divided by 4. Without a
/// font file a built-in scalable face is used. Throws EngineError when an
/// existing file cannot be read as a font.
TextSize measure_font(std::string_view text, double size, std::string_view name = "Arial", bool bold = false,
                      bool italic = false);

/// The size, in pixels, at which measure_font really measures a text asked for at
/// `size`: a whole number of quarter pixels, at least one.
double measuring_size(double size);

}  // namespace tkv::imageocr
