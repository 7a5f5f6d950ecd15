#include "ui/form_settings.hpp"

#include <algorithm>

#include "support/base/errors.hpp"
#include "support/base/text.hpp"
#include "ui/capture_limit.hpp"
#include "ui/whole_number.hpp"

namespace tkv::ui {
namespace {

int bounded(const std::string& text, int low, int high, const char* field) {
    const auto value = read_whole_number(text);
    if (!value || *value < low || *value > high)
        throw UserError(std::string("Enter a whole number from ") + std::to_string(low) + " to " +
                        std::to_string(high) + " in " + field + ".");
    return static_cast<int>(*value);
}

std::string folder_or(const std::string& field, const std::string& fallback) {
    const std::string trimmed = text::trim(field);
    return trimmed.empty() ? fallback : trimmed;
}

}  // namespace

FormValues form_from_settings(const app::Settings& s, const std::string& start_url) {
    FormValues f;
    f.input_source = std::string(app::to_text(s.input_source));
    f.url = start_url;
    f.html_file = s.html_file;
    f.chatgpt_zip = s.chatgpt_export_zip;
    f.chatgpt_conversation = s.chatgpt_conversation;
    f.output_dir = s.output_dir;
    f.profile_dir = s.profile_dir;
    f.resume_enabled = s.resume_enabled;
    f.resume_folder = s.resume_folder;
    f.scroll_strategy = std::string(to_text(s.scroll_strategy));
    f.archive_entire_content = s.archive_entire_content;
    f.max_pages_text = std::to_string(std::max(1, s.capture_safety_limit > 0 ? s.capture_safety_limit : 250));
    f.capture_direction = std::string(to_text(s.capture_direction));
    f.crop = std::string(to_text(s.crop));
    f.overlap_px_text = std::to_string(s.overlap_px);
    f.image_format = std::string(to_text(s.image_format));
    f.jpeg_quality_text = std::to_string(s.jpeg_quality);
    f.cover_page = s.cover_page;
    f.create_pdf = s.create_pdf;
    f.create_docx = s.create_docx;
    f.create_html = s.create_html;
    f.create_markdown = s.create_markdown;
    f.create_ocr = s.create_ocr;
    f.output_mode = std::string(to_text(s.output_mode));
    return f;
}

app::Settings settings_from_form(const FormValues& f, const app::Settings& remembered) {
    app::Settings s;
    const long long limit = effective_capture_limit(f);
    const long long kept = remembered_capture_limit(f, remembered.capture_safety_limit);
    if (limit > app::kMaxCaptureLimit || kept > app::kMaxCaptureLimit)
        throw UserError("The capture safety limit must be at most " + std::to_string(app::kMaxCaptureLimit) +
                        ".");
    s.input_source = app::input_source_from_text(f.input_source).value_or(app::InputSource::WebUrl);
    s.html_file = text::trim(f.html_file);
    s.chatgpt_export_zip = text::trim(f.chatgpt_zip);
    s.chatgpt_conversation = text::trim(f.chatgpt_conversation);
    s.output_dir = folder_or(f.output_dir, app::DEFAULT_OUTPUT_DIR());
    s.profile_dir = folder_or(f.profile_dir, app::DEFAULT_PROFILE_DIR());
    s.resume_enabled = f.resume_enabled;
    s.resume_folder = text::trim(f.resume_folder);
    s.scroll_strategy = scroll_strategy_from_text(f.scroll_strategy).value_or(ScrollStrategy::Auto);
    s.max_pages = static_cast<int>(limit);
    s.archive_entire_content = f.archive_entire_content;
    s.capture_safety_limit = static_cast<int>(kept);
    s.capture_direction = capture_direction_from_text(f.capture_direction).value_or(CaptureDirection::Auto);
    s.crop = crop_mode_from_text(f.crop).value_or(CropMode::Content);
    s.overlap_px = bounded(f.overlap_px_text, 0, app::kMaxOverlapPx, "Overlap px");
    s.image_format = image_format_from_text(f.image_format).value_or(ImageFormat::Png);
    s.jpeg_quality = bounded(f.jpeg_quality_text, app::kMinJpegQuality, app::kMaxJpegQuality, "JPEG quality");
    s.cover_page = f.cover_page;
    s.create_pdf = f.create_pdf;
    s.create_docx = f.create_docx;
    s.create_html = f.create_html;
    s.create_markdown = f.create_markdown;
    s.create_ocr = f.create_ocr;
    s.output_mode = output_mode_from_text(f.output_mode).value_or(OutputMode::Customer);
    return s;
}

}  // namespace tkv::ui
