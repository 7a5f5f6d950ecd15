#pragma once
// "Archive.html", the entry page of an archive folder: the main files, a summary
// of the capture, the created and skipped outputs, screenshot previews, a text
// preview and the technical files. Static HTML without scripts; every link is
// relative to the page's folder and every value from the inputs is escaped.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/output_files.hpp"
#include "support/base/json.hpp"

namespace tkv::stage {

struct HtmlIndexFacts {
    std::string title;  // "Kestrune Web Archive" when empty
    std::string source_url;
    std::string final_url;
    std::string created_at;
    Json capture_settings = Json::object();  // CaptureSettings with output_options
    Json final_info = Json::object();        // ScrollInfo; a missing key shows an empty cell
    OutputFiles output_files;                // the index form
    std::vector<std::filesystem::path> image_paths;
    std::string text_content;
    Json output_options = Json::object();  // a missing flag takes its default (all on but OCR)
    std::optional<std::string> output_mode = std::string("customer");  // none is shown empty
    Json offline_archive_info = Json::object();   // OfflineHtmlInfo; missing keys take defaults
    Json content_analysis_info = Json::object();  // ContentAnalysisInfo; missing keys give 0
};

/// The link text of `path` relative to `base_dir` (both resolved), with "/" and
/// ".." steps as needed; "" for an empty path. Not percent-encoded.
std::string relative_href(const std::filesystem::path& path, const std::filesystem::path& base_dir);

/// The page text; links are made relative to `base_dir` (none: the current folder).
std::string build_html_archive_index(const HtmlIndexFacts& facts,
                                     const std::optional<std::filesystem::path>& base_dir = std::nullopt);

/// Builds the page against the folder of `output_path` and writes it there,
/// creating the folder; returns the path. Throws FileError.
std::filesystem::path save_html_archive_index(const std::filesystem::path& output_path,
                                              const HtmlIndexFacts& facts);

}  // namespace tkv::stage
