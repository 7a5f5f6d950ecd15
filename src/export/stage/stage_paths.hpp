#pragma once
// The files that the export stage names: root files in the archive folder and
// technical files in `_technical`, named by the base name and a fixed suffix.
#include <filesystem>
#include <string>

namespace tkv::stage {

struct StagePaths {
    std::filesystem::path session_dir;
    std::filesystem::path technical_dir;
    // Root files.
    std::filesystem::path visual_pdf;  // "Archive.pdf", whether or not it was built
    std::filesystem::path html_archive_index, structured_markdown, structured_docx;
    std::filesystem::path analysis_json, analysis_text, ocr_archive, archive_settings;
    std::filesystem::path visual_pages_dir;
    // Technical files.
    std::filesystem::path raw_html, raw_txt, basic_markdown, basic_docx;
    std::filesystem::path content_inventory, content_blocks, toc, chapters, chapters_full;
    std::filesystem::path manifest, summary, capture_log;
    // Received from the capture engine; empty when it wrote none.
    std::filesystem::path effective_settings, release_notes, run_state, capture_snapshot;
};

/// Computes every path; creates nothing. `visual_pdf` is the path the engine passed.
StagePaths stage_paths(const std::filesystem::path& session_dir, const std::string& base_name,
                       const std::filesystem::path& visual_pdf);

}  // namespace tkv::stage
