/*
 * Writes the run's last log lines from the finished report facts, one call per row. Paths are
 * printed as recorded, without a check that the files exist; only the PDF size is asked for at
 * this moment. The offline copy and the OCR text get their rows only when they apply, so the block
 * has no fixed length.
 */
#include "export/stage/closing_block.hpp"

#include "app/file_report.hpp"
#include "support/base/files.hpp"
#include "support/base/numbers.hpp"
#include "support/base/value_text.hpp"

namespace tkv::stage {

void print_closing_block(const ReportFacts& f, const Log& log) {
    const StagePaths& p = f.paths;
    const auto path = [](const std::filesystem::path& value) { return path_to_utf8(value); };
    // A count missing from the offline record prints as 0, so a record without
    // `skipped_original_images` still gives a full row such as "5 saved / 0 skipped".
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
    if (f.produced.offline_html_content) {
        log.line("  OFFLINE HTML:     " + path(*f.produced.offline_html_content));
        log.line("  ORIGINAL IMAGES:  " + count("saved_original_images") + " saved / " +
                 count("skipped_original_images") + " skipped");
    }
    // Follows the option and not a produced path: with OCR on, the path is printed whatever status
    // stands in the brackets.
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
    const Json& warnings = member_or_null(f.quality_report, "warnings");
    if (warnings.is_array())
        for (const Json& warning : warnings) log.line("  WARNING:         " + value_text(warning));
}

}  // namespace tkv::stage
