#pragma once
// One block's HTML joined from the screens that each showed a part of it.
// Nodes are matched by the page node they came from (data-tkv-node-id) where
// the clone names it, else by their DOM path (data-tkv-node-key); overlapping
// text is cut by its recorded UTF-16 range, a formula keeps its first copy, and
// children stay in page order, also where a list reused paths for other rows. The tree stays parsed between
// screens, and each level keeps its index of keys, so a join costs what the new fragment holds, not what came
// before.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "content/block_text.hpp"
#include "support/html/html.hpp"

namespace tkv::content {

class MergedFragment {
  public:
    /// Parses the first fragment (or a block's stored HTML). Throws DepthError
    /// for markup nested deeper than the HTML layer accepts.
    explicit MergedFragment(std::string_view html);
    ~MergedFragment();
    MergedFragment(MergedFragment&&) noexcept;
    MergedFragment& operator=(MergedFragment&&) noexcept;

    /// Joins the top-level nodes of `current`, a tree of another document, into
    /// this one; `current` is left unchanged. Bare text at the top of `current`
    /// is not taken. Throws DepthError past the HTML layer's depth.
    void merge(html::Node current);
    /// Parses `current` and joins it.
    void merge(std::string_view current);

    /// The joined fragment as HTML, the same as serialising the whole tree. Each
    /// child of a top-level element (a passage of a document, say) is serialised
    /// again only after a join touched it, so that a long document costs what
    /// the last screens changed and one copy of the text.
    std::string html() const;
    /// block_text_fallback and count_formulas of the joined tree, each piece
    /// read again only after a join touched it, as for html().
    std::string text_fallback() const;
    FormulaCounts formula_counts() const;
    /// The joined tree's document node, for reading only.
    html::Node root() const { return document_.root(); }

  private:
    struct Level;
    Level& level_of(html::Node left);
    void merge_level(html::Node left, html::Node right, std::size_t depth);
    html::Node insert_new(html::Node left, Level& level, html::Node child);
    // The child of this level that `child` joins into, or none: the same page
    // node, else the same path unless another node of that page load now has it.
    html::Node counterpart(Level& level, html::Node child);
    // Copies `child` into `left` after `anchor`, else before the first joined one
    // among `later` and its siblings (white space and line breaks only where a
    // node that showed follows them), else at its path; returns the copy.
    html::Node place_new(html::Node left, Level& level, html::Node child, html::Node anchor,
                         html::Node later);
    // Where `child` goes among the children of `left` by where it showed: before
    // the first that showed below it, else after the last that showed above it
    // (an empty node: at the end). Nothing when neither has a position.
    static std::optional<html::Node> first_shown_below(html::Node left, html::Node child);
    // Indexes `node` under its key and its page node id.
    static void remember(Level& level, html::Node node);

    // Forgets what `node` gave when it is a top-level element (`depth` 1) or a child of one (2).
    void touched(html::Node node, std::size_t depth);

    html::Document document_;
    std::unordered_map<const void*, std::unique_ptr<Level>> levels_;
    // What each child of a top-level element gives, as of its last change: its
    // HTML, its text after a line without and with text, its formula counts (of a
    // top-level element itself, its HTML only). The
    // tree only grows and never frees an element, so a key names one node for good.
    struct Piece {
        std::optional<std::string> html;
        std::optional<std::string> text[2];
        std::optional<FormulaCounts> counts;
    };
    Piece& piece(html::Node node) const { return pieces_[node.raw()]; }
    mutable std::unordered_map<const void*, Piece> pieces_;
};

}  // namespace tkv::content
