#pragma once
// The OCR text file of an archive: the text that Tesseract reads in the stored
// content images, one short section per image with meaningful text, under a
// fixed header and a summary of counts and warnings.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/base/json.hpp"
#include "support/base/parallel.hpp"

namespace tkv::ocr {

/// What became of an OCR export.
enum class OcrStatus { skipped, no_images, engine_missing, ok, warning, error };
/// The status word stored in records: "skipped", "no_images", "engine_missing", ...
std::string_view to_text(OcrStatus status);

/// Name of the component that reads Tesseract's word tables, in the engine label.
inline constexpr std::string_view kWordTableReaderName = "tkv-tsv-reader";

/// The arguments of one export. Defaults are those of an archive run.
struct OcrArchiveRequest {
    std::filesystem::path output_path;                  // the text file; its folder is created
    std::vector<std::filesystem::path> image_roots;     // searched recursively; a file is one image
    std::vector<std::filesystem::path> explicit_files;  // taken first, in order
    std::string title, source_url, final_url;
    std::string created_at;  // empty: now, local ISO 8601 to the second
    std::string languages = "eng+ces";
    std::string tesseract_cmd;                 // configured program; empty: looked up
    int max_images = 200;                      // 0: no limit
    unsigned threads = default_parallelism();  // readings run side by side; 1 reads one by one
};

/// The result record that callers log, store in the manifest and analyse.
struct OcrArchiveResult {
    OcrStatus status = OcrStatus::skipped;
    std::string output_path;  // absolute and resolved
    std::string engine;       // "tesseract/" + kWordTableReaderName
    bool engine_available = false;
    std::string languages_requested;
    std::string preprocessing_mode = "automatic_layout_preserving_best_of_variants";
    std::string ocr_text_cleanup = "strict_noise_filtering";
    int image_candidates = 0;  // found, before the image limit
    int images_processed = 0;
    int images_with_text = 0;
    int images_skipped = 0;
    std::vector<std::string> warnings;  // all of them; the file shows the first 50
    // Set only once the engine was found:
    std::optional<std::string> tesseract_command;
    std::optional<std::string> tesseract_version;
    // Set only after the images were read: preprocessing name → count, in order of first use.
    std::optional<std::vector<std::pair<std::string, int>>> preprocessing_used_counts;
};

/// The record as JSON with its keys in the order above; the three optional keys
/// appear only when set.
Json ocr_archive_result_json(const OcrArchiveResult& result);

/// Reads the images, writes the whole text file (replacing an old one) and
/// returns the record. A missing engine and images that fail are reported in the
/// record and the file, not thrown; failures to create the folder, collect the
/// images or write the file are thrown (FileError and std::filesystem errors).
OcrArchiveResult save_ocr_archive(const OcrArchiveRequest& request);

}  // namespace tkv::ocr
