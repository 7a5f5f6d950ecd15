#pragma once
// The three forms of the archive's file list: the analysis input, the index
// page's list and the final list that the reports and the integrity check use.
#include <filesystem>
#include <optional>

#include "export/stage/stage_paths.hpp"
#include "model/output_files.hpp"
#include "model/output_options.hpp"

namespace tkv::stage {

/// The paths that only the stage's steps decide.
struct ProducedPaths {
    std::optional<std::filesystem::path> offline_html_content;  // the offline copy, when one was written
    std::optional<std::filesystem::path> assets_images_dir;     // the image folder, when one was made
};

/// visual_pdf, structured_docx_archive, structured_markdown_archive,
/// offline_html_content, ocr_archive, assets_images_dir, visual_pages_dir; never pruned.
OutputFiles analysis_candidate_files(const StagePaths& paths, const ProducedPaths& produced,
                                     const OutputOptions& options);

/// The index page's list in the form of `mode`, without unselected formats and
/// without a basic document that does not exist.
OutputFiles output_files_for_index(const StagePaths& paths, const ProducedPaths& produced,
                                   const OutputOptions& options, OutputMode mode);

/// The archive's final list in the form of `mode`, pruned like the index list;
/// HTML off also drops the image folder.
OutputFiles final_output_files(const StagePaths& paths, const ProducedPaths& produced,
                               const OutputOptions& options, OutputMode mode);

}  // namespace tkv::stage
