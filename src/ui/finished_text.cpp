/*
 * Words the end of a run from its LastRun record: the status line, the log lines and the summary
 * box. Log and summary take each output's word from output_status and the count from count_line,
 * so they agree; the status line reads run.created itself. All three ask is_zip_run() which parts
 * to show, and that rests on scroll_strategy_used, so the field must be filled before the texts
 * are built. reset_for_start empties the run's results for a new start.
 */
#include "ui/finished_text.hpp"

#include <cstdio>
#include <system_error>

#include "support/base/files.hpp"
#include "support/base/text.hpp"

namespace tkv::ui {
namespace {
// Quality warnings that the finished summary shows in full.
constexpr std::size_t kWarningsShown = 3;

// A key outside these five counts as neither created nor selected, so output_status answers
// "Skipped" for it.
bool flag(const OutputOptions& options, const std::string& key) {
    if (key == "pdf") return options.pdf;
    if (key == "docx") return options.docx;
    if (key == "html") return options.html;
    if (key == "markdown") return options.markdown;
    if (key == "ocr") return options.ocr;
    return false;
}

std::string or_not_available(const std::string& value) {
    return value.empty() ? "Not available" : value;
}

std::string pdf_size_text(const LastRun& run) {
    if (!run.created.pdf || run.pdf_path.empty()) return "Not applicable";
    std::error_code error;
    // The error_code overloads report a failed file query here instead of throwing, so an
    // unreadable path cannot keep the summary from appearing. A file that is simply absent sets no
    // error and reads "Not applicable"; a query that fails reads "Unknown".
    const auto path = path_from_utf8(run.pdf_path);
    if (!std::filesystem::exists(path, error)) return error ? "Unknown" : "Not applicable";
    const auto size = std::filesystem::file_size(path, error);
    if (error) return "Unknown";
    char buffer[64];
    // One MB is 1024 * 1024 bytes here: a file of 2621440 bytes reads "2.50 MB".
    std::snprintf(buffer, sizeof buffer, "%.2f MB", static_cast<double>(size) / 1048576.0);
    return buffer;
}

// A ZIP run counts the messages it exported, a web run its screenshots.
std::string count_line(const LastRun& run) {
    return (run.is_zip_run() ? "Messages: " : "Screen captures: ") + std::to_string(run.pages);
}

}  // namespace

// Emptying scroll_strategy_used also makes is_zip_run() false until the new run sets it. The
// warnings are left standing like the web-run fields, so whoever fills the record for a web run
// has to replace them.
void reset_for_start(LastRun& run) {
    run.output_folder.clear();
    run.pdf_path.clear();
    run.archive_index_path.clear();
    run.docx_path.clear();
    run.markdown_path.clear();
    run.ocr_path.clear();
    run.created = OutputOptions{false, false, false, false, false};
    run.scroll_strategy_used.clear();
    run.output_mode.clear();
    run.pages = 0;
    run.selected = OutputOptions{false, false, false, false, false};
    run.ocr_status.clear();
}

std::string output_status(const LastRun& run, const std::string& key) {
    const bool created = flag(run.created, key);
    // Tested before `created`, so selected OCR that ended in one of these states reads "Failed"
    // even when its file was made.
    if (key == "ocr" && flag(run.selected, key) &&
        (run.ocr_status == "engine_missing" || run.ocr_status == "error"))
        return "Failed";
    // The file is there, but holds no recognised text: say so.
    if (created && key == "ocr" && run.ocr_status == "no_images") return "Created (no images to read)";
    // A created output reads "Created" whether or not it was selected; the selection only decides
    // between "Failed" and "Skipped" for one that is absent.
    if (created) return "Created";
    return flag(run.selected, key) ? "Failed" : "Skipped";
}

std::string stop_reason_log_text(const std::string& reason) {
    if (reason == "start_of_content") return "Reached the beginning of the available content.";
    if (reason == "end_of_content") return "Reached the end of the available content.";
    if (reason == "capture_limit") return "Requested screen-capture limit reached.";
    if (reason == "scroll_stalled")
        return "Scrolling stopped before the requested boundary; the archive may be incomplete.";
    // An unknown reason goes to the log as it stands, while the summary's counterpart falls back
    // to "Capture complete".
    return reason;
}

std::string stop_reason_summary_text(const std::string& reason) {
    if (reason == "start_of_content") return "Beginning of available content reached";
    if (reason == "end_of_content") return "End of available content reached";
    if (reason == "capture_limit") return "Requested capture limit reached";
    if (reason == "scroll_stalled") return "Scrolling stalled; archive may be incomplete";
    return "Capture complete";
}

// For a ZIP run only PDF and OCR are named, and only when created; a web run names its strategy
// instead, and a single warning is enough for the "May be incomplete" ending.
std::string finished_status(const LastRun& run) {
    if (run.is_zip_run()) {
        std::string status = "ChatGPT ZIP import finished. Messages: " + std::to_string(run.pages);
        if (run.created.pdf) status += " · PDF created";
        if (run.created.ocr) status += " · OCR created";
        return status;
    }
    return "Archive finished. Screen captures: " + std::to_string(run.pages) +
           " · Strategy: " + run.scroll_strategy_used + (run.warnings.empty() ? "" : " · May be incomplete");
}

std::vector<std::string> finished_log_lines(const LastRun& run) {
    std::vector<std::string> lines;
    // A ZIP run has no direction or stop reason to report, and an empty stop reason leaves out
    // this whole block, the warning sentences included.
    if (!run.is_zip_run() && !run.stop_reason.empty()) {
        lines.push_back("Capture direction: " + run.capture_direction);
        lines.push_back(stop_reason_log_text(run.stop_reason));
        for (const auto& sentence : run.warnings) lines.push_back("WARNING: " + sentence);
    }
    lines.emplace_back(run.warnings.empty() ? "Archive finished successfully."
                                            : "Archive finished; it may be incomplete (see the warnings).");
    lines.emplace_back("Created outputs:");
    lines.push_back("  PDF: " + output_status(run, "pdf"));
    lines.push_back("  DOCX: " + output_status(run, "docx"));
    lines.push_back("  HTML: " + output_status(run, "html"));
    lines.push_back("  Markdown: " + output_status(run, "markdown"));
    lines.push_back("  OCR text: " + output_status(run, "ocr"));
    lines.push_back(count_line(run));
    lines.push_back("Scroll strategy used: " + run.scroll_strategy_used);
    lines.push_back("Output mode: " + run.output_mode);
    lines.push_back("Output folder: " + run.output_folder);
    return lines;
}

std::string format_finished_summary(const LastRun& run) {
    std::vector<std::string> lines{
        run.warnings.empty() ? "Archive created successfully." : "Archive created, but it may be incomplete.",
        "",
        "Created outputs:",
        "PDF: " + output_status(run, "pdf"),
        "DOCX: " + output_status(run, "docx"),
        "HTML: " + output_status(run, "html"),
        "Markdown: " + output_status(run, "markdown"),
        "OCR text: " + output_status(run, "ocr"),
        "",
        "Capture:",
        count_line(run)};
    if (!run.is_zip_run()) {
        // A limit of 0 stands for the entire content, so there is no maximum to show.
        if (run.capture_limit != 0)
            lines.push_back("Requested maximum: " + std::to_string(run.capture_limit) + " screens");
        lines.push_back("Direction: " + run.capture_direction);
        lines.push_back("Stopped: " + stop_reason_summary_text(run.stop_reason));
        // The message box does not scroll: a few sentences, and the count of the rest.
        for (std::size_t i = 0; i < run.warnings.size() && i < kWarningsShown; ++i)
            lines.push_back("Warning: " + run.warnings[i]);
        // With five warnings the loop shows three and this line counts the other 2; with three or
        // fewer it is left out.
        if (run.warnings.size() > kWarningsShown)
            lines.push_back("Warning: " + std::to_string(run.warnings.size() - kWarningsShown) +
                            " more warnings are listed in the quality report.");
    }
    // Unlike the log, the box puts "Not available" in place of an empty value.
    lines.push_back("Scroll strategy used: " + or_not_available(run.scroll_strategy_used));
    lines.push_back("Output mode: " + or_not_available(run.output_mode));
    lines.push_back("PDF size: " + pdf_size_text(run));
    lines.emplace_back("");
    lines.emplace_back("Output folder:");
    lines.push_back(or_not_available(run.output_folder));
    return text::join(lines, "\n");
}

}  // namespace tkv::ui
