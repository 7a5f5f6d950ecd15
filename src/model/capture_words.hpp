#pragma once
// The closed word sets of a capture run. Records and settings files store the
// words; code uses the enums. Each `*_from_text` accepts exactly the stored word.
#include <optional>
#include <string_view>

namespace tkv {

/// How the page is prepared and scrolled. Auto is only ever requested; the
/// effective strategy of a run is one of the other five.
enum class ScrollStrategy {
    Auto,
    ChatContainer,
    NormalWebpage,
    InfiniteLazyPage,
    FullDocument,
    ManualFallback
};
/// "auto", "chat_container", "normal_webpage", "infinite_lazy_page", "full_document", "manual_fallback".
std::string_view to_text(ScrollStrategy value);
std::optional<ScrollStrategy> scroll_strategy_from_text(std::string_view word);

/// Which part of the viewport a screenshot keeps: "content", "scroll" or "full".
enum class CropMode { Content, Scroll, Full };
std::string_view to_text(CropMode value);
std::optional<CropMode> crop_mode_from_text(std::string_view word);

/// Screenshot encoding: "png" or "jpeg".
enum class ImageFormat { Png, Jpeg };
std::string_view to_text(ImageFormat value);
std::optional<ImageFormat> image_format_from_text(std::string_view word);
/// The screenshot file extension without dot: "png" or "jpg".
std::string_view file_extension(ImageFormat value);

/// Capture direction: "auto" (requested only), "up" or "down" (what a run resolves to).
enum class CaptureDirection { Auto, Up, Down };
std::string_view to_text(CaptureDirection value);
std::optional<CaptureDirection> capture_direction_from_text(std::string_view word);

/// Why a capture ended: "start_of_content", "end_of_content", "capture_limit",
/// "scroll_stalled", or "full_document" for the single full-page screenshot.
enum class StopReason { StartOfContent, EndOfContent, CaptureLimit, ScrollStalled, FullDocument };
std::string_view to_text(StopReason value);
std::optional<StopReason> stop_reason_from_text(std::string_view word);

}  // namespace tkv
