/*
 * Turns the facts of one finished capture into its reports: a readable summary, a capture log, a
 * closing block for the console log and a JSON manifest. The four public functions take the same
 * ReportFacts and change nothing in it; small helpers turn its JSON records into bullet lines or
 * manifest entries. The summary condenses the records into chosen fields, while the log and the
 * manifest carry most of them as JSON. File sizes in the texts are looked up by path while the
 * text is built, so the PDF and screenshots should be complete before these functions are called.
 */
#include "export/stage/archive_summary.hpp"

#include <vector>

#include "app/app_info.hpp"
#include "app/archive_names.hpp"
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
    // The fallback replaces a missing key or a record that is no object, but not a stored null: a
    // key that is present with null is rendered as null by value_text. The count helper in
    // print_closing_block treats that case differently and turns null into 0.
    return value_text(record.is_object() && record.contains(key) ? record.at(key) : fallback);
}

// Drops the directory, so the report texts name files relative to the archive and stay true when
// the folder is moved. An empty path gives an empty text here, whereas name_of gives a JSON null.
std::string name_text(const fs::path& path) {
    return path_to_utf8(path.filename());
}

// Goes through member_or_null, so a field absent from the inventory still gets its line, with the
// text value_text has for null. The keys must match those of the inventory record exactly; a
// mistyped key shows up as a null value in the report, not as an error.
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
    // Counters read this way show 0 when the record has no such key, while those read through v
    // show the null text. The temporary Json made from 0 lives until the call ends, which is
    // enough because value_or returns a string of its own.
    const auto n = [&](const char* key) { return value_or(off, key, 0); };
    // The optional path decides this line, independently of the status in the record, so the two
    // can be read against each other.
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

// The two breakdowns go through one_line_json instead of value_text, which keeps each of them on
// its own bullet line whatever number of types or roles it holds.
std::string blocks_lines(const Json& blocks) {
    return lines_text({
        "- status: " + value_text(member_or_null(blocks, "status")),
        "- total blocks: " + value_text(member_or_null(blocks, "block_count")),
        "- by type: " + one_line_json(member_or_null(blocks, "by_type")),
        "- by role: " + one_line_json(member_or_null(blocks, "by_role")),
    });
}

// The keys here are in camel case, unlike the snake case of the other records, and have to stay so
// to match the final_info record. The image line joins two fields, so 12 loaded of 15 reads
// "12/15".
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

// Adds whole bytes and leaves the conversion to the caller, so megabytes are computed once from
// the total and not summed from converted values. An empty list gives 0.
std::uintmax_t screenshot_bytes(const std::vector<fs::path>& images) {
    std::uintmax_t total = 0;
    for (const fs::path& image : images) total += app::file_size_bytes(image);
    return total;
}

}  // namespace

// The metadata text is placed unchanged between the title block and the first section. The
// sections on inventory, offline HTML, OCR and blocks show selected fields as bullets; the
// complete records of the first three are in the capture log.
std::string build_archive_summary_text(const ReportFacts& f, const std::string& metadata) {
    const StagePaths& p = f.paths;
    ReportText report("Kestrune Web Archive - Archive Summary\n" + std::string(48, '=') + "\n\n" + metadata);
    report.section("Archive title:", f.title);
    report.section("Source URL:", f.url);
    report.section("Final captured URL:", f.final_url);
    report.section("Created at:", f.created_at);
    // The stored JSON is first converted back to the report type, so the summary uses the shared
    // text format for quality reports. The capture log dumps the same JSON directly.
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
    // These names are taken from the planned paths without looking at the disk, so a line here
    // does not prove that the file was written.
    report.section("Chapter / TOC export:",
                   lines_text({"- TOC file: " + name_text(p.toc), "- Chapters file: " + name_text(p.chapters),
                               "- Full chapters file: " + name_text(p.chapters_full),
                               "- Source: structured content blocks"}));
    report.section("Final page statistics:", final_info_lines(f.final_info));
    report.section("Full capture settings JSON:", dump_json(f.capture_settings));
    report.section("Important note:", important_note_content());
    return report.text();
}

// Keeps the records as JSON dumps, so a field newly added to the inventory, OCR or offline record
// appears here without a change to this function. In the summary such a field needs a bullet line
// of its own.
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
    // Logs the result of blocks_summary and not f.content_blocks itself; the manifest uses the
    // same reduction, so both describe the blocks alike.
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

