/*
 * Copies the settings into the form at start-up and the form back into a settings record for
 * saving. Choices and switches pass unchanged, while numbers travel as text in the form and are
 * checked on the way back. The form's limit text comes from capture_safety_limit, not from
 * max_pages, which may be 0.
 */
#include "ui/form_settings.hpp"

#include <algorithm>

#include "support/base/errors.hpp"
#include "support/base/text.hpp"
#include "ui/capture_limit.hpp"
#include "ui/form_values.hpp"

namespace tkv::ui {
namespace {

// A field left empty or holding only blanks saves the fallback folder, so the record gets an empty
// path only if the fallback is empty.
std::string folder_or(const std::string& field, const std::string& fallback) {
    const std::string trimmed = text::trim(field);
    return trimmed.empty() ? fallback : trimmed;
}

}  // namespace

FormValues form_from_settings(const app::Settings& s, const std::string& start_url) {
    // Fields not assigned below, such as archive_title, show_browser and manual_start, keep the
    // defaults of FormValues.
    FormValues f;
    f.input_source = s.input_source;
    f.url = start_url;
    f.html_file = s.html_file;
    f.chatgpt_zip = s.chatgpt_export_zip;
    f.chatgpt_conversation = s.chatgpt_conversation;
    f.output_dir = s.output_dir;
    f.profile_dir = s.profile_dir;
    f.resume_enabled = s.resume_enabled;
    f.resume_folder = s.resume_folder;
    f.scroll_strategy = s.scroll_strategy;
    f.archive_entire_content = s.archive_entire_content;
    // A stored limit of 0 or less would not pass the check on saving, so the box shows the default
    // instead.
    f.max_pages_text =
        std::to_string(s.capture_safety_limit > 0 ? s.capture_safety_limit : kCaptureSafetyLimit.fallback);
    f.capture_direction = s.capture_direction;
    f.crop = s.crop;
    f.overlap_px_text = std::to_string(s.overlap_px);
    f.image_format = s.image_format;
    f.jpeg_quality_text = std::to_string(s.jpeg_quality);
    f.cover_page = s.cover_page;
    f.create_pdf = s.create_pdf;
    f.create_docx = s.create_docx;
    f.create_html = s.create_html;
    f.create_markdown = s.create_markdown;
    f.create_ocr = s.create_ocr;
    f.output_mode = s.output_mode;
    return f;
}

app::Settings settings_from_form(const FormValues& f, const app::Settings& remembered) {
    app::Settings s;
    // Two numbers come from one spin box. With "Archive entire content" ticked and "250" in the
    // box, limit is 0 and kept is 250, so the number returns when the tick is removed. Unticked, a
    // value below 1 already throws here, before the next call could raise it to 1.
    const int limit = effective_capture_limit(f);
    const int kept = remembered_capture_limit(f, remembered.capture_safety_limit);
    s.input_source = f.input_source;
    s.html_file = text::trim(f.html_file);
    s.chatgpt_export_zip = text::trim(f.chatgpt_zip);
    s.chatgpt_conversation = text::trim(f.chatgpt_conversation);
    s.output_dir = folder_or(f.output_dir, app::DEFAULT_OUTPUT_DIR());
    s.profile_dir = folder_or(f.profile_dir, app::DEFAULT_PROFILE_DIR());
    s.resume_enabled = f.resume_enabled;
    s.resume_folder = text::trim(f.resume_folder);
    s.scroll_strategy = f.scroll_strategy;
    s.max_pages = limit;
    s.archive_entire_content = f.archive_entire_content;
    s.capture_safety_limit = kept;
    s.capture_direction = f.capture_direction;
    s.crop = f.crop;
    s.overlap_px = option_value(f.overlap_px_text, kOverlapPx);
    s.image_format = f.image_format;
    // Checked for every image format, so a quality out of range stops the save even when JPEG is
    // not chosen.
    s.jpeg_quality = option_value(f.jpeg_quality_text, kJpegQuality);
    s.cover_page = f.cover_page;
    s.create_pdf = f.create_pdf;
    s.create_docx = f.create_docx;
    s.create_html = f.create_html;
    s.create_markdown = f.create_markdown;
    s.create_ocr = f.create_ocr;
    s.output_mode = f.output_mode;
    return s;
}

}  // namespace tkv::ui
