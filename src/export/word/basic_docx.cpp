/*
 * Builds the basic Word document in memory from one request and writes it in a single save at the
 * end. The parts are appended in reading order: title, metadata, settings as JSON, page
 * statistics, then the captured text after a page break. The two paragraph helpers can also be
 * used by other writers on a document of their own.
 */
#include "export/word/basic_docx.hpp"

#include "app/app_info.hpp"
#include "export/word/docx_text.hpp"
#include "support/base/text.hpp"

namespace tkv::word {

namespace {
constexpr std::string_view kDefaultTitle = "Kestrune Web Archive";
}  // namespace

void add_code_paragraph(docx::Document& document, std::string_view text) {
    docx::Run run = document.add_paragraph().add_run(text);
    run.format().set_font("Consolas");
    run.format().set_size(9);
}

void add_large_text_to_docx(docx::Document& document, std::string_view text,
                            std::size_t max_chars_per_paragraph) {
    // A limit of zero would erase nothing in the loop below and never end, so it is raised to one.
    const std::size_t limit = max_chars_per_paragraph == 0 ? 1 : max_chars_per_paragraph;
    for (const std::string& line : normalize_docx_text(text)) {
        if (line.empty()) {
            document.add_paragraph();
            continue;
        }
        // Cutting works on code points, so a piece never ends inside a UTF-8 sequence. A base
        // letter and its combining mark can still land in different paragraphs.
        std::u32string rest = text::to_u32(line);
        // With the limit 2800, a line of 6000 code points gives paragraphs of 2800, 2800 and 400.
        // A line of exactly 2800 skips the loop and stays whole, so no empty paragraph follows it.
        while (rest.size() > limit) {
            document.add_paragraph(text::to_utf8(rest.substr(0, limit)));
            rest.erase(0, limit);
        }
        document.add_paragraph(text::to_utf8(rest));
    }
}

std::filesystem::path save_docx_archive(const BasicDocxRequest& request) {
    docx::Document document;
    // The fallback is chosen once, so the document properties and the heading show the same title.
    const std::string title = request.title.empty() ? std::string(kDefaultTitle) : request.title;
    set_archive_properties(document, title, "Web archive exported by Kestrune Web Archive");

    document.add_heading(title, 0);
    document.add_heading("Archive Metadata", 1);
    add_key_value_paragraph(document, "App ID", std::string(app::APP_ID));
    add_key_value_paragraph(document, "App name", std::string(app::APP_NAME));
    add_key_value_paragraph(document, "App version", std::string(app::APP_VERSION));
    add_key_value_paragraph(document, "Build type", std::string(app::APP_BUILD_TYPE));
    add_key_value_paragraph(document, "Primary mode", std::string(app::APP_PRIMARY_MODE));
    add_key_value_paragraph(document, "Capture mode", "visual_scroll_pdf");
    add_key_value_paragraph(document, "Created at", request.created_at);
    add_key_value_paragraph(document, "Source URL", request.source_url);
    add_key_value_paragraph(document, "Final captured URL", request.final_url);

    document.add_heading("Capture Settings", 1);
    // Null settings are printed as an empty object, so the section does not read "null".
    const bool empty = request.capture_settings.is_null() || request.capture_settings.empty();
    add_code_paragraph(document, dump_json(empty ? Json::object() : request.capture_settings, 2));

    document.add_heading("Final Page Statistics", 1);
    const ScrollInfo& info = request.final_info;
    add_key_value_paragraph(document, "scrollTop", info.scrollTop);
    add_key_value_paragraph(document, "scrollHeight", info.scrollHeight);
    add_key_value_paragraph(document, "clientHeight", info.clientHeight);
    add_key_value_paragraph(document, "maxScrollTop", info.maxScrollTop);
    add_key_value_paragraph(document, "bodyTextLength", info.bodyTextLength);
    // Loaded images over all images, for example "3/5".
    add_key_value_paragraph(document, "images loaded",
                            std::to_string(info.loadedImageCount) + "/" + std::to_string(info.imageCount));
    document.add_page_break();
    document.add_heading("Captured Text", 1);
    add_large_text_to_docx(document, request.text_content);
    add_generated_by_footer(document);
    // Nothing is on disk before this call, so an exception in an earlier step leaves no partly
    // built document.
    document.save(request.output_path);
    return request.output_path;
}

}  // namespace tkv::word