// Prints whole paths, unlike the reports, which show file names. The labels are padded by hand
// with blanks, so a new line needs its own padding to keep the column.
void print_closing_block(const ReportFacts& f, const Log& log) {
    const StagePaths& p = f.paths;
    const auto path = [](const std::filesystem::path& value) { return path_to_utf8(value); };
    // A missing counter and a stored null both print as 0, so the image line reads "0 saved / 0
    // skipped" when the record has neither count.
    const auto count = [&](const char* key) {
        const Json& value = member_or_null(f.offline_html_info, key);
        return value_text(value.is_null() ? Json(0) : value);
    };
    log.line("");
    log.line("[DONE] Archive saved:");
    log.line("  VISUAL PDF:      " + path(p.visual_pdf));
    log.line("  SUMMARY:         " + path(p.summary));
    log.line("  CAPTURE LOG:     " + path(p.capture_log));
    log.line("  MANIFEST:        " + path(p.manifest));
    log.line("  HTML diagnostic: " + path(p.raw_html));
    // Both lines depend on the offline file having been produced; without it the image counts are
    // left out as well.
    if (f.produced.offline_html_content) {
        log.line("  OFFLINE HTML:     " + path(*f.produced.offline_html_content));
        log.line("  ORIGINAL IMAGES:  " + count("saved_original_images") + " saved / " +
                 count("skipped_original_images") + " skipped");
    }
    // The option alone decides whether this line appears, even when no OCR file exists. The status
    // in brackets tells how the run went; the manifest, by contrast, checks the disk.
    if (f.options.ocr)
        log.line("  OCR TEXT:         " + path(p.ocr_archive) + " (" +
                 value_text(member_or_null(f.ocr_info, "status")) + ")");
    log.line("  ANALYSIS:         " + path(p.analysis_text));
    log.line("  TXT diagnostic:  " + path(p.raw_txt));
    log.line("  SCREENSHOTS:     " + path(p.visual_pages_dir));
    log.line("  PAGES:           " + std::to_string(f.image_paths.size()));
    log.line("  PDF SIZE:        " + numbers::float_text(app::file_size_mb(p.visual_pdf)) + " MB");
    const std::string status = json_string(f.quality_report, "status");
    log.line("  QUALITY STATUS:  " + (status.empty() ? std::string("unknown") : status));
    // A report without warnings gives null here, and anything but an array is passed over, so the
    // loop needs no further check. Each warning gets a labelled line of its own.
    const Json& warnings = member_or_null(f.quality_report, "warnings");
    if (warnings.is_array())
        for (const Json& warning : warnings) log.line("  WARNING:         " + value_text(warning));
}

