#pragma once
// The words and lines with which a run ends: status line, log lines and the
// finished summary box.
#include <filesystem>
#include <string>
#include <vector>

#include "ui/last_run.hpp"

namespace tkv::ui {

/// "Created", "Skipped" or "Failed" for one output (key "pdf", "docx", "html",
/// "markdown" or "ocr"). Failed: selected but not produced, or OCR that ended
/// "engine_missing" or "error".
std::string output_status(const LastRun& run, const std::string& key);

/// The long (log) and short (summary) texts of a stop reason.
std::string stop_reason_log_text(const std::string& reason);
std::string stop_reason_summary_text(const std::string& reason);

/// The status line after success.
std::string finished_status(const LastRun& run);
/// The log lines after success, in order.
std::vector<std::string> finished_log_lines(const LastRun& run);
/// The text of the "Archive finished" box, lines joined by "\n".
std::string format_finished_summary(const LastRun& run);

}  // namespace tkv::ui
