#pragma once
// The basic Markdown archive of advanced mode: the archive metadata, the capture
// settings as a JSON block, the final page statistics and the page's visible text.
#include <string>
#include <string_view>

#include "model/scroll_info.hpp"
#include "support/base/json.hpp"

namespace tkv::stage {

/// Line ends made "\n", trailing white space removed from every line (indentation
/// kept), runs of blank lines cut to two empty lines, white space trimmed from both ends.
std::string normalize_text_for_markdown(std::string_view text);

struct BasicMarkdownFacts {
    std::string title;  // "Kestrune Web Archive" when empty
    std::string source_url;
    std::string final_url;
    std::string created_at;
    Json capture_settings = Json::object();  // written whole in its own key order; null counts as {}
    ScrollInfo final_info;
    std::string text_content;
};

/// The 37 lines of the file joined by "\n", ending with a line break. Page text and
/// title pass through markdown_safe_text / markdown_safe_line.
std::string build_markdown_archive_text(const BasicMarkdownFacts& facts);

}  // namespace tkv::stage
