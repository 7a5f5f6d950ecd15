/*
 * Computes the stage's file names by joining strings and paths, without looking at the disk. The
 * root files get fixed names in the session folder, while the technical files get the base name
 * plus a suffix, so runs with different base names do not share technical names.
 */
#include "export/stage/stage_paths.hpp"

#include "app/archive_names.hpp"

namespace tkv::stage {

StagePaths stage_paths(const std::filesystem::path& session_dir, const std::string& base_name,
                       const std::filesystem::path& visual_pdf) {
    StagePaths p;
    p.session_dir = session_dir;
    p.technical_dir = session_dir / app::kTechnicalFolder;
    // Taken as passed and not joined to the session folder.
    p.visual_pdf = visual_pdf;
    p.html_archive_index = session_dir / app::kArchiveHtml;
    p.structured_markdown = session_dir / app::kArchiveMarkdown;
    p.structured_docx = session_dir / app::kArchiveDocx;
    p.analysis_json = session_dir / app::kArchiveAnalysisJson;
    p.analysis_text = session_dir / app::kArchiveAnalysisText;
    p.ocr_archive = session_dir / app::kArchiveOcr;
    p.archive_settings = session_dir / app::kArchiveSettings;
    p.visual_pages_dir = session_dir / app::kVisualPagesFolder;
    // Captures p by reference, so technical_dir has to be set before the first call. With the base
    // name "run1", "_toc.json" gives run1_toc.json in the technical folder.
    const auto technical = [&](const char* suffix) { return p.technical_dir / (base_name + suffix); };
    p.raw_html = technical("_raw.html");
    p.raw_txt = technical("_raw.txt");
    p.basic_markdown = technical("_archive_basic.md");
    p.basic_docx = technical("_archive_basic.docx");
    p.content_inventory = technical("_content_inventory.json");
    p.content_blocks = technical("_content_blocks.json");
    p.toc = technical("_toc.json");
    p.chapters = technical("_chapters.md");
    p.chapters_full = technical("_chapters_full.md");
    p.manifest = technical("_manifest.json");
    p.summary = technical("_archive_summary.txt");
    p.capture_log = technical("_capture_log.txt");
    // The four paths received from the capture engine are still empty here; a caller that has them
    // fills them in afterwards.
    return p;
}

}  // namespace tkv::stage
