#pragma once
// What one web capture is asked to do, typed. The window's Start and the bench
// driver both build this record and the engine runs it; words become enums where
// they are read (the form, a request file), and every whole-number option has its
// key, label, range and default in one table below.
#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "model/capture_words.hpp"
#include "model/output_options.hpp"

namespace tkv {

/// A whole-number option: its key in the settings file and the archive's records,
/// the form's name for it (messages quote it), its closed range and its default.
struct WholeOption {
    std::string_view key;
    std::string_view label;
    int low = 0;
    int high = 0;
    int fallback = 0;

    constexpr bool holds(long long value) const { return value >= low && value <= high; }
    /// `value` moved into the range.
    constexpr int clamp(long long value) const {
        return static_cast<int>(std::clamp<long long>(value, low, high));
    }
    /// "Enter a whole number from LOW to HIGH in LABEL."
    std::string range_sentence() const;
};

/// The screen-capture limit of a run; 0 stands for the entire content.
inline constexpr WholeOption kMaxPages{"max_pages", "Stop scrolling after", 0, 100000, 0};
/// The "Stop scrolling after" number kept while the entire content is archived; 0 in a
/// file reads as the default.
inline constexpr WholeOption kCaptureSafetyLimit{"capture_safety_limit", "Stop scrolling after", 0, 100000,
                                                 250};
inline constexpr WholeOption kOverlapPx{"overlap_px", "Overlap px", 0, 500, 10};
inline constexpr WholeOption kJpegQuality{"jpeg_quality", "JPEG quality", 1, 100, 88};

/// Every whole-number option of a capture, for readers that go through them all.
inline constexpr std::array<WholeOption, 4> kWholeOptions{kMaxPages, kCaptureSafetyLimit, kOverlapPx,
                                                          kJpegQuality};

/// One capture as asked. Numbers lie in their table ranges once the run has planned it.
struct CaptureRequest {
    std::string url;                    // as asked; an address without a scheme is opened as https
    std::filesystem::path output_root;  // created when missing
    std::filesystem::path profile_dir;  // the persistent browser profile; created for its owner only
    bool headless = true;
    bool manual_start = false;
    int max_pages = kMaxPages.fallback;
    CaptureDirection capture_direction = CaptureDirection::Auto;
    CropMode crop = CropMode::Content;
    int overlap_px = kOverlapPx.fallback;
    ImageFormat image_format = ImageFormat::Png;
    int jpeg_quality = kJpegQuality.fallback;
    bool hide_floating_ui = true;
    std::string archive_title;  // the cover's title; empty: the page's title
    bool cover_page = true;
    ScrollStrategy scroll_strategy = ScrollStrategy::Auto;
    OutputOptions outputs;
    OutputMode output_mode = OutputMode::Customer;
    std::optional<std::filesystem::path> resume_session_dir;  // the interrupted archive to continue

    bool operator==(const CaptureRequest&) const = default;
};

}  // namespace tkv
