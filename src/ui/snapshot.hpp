#pragma once
// The form frozen at Start: a run reads only this record, so editing the form
// during a run changes nothing. The capture it asks for is the typed request that
// the engine runs; the rest is what only the window's workers read.
#include <optional>
#include <string>

#include "model/capture_request.hpp"
#include "support/base/json.hpp"
#include "ui/form_values.hpp"
#include "ui/start_check.hpp"

namespace tkv::ui {

struct CaptureSettingsSnapshot {
    RunSource input_source = RunSource::WebUrl;
    std::string local_html_file;  // the trimmed field for a local HTML start, else ""
    bool archive_entire_content = true;
    bool resume_enabled = false;
    std::string resume_folder;  // trimmed; "~" expanded
    std::string chatgpt_zip;    // the trimmed field, whatever the source
    std::optional<long long> conversation_index;
    /// url: the start's source address; output_root and profile_dir: never empty,
    /// "~" expanded; max_pages: always 0 for a ZIP start; resume_session_dir: the
    /// resume folder when the resume box is on and the field is not empty.
    CaptureRequest request;
};

/// Freezes the form after check_start accepted it. Throws UserError when a number
/// field no longer reads (check_start refuses that first).
CaptureSettingsSnapshot make_snapshot(const FormValues& form, const StartSource& source,
                                      const std::string& default_output_dir,
                                      const std::string& default_profile_dir);

/// The 29 keys of the frozen form in their record's order, `output_options` last;
/// the archive's effective-settings record stores this.
Json to_json(const CaptureSettingsSnapshot& snapshot);

/// "PDF, DOCX, HTML, MARKDOWN, OCR" for the outputs that are on, in that order.
std::string selected_outputs_text(const CaptureSettingsSnapshot& snapshot);

}  // namespace tkv::ui
