/*
 * Composes the text and JSON pieces that the closing reports have in common. The functions read
 * their arguments and touch no files; members that a record lacks become null and still appear in
 * the result. ReportText is the one piece with state: it starts with a title block and grows by
 * one section per call, so the order of calls is the order in the report.
 */
#include "export/stage/report_sections.hpp"

#include "app/app_info.hpp"
#include "support/base/text.hpp"
#include "support/base/value_text.hpp"

namespace tkv::stage {

std::string metadata_block(const Json& s) {
    // A missing, null or zero max_pages means that no limit was set. The is_number test comes
    // before the conversion, so a text value is not converted but printed as it stands. For
    // example, 0 prints "None — entire content" and 25 prints "25".
    const Json& max_pages = member_or_null(s, "max_pages");
    const bool entire = max_pages.is_null() || (max_pages.is_number() && max_pages.get<double>() == 0);
    const std::vector<std::string> lines = {
        "Archive Metadata",
        "----------------",
        "App ID: " + std::string(app::APP_ID),
        "App name: " + std::string(app::APP_NAME),
        "App version: " + std::string(app::APP_VERSION),
        "Build type: " + std::string(app::APP_BUILD_TYPE),
        "Primary mode: " + std::string(app::APP_PRIMARY_MODE),
        "Capture mode: visual_scroll_pdf",
        "Image format: " + value_text(member_or_null(s, "image_format")),
        "Crop mode: " + value_text(member_or_null(s, "crop_mode")),
        "Overlap px: " + value_text(member_or_null(s, "overlap_px")),
        "Capture safety limit (screen captures, not A4 pages): " +
            (entire ? std::string("None \u2014 entire content") : value_text(max_pages)),
        "Cover page enabled: " + value_text(member_or_null(s, "cover_page_enabled")),
        "Floating UI hidden: " + value_text(member_or_null(s, "hide_floating_ui_enabled")),
    };
    std::string out;
    for (const auto& line : lines) out += line + "\n";
    return out;
}

std::string important_note_content() {
    return "The PDF is the main visual archive result.\n"
           "The HTML archive index is a readable navigation page for the archive folder.\n"
           "The structured Markdown and structured DOCX archives are generated from detected content "
           "blocks.\n"
           "Basic Markdown and basic DOCX are text-based exports generated from visible DOM text.\n"
           "HTML and TXT exports are diagnostic only for dynamic chat applications.\n";
}

// The four keys are present even for an empty record, with null values, so readers need not test
// for them.
Json blocks_summary(const Json& blocks) {
    return {{"status", member_or_null(blocks, "status")},
            {"block_count", member_or_null(blocks, "block_count")},
            {"by_type", member_or_null(blocks, "by_type")},
            {"by_role", member_or_null(blocks, "by_role")}};
}

Json toc_files(const std::string& toc, const std::string& chapters, const std::string& chapters_full) {
    return {{"toc_file", toc},
            {"chapters_file", chapters},
            {"chapters_full_file", chapters_full},
            {"source", "content_blocks"}};
}

// The separator goes before the heading and nothing is added after the content. Content that
// already ends in a line feed, such as metadata_block's, is therefore followed by two blank lines
// before the next heading, other content by one.
void ReportText::section(std::string_view heading, std::string_view content) {
    text_ += "\n\n";
    text_ += heading;
    text_ += "\n";
    text_ += content;
}

std::string lines_text(const std::vector<std::string>& lines) {
    return text::join(lines, "\n");
}

}  // namespace tkv::stage
