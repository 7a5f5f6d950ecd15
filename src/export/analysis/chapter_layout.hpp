#pragma once
// The lines that the chapter outline and the full chapters share: a contents
// entry and the final trim.
#include <string>
#include <vector>

#include "export/analysis/chapter_outline.hpp"

namespace tkv::analysis {

/// The facts' title, or "Kestrune Web Archive" when it is empty.
std::string archive_title(const ChapterFacts& facts);

/// "N. [title](#anchor) — `type / role`" (" / role" only with a role); the title
/// cannot end or nest the link.
std::string contents_line(std::size_t index, const std::string& title, const std::string& anchor,
                          const std::string& block_type, const std::string& role);

/// The lines joined by "\n", trimmed at both ends, with one final line feed.
std::string finish_markdown(const std::vector<std::string>& lines);

}  // namespace tkv::analysis
