#pragma once
// The block the export stage prints last: where the archive's main files are.
#include "export/stage/report_facts.hpp"
#include "support/base/log.hpp"

namespace tkv::stage {

/// An empty line, "[DONE] Archive saved:" and the labelled paths, counts, quality
/// status and one line per quality warning.
void print_closing_block(const ReportFacts& facts, const Log& log);

}  // namespace tkv::stage
