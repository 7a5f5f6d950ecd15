#pragma once
// Renders Markdown as a reader would (the CommonMark reference renderer with raw
// HTML let through, and pandoc), so a test sees what a permissive viewer makes of a file.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/base/regex.hpp"
#include "support/base/text.hpp"
#include "support/platform/process.hpp"

namespace tkv::analysis::testing {

/// Runs the Markdown reader `program` (of the Debian package of that name) with
/// `options` on `markdown` and returns the HTML it writes.
inline std::string render_with(const char* program, const std::vector<std::string>& options,
                               const std::string& markdown) {
    const auto found = platform::find_program(program);
    if (!found) {
        ADD_FAILURE() << program << " is not installed (Debian package " << program << ")";
        return {};
    }
    std::vector<std::string> arguments{found->string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    platform::ProcessOptions run;
    run.stdin_data = markdown;
    const platform::ProcessResult result = platform::run_process(arguments, run);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return result.out;
}

inline std::string render_markdown(const std::string& markdown) {
    return render_with("cmark", {"--unsafe"}, markdown);
}

/// Renders Markdown with pandoc's own Markdown reader (raw HTML, TeX, citations and
/// its other extensions on, as it reads by default) into an HTML fragment. Only its
/// typographic quotes and dashes are off, so that the text shown can be compared.
inline std::string render_markdown_with_pandoc(const std::string& markdown) {
    return render_with("pandoc", {"--from=markdown-smart", "--to=html"}, markdown);
}

/// The text a reader sees in rendered HTML: tags left out, the five entities that
/// renderers write decoded, every run of white space one blank, trimmed.
inline std::string visible_text(const std::string& html) {
    std::string text = Regex("<[^>]*>").replace(html, " ");
    for (const auto& [entity, character] : {std::pair<const char*, const char*>{"&lt;", "<"},
                                            {"&gt;", ">"},
                                            {"&quot;", "\""},
                                            {"&#39;", "'"},
                                            {"&amp;", "&"}})
        text = text::replace_all(text, entity, character);
    return text::collapse_spaces(text);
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
