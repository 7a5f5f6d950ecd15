/*
 * Builds the basic Markdown file as one string and leaves writing it to the caller. The page text
 * is first normalized in its line ends and blank lines and then made safe for Markdown, while the
 * settings go into a JSON fence as they are. Nothing is kept between calls.
 */
#include "export/stage/markdown_basic.hpp"

#include <string>
#include <vector>

#include "app/app_info.hpp"
#include "export/markdown_text.hpp"
#include "support/base/text.hpp"

namespace tkv::stage {
namespace {

// A run of blank lines in page text shrinks to this many empty lines.
constexpr int kMaxBlankLines = 2;

// The pair has to be replaced first. If "\r" went first, "a\r\nb" would become "a\n\nb" and gain
// an empty line.
std::string line_ends_to_lf(std::string_view text) {
    return text::replace_all(text::replace_all(text, "\r\n", "\n"), "\r", "\n");
}

}  // namespace

// Lines holding nothing but white space count as blank, because each line is trimmed on the right
// before the test. Five lines "a", "", " ", "", "b" become "a", "", "", "b".
std::string normalize_text_for_markdown(std::string_view text) {
    const std::vector<std::string> lines = text::split(line_ends_to_lf(text), "\n");
    std::vector<std::string> kept;
    int blanks = 0;
    for (const std::string& line : lines) {
        std::string trimmed = text::trim_right(line);
        if (trimmed.empty()) {
            ++blanks;
            if (blanks <= kMaxBlankLines) kept.emplace_back();
        } else {
            blanks = 0;
            kept.push_back(std::move(trimmed));
        }
    }
    // This also takes the indentation of the first line that has text; later lines keep theirs.
    return text::trim(text::join(kept, "\n"));
}

std::string build_markdown_archive_text(const BasicMarkdownFacts& f) {
    const std::string title =
        f.title.empty() ? std::string(app::APP_NAME) : exporting::markdown_safe_line(f.title);
    // Anything but an object, such as null, is shown as {}. The conditional yields a temporary,
    // which the const reference keeps alive to the end of the function.
    const Json& settings = f.capture_settings.is_object() ? f.capture_settings : Json::object();
    const ScrollInfo& info = f.final_info;
    const std::vector<std::string> lines = {
        "# " + title,
        "",
        "## Archive Metadata",
        "",
        "- App ID: " + std::string(app::APP_ID),
        "- App name: " + std::string(app::APP_NAME),
        "- App version: " + std::string(app::APP_VERSION),
        "- Build type: " + std::string(app::APP_BUILD_TYPE),
        "- Primary mode: " + std::string(app::APP_PRIMARY_MODE),
        "- Capture mode: visual_scroll_pdf",
        "- Created at: " + f.created_at,
        "- Source URL: " + exporting::markdown_safe_line(f.source_url),
        "- Final captured URL: " + exporting::markdown_safe_line(f.final_url),
        "",
        "## Capture Settings",
        "",
        "```json",
        settings.empty() ? std::string("{}") : dump_json(settings),
        "```",
        "",
        "## Final Page Statistics",
        "",
        "- scrollTop: " + std::to_string(info.scrollTop),
        "- scrollHeight: " + std::to_string(info.scrollHeight),
        "- clientHeight: " + std::to_string(info.clientHeight),
        "- maxScrollTop: " + std::to_string(info.maxScrollTop),
        "- bodyTextLength: " + std::to_string(info.bodyTextLength),
        "- images loaded: " + std::to_string(info.loadedImageCount) + "/" + std::to_string(info.imageCount),
        "",
        "## Captured Text",
        "",
        exporting::markdown_safe_text(normalize_text_for_markdown(f.text_content)),
        "",
        "---",
        "",
        app::generated_by_line(),
        "",
    };
    // The empty last element is what ends the file with a line break.
    return text::join(lines, "\n");
}

}  // namespace tkv::stage
