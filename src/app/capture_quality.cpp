/*
 * Judges a finished capture by comparing the files on disk, the last scroll reading and the
 * reported coverage with what the settings asked for. Measured values go into the report's checks,
 * and findings that matter to the user also become warning sentences. The status is derived from
 * the warnings at the very end, so a new test belongs before that step. A second function turns
 * the finished report into plain text.
 */
#include "app/capture_quality.hpp"

#include <system_error>

#include "app/file_report.hpp"
#include "support/base/value_text.hpp"

namespace tkv::app {
namespace fs = std::filesystem;

namespace {

// A long list of missing files is named in part; the count says the rest.
constexpr std::size_t kMissingNamesShown = 10;

// A path that cannot be examined counts as absent instead of throwing. A folder of that name would
// count as present.
bool something_at(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// A file whose size cannot be read gives 0, so a selected PDF in that state is reported as empty
// and the report is still completed.
std::uintmax_t size_or_zero(const fs::path& path) {
    try {
        return file_size_bytes(path);
    } catch (const std::exception&) {
        return 0;
    }
}

// Expects at least one name. With 12 missing files it names ten, adds ", ..." and still states 12
// as the count.
std::string missing_sentence(const std::vector<std::string>& names) {
    std::string list;
    for (std::size_t i = 0; i < names.size() && i < kMissingNamesShown; ++i)
        list += (i ? ", " : "") + names[i];
    if (names.size() > kMissingNamesShown) list += ", ...";
    if (names.size() == 1) return "A screenshot file is missing: " + list + ".";
    return std::to_string(names.size()) + " screenshot files are missing: " + list + ".";
}

}  // namespace

QualityReport evaluate_capture_quality(const fs::path& visual_pdf_path,
                                       const std::vector<fs::path>& image_paths, const ScrollInfo& final_info,
                                       const CaptureSettings& capture_settings, CaptureDirection direction,
                                       const CaptureCoverage& coverage) {
    QualityReport report;
    Json& checks = report.checks;

    // Without output options the PDF counts as selected, so its absence is then a warning.
    const bool pdf_expected = capture_settings.output_options ? capture_settings.output_options->pdf : true;
    const bool pdf_exists = something_at(visual_pdf_path);
    const std::uintmax_t pdf_bytes = pdf_exists ? size_or_zero(visual_pdf_path) : 0;
    checks["pdf_expected"] = pdf_expected;
    checks["pdf_exists"] = pdf_exists;
    checks["pdf_size_bytes"] = pdf_bytes;
    // Both warnings depend on the PDF having been selected, whereas the checks above are recorded
    // either way. A missing file gives only the first warning, not a second one about its zero
    // size.
    if (pdf_expected && !pdf_exists)
        report.warnings.push_back(
            "The visual PDF was selected but is missing: " + visual_pdf_path.filename().string() + ".");
    else if (pdf_expected && pdf_bytes == 0)
        report.warnings.push_back("The visual PDF is empty: " + visual_pdf_path.filename().string() + ".");

    std::vector<std::string> missing;
    for (const fs::path& image : image_paths)
        if (!something_at(image)) missing.push_back(image.filename().string());
    checks["screenshot_count"] = image_paths.size();
    checks["missing_screenshot_count"] = missing.size();
    // An empty list has no missing files either, so it needs a warning of its own to be noticed.
    if (image_paths.empty()) report.warnings.emplace_back("No screenshots were captured.");
    if (!missing.empty()) report.warnings.push_back(missing_sentence(missing));

    // A full-document screenshot shows the whole page whatever the scroll position.
    const bool entire = capture_settings.max_pages == 0;
    const bool scrolled = capture_settings.effective_scroll_strategy != ScrollStrategy::FullDocument;
    // An upward capture ends at the start of the content, so that is its edge.
    const bool up = direction == CaptureDirection::Up;
    // With a scrollTop of 4400 and a maxScrollTop of 5000, a downward capture is 600 px from its
    // end and an upward one 4400 px. A position past the maximum counts as 0.
    const long long distance =
        std::max(0LL, up ? final_info.scrollTop : final_info.maxScrollTop - final_info.scrollTop);
    checks["entire_content"] = entire;
    checks["scroll_top"] = final_info.scrollTop;
    checks["max_scroll_top"] = final_info.maxScrollTop;
    checks["distance_to_end_px"] = distance;
    if (entire && scrolled) {
        // A small remainder within the tolerance still counts as having arrived.
        const bool reached = distance <= kBoundaryTolerancePx;
        checks["end_of_content_reached"] = reached;
        if (!reached)
            report.warnings.push_back("The capture of the entire content stopped " +
                                      std::to_string(distance) + " px before the " + (up ? "start" : "end") +
                                      " of the page.");
    } else {
        // Null says that the question does not apply, which false would not: the run was limited
        // in pages or did not scroll.
        checks["end_of_content_reached"] = nullptr;
    }
    // Checks of a scrolling capture's own coverage, present when it reported any.
    if (coverage.captured_height >= 0 || !coverage.gaps.empty() || !coverage.page_drawn) {
        // A negative captured_height means none was reported, and growth is then 0. With 8200 px
        // captured and a scrollHeight of 9000 it is 800, and a page that shrank gives 0.
        const long long grew = coverage.captured_height >= 0
                                   ? std::max(0LL, final_info.scrollHeight - coverage.captured_height)
                                   : 0;
        checks["grew_after_capture_px"] = grew;
        // The growth is recorded in any case but warned about only for a scrolling capture and
        // beyond the tolerance.
        if (scrolled && grew > kBoundaryTolerancePx)
            report.warnings.push_back(
                "The page grew by " + std::to_string(grew) + " px after the capture had ended; rows from " +
                std::to_string(up ? 0 : coverage.captured_height) + " px on may be in no screenshot.");
        checks["page_drawn"] = coverage.page_drawn;
        checks["coverage_gap_count"] = coverage.gaps.size();
        checks["coverage_gaps"] = to_json(coverage.gaps);
    }
    // Gives one sentence for each gap. Any gap also opens the block above, so the checks hold the
    // details whenever these warnings appear.
    for (const CoverageGap& gap : coverage.gaps) report.warnings.push_back(describe(gap));
    checks["page_load_finished"] = coverage.page_loaded;
    if (!coverage.page_loaded) report.warnings.push_back(describe_unfinished_load());
    // The returned list lives until the loop ends, so its sentences can be moved out instead of
    // copied.
    for (std::string& sentence : describe(coverage.out_of_reach))
        report.warnings.push_back(std::move(sentence));
    if (!coverage.page_drawn)
        report.warnings.emplace_back(
            "The page may not have finished drawing when the capture began: it still showed a placeholder or "
            "changed its height.");

    // Held at 0 in case more images are reported loaded than counted. With 9 of 12 loaded it gives
    // 3.
    const long long not_loaded = std::max(0LL, final_info.imageCount - final_info.loadedImageCount);
    checks["image_count"] = final_info.imageCount;
    checks["loaded_image_count"] = final_info.loadedImageCount;
    checks["images_not_loaded"] = not_loaded;
    checks["body_text_length"] = final_info.bodyTextLength;
    if (not_loaded > 0)
        report.warnings.push_back(std::to_string(not_loaded) + " of " +
                                  std::to_string(final_info.imageCount) +
                                  " images had not finished loading when the capture ended.");

    // Must stay after the last warning is added, since one added later would leave the status at
    // Ok.
    report.status = report.warnings.empty() ? QualityStatus::Ok : QualityStatus::Warning;
    return report;
}

std::string format_quality_report_text(const QualityReport& report) {
    std::vector<std::string> lines{"Quality report:", "Status: " + std::string(to_text(report.status)),
                                   "Warnings:"};
    // Keeps the section from being empty when there is nothing to warn about.
    if (report.warnings.empty()) lines.emplace_back("- OK: No quality warnings detected.");
    for (const auto& warning : report.warnings) lines.push_back("- WARNING: " + warning);
    lines.emplace_back("Checks:");
    if (report.checks.is_object())
        for (const auto& [name, value] : report.checks.items())
            lines.push_back("- " + name + ": " + value_text(value));
    std::string out;
    // Puts line breaks between the lines only, so the text does not end with one.
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

}  // namespace tkv::app
