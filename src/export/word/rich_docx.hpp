#pragma once
// The customer Word document "Archive.docx" built from the captured rich content:
// per block a role header, then the block's HTML as Word paragraphs, headings,
// lists, tables, code and rules, its stored pictures and its equations.
#include <filesystem>
#include <string>

#include "export/word/word_math.hpp"
#include "model/rich_content.hpp"
#include "support/base/json.hpp"
#include "support/base/log.hpp"

namespace tkv::word {

struct RichDocxRequest {
    std::filesystem::path output_path;  // its parent folder is the archive folder
    std::string title;                  // "Kestrune Web Archive" when empty
    std::string source_url;
    std::string final_url;  // accepted; not shown
    std::string created_at;
    RichContent rich_content;
    Json image_assets = Json::object();  // the offline copy's ImageAssets record
    WordMath math;
    Log log;
};

/// Builds the document in memory and then writes it, creating the folder; a failure
/// before the write leaves no file. Errors pass to the caller unchanged (the export
/// stage falls back to the structured document for all but equation-rendering
/// errors). Returns the output path.
std::filesystem::path save_rich_docx_archive(const RichDocxRequest& request);

}  // namespace tkv::word
