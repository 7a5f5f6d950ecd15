#pragma once
// The form as plain values: what the window's Tk variables hold at one moment.
// Checks, the snapshot and the saved settings are computed from this record, so
// they are tested without a display. The read-only boxes' words are their enums;
// spin boxes keep their text, since a spin box holds whatever was typed.
#include <optional>
#include <string>
#include <string_view>

#include "app/settings.hpp"
#include "model/capture_request.hpp"

namespace tkv::ui {

struct FormValues {
    app::InputSource input_source = app::InputSource::WebUrl;
    std::string url;
    std::string html_file;
    std::string chatgpt_zip;
    std::string chatgpt_conversation;  // the chosen line of the conversation list
    std::string archive_title;
    std::string output_dir;
    std::string profile_dir;
    bool resume_enabled = false;
    std::string resume_folder;
    ScrollStrategy scroll_strategy = ScrollStrategy::Auto;
    bool archive_entire_content = true;
    std::string max_pages_text = std::to_string(kCaptureSafetyLimit.fallback);
    CaptureDirection capture_direction = CaptureDirection::Auto;
    CropMode crop = CropMode::Content;
    std::string overlap_px_text = std::to_string(kOverlapPx.fallback);
    ImageFormat image_format = ImageFormat::Png;
    std::string jpeg_quality_text = std::to_string(kJpegQuality.fallback);
    bool cover_page = true;
    bool create_pdf = true;
    bool create_docx = true;
    bool create_html = true;
    bool create_markdown = true;
    bool create_ocr = false;
    OutputMode output_mode = OutputMode::Customer;
    bool show_browser = true;
    bool manual_start = true;
    bool hide_floating_ui = true;
};

/// True for the ZIP source with resume off: the only start that skips the capture limit.
bool is_zip_start(const FormValues& form);

// A spin box's text is read as a whole number the way Tk's integer variables do.

/// The text as a whole number: an integer, or a decimal cut toward zero
/// ("12.7" → 12); surrounding blanks allowed. nullopt for anything else.
std::optional<long long> read_whole_number(std::string_view text);

/// The text's whole number when it lies in `option`'s range; nullopt otherwise.
std::optional<int> read_option(std::string_view text, const WholeOption& option);
/// read_option's number. Throws UserError with `option.range_sentence()` otherwise.
int option_value(std::string_view text, const WholeOption& option);

}  // namespace tkv::ui
