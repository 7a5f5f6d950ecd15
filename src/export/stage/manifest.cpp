/*
 * Assembles the manifest as one JSON object from facts gathered before the call.
 * build_archive_manifest passes most of them through unchanged and fills the rest from local
 * helpers, which repeat the main settings, list the file names and add fixed notes. Those helpers
 * touch the disk only to look for the OCR file, so a name in the manifest does not prove that the
 * file exists. The file sizes come from the caller and are stored as given.
 */
#include "export/stage/manifest.hpp"

#include "app/app_info.hpp"
#include "app/archive_names.hpp"
#include "export/stage/report_sections.hpp"
#include "support/base/files.hpp"
#include "support/base/value_text.hpp"

namespace tkv::stage {
namespace fs = std::filesystem;
namespace {

// Keeps just the last part of a path, so the files record does not depend on where the archive
// folder lies: "/x/run/toc.json" gives "toc.json". An unset path gives JSON null, not an empty
// string.
Json name_of(const fs::path& path) {
    if (path.empty()) return nullptr;
    return path_to_utf8(path.filename());
}

// `s` is the capture settings object, which build_archive_manifest also stores whole. A setting
// that is renamed there needs the same change in the keys looked up here.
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

// Names fixed by the app are written unconditionally, the offline page, OCR text and image folder
// are null when the run did not produce them, and the other entries follow name_of. The literal
// "visual_pages" has to match the folder that verify_archive_outputs looks for.
Json files_record(const ReportFacts& f) {
    const StagePaths& p = f.paths;
    std::error_code ec;
    // Both the option and the file are needed: with OCR switched on but no file written, the entry
    // is null. The error_code form makes a failed lookup count as not written instead of throwing
    // and losing the whole manifest.
    const bool ocr_written = f.options.ocr && fs::exists(p.ocr_archive, ec);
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

// The same sentences go into every manifest whatever the run produced; the one on OCR is present
// even when the OCR file entry is null.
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

Json build_archive_manifest(const ReportFacts& f, const Json& file_sizes) {
    const StagePaths& p = f.paths;
    // Bare file names are passed, as in files_record, but without the null that name_of gives for
    // an unset path.
    Json toc = toc_files(path_to_utf8(p.toc.filename()), path_to_utf8(p.chapters.filename()),
                         path_to_utf8(p.chapters_full.filename()));
    // Has to be set before the return statement, which moves `toc` into the result.
    toc["note"] = "Chapter/TOC outline and full chapter text generated from detected structured blocks.";
    // Some keys occur on two levels with different content: `ocr_archive` and `content_inventory`
    // hold the collected information here, but a file name or null under `files`.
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
