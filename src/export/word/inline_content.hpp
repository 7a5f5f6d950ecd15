#pragma once
// Fills one Word paragraph with the content of HTML nodes: text runs carrying
// the formatting of their enclosing elements, line breaks, pictures at image
// markers and equations at math markers. It never starts a new paragraph;
// block elements met inside are set apart by line breaks.
#include <string>
#include <string_view>

#include "export/word/render_context.hpp"
#include "support/html/node.hpp"

namespace tkv::word {

/// Formatting that an element sets for everything beneath it.
struct InlineFlags {
    bool bold = false;
    bool italic = false;
    bool monospace = false;
    bool superscript = false;
    bool subscript = false;
    bool preformatted = false;  // inside `pre`: line ends and blanks are kept
};

/// No-break spaces become blanks and every run of blanks, tabs and line ends one
/// blank; nothing is trimmed.
std::string clean_inline_text(std::string_view value);

/// Writes nodes into one paragraph. One writer serves one paragraph, so the line
/// breaks between block elements are placed only between pieces of content.
class InlineWriter {
  public:
    InlineWriter(docx::Paragraph paragraph, const RenderContext& context, bool force_italic);

    /// Appends `node` and everything beneath it.
    void add(html::Node node, InlineFlags flags = {});
    /// Sets a line break before whatever content comes next (nothing when none comes).
    void separate() { pending_break_ = true; }

  private:
    void add_element(html::Node element, InlineFlags flags);
    void add_text(html::Node text, const InlineFlags& flags);
    /// Places a pending separator ahead of new content.
    void before_content();

    docx::Paragraph paragraph_;
    const RenderContext& context_;
    bool force_italic_;
    bool has_content_ = false;
    bool pending_break_ = false;
    bool pending_tab_ = false;
};

/// The tag names after which the inline writer starts a new line.
bool is_block_level_name(std::string_view name);

}  // namespace tkv::word
