/*
 * Makes text safe for one line, then escapes backslashes and square brackets.
 */
#include "export/stage/markdown_safety.hpp"

#include "export/markdown_text.hpp"

namespace tkv::stage {

std::string markdown_link_label(std::string_view text) {
    return exporting::backslash_before(markdown_safe_line(text), "\\[]");
}

}  // namespace tkv::stage
