#pragma once
// The archive's content analysis: how much text and structure the page had, the
// images found and stored, what OCR achieved, the output files and their sizes,
// and five completeness checks. Descriptive only; it judges no meaning.
#include <filesystem>
#include <string>
#include <vector>

#include "model/output_files.hpp"
#include "support/base/json.hpp"

namespace tkv::analysis {

/// What the analysis reads. The records are taken as their JSON form (the form
/// the stage stores or builds) and read leniently: a value that is not an object
/// reads as an empty one, a missing key takes its fall-back.
struct ContentAnalysisInputs {
    std::string title;  // "Kestrune Web Archive" when empty
    std::string source_url;
    std::string final_url;
    std::string created_at;                          // local ISO 8601 to the second
    std::string text_content;                        // the page's raw text
    Json content_inventory = Json::object();         // to_json(ContentInventory)
    Json content_blocks = Json::object();            // to_json(ContentBlocksRecord)
    Json offline_html_info = Json::object();         // OfflineHtmlInfo, or the stage's "skipped" form
    Json ocr_info = Json::object();                  // OcrArchiveResult JSON, or the stage's "skipped" form
    std::vector<std::filesystem::path> image_paths;  // the screenshots; missing files count, add 0 bytes
    OutputFiles output_files;                        // the seven analysis labels, in order
    Json capture_settings = Json::object();          // to_json(CaptureSettings); optional
    Json quality_report = Json::object();            // to_json(QualityReport); optional
};

/// The short summary handed back to the stage (log, manifest, index page).
struct ContentAnalysisInfo {
    std::filesystem::path json_path;  // absolute, links resolved
    std::filesystem::path text_path;  // absolute, links resolved
    long long estimated_words = 0;
    long long reading_time_minutes = 0;
    long long block_count = 0;
    long long visual_pages = 0;
    long long original_images_saved = 0;
    long long ocr_images_with_text = 0;
};

/// {"status": "created", "json_path", "text_path", "estimated_words",
/// "reading_time_minutes", "block_count", "visual_pages", "original_images_saved",
/// "ocr_images_with_text"} in this order.
Json to_json(const ContentAnalysisInfo& info);

/// The analysis record: app, archive, capture, text_summary, block_summary,
/// image_summary, ocr_summary, output_files, completeness_checks, in this order.
/// Writes nothing; only asks the file system whether paths exist and their sizes.
/// An output path that cannot be examined gets an entry with its error; nothing throws.
Json build_content_analysis(const ContentAnalysisInputs& inputs);

/// Builds the record, writes it to `json_path` (indent 2, no line feed after the
/// brace), then its text report to `text_path`; parent folders are created.
/// Throws FileError; a failure on the text file leaves the new JSON file in place.
ContentAnalysisInfo save_content_analysis(const std::filesystem::path& json_path,
                                          const std::filesystem::path& text_path,
                                          const ContentAnalysisInputs& inputs);

/// Entries kept in `longest_blocks`, and the characters of each entry's preview.
inline constexpr std::size_t kLongestBlocksKept = 10;
inline constexpr std::size_t kLongestPreviewChars = 220;

/// {status, block_count, by_type, by_role, detected_blocks, total_block_text_length,
/// average_block_text_length, longest_blocks} of a ContentBlocksRecord's JSON.
/// Items of `blocks` that are not objects count only in detected_blocks and the
/// block_count fall-back. The average is the integer 0 when no block is an object.
Json collect_block_metrics(const Json& content_blocks);

}  // namespace tkv::analysis
