#include "export/analysis/chapter_layout.hpp"

#include "app/app_info.hpp"
#include "export/analysis/chapter_markdown.hpp"
#include "support/base/text.hpp"

namespace tkv::analysis {
namespace {

const char* const kDefaultTitle = "Kestrune Web Archive";
const std::string kEmDash = "\u2014";

}  // namespace

std::string contents_line(std::size_t index, const std::string& title, const std::string& anchor,
                          const std::string& block_type, const std::string& role) {
    return std::to_string(index) + ". [" + markdown_safe_line(title) + "](#" + anchor + ") " + kEmDash + " " +
           markdown_code_span(role.empty() ? block_type : block_type + " / " + role);
}

std::vector<std::string> metadata_lines(const std::string& heading, const ChapterFacts& facts) {
    return {"# " + heading,
            "",
            "## Archive Metadata",
            "",
            "- App name: " + std::string(app::APP_NAME),
            "- App version: " + std::string(app::APP_VERSION),
            "- Build type: " + std::string(app::APP_BUILD_TYPE),
            "- Primary mode: " + std::string(app::APP_PRIMARY_MODE),
            "- Created at: " + markdown_safe_line(facts.created_at),
            "- Source URL: " + markdown_safe_line(facts.source_url),
            "- Final URL: " + markdown_safe_line(facts.final_url)};
}

std::string archive_title(const ChapterFacts& facts) {
    return facts.title.empty() ? std::string(kDefaultTitle) : facts.title;
}

std::string finish_markdown(const std::vector<std::string>& lines) {
    return text::trim(text::join(lines, "\n")) + "\n";
}

}  // namespace tkv::analysis
