#include "export/stage/markdown_safety.hpp"

#include <cstddef>

#include "export/markdown_text.hpp"
#include "support/base/text.hpp"

namespace tkv::stage {
namespace {

// Link destinations that would run code or carry a document when the file is rendered.
constexpr std::string_view kActiveSchemes[] = {"javascript:", "vbscript:", "data:"};

// "[x](javascript:...)" stays visible text: the "(" is escaped, so no link forms.
std::string defuse_active_links(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] != ']' || i + 1 >= text.size() || text[i + 1] != '(') continue;
        std::size_t at = i + 2;
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '<')) ++at;
        const std::string rest = text::ascii_lower(text.substr(at, 16));
        for (std::string_view scheme : kActiveSchemes)
            if (rest.starts_with(scheme)) {
                out += '\\';
                break;
            }
    }
    return out;
}

}  // namespace

std::string markdown_safe_text(std::string_view text) {
    return exporting::guard_fence_lines(defuse_active_links(exporting::escape_markup_openers(text)));
}

std::string markdown_safe_line(std::string_view text) {
    return defuse_active_links(exporting::escape_markup_openers(exporting::line_breaks_to_blanks(text)));
}

std::string markdown_link_label(std::string_view text) {
    return exporting::backslash_before(markdown_safe_line(text), "\\[]");
}

}  // namespace tkv::stage
