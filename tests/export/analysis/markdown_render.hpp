#pragma once
// Renders Markdown with the CommonMark reference renderer, raw HTML let through,
// so a test sees what a permissive viewer would make of a chapter file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/base/regex.hpp"
#include "support/platform/process.hpp"

namespace tkv::analysis::testing {

inline std::string render_markdown(const std::string& markdown) {
    const auto cmark = platform::find_program("cmark");
    if (!cmark) {
        ADD_FAILURE() << "cmark is not installed (Debian package cmark)";
        return {};
    }
    platform::ProcessOptions options;
    options.stdin_data = markdown;
    const platform::ProcessResult result = platform::run_process({cmark->string(), "--unsafe"}, options);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return result.out;
}

/// Every raw tag that reached the HTML, apart from the renderer's own elements.
inline std::vector<std::string> raw_tags(const std::string& html) {
    static const char* const kRendered =
        "^</?(h[1-6]|p|ul|ol|li|a href=\"[^\"]*\"|a|code|code class=\"language-text\"|pre|hr "
        "/|em|strong|blockquote)>$";
    const Regex tag("<[^>]*>");
    const Regex rendered(kRendered);
    std::vector<std::string> out;
    for (const RegexMatch& m : tag.find_all(html))
        if (!rendered.full_match(m.str())) out.push_back(m.str());
    return out;
}

/// Every link or picture address of the rendered HTML that would run code or carry
/// a document: javascript:, vbscript: or data: in any case.
inline std::vector<std::string> active_addresses(const std::string& html) {
    std::vector<std::string> out;
    for (const RegexMatch& m :
         Regex("(?i)(?:href|src)=\"\\s*((?:javascript|vbscript|data):[^\"]*)\"").find_all(html))
        out.push_back(*m.groups[1]);
    return out;
}

/// Links a hostile page may write in its text, one form per line: each would give a
/// live javascript:, vbscript: or data: address in a permissive Markdown viewer.
inline const char* const kHostileLinks =
    "[a](javascript:alert(1)) [b](JaVaScRiPt:alert(2)) [c]( vbscript:msgbox(3))\n"
    "[d](data:text/html;base64,PHNjcmlwdD4=) ![e](data:image/svg+xml,x)\n"
    "[f](javascript\\:alert(6)) [g](<javascript:alert(7)>) [h](&#106;avascript:alert(8))\n"
    "[i](\njavascript:alert(9))\n"
    "[j] and [k]\n\n[j]: javascript:alert(10)\n[k]:\n  data:text/html,x\n";

/// The targets of the rendered links, in order.
inline std::vector<std::string> link_targets(const std::string& html) {
    std::vector<std::string> out;
    for (const RegexMatch& m : Regex("<a href=\"([^\"]*)\">").find_all(html)) out.push_back(*m.groups[1]);
    return out;
}

}  // namespace tkv::analysis::testing
