#pragma once
// The capture facts of one run, as the progress, snapshot and manifest records
// and the exports read them.
#include <optional>

#include "model/capture_request.hpp"
#include "model/capture_words.hpp"
#include "model/output_options.hpp"
#include "support/base/json.hpp"

namespace tkv {

/// The page measurements behind the automatic strategy, as the page-profile script
/// returns them (lower-case keys); an object, or null before the page was profiled.
using PageProfile = Json;

/// One run's capture facts. JSON holds exactly 13 keys in this order:
/// requested_scroll_strategy, effective_scroll_strategy, page_profile,
/// requested_crop_mode, effective_crop_mode, crop_mode (= effective_crop_mode),
/// overlap_px, image_format, jpeg_quality, hide_floating_ui_enabled, max_pages,
/// cover_page_enabled, reset_to_top_before_capture; plus `output_options` as a 14th
/// key when it is set (the export stage's copy).
struct CaptureSettings {
    ScrollStrategy requested_scroll_strategy = ScrollStrategy::Auto;
    ScrollStrategy effective_scroll_strategy = ScrollStrategy::Auto;
    PageProfile page_profile = nullptr;
    CropMode requested_crop_mode = CropMode::Content;
    CropMode effective_crop_mode = CropMode::Content;
    int overlap_px = kOverlapPx.fallback;
    ImageFormat image_format = ImageFormat::Png;
    int jpeg_quality = kJpegQuality.fallback;
    bool hide_floating_ui_enabled = true;
    int max_pages = kMaxPages.fallback;  // the screen-capture limit; 0 for the entire content
    bool cover_page_enabled = true;
    bool reset_to_top_before_capture = true;
    std::optional<OutputOptions> output_options;  // set only in the export stage's copy

    bool operator==(const CaptureSettings&) const = default;
};

Json to_json(const CaptureSettings& settings);

/// Reads a stored record. A missing key keeps its default (crop_mode stands in for a
/// missing effective_crop_mode); a present key with a wrong type or an unknown word
/// throws std::invalid_argument with a sentence naming the key.
CaptureSettings capture_settings_from_json(const Json& value);

}  // namespace tkv
