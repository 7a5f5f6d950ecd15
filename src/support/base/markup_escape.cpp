#include "support/base/markup_escape.hpp"

namespace tkv::text {

void append_escaped(std::string& out, std::string_view text, EscapedQuotes quotes, bool nbsp_entity) {
    constexpr std::string_view kNbsp = "\xC2\xA0";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += quotes == EscapedQuotes::none ? "\"" : "&quot;";
                break;
            case '\'':
                out += quotes == EscapedQuotes::both ? "&#x27;" : "'";
                break;
            default:
                if (nbsp_entity && text.substr(i, 2) == kNbsp) {
                    out += "&nbsp;";
                    ++i;
                } else {
                    out += c;
                }
        }
    }
}

}  // namespace tkv::text
