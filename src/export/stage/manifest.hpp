#pragma once
// The archive manifest: the machine-readable record of the whole archive.
#include "export/stage/report_facts.hpp"
#include "support/base/json.hpp"

namespace tkv::stage {

/// The 24 keys of the manifest in their order, with `file_sizes` as given.
Json build_archive_manifest(const ReportFacts& facts, const Json& file_sizes);

}  // namespace tkv::stage
