#pragma once
// The user's settings file `tkv_settings.json`: its 24 keys with their defaults,
// loading with migration and per-key fallbacks, and saving.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "model/capture_request.hpp"
#include "model/capture_words.hpp"
#include "model/output_options.hpp"
#include "support/base/json.hpp"
#include "support/base/log.hpp"

namespace tkv::app {

/// Which source the window archives: "web_url", "local_html" or "chatgpt_zip".
enum class InputSource { WebUrl, LocalHtml, ChatgptZip };
std::string_view to_text(InputSource source);
/// The exact word, or nullopt; the window treats an unknown word as WebUrl.
std::optional<InputSource> input_source_from_text(std::string_view word);

/// One settings record: every key of DEFAULT_SETTINGS with a valid value.
struct Settings {
    std::string output_dir;
    std::string profile_dir;
    ScrollStrategy scroll_strategy = ScrollStrategy::Auto;
    OutputMode output_mode = OutputMode::Customer;
    int max_pages = kMaxPages.fallback;  // 0: the entire content
    bool archive_entire_content = true;
    int capture_safety_limit = kCaptureSafetyLimit.fallback;  // kept while entire is on
    CaptureDirection capture_direction = CaptureDirection::Auto;
    CropMode crop = CropMode::Content;
    int overlap_px = kOverlapPx.fallback;
    ImageFormat image_format = ImageFormat::Png;
    int jpeg_quality = kJpegQuality.fallback;
    bool cover_page = true;
    bool create_pdf = true;
    bool create_docx = true;
    bool create_html = true;
    bool create_markdown = true;
    bool create_ocr = false;
    InputSource input_source = InputSource::WebUrl;
    std::string html_file;
    std::string chatgpt_export_zip;
    std::string chatgpt_conversation;
    bool resume_enabled = false;
    std::string resume_folder;

    bool operator==(const Settings&) const = default;
};

/// The 24 keys in the order of DEFAULT_SETTINGS.
// clang-format off
inline constexpr std::array<std::string_view, 24> DEFAULT_SETTINGS_KEYS = {
    "output_dir", "profile_dir", "scroll_strategy", "output_mode", "max_pages", "archive_entire_content",
    "capture_safety_limit", "capture_direction", "crop", "overlap_px", "image_format", "jpeg_quality",
    "cover_page", "create_pdf", "create_docx", "create_html", "create_markdown", "create_ocr",
    "input_source", "html_file", "chatgpt_export_zip", "chatgpt_conversation", "resume_enabled",
    "resume_folder"};

/// The 24 keys in the order in which "Save Settings" writes them (readers go by key).
inline constexpr std::array<std::string_view, 24> SAVED_SETTINGS_KEYS = {
    "input_source", "html_file", "chatgpt_export_zip", "chatgpt_conversation", "output_dir", "profile_dir",
    "resume_enabled", "resume_folder", "scroll_strategy", "max_pages", "archive_entire_content",
    "capture_safety_limit", "capture_direction", "crop", "overlap_px", "image_format", "jpeg_quality",
    "cover_page", "create_pdf", "create_docx", "create_html", "create_markdown", "create_ocr",
    "output_mode"};
// clang-format on

/// Documents/Kestrune/TKV/Archives (the user's documents folder), computed once.
const std::string& DEFAULT_OUTPUT_DIR();
/// Kestrune/TKV/browser_profile under the local application-data folder
/// ($LOCALAPPDATA when set and not empty, else the XDG data folder), computed once.
const std::string& DEFAULT_PROFILE_DIR();

/// The defaults: the values listed on Settings with the two default folders.
Settings DEFAULT_SETTINGS();

/// The record with the keys of `key_order`, as the file stores it.
Json settings_to_json(const Settings& settings,
                      const std::array<std::string_view, 24>& key_order = DEFAULT_SETTINGS_KEYS);

/// Overlays a stored record on the defaults, key by key. A value of the wrong type,
/// outside its word list or outside its WholeOption range keeps that key's default; a
/// blank folder value becomes the default folder; a record without
/// `archive_entire_content` is migrated (false with capture_safety_limit = max_pages
/// when max_pages is above 0, else true). A non-object gives the defaults.
Settings settings_from_json(const Json& stored);

/// Makes `settings_path` absolute and creates its folder. A missing file is created
/// with DEFAULT_SETTINGS ("[INFO] Created default settings file: " + path). A file that
/// cannot be read or parsed is reported with two [WARN] lines, left untouched, and
/// the defaults are returned. Throws FileError when the folder or the first file
/// cannot be created.
Settings load_settings(const std::filesystem::path& settings_path, const Log& log);

/// Writes the record in SAVED_SETTINGS_KEYS order (indent 2, UTF-8, no line end after
/// the closing brace) in one step. Throws FileError and leaves the old file as it was.
void save_settings(const std::filesystem::path& settings_path, const Settings& settings);

}  // namespace tkv::app
