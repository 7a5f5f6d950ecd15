#pragma once
// Pieces shared by the archive summary and the capture log.
#include <string>
#include <string_view>
#include <vector>

#include "support/base/json.hpp"

namespace tkv::stage {

/// The 14 lines of "Archive Metadata", each ended by a line feed.
std::string metadata_block(const Json& capture_settings);

/// The "Important note:" lines, each ended by a line feed.
std::string important_note_content();

/// {status, block_count, by_type, by_role} read from a ContentBlocksRecord.
Json blocks_summary(const Json& content_blocks);

/// {toc_file, chapters_file, chapters_full_file, source "content_blocks"}.
Json toc_files(const std::string& toc, const std::string& chapters, const std::string& chapters_full);

/// A composed report: the title block, then for each section two line feeds,
/// its heading, a line feed and its content.
class ReportText {
  public:
    explicit ReportText(std::string title_block) : text_(std::move(title_block)) {}
    void section(std::string_view heading, std::string_view content);
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

/// Lines joined by "\n" without a final one.
std::string lines_text(const std::vector<std::string>& lines);

}  // namespace tkv::stage
