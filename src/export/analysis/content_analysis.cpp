/*
 * Merges the archive's separate records, its plain text and its list of captured images into one
 * analysis record, and saves that as JSON and as readable text. Inputs are first reduced to
 * objects, then each section is built; image figures read the finished text section, and the
 * completeness checks read several finished sections. Saving writes both files from the same
 * record and reads its returned figures back from it, so the three agree. The block section is
 * worked out by collect_block_metrics at the end.
 */
#include "export/analysis/content_analysis.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/app_info.hpp"
#include "export/analysis/analysis_report.hpp"
#include "export/analysis/analysis_values.hpp"
#include "export/analysis/output_file_metrics.hpp"
#include "support/base/files.hpp"
#include "support/base/numbers.hpp"
#include "support/base/text.hpp"

namespace tkv::analysis {
namespace fs = std::filesystem;
namespace {

const char* const kDefaultTitle = "Kestrune Web Archive";

// Returns a copy, since `fallback` is often a temporary that ends with the call. Only a missing
// member takes the fallback; a stored null comes through as null.
Json copied(const Json& record, std::string_view key, const Json& fallback = nullptr) {
    const Json* found = find_member(record, key);
    return found ? *found : fallback;
}

// Missing, null or unreadable members count as 0, so the section holds a plain integer whatever
// type was stored.
Json counted(const Json& record, std::string_view key) {
    return safe_int(member_or_null(record, key), 0);
}

Json mapping(const Json& record, std::string_view key) {
    return as_object(member_or_null(record, key));
}

Json app_section() {
    return Json{{"id", app::APP_ID},
                {"name", app::APP_NAME},
                {"version", app::APP_VERSION},
                {"build_type", app::APP_BUILD_TYPE},
                {"primary_mode", app::APP_PRIMARY_MODE}};
}

Json archive_section(const ContentAnalysisInputs& in) {
    return Json{{"title", in.title.empty() ? std::string(kDefaultTitle) : in.title},
                {"source_url", in.source_url},
                {"final_url", in.final_url},
                {"created_at", in.created_at}};
}

Json capture_section(const Json& settings, const Json& quality, long long visual_pages) {
    // The page count comes from the caller's image list and not from the settings. Missing
    // settings appear as null, missing warnings as an empty list.
    return Json{{"requested_scroll_strategy", copied(settings, "requested_scroll_strategy")},
                {"effective_scroll_strategy", copied(settings, "effective_scroll_strategy")},
                {"crop_mode", copied(settings, "crop_mode")},
                {"image_format", copied(settings, "image_format")},
                {"visual_pages_captured", visual_pages},
                {"quality_status", copied(quality, "status")},
                {"quality_warnings", copied(quality, "warnings", Json::array())}};
}

Json text_section(const Json& inventory, const std::string& text_content) {
    // Words are counted from the text itself even if the inventory holds other figures. 450 words
    // give (450 + 224) / 225 = 2 minutes, 451 give 3.
    const long long words = word_count(text_content);
    // The optional is kept here in place of safe_int: a stored 0 stays 0, and the text is measured
    // only when no integer was stored.
    const auto body_length = integer_value(member_or_null(inventory, "body_text_length"));
    const auto lines = integer_value(member_or_null(inventory, "line_count"));
    return Json{
        {"status", copied(inventory, "status", "unknown")},
        {"body_text_length", body_length ? *body_length : static_cast<long long>(text::length(text_content))},
        {"estimated_words", words},
        {"estimated_reading_time_minutes", reading_time_minutes(words)},
        {"line_count", lines ? *lines : non_blank_line_count(text_content)},
        {"heading_count", counted(inventory, "heading_count")},
        {"paragraph_count", counted(inventory, "paragraph_count")},
        {"article_count", counted(inventory, "article_count")},
        {"markdown_block_count", counted(inventory, "markdown_block_count")},
        {"chat_message_block_count", counted(inventory, "chat_message_block_count")},
        {"chat_message_author_roles", mapping(inventory, "chat_message_author_roles")},
        {"link_count", counted(inventory, "link_count")},
        {"unique_link_host_count", counted(inventory, "unique_link_host_count")},
        {"unique_link_hosts", mapping(inventory, "unique_link_hosts")},
        {"image_count", counted(inventory, "image_count")},
        {"loaded_image_count", counted(inventory, "loaded_image_count")},
        {"table_count", counted(inventory, "table_count")},
        {"code_block_count", counted(inventory, "code_block_count")},
    };
}

Json image_section(const Json& text_summary, const Json& offline, const std::vector<fs::path>& image_paths) {
    std::uintmax_t bytes = 0;
    // Sizes are summed as whole bytes and rounded once at the end, so rounding errors of single
    // files do not add up.
    for (const fs::path& path : image_paths) bytes += regular_file_size(path);
    // Detected and loaded counts are taken from the finished text section, already turned into
    // integers, so text_section has to run first. The saved, skipped and localized counts come
    // from the offline record.
    return Json{
        {"page_images_detected", member_or_null(text_summary, "image_count")},
        {"page_images_loaded", member_or_null(text_summary, "loaded_image_count")},
        {"original_image_sources_discovered", counted(offline, "discovered_image_sources")},
        {"original_images_saved", counted(offline, "saved_original_images")},
        {"original_images_skipped", counted(offline, "skipped_original_images")},
        {"image_references_localized", counted(offline, "localized_image_references")},
        {"remote_css_images_saved", counted(offline, "saved_remote_css_images")},
        {"remote_fonts_saved", counted(offline, "saved_remote_fonts")},
        {"visual_pages_captured", static_cast<long long>(image_paths.size())},
        {"visual_pages_total_bytes", bytes},
        {"visual_pages_total_mb",
         numbers::round_half_even(static_cast<double>(bytes) / kBytesPerMegabyte, 2)},
    };
}

Json ocr_section(const Json& ocr) {
    const Json& warnings = member_or_null(ocr, "warnings");
    // With no OCR record at all the status reads "skipped", the engine flag false and every count
    // 0, and the OCR check then reports "skipped" as well.
    return Json{{"status", copied(ocr, "status", "skipped")},
                {"engine_available", is_truthy(member_or_null(ocr, "engine_available"))},
                {"languages_requested", copied(ocr, "languages_requested", "")},
                {"image_candidates", counted(ocr, "image_candidates")},
                {"images_processed", counted(ocr, "images_processed")},
                {"images_with_text", counted(ocr, "images_with_text")},
                {"images_skipped", counted(ocr, "images_skipped")},
                {"warnings", warnings.is_array() ? warnings : Json::array()}};
}

bool is_word(const Json& value, std::string_view word) {
    // The type is tested first because get_ref throws for a value that is not a string.
    return value.is_string() && value.get_ref<const std::string&>() == word;
}

Json completeness_checks(long long visual_pages, const Json& text_summary, const Json& block_summary,
                         const Json& image_summary, const Json& offline, const Json& ocr_summary) {
    // Five checks are added in a fixed order, each with a detail that shows the figures behind its
    // status. A poor result is only reported; it does not stop the analysis.
    Json checks = Json::array();
    const auto add_check = [&checks](std::string_view name, std::string_view status,
                                     const std::string& detail) {
        checks.push_back(Json{{"name", name}, {"status", status}, {"detail", detail}});
    };
    const auto n = [](const Json& value) { return value_text(value); };

    add_check("visual_capture", visual_pages > 0 ? "ok" : "warning",
              std::to_string(visual_pages) + " visual page(s) captured.");

    const long long words = safe_int(member_or_null(text_summary, "estimated_words"));
    const long long blocks = safe_int(member_or_null(block_summary, "block_count"));
    add_check(
        "structured_text", words > 0 || blocks > 0 ? "ok" : "warning",
        "Estimated words: " + std::to_string(words) + "; structured blocks: " + std::to_string(blocks) + ".");

    const Json& saved = member_or_null(image_summary, "original_images_saved");
    const Json& detected = member_or_null(text_summary, "image_count");
    // Warns only when images were detected and none saved: 12 detected with 0 saved is a warning,
    // 0 detected is "ok".
    add_check("images", safe_int(saved) != 0 || safe_int(detected) == 0 ? "ok" : "warning",
              "Detected page images: " + n(detected) + "; original images saved: " + n(saved) + ".");

    // A status of "warning" passes as "ok" too; any other value, a missing one included, gives
    // "skipped", and the detail still shows the stored word.
    const Json offline_status = copied(offline, "status", "unknown");
    add_check("offline_html",
              is_word(offline_status, "created") || is_word(offline_status, "warning") ? "ok" : "skipped",
              "Offline HTML status: " + n(offline_status) + ".");

    const Json& with_text = member_or_null(ocr_summary, "images_with_text");
    const Json& ocr_status = member_or_null(ocr_summary, "status");
    // Text found outranks the status: two images with text are "ok" even under a status of
    // "skipped". Without text, "skipped" stays "skipped" and any other status gives "info", never
    // a warning.
    const char* ocr_check = safe_int(with_text) != 0         ? "ok"
                            : is_word(ocr_status, "skipped") ? "skipped"
                                                             : "info";
    add_check("ocr", ocr_check, "OCR status: " + n(ocr_status) + "; images with text: " + n(with_text) + ".");
    return checks;
}

long long read_back(const Json& record, std::string_view section, std::string_view key) {
    return safe_int(member_or_null(member_or_null(record, section), key), 0);
}

fs::path resolved(const fs::path& path) {
    // absolute comes first, so a relative path is tied to the current folder before links and dot
    // segments are resolved.
    return fs::weakly_canonical(fs::absolute(path));
}

}  // namespace

Json to_json(const ContentAnalysisInfo& info) {
    // The status is fixed: save_content_analysis fills an info only after both writes have
    // returned.
    return Json{{"status", "created"},
                {"json_path", path_to_utf8(info.json_path)},
                {"text_path", path_to_utf8(info.text_path)},
                {"estimated_words", info.estimated_words},
                {"reading_time_minutes", info.reading_time_minutes},
                {"block_count", info.block_count},
                {"visual_pages", info.visual_pages},
                {"original_images_saved", info.original_images_saved},
                {"ocr_images_with_text", info.ocr_images_with_text}};
}

Json build_content_analysis(const ContentAnalysisInputs& in) {
    // Copies with any non-object replaced by an empty object, so every section is built even when
    // a record is missing.
    const Json inventory = as_object(in.content_inventory);
    const Json offline = as_object(in.offline_html_info);
    const Json ocr = as_object(in.ocr_info);
    const Json settings = as_object(in.capture_settings);
    const Json quality = as_object(in.quality_report);
    const auto visual_pages = static_cast<long long>(in.image_paths.size());

    Json block_summary = collect_block_metrics(in.content_blocks);
    Json output_files = output_file_metrics(in.output_files);
    Json text_summary = text_section(inventory, in.text_content);
    Json image_summary = image_section(text_summary, offline, in.image_paths);
    Json ocr_summary = ocr_section(ocr);
    Json checks =
        completeness_checks(visual_pages, text_summary, block_summary, image_summary, offline, ocr_summary);

    // The summaries are moved away only now; the checks above had to read them first.
    return Json{{"app", app_section()},
                {"archive", archive_section(in)},
                {"capture", capture_section(settings, quality, visual_pages)},
                {"text_summary", std::move(text_summary)},
                {"block_summary", std::move(block_summary)},
                {"image_summary", std::move(image_summary)},
                {"ocr_summary", std::move(ocr_summary)},
                {"output_files", std::move(output_files)},
                {"completeness_checks", std::move(checks)}};
}

ContentAnalysisInfo save_content_analysis(const fs::path& json_path, const fs::path& text_path,
                                          const ContentAnalysisInputs& inputs) {
    // A bare file name has an empty parent path, for which there is no folder to create.
    if (json_path.has_parent_path()) create_folders(json_path.parent_path());
    if (text_path.has_parent_path()) create_folders(text_path.parent_path());
    // The whole record stands before the first write, so it describes the state before this call
    // adds its two files.
    const Json record = build_content_analysis(inputs);
    write_json_file(json_path, record);
    // The text is formatted from the record just written, so both files carry the same figures. If
    // this write fails, the JSON file is already in place.
    write_text_file_atomic(text_path, format_content_analysis_text(record));

    ContentAnalysisInfo info;
    info.json_path = resolved(json_path);
    info.text_path = resolved(text_path);
    info.estimated_words = read_back(record, "text_summary", "estimated_words");
    info.reading_time_minutes = read_back(record, "text_summary", "estimated_reading_time_minutes");
    info.block_count = read_back(record, "block_summary", "block_count");
    info.visual_pages = read_back(record, "capture", "visual_pages_captured");
    info.original_images_saved = read_back(record, "image_summary", "original_images_saved");
    info.ocr_images_with_text = read_back(record, "ocr_summary", "images_with_text");
    return info;
}

namespace {

// Counts by key, keys in the order they were first met.
void count(Json& counts, const std::string& key) {
    if (counts.contains(key))
        counts[key] = counts[key].get<long long>() + 1;
    else
        counts[key] = 1;
}

std::string text_of(const Json& value) {
    // Null, false and 0 give empty text, so a missing member adds no length and no printed null to
    // a preview.
    return is_truthy(value) ? value_text(value) : std::string();
}

// The block's own length, or the length of its text when none is stored.
long long measured_length(const Json& block) {
    const long long stored = safe_int(member_or_null(block, "text_length"), 0);
    if (stored > 0) return stored;
    const Json& full = member_or_null(block, "full_text");
    const Json& text = is_truthy(full) ? full : member_or_null(block, "text_preview");
    return static_cast<long long>(text::length(text_of(text)));
}

// Stored lengths are trusted as they are, 0 and below included; only a missing
// one falls back, and only to the preview.
long long sort_length(const Json& block) {
    const auto preview_chars =
        static_cast<long long>(text::length(text_of(member_or_null(block, "text_preview"))));
    // The two lengths can differ for one block: text_length 0 with a preview of 40 characters and
    // no full_text ranks as 0 but adds 40 to the total.
    return safe_int(member_or_null(block, "text_length"), preview_chars);
}

Json longest_entry(const Json& block, long long length) {
    // `length` is the value the block was ranked by, so the printed numbers fall in the same order
    // as the entries.
    return Json{
        {"index", member_or_null(block, "index")},
        {"type", member_or_null(block, "block_type")},
        {"role", member_or_null(block, "role")},
        {"text_length", length},
        {"preview", text::take(text_of(member_or_null(block, "text_preview")), kLongestPreviewChars)}};
}

}  // namespace

Json collect_block_metrics(const Json& content_blocks) {
    // An input that is no object becomes an empty record, which still yields the full summary:
    // status "unknown", empty tables and zeros.
    const Json record = as_object(content_blocks);
    const Json& listed = member_or_null(record, "blocks");
    const Json blocks = listed.is_array() ? listed : Json::array();

    Json by_type = Json::object(), by_role = Json::object();
    long long total = 0, mapping_blocks = 0;
    // Holds the length beside the pointer so that each block is measured once and not at every
    // comparison.
    struct Ranked {
        const Json* block;
        long long length;
    };
    std::vector<Ranked> ranked;
    for (const Json& block : blocks) {
        if (!block.is_object()) continue;
        const Json& type = member_or_null(block, "block_type");
        count(by_type, is_truthy(type) ? value_text(type) : std::string("unknown"));
        const std::string role = text::trim(text_of(member_or_null(block, "role")));
        count(by_role, role.empty() ? std::string("none") : role);
        total += measured_length(block);
        ++mapping_blocks;
        ranked.push_back({&block, sort_length(block)});
    }
    // Equal lengths keep list order; an unstable sort could change which of them make the first
    // ten.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.length > b.length; });
    Json longest = Json::array();
    for (std::size_t i = 0; i < ranked.size() && i < kLongestBlocksKept; ++i)
        longest.push_back(longest_entry(*ranked[i].block, ranked[i].length));

    // A stored null status is kept as null; only a missing one becomes "unknown".
    const Json* status = find_member(record, "status");
    const auto items = static_cast<long long>(blocks.size());
    // Stored tables win unless empty, so by_type need not add up to detected_blocks.
    const Json& stored_by_type = member_or_null(record, "by_type");
    const Json& stored_by_role = member_or_null(record, "by_role");
    // The average divides by object blocks alone: four items of which one is a string, the others
    // with lengths 10, 5 and 5, give 20 / 3, rounded to 6.7.
    return Json{
        {"status", status ? *status : Json("unknown")},
        {"block_count", safe_int(member_or_null(record, "block_count"), items)},
        {"by_type", is_truthy(stored_by_type) ? stored_by_type : by_type},
        {"by_role", is_truthy(stored_by_role) ? stored_by_role : by_role},
        {"detected_blocks", items},
        {"total_block_text_length", total},
        {"average_block_text_length",
         mapping_blocks == 0 ? Json(0)
                             : Json(numbers::round_half_even(
                                   static_cast<double>(total) / static_cast<double>(mapping_blocks), 1))},
        {"longest_blocks", std::move(longest)},
    };
}

}  // namespace tkv::analysis
