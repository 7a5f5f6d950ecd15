#include "export/stage/stage_records.hpp"

#include "export/ocr/ocr_archive.hpp"
#include "support/base/checked_number.hpp"
#include "support/base/files.hpp"
#include "support/base/value_text.hpp"

namespace tkv::stage {

Json skipped_image_assets() {
    return {{"status", "skipped"},
            {"assets_images_dir", nullptr},
            {"discovered_image_sources", 0},
            {"localized_image_references", 0},
            {"saved_original_images", 0},
            {"skipped_original_images", 0},
            {"saved_files", Json::array()},
            {"skipped_images", Json::array()},
            {"image_mapping", Json::object()}};
}

// A member that is missing or null gets the fallback of its own kind, so counts stay numbers and
// lists stay lists. If images were stored for another export and saved_original_images is 12, the
// record says 12 although its status is "skipped".
Json skipped_offline_html_info(const Json& image_assets) {
    const auto copied = [&](const char* key, const Json& fallback) {
        const Json& value = member_or_null(image_assets, key);
        return value.is_null() ? fallback : value;
    };
    return {{"status", "skipped"},
            {"reason", "HTML output not selected."},
            {"output_path", nullptr},
            {"assets_images_dir", copied("assets_images_dir", nullptr)},
            {"discovered_image_sources", copied("discovered_image_sources", 0)},
            {"localized_image_references", copied("localized_image_references", 0)},
            {"saved_original_images", copied("saved_original_images", 0)},
            {"skipped_original_images", copied("skipped_original_images", 0)},
            {"saved_files", copied("saved_files", Json::array())},
            {"skipped_images", copied("skipped_images", Json::array())},
            {"image_mapping", copied("image_mapping", Json::object())}};
}

// The path is made absolute against the current directory and is only named, as no file is
// written. engine_available is false without a test for the engine, so it does not tell whether
// one is installed.
Json skipped_ocr_info(const std::filesystem::path& ocr_path) {
    return {{"status", "skipped"},
            {"output_path", path_to_utf8(std::filesystem::absolute(ocr_path))},
            {"engine", "tesseract/" + std::string(ocr::kWordTableReaderName)},
            {"engine_available", false},
            {"languages_requested", "eng+ces"},
            {"image_candidates", 0},
            {"images_processed", 0},
            {"images_with_text", 0},
            {"images_skipped", 0},
            {"warnings", Json::array()}};
}

Json archive_settings_record(const OutputOptions& options, const Json& capture_settings,
                             std::size_t screen_captures, const RichContent& rich_content) {
    const Json& max_pages = member_or_null(capture_settings, "max_pages");
    // A value that cannot be read as a whole number counts as 0, which means no limit. So 40 gives
    // capture_limit 40 with scope "current_position", and null gives 0 with "entire_content". The
    // number of captures made is recorded separately in screen_captures.
    const long long limit = numbers::json_whole(max_pages).value_or(0);
    // An empty text is treated like an absent one and replaced by the default below, whereas an
    // absent scroll strategy stays null.
    const std::string direction = json_string(rich_content.value, "capture_direction");
    const std::string stop = json_string(rich_content.value, "stop_reason");
    return {{"output_options", to_json(options)},
            {"capture_limit", limit},
            {"capture_scope", limit != 0 ? "current_position" : "entire_content"},
            {"screen_captures", screen_captures},
            {"capture_direction", direction.empty() ? "down" : direction},
            {"stop_reason", stop.empty() ? "full_document" : stop},
            {"requested_scroll_strategy", member_or_null(capture_settings, "requested_scroll_strategy")},
            {"effective_scroll_strategy", member_or_null(capture_settings, "effective_scroll_strategy")}};
}

}  // namespace tkv::stage
