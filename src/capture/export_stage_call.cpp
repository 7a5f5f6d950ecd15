/*
 * Copies the capture's hand-over record field by field into the export stage's own request type,
 * then runs the stage with it. Nothing is checked or caught on the way.
 */
#include "capture/export_stage_call.hpp"

#include "export/stage/export_stage.hpp"

namespace tkv::capture {

void call_export_stage(const ExportStageCall& call, const Log& log) {
    stage::ExportStageRequest request;
    // Page and session are passed on as bare pointers, so the caller keeps ownership and must keep
    // both alive during the call.
    request.page = call.page;
    request.session = call.session;
    request.session_dir = call.session_dir;
    request.base_name = call.base_name;
    request.url = call.url;
    request.visual_pdf_path = call.visual_pdf_path;
    request.image_paths = call.image_paths;
    request.capture_settings = call.capture_settings;
    request.effective_settings_path = call.effective_settings_path;
    request.release_notes_path = call.release_notes_path;
    request.run_state_path = call.run_state_path;
    request.capture_snapshot_path = call.capture_snapshot_path;
    request.output_options = call.output_options;
    request.output_mode = call.output_mode;
    request.rich_docx_content = call.rich_docx_content;
    request.original_image_sources = call.original_image_sources;
    // A field added to ExportStageCall reaches the stage only if it is also copied above.
    stage::save_text_html_manifest(request, log);
}

}  // namespace tkv::capture
