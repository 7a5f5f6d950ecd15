/*
 * Renders the analysis record as a plain-text report. One list of lines passes through the
 * builders in a fixed order, each appending its part, and is joined at the end. The order matters:
 * add_fixed_block ends with the heading that add_checks fills in. Absent data prints a fall-back,
 * while a section or list of the wrong type throws, and since the lines are local no partial
 * report gets out.
 */
#include "export/analysis/analysis_report.hpp"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_info.hpp"
#include "export/analysis/analysis_values.hpp"
#include "support/base/text.hpp"

namespace tkv::analysis {
namespace {

const std::string kEmDash = "\u2014";

// A section of the record; a missing one reads as empty, a malformed one is not ours.
const Json& section(const Json& analysis, std::string_view name) {
    // The function returns a reference, so the fall-back has to outlive the call. For a section
    // that is present, the reference points into `analysis`.
    static const Json empty = Json::object();  // immutable: the shared missing section
    const Json* found = find_member(analysis, name);
    // A null section counts as missing; only another type, such as a list or a string, is refused
    // below.
    if (!found || found->is_null()) return empty;
    if (!found->is_object())
        throw std::invalid_argument("The analysis section \"" + std::string(name) + "\" is not a record.");
    return *found;
}

// The fall-back serves a missing key only. A key that is present with null goes through value_text
// like any other value.
std::string value_or(const Json& record, std::string_view key, std::string_view fallback) {
    const Json* found = find_member(record, key);
    return found ? value_text(*found) : std::string(fallback);
}

// For members that hold a mapping, printed as JSON on one line so that the report keeps one line
// per entry. A missing key prints as an empty mapping, while a null stays visible as "null".
std::string mapping_text(const Json& record, std::string_view key) {
    const Json* found = find_member(record, key);
    if (!found) return "{}";
    return found->is_null() ? std::string("null") : one_line_json(*found);
}

// Text that is shown only when present and not empty.
std::string shown_text(const Json& record, std::string_view key) {
    // A missing key is read as null, so both take the same path.
    const Json& value = member_or_null(record, key);
    return is_truthy(value) ? value_text(value) : std::string();
}

// The underline is as long as the title: "Capture" gets seven dashes.
void heading(std::vector<std::string>& lines, std::string_view title) {
    lines.emplace_back(title);
    lines.emplace_back(text::length(title), '-');
}

// Writes the part whose lines are the same for every record; only the values differ. All seven
// sections are fetched first, so one of the wrong type throws before any line is added. Counts and
// sizes fall back to "0", states and names mostly to "None".
void add_fixed_block(std::vector<std::string>& lines, const Json& analysis) {
    const Json& archive = section(analysis, "archive");
    const Json& app = section(analysis, "app");
    const Json& capture = section(analysis, "capture");
    const Json& text = section(analysis, "text_summary");
    const Json& blocks = section(analysis, "block_summary");
    const Json& images = section(analysis, "image_summary");
    const Json& ocr = section(analysis, "ocr_summary");

    // The rule under the title has a fixed width of 48 and does not follow the title's length.
    lines.insert(lines.end(), {"Kestrune Web Archive - Content Analysis", std::string(48, '='), ""});
    lines.push_back("Created: " + value_or(archive, "created_at", ""));
    lines.push_back("Archive title: " + value_or(archive, "title", ""));
    lines.push_back("Source URL: " + value_or(archive, "source_url", ""));
    lines.push_back("Final captured URL: " + value_or(archive, "final_url", ""));
    // A record that does not name its application gets this program's own name and version.
    lines.push_back("Application: " + value_or(app, "name", app::APP_NAME) + " " +
                    value_or(app, "version", app::APP_VERSION));
    lines.emplace_back();

    heading(lines, "Capture");
    lines.push_back("Visual pages captured: " + value_or(capture, "visual_pages_captured", "0"));
    lines.push_back("Scroll strategy used: " + value_or(capture, "effective_scroll_strategy", "None"));
    lines.push_back("Crop mode: " + value_or(capture, "crop_mode", "None"));
    lines.push_back("Image format: " + value_or(capture, "image_format", "None"));
    lines.push_back("Quality status: " + value_or(capture, "quality_status", "None"));
    lines.emplace_back();

    heading(lines, "Text summary");
    lines.push_back("Body text length: " + value_or(text, "body_text_length", "0") + " characters");
    lines.push_back("Estimated words: " + value_or(text, "estimated_words", "0"));
    lines.push_back("Estimated reading time: " + value_or(text, "estimated_reading_time_minutes", "0") +
                    " min");
    lines.push_back("Lines: " + value_or(text, "line_count", "0"));
    lines.push_back("Headings: " + value_or(text, "heading_count", "0"));
    lines.push_back("Paragraphs: " + value_or(text, "paragraph_count", "0"));
    lines.push_back("Articles: " + value_or(text, "article_count", "0"));
    lines.push_back("Chat message blocks: " + value_or(text, "chat_message_block_count", "0"));
    // Holds a mapping, not a single value, hence mapping_text; the same goes for the two "By"
    // lines further down.
    lines.push_back("Author roles: " + mapping_text(text, "chat_message_author_roles"));
    lines.push_back("Links: " + value_or(text, "link_count", "0"));
    lines.push_back("Unique link hosts: " + value_or(text, "unique_link_host_count", "0"));
    lines.push_back("Tables: " + value_or(text, "table_count", "0"));
    lines.push_back("Code blocks: " + value_or(text, "code_block_count", "0"));
    lines.emplace_back();

    heading(lines, "Structured blocks");
    lines.push_back("Status: " + value_or(blocks, "status", "None"));
    lines.push_back("Total blocks: " + value_or(blocks, "block_count", "0"));
    lines.push_back("By type: " + mapping_text(blocks, "by_type"));
    lines.push_back("By role: " + mapping_text(blocks, "by_role"));
    lines.push_back("Average block text length: " + value_or(blocks, "average_block_text_length", "0"));
    lines.emplace_back();

    heading(lines, "Images");
    lines.push_back("Page images detected: " + value_or(images, "page_images_detected", "0"));
    lines.push_back("Page images loaded: " + value_or(images, "page_images_loaded", "0"));
    lines.push_back("Original image sources discovered: " +
                    value_or(images, "original_image_sources_discovered", "0"));
    lines.push_back("Original images saved: " + value_or(images, "original_images_saved", "0"));
    lines.push_back("Original images skipped: " + value_or(images, "original_images_skipped", "0"));
    lines.push_back("Remote CSS images saved: " + value_or(images, "remote_css_images_saved", "0"));
    lines.push_back("Remote fonts saved: " + value_or(images, "remote_fonts_saved", "0"));
    lines.push_back("Visual pages total size: " + value_or(images, "visual_pages_total_mb", "0") + " MB");
    lines.emplace_back();

    heading(lines, "OCR");
    lines.push_back("Status: " + value_or(ocr, "status", "None"));
    lines.push_back("Engine available: " + value_or(ocr, "engine_available", "None"));
    lines.push_back("Languages requested: " + value_or(ocr, "languages_requested", "None"));
    lines.push_back("Image candidates: " + value_or(ocr, "image_candidates", "0"));
    lines.push_back("Images processed: " + value_or(ocr, "images_processed", "0"));
    lines.push_back("Images with text: " + value_or(ocr, "images_with_text", "0"));
    lines.push_back("Images skipped: " + value_or(ocr, "images_skipped", "0"));
    lines.emplace_back();

    // No blank line follows, because add_checks writes its lines directly under this heading.
    heading(lines, "Completeness checks");
}

// Passes the entry through when it is an object. `what` only names the kind of entry in the
// message, as in "An analysis check entry is not a record."
const Json& entry_record(const Json& entry, std::string_view what) {
    if (!entry.is_object())
        throw std::invalid_argument("An analysis " + std::string(what) + " entry is not a record.");
    return entry;
}

// A list of the record; missing, null and empty read as no entries.
const Json& list_of(const Json& record, std::string_view key) {
    // Static for the same reason as in section(): the reference must stay valid after the return.
    static const Json empty = Json::array();  // immutable: the shared empty list
    const Json* found = find_member(record, key);
    if (!found || found->is_null()) return empty;
    if (!found->is_array())
        throw std::invalid_argument("The analysis list \"" + std::string(key) + "\" is not a list.");
    return *found;
}

// Relies on add_fixed_block having written the heading just before.
void add_checks(std::vector<std::string>& lines, const Json& analysis) {
    const Json& checks = list_of(analysis, "completeness_checks");
    // The heading is already in place, so an empty list still gets a line of its own under it.
    if (checks.empty()) {
        lines.emplace_back("No checks available.");
        return;
    }
    // An entry that is not an object ends the whole report with an exception; an absent field in a
    // good entry prints "None".
    for (const Json& item : checks) {
        const Json& check = entry_record(item, "check");
        lines.push_back("- " + value_or(check, "name", "None") + ": " + value_or(check, "status", "None") +
                        " " + kEmDash + " " + value_or(check, "detail", "None"));
    }
}

// The heading appears even when there are no files. Each member's key is the label of its line.
void add_output_files(std::vector<std::string>& lines, const Json& analysis) {
    // The checks end without a blank line, so the separator is added here.
    lines.emplace_back();
    heading(lines, "Output files");
    const Json& files = section(analysis, "output_files");
    for (auto it = files.begin(); it != files.end(); ++it) {
        const Json& entry = it.value();
        // Unlike the checks, an entry that is not an object is passed over without an exception.
        if (!entry.is_object()) continue;
        const std::string status = is_truthy(member_or_null(entry, "exists")) ? "OK" : "missing";
        // An entry with none of the fields, under the key "report", prints "- report: missing, 0
        // MB, " with nothing after the last comma.
        lines.push_back("- " + it.key() + ": " + status + ", " + value_or(entry, "size_mb", "0") + " MB, " +
                        shown_text(entry, "path"));
    }
}

// The one optional part: without entries neither the blank line nor the heading is written. The
// list sits inside block_summary, the section that also feeds "Structured blocks".
void add_longest_blocks(std::vector<std::string>& lines, const Json& analysis) {
    const Json& longest = list_of(section(analysis, "block_summary"), "longest_blocks");
    if (longest.empty()) return;
    lines.emplace_back();
    heading(lines, "Longest detected blocks");
    for (const Json& item : longest) {
        const Json& block = entry_record(item, "longest block");
        // Line feeds in the preview become blanks, so "a\nb" prints as "a b" and each block keeps
        // to one line.
        const std::string preview = text::replace_all(shown_text(block, "preview"), "\n", " ");
        lines.push_back("- #" + value_or(block, "index", "None") + " " + value_or(block, "type", "None") +
                        " role=" + value_or(block, "role", "None") +
                        " chars=" + value_or(block, "text_length", "None") + ": " + preview);
    }
}

}  // namespace

std::string format_content_analysis_text(const Json& analysis) {
    std::vector<std::string> lines;
    add_fixed_block(lines, analysis);
    add_checks(lines, analysis);
    add_output_files(lines, analysis);
    add_longest_blocks(lines, analysis);
    // The first empty string sets the notes apart from whichever part came last. The final one
    // makes the join end the text with a line feed, since the separator goes only between lines.
    lines.insert(
        lines.end(),
        {"", "Notes", "-----",
         "This analysis is a practical archive-quality summary, not a semantic interpretation of the "
         "content.",
         "OCR quality depends on image resolution, contrast, fonts, and the installed OCR language data.",
         ""});
    return text::join(lines, "\n");
}

}  // namespace tkv::analysis
