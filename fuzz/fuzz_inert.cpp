// Both forms of the offline copy from any page markup: the live-page copy (our
// parser, the inert pass and the inert serialisation) and a readable block. The
// output is read back by a strict lexer of its own, as any browser's tokenizer
// reads it, since no text holds "<" and every value is quoted: no script element,
// event handler, srcdoc or script address may be among the tags it finds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "offline/live_copy.hpp"
#include "offline/readable_html.hpp"
#include "support/base/errors.hpp"
#include "support/base/json.hpp"
#include "support/base/text.hpp"
#include "support/html/inert.hpp"

namespace {

[[noreturn]] void fault() {
    __builtin_trap();
}

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// The value as the browser decodes it: the inert form writes only these four references.
std::string decoded(std::string_view value) {
    std::string out = tkv::text::replace_all(value, "&lt;", "<");
    out = tkv::text::replace_all(out, "&gt;", ">");
    out = tkv::text::replace_all(out, "&quot;", "\"");
    return tkv::text::replace_all(out, "&amp;", "&");
}

// One tag from `at` (just after "<"); returns the position after its ">".
std::size_t check_tag(std::string_view html, std::size_t at) {
    const bool closing = at < html.size() && html[at] == '/';
    if (closing) ++at;
    std::size_t end = at;
    while (end < html.size() && !blank(html[end]) && html[end] != '>' && html[end] != '/') ++end;
    if (end == at) fault();  // "<" that opens no tag
    const std::string name = tkv::text::ascii_lower(html.substr(at, end - at));
    if (name == "script") fault();
    at = end;
    while (at < html.size() && html[at] != '>') {
        if (blank(html[at])) {
            ++at;
            continue;
        }
        std::size_t name_end = at;
        while (name_end < html.size() && html[name_end] != '=' && html[name_end] != '>' &&
               !blank(html[name_end]))
            ++name_end;
        const std::string attribute = tkv::text::ascii_lower(html.substr(at, name_end - at));
        if (attribute.starts_with("on") || attribute == "srcdoc") fault();
        if (name_end + 1 >= html.size() || html[name_end] != '=' || html[name_end + 1] != '"') fault();
        const std::size_t close = html.find('"', name_end + 2);
        if (close == std::string_view::npos) fault();
        const std::string_view raw = html.substr(name_end + 2, close - name_end - 2);
        if (raw.find_first_of("<>") != std::string_view::npos) fault();
        if (tkv::html::is_script_address(decoded(raw))) fault();
        at = close + 1;
    }
    if (at >= html.size()) fault();
    return at + 1;
}

void check_output(std::string_view html) {
    if (html.starts_with("<!doctype html>")) html.remove_prefix(15);
    std::size_t at = 0;
    while ((at = html.find('<', at)) != std::string_view::npos) at = check_tag(html, at + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        tkv::offline::LiveCopyInput input;
        input.document_html = text;
        input.math_css = ".tkv-math { display: inline; } /* </style><script> */";
        input.rules.keeps_plugin_address = [](std::string_view address) {
            return address == "assets/images/a.png";
        };
        check_output(tkv::offline::inert_live_copy(input));

        const tkv::Json block = {{"html", text}, {"images", tkv::Json::array()}};
        check_output(tkv::offline::localize_rich_html_fragment_for_archive(text, block, nullptr,
                                                                           "https://site.test/dir/page"));
    } catch (const tkv::DepthError&) {
    }
    return 0;
}
