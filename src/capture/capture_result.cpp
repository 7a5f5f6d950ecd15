/*
 * Flattens a finished capture's result into one JSON record. Paths become text, enums become their
 * words and the coverage gaps go through their own to_json overload, so the record doesn't depend
 * on the numeric order of the enumerators.
 */
#include "capture/run_capture.hpp"

#include "support/base/files.hpp"

namespace tkv::capture {

Json to_json(const CaptureResult& r) {
    // An output without a path is stored as an empty string, so its key is present in every record
    // and readers test the value, not the key.
    const auto text = [](const std::filesystem::path& p) {
        return p.empty() ? std::string() : path_to_utf8(p);
    };
    // These flags are kept apart from the paths below: neither is derived from the other here.
    Json created = {{"pdf", r.created_outputs.pdf},
                    {"docx", r.created_outputs.docx},
                    {"html", r.created_outputs.html},
                    {"markdown", r.created_outputs.markdown},
                    {"ocr", r.created_outputs.ocr}};
    return {{"session_dir", text(r.session_dir)},
            {"visual_pdf_path", text(r.visual_pdf_path)},
            {"html_archive_index_path", text(r.html_archive_index_path)},
            {"docx_archive_path", text(r.docx_archive_path)},
            {"markdown_archive_path", text(r.markdown_archive_path)},
            {"ocr_archive_path", text(r.ocr_archive_path)},
            {"offline_html_content_path", text(r.offline_html_content_path)},
            {"created_outputs", created},
            {"requested_scroll_strategy", to_text(r.requested_scroll_strategy)},
            {"effective_scroll_strategy", to_text(r.effective_scroll_strategy)},
            {"output_mode", to_text(r.output_mode)},
            {"pages", r.pages},
            {"capture_direction", to_text(r.capture_direction)},
            {"stop_reason", to_text(r.stop_reason)},
            {"capture_limit", r.capture_limit},
            {"original_images_saved", r.original_images_saved},
            {"resume_mode", r.resume_mode},
            {"coverage_gaps", to_json(r.coverage_gaps)}};
}

}  // namespace tkv::capture
