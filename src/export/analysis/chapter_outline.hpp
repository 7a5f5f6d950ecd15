#pragma once
// The table of contents ("_toc.json") and the chapter outline ("_chapters.md") of
// every detected content block, written to the archive's technical folder.
#include <filesystem>
#include <string>
#include <utility>

#include "support/base/json.hpp"

namespace tkv::analysis {

/// What both chapter files are made from.
struct ChapterFacts {
    std::string title;  // "Kestrune Web Archive" when empty
    std::string source_url;
    std::string final_url;
    std::string created_at;
    Json content_blocks = Json::object();  // to_json(ContentBlocksRecord); a missing block list reads as none
};

/// The table-of-contents record and the outline text.
struct ChapterOutline {
    Json toc;              // status, title, source_url, final_url, created_at, app_name,
                           // app_version, block_count, toc_count, by_type, by_role, items, notes
    std::string markdown;  // ends with one line feed
};

/// Both files' content; touches no file. Page text cannot close the preview
/// fences, break a contents link or become live HTML; repeated anchors get "-2",
/// "-3"... so each link has one target. Throws std::invalid_argument for a block
/// that is not an object.
ChapterOutline build_toc_and_chapters(const ChapterFacts& facts);

/// Writes the record to `toc_path`, then the outline to `chapters_path` (folders
/// created); returns the two paths. Throws FileError; the first file stays when
/// the second fails.
std::pair<std::filesystem::path, std::filesystem::path> save_chapters_and_toc(
    const std::filesystem::path& toc_path, const std::filesystem::path& chapters_path,
    const ChapterFacts& facts);

}  // namespace tkv::analysis
