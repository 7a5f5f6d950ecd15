/*
 * Writes the parts that do not depend on a document's HTML: labelled values, properties, the
 * closing line and cleaned plain text. The functions share no state. Those that add paragraphs
 * append at the end of the document, so the order of calls is the order on the page.
 */
#include "export/word/docx_text.hpp"

#include "app/app_info.hpp"
#include "support/base/text.hpp"
#include "support/base/value_text.hpp"

namespace tkv::word {

void add_key_value_paragraph(docx::Document& document, std::string_view key, const Json& value) {
    docx::Paragraph paragraph = document.add_paragraph();
    paragraph.add_run(std::string(key) + ": ").format().set_bold(true);
    paragraph.add_run(value.is_null() ? std::string() : value_text(value));
}

void set_archive_properties(docx::Document& document, const std::string& title, std::string_view subject) {
    auto& core = document.core_properties();
    core.title = title;
    core.creator = app::APP_NAME;
    core.subject = subject;
    core.description = std::string(app::APP_NAME) + " " + std::string(app::APP_VERSION);
}

void add_generated_by_footer(docx::Document& document) {
    document.add_paragraph();
    document.add_paragraph().add_run(app::generated_by_line()).format().set_italic(true);
}

std::vector<std::string> normalize_docx_text(std::string_view text) {
    // The pair "\r\n" is replaced first: the other way round, "a\r\nb" would become "a\n\nb" and
    // gain a blank line.
    const std::string unified = text::replace_all(text::replace_all(text, "\r\n", "\n"), "\r", "\n");
    std::vector<std::string> lines;
    int blank_run = 0;
    for (const std::string& line : text::split(unified, "\n")) {
        const std::string kept = text::trim_right(line);
        if (kept.empty()) {
            // Only the first blank line of a run is kept, so "a\n\n \nb" gives "a", "", "b".
            if (++blank_run == 1) lines.emplace_back();
            continue;
        }
        blank_run = 0;
        lines.push_back(kept);
    }
    if (lines.empty()) lines.emplace_back();
    return lines;
}

}  // namespace tkv::word
