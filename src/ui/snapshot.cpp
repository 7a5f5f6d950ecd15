/*
 * Freezes the form into a plain value that a run can use without touching the window again.
 * make_snapshot() settles the source and resume fields, then has capture_request() fill in the
 * engine's part, with text turned into numbers and paths on the way. to_json() and
 * selected_outputs_text() read only the finished snapshot, so what they report is what the run was
 * given.
 */
#include "ui/snapshot.hpp"

#include "support/base/files.hpp"
#include "support/base/text.hpp"
#include "support/platform/folders.hpp"
#include "ui/capture_limit.hpp"
#include "ui/form_values.hpp"

namespace tkv::ui {
namespace {

// A field holding only spaces counts as blank and takes the fallback. "~" is expanded in either
// case.
std::filesystem::path folder_or_default(const std::string& field, const std::string& fallback) {
    const std::string trimmed = text::trim(field);
    return platform::expand_user(path_from_utf8(trimmed.empty() ? fallback : trimmed));
}

CaptureRequest capture_request(const FormValues& form, const StartSource& source,
                               const std::string& resume_folder, const std::string& default_output_dir,
                               const std::string& default_profile_dir) {
    CaptureRequest r;
    r.url = source.source_url;
    r.output_root = folder_or_default(form.output_dir, default_output_dir);
    // The form asks whether to show the browser, the request whether to hide it, hence the
    // negation.
    r.headless = !form.show_browser;
    r.profile_dir = folder_or_default(form.profile_dir, default_profile_dir);
    r.manual_start = form.manual_start;
    // A ZIP run gets 0 whatever the form says; the page limit is worked out only for the other
    // sources.
    r.max_pages = source.input_source == RunSource::ChatgptZip ? 0 : effective_capture_limit(form);
    r.capture_direction = form.capture_direction;
    r.crop = form.crop;
    r.overlap_px = option_value(form.overlap_px_text, kOverlapPx);
    r.image_format = form.image_format;
    r.jpeg_quality = option_value(form.jpeg_quality_text, kJpegQuality);
    r.hide_floating_ui = form.hide_floating_ui;
    r.archive_title = text::trim(form.archive_title);
    r.cover_page = form.cover_page;
    r.scroll_strategy = form.scroll_strategy;
    r.outputs = OutputOptions{form.create_pdf, form.create_docx, form.create_html, form.create_markdown,
                              form.create_ocr};
    r.output_mode = form.output_mode;
    // Needs both the tick and a folder. With either one missing, resume_session_dir keeps its
    // default, and a folder left in an unticked form starts no resume.
    if (form.resume_enabled && !resume_folder.empty()) r.resume_session_dir = path_from_utf8(resume_folder);
    return r;
}

}  // namespace

CaptureSettingsSnapshot make_snapshot(const FormValues& form, const StartSource& source,
                                      const std::string& default_output_dir,
                                      const std::string& default_profile_dir) {
    CaptureSettingsSnapshot s;
    s.input_source = source.input_source;
    // The file is recorded only when it is the source of this run, while the ZIP path below is
    // kept for every source.
    s.local_html_file = source.input_source == RunSource::LocalHtml ? text::trim(form.html_file) : "";
    s.archive_entire_content = form.archive_entire_content;
    s.resume_enabled = form.resume_enabled;
    const std::string resume = text::trim(form.resume_folder);
    // Blank stays blank instead of going through the path expansion, because capture_request()
    // tests for an empty folder.
    s.resume_folder = resume.empty() ? "" : path_to_utf8(platform::expand_user(path_from_utf8(resume)));
    s.chatgpt_zip = text::trim(form.chatgpt_zip);
    if (source.input_source == RunSource::ChatgptZip) s.conversation_index = source.conversation_index;
    // Has to follow the resume folder, which is passed on in its expanded form.
    s.request = capture_request(form, source, s.resume_folder, default_output_dir, default_profile_dir);
    return s;
}

// run_web_archive() hands this object to the engine as the effective settings. Keys are written
// for every run, also those that do not apply to its source.
Json to_json(const CaptureSettingsSnapshot& s) {
    const CaptureRequest& r = s.request;
    Json j = Json::object();
    j["input_source"] = to_text(s.input_source);
    j["source_url"] = r.url;
    j["local_html_file"] = s.local_html_file;
    j["output_dir"] = path_to_utf8(r.output_root);
    j["profile_dir"] = path_to_utf8(r.profile_dir);
    j["scroll_strategy"] = to_text(r.scroll_strategy);
    j["max_pages"] = r.max_pages;
    j["archive_entire_content"] = s.archive_entire_content;
    j["capture_direction"] = to_text(r.capture_direction);
    j["crop"] = to_text(r.crop);
    j["overlap_px"] = r.overlap_px;
    j["image_format"] = to_text(r.image_format);
    j["jpeg_quality"] = r.jpeg_quality;
    j["cover_page"] = r.cover_page;
    j["create_pdf"] = r.outputs.pdf;
    j["create_docx"] = r.outputs.docx;
    j["create_html"] = r.outputs.html;
    j["create_markdown"] = r.outputs.markdown;
    j["create_ocr"] = r.outputs.ocr;
    j["output_mode"] = to_text(r.output_mode);
    j["resume_enabled"] = s.resume_enabled;
    j["resume_folder"] = s.resume_folder;
    j["headless"] = r.headless;
    j["manual_start"] = r.manual_start;
    j["hide_floating_ui_enabled"] = r.hide_floating_ui;
    j["archive_title"] = r.archive_title;
    j["chatgpt_zip"] = s.chatgpt_zip;
    // Without a chosen conversation the key is still present, with null as its value.
    j["conversation_index"] = s.conversation_index ? Json(*s.conversation_index) : Json(nullptr);
    // Repeats the five output flags written singly above, this time as one nested object.
    j["output_options"] = tkv::to_json(r.outputs);
    return j;
}

// The order is fixed by the code: PDF and OCR chosen give "PDF, OCR".
std::string selected_outputs_text(const CaptureSettingsSnapshot& s) {
    const OutputOptions& o = s.request.outputs;
    std::vector<std::string> names;
    if (o.pdf) names.emplace_back("PDF");
    if (o.docx) names.emplace_back("DOCX");
    if (o.html) names.emplace_back("HTML");
    if (o.markdown) names.emplace_back("MARKDOWN");
    if (o.ocr) names.emplace_back("OCR");
    return text::join(names, ", ");
}

}  // namespace tkv::ui
