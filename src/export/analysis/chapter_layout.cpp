/*
 * Formats the shared pieces of the chapter documents: the title, one numbered contents entry, and
 * the final joining of all lines.
 */
#include "export/analysis/chapter_layout.hpp"

#include "export/analysis/chapter_text.hpp"
#include "export/markdown_text.hpp"
#include "support/base/text.hpp"

namespace tkv::analysis {
namespace {

const char* const kDefaultTitle = "Kestrune Web Archive";
const std::string kEmDash = "\u2014";

}  // namespace

std::string contents_line(std::size_t index, const std::string& title, const std::string& anchor,
                          const std::string& block_type, const std::string& role) {
    // The title goes through markdown_safe_line, but the anchor goes in as given, so it must
    // already be fit for a link and match the id of its section.
    return std::to_string(index) + ". [" + exporting::markdown_safe_line(title) + "](#" + anchor + ") " +
           kEmDash + " " +
           exporting::markdown_code_span(role.empty() ? block_type : block_type + " / " + role);
}

std::string archive_title(const ChapterFacts& facts) {
    return facts.title.empty() ? std::string(kDefaultTitle) : facts.title;
}

std::string finish_markdown(const std::vector<std::string>& lines) {
    // No lines at all still give a single line feed.
    return text::trim(text::join(lines, "\n")) + "\n";
}

}  // namespace tkv::analysis
