/*
 * Maps the capture enums to the words kept in records, and back. Each enum has one constexpr table
 * of value and word pairs; to_text searches it by value and the matching *_from_text by word, so
 * one row serves both directions. Callers decide what an unknown word means, since it comes back
 * as an empty optional.
 */
#include "model/capture_words.hpp"

#include "model/word_table.hpp"

namespace tkv {
namespace {

// The number in the type is the row count, so a new enumerator needs a new row and a higher count.
// Stored records hold these words: after a rename, capture_settings_from_json would throw on
// records with the old one.
constexpr WordTable<ScrollStrategy, 6> kStrategies{{
    {ScrollStrategy::Auto, "auto"},
    {ScrollStrategy::ChatContainer, "chat_container"},
    {ScrollStrategy::NormalWebpage, "normal_webpage"},
    {ScrollStrategy::InfiniteLazyPage, "infinite_lazy_page"},
    {ScrollStrategy::FullDocument, "full_document"},
    {ScrollStrategy::ManualFallback, "manual_fallback"},
}};
constexpr WordTable<CropMode, 3> kCrops{{
    {CropMode::Content, "content"},
    {CropMode::Scroll, "scroll"},
    {CropMode::Full, "full"},
}};
constexpr WordTable<ImageFormat, 2> kFormats{{{ImageFormat::Png, "png"}, {ImageFormat::Jpeg, "jpeg"}}};
constexpr WordTable<CaptureDirection, 3> kDirections{{
    {CaptureDirection::Auto, "auto"},
    {CaptureDirection::Up, "up"},
    {CaptureDirection::Down, "down"},
}};
// "full_document" is also a word in kStrategies; the tables are separate, so the function called
// decides which enum it becomes.
constexpr WordTable<StopReason, 5> kStopReasons{{
    {StopReason::StartOfContent, "start_of_content"},
    {StopReason::EndOfContent, "end_of_content"},
    {StopReason::CaptureLimit, "capture_limit"},
    {StopReason::ScrollStalled, "scroll_stalled"},
    {StopReason::FullDocument, "full_document"},
}};

}  // namespace

std::string_view to_text(ScrollStrategy value) {
    return word_of(kStrategies, value);
}
std::optional<ScrollStrategy> scroll_strategy_from_text(std::string_view word) {
    return value_of(kStrategies, word);
}
std::string_view to_text(CropMode value) {
    return word_of(kCrops, value);
}
std::optional<CropMode> crop_mode_from_text(std::string_view word) {
    return value_of(kCrops, word);
}
std::string_view to_text(ImageFormat value) {
    return word_of(kFormats, value);
}
std::optional<ImageFormat> image_format_from_text(std::string_view word) {
    return value_of(kFormats, word);
}
// Not the same as to_text: Jpeg is "jpeg" in a record but "jpg" as an extension.
std::string_view file_extension(ImageFormat value) {
    return value == ImageFormat::Jpeg ? "jpg" : "png";
}
std::string_view to_text(CaptureDirection value) {
    return word_of(kDirections, value);
}
std::optional<CaptureDirection> capture_direction_from_text(std::string_view word) {
    return value_of(kDirections, word);
}
std::string_view to_text(StopReason value) {
    return word_of(kStopReasons, value);
}
std::optional<StopReason> stop_reason_from_text(std::string_view word) {
    return value_of(kStopReasons, word);
}

}  // namespace tkv
