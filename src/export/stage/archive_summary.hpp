#pragma once
// The reports of one archive, composed from its facts: the summary and the capture
// log for a person, the manifest for a machine (all in `_technical`), and the
// closing block of the log that says where the main files are.
#include <string>

#include "export/stage/report_facts.hpp"
#include "support/base/json.hpp"
#include "support/base/log.hpp"

namespace tkv::stage {

/// "Kestrune Web Archive - Archive Summary" and its sections; ends with a line feed.
/// The created-files list is read from the file system now.
std::string build_archive_summary_text(const ReportFacts& facts, const std::string& metadata);

/// "Kestrune Web Archive - Capture Log" and its sections; ends with a line feed.
std::string build_capture_log_text(const ReportFacts& facts, const std::string& metadata);

/// An empty line, "[DONE] Archive saved:" and the labelled paths, counts, quality
/// status and one line per quality warning.
void print_closing_block(const ReportFacts& facts, const Log& log);

/// The 24 keys of the manifest in their order, with `file_sizes` as given.
Json build_archive_manifest(const ReportFacts& facts, const Json& file_sizes);

}  // namespace tkv::stage
