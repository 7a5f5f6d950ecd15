#include "capture/export_stage_call.hpp"

namespace tkv::capture {

void call_export_stage(const ExportStageCall& call, const Log& log) {
    // The export stage (archive settings, raw page, offline copy, documents, reports,
    // manifest and integrity check) is called from here once it is part of the build.
    (void)call;
    (void)log;
}

}  // namespace tkv::capture
