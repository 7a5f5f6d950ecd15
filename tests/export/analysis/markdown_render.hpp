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

/// The targets of the rendered links, in order.
inline std::vector<std::string> link_targets(const std::string& html) {
    std::vector<std::string> out;
    for (const RegexMatch& m : Regex("<a href=\"([^\"]*)\">").find_all(html)) out.push_back(*m.groups[1]);
    return out;
}

}  // namespace tkv::analysis::testing
