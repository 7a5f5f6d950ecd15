#pragma once
// The form frozen at Start: a run reads only this record, so editing the form
// during a run changes nothing.
#include <optional>
#include <string>

#include "model/output_options.hpp"
#include "support/base/json.hpp"
#include "ui/form_values.hpp"
#include "ui/start_check.hpp"

namespace tkv::ui {

struct CaptureSettingsSnapshot {
    std::string input_source;  // "web_url", "local_html", "chatgpt_zip" or "resume"
    std::string source_url;
    std::string local_html_file;  // the trimmed field for a local HTML start, else ""
    std::string output_dir;       // never empty; "~" expanded
    std::string profile_dir;      // never empty; "~" expanded
    std::string scroll_strategy;
    long long max_pages = 0;  // 0: the entire content (always 0 for a ZIP start)
    bool archive_entire_content = true;
    std::string capture_direction;
    std::string crop;
    long long overlap_px = 10;
    std::string image_format;
    long long jpeg_quality = 88;
    bool cover_page = true;
    bool create_pdf = true, create_docx = true, create_html = true, create_markdown = true,
         create_ocr = false;
    std::string output_mode;
    bool resume_enabled = false;
    std::string resume_folder;  // trimmed; "~" expanded
    bool headless = false;
    bool manual_start = true;
    bool hide_floating_ui_enabled = true;
    std::string archive_title;
    std::string chatgpt_zip;  // the trimmed field, whatever the source
    std::optional<long long> conversation_index;

    OutputOptions output_options() const {
        return OutputOptions{create_pdf, create_docx, create_html, create_markdown, create_ocr};
    }
};

/// Freezes the form after check_start accepted it. Throws UserError when a number
/// field no longer reads (check_start refuses that first).
CaptureSettingsSnapshot make_snapshot(const FormValues& form, const StartSource& source,
                                      const std::string& default_output_dir,
                                      const std::string& default_profile_dir);

/// The 29 keys in the record's order, `output_options` last; the archive's
/// effective-settings record stores this.
Json to_json(const CaptureSettingsSnapshot& snapshot);

/// "PDF, DOCX, HTML, MARKDOWN, OCR" for the outputs that are on, in that order.
std::string selected_outputs_text(const CaptureSettingsSnapshot& snapshot);

}  // namespace tkv::ui
