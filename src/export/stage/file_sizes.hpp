#pragma once
// The archive's file sizes as the manifest records them, taken before the
// summary, capture log and manifest exist.
#include "export/stage/report_facts.hpp"
#include "support/base/json.hpp"

namespace tkv::stage {

/// The 33 keys of `file_sizes`, bytes before MiB; a missing file is 0 and 0.0, the
/// offline copy without a path and OCR off are the integer 0 for both keys.
Json build_file_sizes(const ReportFacts& facts);

/// A byte count in MiB rounded to 2 decimals, an exact half to even.
double bytes_to_mb(std::uintmax_t bytes);

}  // namespace tkv::stage
