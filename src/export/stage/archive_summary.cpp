#include "export/stage/archive_summary.hpp"

#include <vector>

#include "app/capture_quality.hpp"
#include "app/file_report.hpp"
#include "export/stage/file_sizes.hpp"
#include "export/stage/report_sections.hpp"
#include "model/quality_report.hpp"
#include "support/base/files.hpp"
#include "support/base/numbers.hpp"
#include "support/base/value_text.hpp"

namespace tkv::stage {
namespace fs = std::filesystem;
namespace {

// The member's value, or `fallback` when the record lacks it.
std::string value_or(const Json& record, const char* key, const Json& fallback) {
    return value_text(record.is_object() && record.contains(key) ? record.at(key) : fallback);
}

std::string name_text(const fs::path& path) {
    return path_to_utf8(path.filename());
}

std::string inventory_lines(const Json& inv) {
    const auto v = [&](const char* key) { return value_text(member_or_null(inv, key)); };
    return lines_text({
        "- status: " + v("status"),
        "- body text length: " + v("body_text_length"),
        "- lines: " + v("line_count"),
        "- headings: " + v("heading_count"),
        "- paragraphs: " + v("paragraph_count"),
        "- articles: " + v("article_count"),
        "- markdown blocks: " + v("markdown_block_count"),
        "- chat message blocks: " + v("chat_message_block_count"),
        "- links: " + v("link_count"),
        "- images loaded: " + v("loaded_image_count") + "/" + v("image_count"),
        "- tables: " + v("table_count"),
        "- code blocks: " + v("code_block_count"),
    });
}

std::string offline_lines(const ReportFacts& f) {
    const Json& off = f.offline_html_info;
    const auto v = [&](const char* key) { return value_text(member_or_null(off, key)); };
    const auto n = [&](const char* key) { return value_or(off, key, 0); };
    const std::string file = f.produced.offline_html_content ? name_text(*f.produced.offline_html_content)
                                                             : std::string("not created");
    return lines_text({
        "- status: " + v("status"),
        "- file: " + file,
        "- original image sources discovered: " + v("discovered_image_sources"),
        "- original images saved: " + v("saved_original_images"),
        "- image references localized: " + v("localized_image_references"),
        "- original images skipped: " + v("skipped_original_images"),
        "- remote stylesheet resources: " + v("remote_resource_status"),
        "- remote stylesheets saved: " + n("saved_remote_stylesheets"),
        "- remote CSS images saved: " + n("saved_remote_css_images"),
        "- remote fonts saved: " + n("saved_remote_fonts"),
        "- remote stylesheet links localized: " + n("localized_remote_stylesheet_links"),
        "- scope: Local HTML companion resources and Web URL CSS/font/image style assets are mirrored where "
        "downloadable.",
    });
}

std::string ocr_lines(const Json& ocr) {
    const auto v = [&](const char* key) { return value_text(member_or_null(ocr, key)); };
    return lines_text({
        "- status: " + v("status"),
        "- engine available: " + v("engine_available"),
        "- languages requested: " + v("languages_requested"),
        "- image candidates: " + v("image_candidates"),
        "- images processed: " + v("images_processed"),
        "- images with text: " + v("images_with_text"),
        "- images skipped: " + v("images_skipped"),
    });
}

std::string blocks_lines(const Json& blocks) {
    return lines_text({
        "- status: " + value_text(member_or_null(blocks, "status")),
        "- total blocks: " + value_text(member_or_null(blocks, "block_count")),
        "- by type: " + one_line_json(member_or_null(blocks, "by_type")),
        "- by role: " + one_line_json(member_or_null(blocks, "by_role")),
    });
}

std::string final_info_lines(const Json& info) {
    const auto v = [&](const char* key) { return value_text(member_or_null(info, key)); };
    return lines_text({
        "- scrollTop: " + v("scrollTop"),
        "- scrollHeight: " + v("scrollHeight"),
        "- clientHeight: " + v("clientHeight"),
        "- maxScrollTop: " + v("maxScrollTop"),
        "- bodyTextLength: " + v("bodyTextLength"),
        "- images loaded: " + v("loadedImageCount") + "/" + v("imageCount"),
    });
}

std::string screenshot_lines(const std::vector<fs::path>& images) {
    std::vector<std::string> lines;
    for (const fs::path& image : images)
        lines.push_back("- " + name_text(image) + " (" + numbers::float_text(app::file_size_mb(image)) +
                        " MB)");
    return lines_text(lines);
}

std::uintmax_t screenshot_bytes(const std::vector<fs::path>& images) {
    std::uintmax_t total = 0;
    for (const fs::path& image : images) total += app::file_size_bytes(image);
    return total;
}

}  // namespace

std::string build_archive_summary_text(const ReportFacts& f, const std::string& metadata) {
    const StagePaths& p = f.paths;
    ReportText report("Kestrune Web Archive - Archive Summary\n" + std::string(48, '=') + "\n\n" + metadata);
    report.section("Archive title:", f.title);
    report.section("Source URL:", f.url);
    report.section("Final captured URL:", f.final_url);
    report.section("Created at:", f.created_at);
    report.section("Quality report:",
                   app::format_quality_report_text(quality_report_from_json(f.quality_report)));
    report.section("Created files:", app::build_text_file_list(f.output_files));
    report.section("PDF size:", numbers::float_text(app::file_size_mb(p.visual_pdf)) + " MB");
    report.section("Screenshot files total size:",
                   numbers::float_text(bytes_to_mb(screenshot_bytes(f.image_paths))) + " MB");
    report.section("Visual pages captured:", std::to_string(f.image_paths.size()));
    report.section("Content inventory:", inventory_lines(f.content_inventory));
    report.section("Offline HTML content:", offline_lines(f));
    report.section("OCR image text:", ocr_lines(f.ocr_info));
    report.section("Structured content blocks:", blocks_lines(f.content_blocks));
    report.section("Chapter / TOC export:",
                   lines_text({"- TOC file: " + name_text(p.toc), "- Chapters file: " + name_text(p.chapters),
                               "- Full chapters file: " + name_text(p.chapters_full),
                               "- Source: structured content blocks"}));
    report.section("Final page statistics:", final_info_lines(f.final_info));
    report.section("Full capture settings JSON:", dump_json(f.capture_settings));
    report.section("Important note:", important_note_content());
    return report.text();
}

std::string build_capture_log_text(const ReportFacts& f, const std::string& metadata) {
    const StagePaths& p = f.paths;
    ReportText report("Kestrune Web Archive - Capture Log\n" + std::string(41, '=') + "\n\n" + metadata);
    report.section("Created at:", f.created_at);
    report.section("Source URL:", f.url);
    report.section("Final URL:", f.final_url);
    report.section("Page title:", f.title);
    report.section("Settings JSON:", dump_json(f.capture_settings));
    report.section("Captured visual pages:", std::to_string(f.image_paths.size()));
    report.section("Content inventory:", dump_json(f.content_inventory));
    report.section("Offline HTML content:", dump_json(f.offline_html_info));
    report.section("OCR image text:", dump_json(f.ocr_info));
    report.section("Structured content blocks summary:", dump_json(blocks_summary(f.content_blocks)));
    report.section("Chapter / TOC export:",
                   dump_json(toc_files(name_text(p.toc), name_text(p.chapters), name_text(p.chapters_full))));
    report.section("Visual page files:", screenshot_lines(f.image_paths));
    report.section("Output files:", app::build_text_file_list(f.output_files));
    report.section("Final scroll information:", dump_json(f.final_info));
    report.section("Quality report:", dump_json(f.quality_report));
    report.section("Important note:", important_note_content());
    return report.text();
}

}  // namespace tkv::stage
