#pragma once
// The plain text saved beside an exported document.
#include <filesystem>
#include <string>
#include <vector>

#include "imageocr/region.hpp"

namespace tkv::imageocr {

/// The document path with its last extension replaced by ".txt" (added when it has
/// none). A document that itself ends in ".txt" gets ".txt" appended, so the text
/// never overwrites it.
std::filesystem::path text_path_for(const std::filesystem::path& document);

/// The text of every text region in reading order (rows top down, each left to
/// right), one region per line, no line end after the last.
std::string reading_text(const std::vector<OCRRegion>& regions);

}  // namespace tkv::imageocr
