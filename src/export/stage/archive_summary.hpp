#pragma once
// The archive summary and the capture log: composed plain-text reports of one
// archive for a person, written into `_technical`.
#include <string>

#include "export/stage/report_facts.hpp"

namespace tkv::stage {

/// "Kestrune Web Archive - Archive Summary" and its sections; ends with a line feed.
/// The created-files list is read from the file system now.
std::string build_archive_summary_text(const ReportFacts& facts, const std::string& metadata);

/// "Kestrune Web Archive - Capture Log" and its sections; ends with a line feed.
std::string build_capture_log_text(const ReportFacts& facts, const std::string& metadata);

}  // namespace tkv::stage
