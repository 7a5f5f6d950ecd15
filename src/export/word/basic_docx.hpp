#pragma once
// The basic Word document: a plain technical record of one run with the
// application's identity, the capture settings as JSON, the final page
// statistics and the page's captured text.
#include <filesystem>
#include <string>
#include <string_view>

#include "model/scroll_info.hpp"
#include "support/base/json.hpp"
#include "support/docx/document.hpp"

namespace tkv::word {

struct BasicDocxRequest {
    std::filesystem::path output_path;
    std::string title;  // "Kestrune Web Archive" when empty
    std::string source_url;
    std::string final_url;
    std::string created_at;
    Json capture_settings = Json::object();  // written whole, in its own key order
    ScrollInfo final_info;
    std::string text_content;
};

/// Builds and writes the document, creating the folder. Errors pass to the caller.
std::filesystem::path save_docx_archive(const BasicDocxRequest& request);

/// One paragraph in "Consolas" 9 pt holding the whole text; its lines become breaks.
void add_code_paragraph(docx::Document& document, std::string_view text);

/// The text as plain paragraphs: one per line, lines longer than `max_chars_per_paragraph`
/// code points cut into pieces of that size, each run of blank lines one empty paragraph.
void add_large_text_to_docx(docx::Document& document, std::string_view text,
                            std::size_t max_chars_per_paragraph = 2800);

}  // namespace tkv::word
