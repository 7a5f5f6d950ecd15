#pragma once
// "Archive_Analysis.txt": the human-readable twin of the analysis record.
#include <string>

#include "support/base/json.hpp"

namespace tkv::analysis {

/// The plain-text report of an analysis record: title block, capture, text,
/// blocks, images, OCR, checks, output files, the longest blocks when there are
/// any, and notes. Lines joined by "\n"; ends with exactly one line feed.
/// Missing sections and keys print their fall-backs. Throws std::invalid_argument
/// when a present section is not an object or a check entry is not an object.
std::string format_content_analysis_text(const Json& analysis);

}  // namespace tkv::analysis
