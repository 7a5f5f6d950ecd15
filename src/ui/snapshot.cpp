#include "ui/snapshot.hpp"

#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/base/text.hpp"
#include "support/platform/folders.hpp"
#include "ui/capture_limit.hpp"
#include "ui/whole_number.hpp"

namespace tkv::ui {
namespace {

std::string folder_or_default(const std::string& field, const std::string& fallback) {
    const std::string trimmed = text::trim(field);
    return path_to_utf8(platform::expand_user(path_from_utf8(trimmed.empty() ? fallback : trimmed)));
}

long long whole(const std::string& text, const char* field) {
    if (const auto value = read_whole_number(text)) return *value;
    throw UserError(std::string("Enter a whole number in ") + field + ".");
}

}  // namespace

CaptureSettingsSnapshot make_snapshot(const FormValues& form, const StartSource& source,
                                      const std::string& default_output_dir,
                                      const std::string& default_profile_dir) {
    CaptureSettingsSnapshot s;
    s.input_source = source.input_source;
    s.source_url = source.source_url;
    s.local_html_file = source.input_source == "local_html" ? text::trim(form.html_file) : "";
    s.output_dir = folder_or_default(form.output_dir, default_output_dir);
    s.profile_dir = folder_or_default(form.profile_dir, default_profile_dir);
    s.scroll_strategy = form.scroll_strategy;
    s.max_pages = source.input_source == "chatgpt_zip" ? 0 : effective_capture_limit(form);
    s.archive_entire_content = form.archive_entire_content;
    s.capture_direction = form.capture_direction;
    s.crop = form.crop;
    s.overlap_px = whole(form.overlap_px_text, "Overlap px");
    s.image_format = form.image_format;
    s.jpeg_quality = whole(form.jpeg_quality_text, "JPEG quality");
    s.cover_page = form.cover_page;
    s.create_pdf = form.create_pdf;
    s.create_docx = form.create_docx;
    s.create_html = form.create_html;
    s.create_markdown = form.create_markdown;
    s.create_ocr = form.create_ocr;
    s.output_mode = form.output_mode;
    s.resume_enabled = form.resume_enabled;
    const std::string resume = text::trim(form.resume_folder);
    s.resume_folder = resume.empty() ? "" : path_to_utf8(platform::expand_user(path_from_utf8(resume)));
    s.headless = !form.show_browser;
    s.manual_start = form.manual_start;
    s.hide_floating_ui_enabled = form.hide_floating_ui;
    s.archive_title = text::trim(form.archive_title);
    s.chatgpt_zip = text::trim(form.chatgpt_zip);
    if (source.input_source == "chatgpt_zip") s.conversation_index = source.conversation_index;
    return s;
}

Json to_json(const CaptureSettingsSnapshot& s) {
    Json j = Json::object();
    j["input_source"] = s.input_source;
    j["source_url"] = s.source_url;
    j["local_html_file"] = s.local_html_file;
    j["output_dir"] = s.output_dir;
    j["profile_dir"] = s.profile_dir;
    j["scroll_strategy"] = s.scroll_strategy;
    j["max_pages"] = s.max_pages;
    j["archive_entire_content"] = s.archive_entire_content;
    j["capture_direction"] = s.capture_direction;
    j["crop"] = s.crop;
    j["overlap_px"] = s.overlap_px;
    j["image_format"] = s.image_format;
    j["jpeg_quality"] = s.jpeg_quality;
    j["cover_page"] = s.cover_page;
    j["create_pdf"] = s.create_pdf;
    j["create_docx"] = s.create_docx;
    j["create_html"] = s.create_html;
    j["create_markdown"] = s.create_markdown;
    j["create_ocr"] = s.create_ocr;
    j["output_mode"] = s.output_mode;
    j["resume_enabled"] = s.resume_enabled;
    j["resume_folder"] = s.resume_folder;
    j["headless"] = s.headless;
    j["manual_start"] = s.manual_start;
    j["hide_floating_ui_enabled"] = s.hide_floating_ui_enabled;
    j["archive_title"] = s.archive_title;
    j["chatgpt_zip"] = s.chatgpt_zip;
    j["conversation_index"] = s.conversation_index ? Json(*s.conversation_index) : Json(nullptr);
    j["output_options"] = tkv::to_json(s.output_options());
    return j;
}

std::string selected_outputs_text(const CaptureSettingsSnapshot& s) {
    std::vector<std::string> names;
    if (s.create_pdf) names.emplace_back("PDF");
    if (s.create_docx) names.emplace_back("DOCX");
    if (s.create_html) names.emplace_back("HTML");
    if (s.create_markdown) names.emplace_back("MARKDOWN");
    if (s.create_ocr) names.emplace_back("OCR");
    return text::join(names, ", ");
}

}  // namespace tkv::ui
