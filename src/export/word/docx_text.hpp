#pragma once
// Small building blocks shared by the structured and the basic Word documents.
#include <string>
#include <string_view>
#include <vector>

#include "support/base/json.hpp"
#include "support/docx/document.hpp"

namespace tkv::word {

/// One paragraph: a bold run "KEY: " and a plain run holding the value as text
/// (text unchanged, numbers in decimal, null as an empty run).
void add_key_value_paragraph(docx::Document& document, std::string_view key, const Json& value);

/// The text as lines: line ends made "\n", trailing white space removed from each
/// line, and every run of blank lines reduced to one empty line. An empty text gives one empty line.
std::vector<std::string> normalize_docx_text(std::string_view text);

/// Sets the core properties of an archive document: `title`, the application as
/// creator, `subject`, and "<name> <version>" as description.
void set_archive_properties(docx::Document& document, const std::string& title, std::string_view subject);

/// The closing of a document: an empty paragraph, then app::generated_by_line() in italics.
void add_generated_by_footer(docx::Document& document);

}  // namespace tkv::word
