#pragma once
// Text rules shared by the chapter outline and the full chapters: cleaning block
// text, block titles, link anchors and code fences the page text cannot close.
// Internal to the chapter files.
#include <set>
#include <string>
#include <string_view>

#include "support/base/json.hpp"

namespace tkv::analysis {

/// Characters of a heading's preview that its title keeps.
inline constexpr std::size_t kTitlePreviewChars = 120;

/// clean_value: null, "", 0 and false give "", other values their text form. CR LF and CR
/// become LF; runs of blanks and tabs inside a line become one blank while each
/// line keeps its indentation (so code stays readable); trimmed at both ends.
std::string clean_value(const Json& value);

/// The cleaned text lower-cased, every run of characters other than a-z, 0-9,
/// U+00E1..U+017F made one "-", hyphens trimmed, cut to 80 code points;
/// `fallback` when nothing is left. Only those characters and "-" can appear.
std::string make_anchor(std::string_view text, std::string_view fallback);

/// The block's title: "Chat message — role" / "Chat message"; otherwise the
/// first 120 characters of the cleaned preview, or "Heading", "Article block",
/// "Markdown block" or the block type itself when that is empty. Throws
/// std::invalid_argument when `block` is not an object.
std::string block_title(const Json& block);

/// The block's type as text, "block" when missing or empty.
std::string block_type_text(const Json& block);

/// The block's role as text, "" when missing, null or empty.
std::string role_text(const Json& block);

/// Hands out anchors so that each names one target: a repeated one gets "-2", "-3"...
class AnchorRegistry {
  public:
    /// `anchor`, or its first free numbered form.
    std::string claim(const std::string& anchor);

  private:
    std::set<std::string> used_;
};

/// A fence of backticks longer than any backtick run in `content`, at least three,
/// so `content` cannot close it.
std::string markdown_fence_for(std::string_view content);

}  // namespace tkv::analysis
