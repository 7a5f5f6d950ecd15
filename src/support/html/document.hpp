#pragma once
// An HTML fragment or document parsed by our own tokenizer. The input is
// expected to be a browser's serialisation, so the tree keeps the nesting as
// written: no element is moved, re-parented or implied. Void elements (br,
// img, ...) never get children, in SVG and MathML too; an end tag closes the
// open elements above its matching start tag, and one without a match is
// ignored. Tag and attribute names are lower-cased outside SVG; inside SVG
// they keep their case (viewBox). In HTML content, script, style, xmp, iframe,
// noembed, noframes, noscript and plaintext hold raw text up to their end tag;
// textarea and title hold text with entities decoded. All HTML5 named
// character references are known.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "support/html/node.hpp"

namespace pugi {
class xml_document;
}

namespace tkv::html {

/// The deepest element nesting a parse accepts; deeper input ends in DepthError.
inline constexpr std::size_t kMaxDepth = 1024;

struct ParseOptions {
    /// Elements nested deeper than this make the parse throw DepthError.
    std::size_t max_depth = kMaxDepth;
};

/// Owns one tree. Movable, not copyable; Nodes into it live as long as it does.
class Document {
  public:
    /// An empty tree: the document node without children.
    Document();
    ~Document();
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    /// Parses `html` (any bytes: invalid UTF-8 becomes U+FFFD, NUL becomes U+FFFD).
    /// Never fails on malformed markup; throws DepthError when nesting exceeds
    /// `options.max_depth`.
    static Document parse(std::string_view html, const ParseOptions& options = {});

    /// The document node; the fragment's top-level nodes are its children.
    Node root() const;
    /// The top-level nodes serialised as HTML (what inner_html of root gives).
    std::string html() const;

  private:
    std::unique_ptr<pugi::xml_document> doc_;
};

/// Parses `html` as children appended to `parent` (used by Document::parse and
/// Node::set_inner_html). Depth counts from `parent`. Throws DepthError.
void parse_into(Node parent, std::string_view html, const ParseOptions& options = {});

}  // namespace tkv::html
