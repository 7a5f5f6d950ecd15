#pragma once
// The export stage's calls into the offline copy and the content analysis, each
// with the stage's own arguments. The one place where the stage meets those layers.
#include <filesystem>
#include <string>
#include <vector>

#include "model/content_blocks.hpp"
#include "model/output_files.hpp"
#include "model/rich_content.hpp"
#include "support/base/json.hpp"
#include "support/base/log.hpp"
#include "support/browser/page.hpp"

namespace tkv::stage {

/// The ImageAssets record of the page's stored content images.
Json store_original_image_assets(const browser::Page& page, const std::filesystem::path& session_dir,
                                 const Json& original_image_sources, const Log& log);

/// The OfflineHtmlInfo record of Archived_Content.html, written from the live page
/// with the prepared images and the rich content as the capture delivered it.
Json store_offline_html_content(const browser::Page& page, const std::filesystem::path& session_dir,
                                const Json& original_image_sources, const Json& prepared_image_assets,
                                const RichContent& rich_content, const Log& log,
                                const browser::PageInfo& captured_page);

/// The texts every chapter and analysis writer is given.
struct DocumentFacts {
    std::string title;
    std::string source_url;
    std::string final_url;
    std::string created_at;
};

/// Writes the table of contents (JSON) and the chapters outline. Throws FileError.
void write_chapters_and_toc(const std::filesystem::path& toc_path, const std::filesystem::path& chapters_path,
                            const DocumentFacts& facts, const ContentBlocksRecord& content_blocks);

/// Writes the full-chapters Markdown. Throws FileError.
void write_full_chapters_markdown(const std::filesystem::path& chapters_full_path, const DocumentFacts& facts,
                                  const ContentBlocksRecord& content_blocks);

struct AnalysisInputs {
    std::filesystem::path json_path, text_path;
    DocumentFacts facts;
    std::string text_content;
    Json content_inventory;
    ContentBlocksRecord content_blocks;
    Json offline_html_info;
    Json ocr_info;
    std::vector<std::filesystem::path> image_paths;
    OutputFiles output_files;  // the analysis candidates
    Json capture_settings;
    Json quality_report;
};

/// Writes the analysis record and report and returns the ContentAnalysisInfo record.
/// Throws FileError.
Json write_content_analysis(const AnalysisInputs& inputs);

}  // namespace tkv::stage
