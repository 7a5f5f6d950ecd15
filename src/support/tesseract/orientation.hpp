#pragma once
// Tesseract's orientation detection: which way up a page of text stands.
#include <optional>
#include <string_view>

#include "support/tesseract/run.hpp"

namespace tkv::tesseract {

/// What the detection found: the clockwise quarter turns (0 to 3) that make the
/// page upright, and how sure it is (Tesseract's orientation confidence; it
/// reports about 20 on a clear page of text and well under 1 on a guess).
struct Orientation {
    int quarter_turns = 0;
    double confidence = 0;
};

/// The orientation of an encoded image (PNG, JPEG, ... as Tesseract reads it from
/// standard input); nullopt when the page holds too little text to judge. Needs the
/// "osd" data. Throws TesseractError as run_tesseract does for any other failure.
std::optional<Orientation> detect_orientation(std::string_view encoded_image, const RunOptions& options = {});

/// The orientation in the program's report ("Rotate: 90", "Orientation confidence:
/// 12.5"); nullopt when either line is missing or does not read as a number.
std::optional<Orientation> parse_orientation(std::string_view report);

}  // namespace tkv::tesseract
