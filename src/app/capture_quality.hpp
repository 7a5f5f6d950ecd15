#pragma once
// The judgement of a finished capture, made before the analysis is written.
#include <filesystem>
#include <string>
#include <vector>

#include "model/capture_settings.hpp"
#include "model/coverage_gap.hpp"
#include "model/quality_report.hpp"
#include "model/scroll_info.hpp"

namespace tkv::app {

/// Scroll pixels that a capture may stop short of the end and still count as at it.
inline constexpr long long kBoundaryTolerancePx = 2;

/// Checks, each a warning sentence when it fails: the PDF (expected unless
/// `capture_settings.output_options` has pdf off) exists and is not empty; there is
/// at least one screenshot and every one exists; a capture of the entire content
/// (max_pages 0, not full_document) ended at the edge its direction goes to (the end,
/// or the start for an upward capture) and the content did not grow after the capture
/// ended; no rows are known to be in no screenshot (`coverage.gaps`, one sentence
/// each, saying where); the page had finished loading when the capture began;
/// every image of the page had loaded. `checks` holds the
/// measured values. Never throws for missing files.
QualityReport evaluate_capture_quality(const std::filesystem::path& visual_pdf_path,
                                       const std::vector<std::filesystem::path>& image_paths,
                                       const ScrollInfo& final_info, const CaptureSettings& capture_settings,
                                       CaptureDirection direction = CaptureDirection::Down,
                                       const CaptureCoverage& coverage = {});

/// "Quality report:", "Status: <status>", "Warnings:" with "- WARNING: " lines or
/// "- OK: No quality warnings detected.", then "Checks:" with "- name: value" lines
/// (True/False/None, shortest floats); joined by "\n", no final line end.
std::string format_quality_report_text(const QualityReport& report);

}  // namespace tkv::app