namespace {

// An empty path means there is no such file and becomes null, which a reader of the manifest can
// tell apart from a name.
Json name_of(const fs::path& path) {
    if (path.empty()) return nullptr;
    return path_to_utf8(path.filename());
}

// Copies a few capture settings next to the application's identity. A setting that is absent
// becomes null, so the set of keys is the same for each archive. The build type and mode keys lack
// the "app_" prefix that they carry at the top level of the manifest.
Json archive_metadata(const Json& s) {
    return {{"app_id", app::APP_ID},
            {"app_name", app::APP_NAME},
            {"app_version", app::APP_VERSION},
            {"build_type", app::APP_BUILD_TYPE},
            {"primary_mode", app::APP_PRIMARY_MODE},
            {"capture_mode", "visual_scroll_pdf"},
            {"image_format", member_or_null(s, "image_format")},
            {"crop_mode", member_or_null(s, "crop_mode")},
            {"overlap_px", member_or_null(s, "overlap_px")},
            {"max_pages", member_or_null(s, "max_pages")},
            {"cover_page_enabled", member_or_null(s, "cover_page_enabled")},
            {"hide_floating_ui_enabled", member_or_null(s, "hide_floating_ui_enabled")}};
}

Json files_record(const ReportFacts& f) {
    const StagePaths& p = f.paths;
    std::error_code ec;
    // The disk is consulted only when OCR was requested, so a file left at that path by other
    // means is not listed while the option is off. With the error code overload, a failing lookup
    // counts as absent and does not abort the manifest.
    const bool ocr_written = f.options.ocr && fs::exists(p.ocr_archive, ec);
    // Two sources of names meet here: fixed names and app constants, which do not depend on
    // f.paths, and names taken from the paths. Renaming an output of the first kind means changing
    // its path and its entry together. Apart from the OCR file, existence is not checked; the
    // offline file and the image folder rely on what f.produced reports.
    return {{"visual_pdf", app::kArchivePdf},
            {"html_archive_index", app::kArchiveHtml},
            {"offline_html_content",
             f.produced.offline_html_content ? name_of(*f.produced.offline_html_content) : Json()},
            {"ocr_archive", ocr_written ? Json(app::kArchiveOcr) : Json()},
            {"assets_images_dir", f.produced.assets_images_dir ? Json("assets/images") : Json()},
            {"html_diagnostic", name_of(p.raw_html)},
            {"txt_diagnostic", name_of(p.raw_txt)},
            {"markdown_archive", name_of(p.basic_markdown)},
            {"structured_markdown_archive", app::kArchiveMarkdown},
            {"docx_archive", name_of(p.basic_docx)},
            {"structured_docx_archive", app::kArchiveDocx},
            {"content_inventory", name_of(p.content_inventory)},
            {"content_blocks", name_of(p.content_blocks)},
            {"toc", name_of(p.toc)},
            {"chapters", name_of(p.chapters)},
            {"chapters_full", name_of(p.chapters_full)},
            {"visual_pages_dir", "visual_pages"},
            {"manifest", name_of(p.manifest)},
            {"archive_summary", name_of(p.summary)},
            {"capture_log", name_of(p.capture_log)},
            {"effective_settings", name_of(p.effective_settings)},
            {"release_notes", name_of(p.release_notes)},
            {"run_state", name_of(p.run_state)},
            {"capture_snapshot", name_of(p.capture_snapshot)}};
}

// Fixed texts, the same for each archive whatever the options were, which is why they speak of
// files as optional or "when downloadable". They name files literally, so a renamed output needs
// its note changed too.
Json notes() {
    return Json::array({
        "The PDF is the primary visual archive output.",
        "The HTML archive index is a readable navigation page for the archive folder.",
        "Archived_Content.html stores the currently rendered HTML DOM with original <img> files localized "
        "when "
        "downloadable.",
        "For Web URL input, Archived_Content.html mirrors linked CSS and CSS-referenced images/fonts/files "
        "when "
        "downloadable.",
        "Archive_OCR.txt is an optional OCR text export generated from original content images when an OCR "
        "engine is "
        "available.",
        "The structured Markdown and structured DOCX archives are generated from detected content blocks.",
        "Basic Markdown and basic DOCX are text-based exports generated from visible DOM text.",
        "HTML and TXT files are diagnostic exports for dynamic web applications.",
        "For ChatGPT-like pages, visual scroll capture is currently the most reliable mode.",
    });
}

}  // namespace

// The caller measures the files and passes file_sizes in; it is embedded unchanged. The only disk
// access made directly in this code is the existence check in files_record.
Json build_archive_manifest(const ReportFacts& f, const Json& file_sizes) {
    const StagePaths& p = f.paths;
    // Held in a variable because the note is added to it before it joins the manifest. The capture
    // log builds the same record without that note. It is moved into the result below and must not
    // be used after that.
    Json toc = toc_files(path_to_utf8(p.toc.filename()), path_to_utf8(p.chapters.filename()),
                         path_to_utf8(p.chapters_full.filename()));
    toc["note"] = "Chapter/TOC outline and full chapter text generated from detected structured blocks.";
    // The keys form the manifest's format, so renaming one affects whatever reads it.
    // "ocr_archive" occurs twice with different meanings: here it holds the OCR record, inside
    // "files" a file name or null.
    return {{"app_id", app::APP_ID},
            {"app_name", app::APP_NAME},
            {"app_version", app::APP_VERSION},
            {"app_build_type", app::APP_BUILD_TYPE},
            {"app_primary_mode", app::APP_PRIMARY_MODE},
            {"source_url", f.url},
            {"final_url", f.final_url},
            {"title", f.title},
            {"created_at", f.created_at},
            {"capture_mode", "visual_scroll_pdf"},
            {"archive_metadata", archive_metadata(f.capture_settings)},
            {"capture_settings", f.capture_settings},
            {"final_info", f.final_info},
            {"content_inventory", f.content_inventory},
            {"offline_html_archive", f.offline_html_info},
            {"ocr_archive", f.ocr_info},
            {"content_analysis", f.content_analysis_info},
            {"content_blocks_summary", blocks_summary(f.content_blocks)},
            {"toc_summary", std::move(toc)},
            {"visual_page_count", f.image_paths.size()},
            {"file_sizes", file_sizes},
            {"quality_report", f.quality_report},
            {"files", files_record(f)},
            {"notes", notes()}};
}

}  // namespace tkv::stage
