#pragma once
// "_chapters_full.md": the complete text of the content blocks best suited for
// reading, as numbered chapters.
#include <filesystem>
#include <string>

#include "export/analysis/chapter_outline.hpp"
#include "support/base/json.hpp"

namespace tkv::analysis {

/// The chosen blocks of a content-blocks record, in record order: the chat
/// messages; else the headings, articles and Markdown blocks; else, so an
/// ordinary page is not left empty, the "document" blocks.
Json select_blocks_for_full_chapters(const Json& content_blocks);

/// The whole Markdown text, ending with one line feed; touches no file. Page text
/// keeps its lines and indentation and its Markdown takes effect, but it cannot
/// open or close a fence or become live HTML. Throws std::invalid_argument for a
/// chosen block that is not an object.
std::string build_full_chapters_markdown(const ChapterFacts& facts);

/// Writes the text to `chapters_full_path` (folders created) and returns the path.
/// Throws FileError.
std::filesystem::path save_full_chapters_markdown(const std::filesystem::path& chapters_full_path,
                                                  const ChapterFacts& facts);

}  // namespace tkv::analysis
