#include "content/merged_fragment.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "content/utf16_text.hpp"
#include "support/base/errors.hpp"
#include "support/base/numbers.hpp"
#include "support/base/text.hpp"

namespace tkv::content {

namespace {

constexpr std::string_view kNodeKey = "data-tkv-node-key";
constexpr std::string_view kNodeId = "data-tkv-node-id";
constexpr std::string_view kTextStart = "data-tkv-text-start";
constexpr std::string_view kTextEnd = "data-tkv-text-end";
constexpr std::string_view kImageKey = "data-tkv-docx-image-key";
constexpr std::string_view kNodeTop = "data-tkv-node-top";
// The white space that collapses; a no-break space shows as a character.
constexpr std::string_view kCollapsingSpace = " \t\n\r\f";

// The numbers of a dot-separated decimal path; none for any other key.
std::optional<std::vector<long long>> numeric_path(html::Node node) {
    if (!node.is_element() || !node.has_attr(kNodeKey)) return std::nullopt;
    const auto key = node.attr(kNodeKey);
    if (key.empty()) return std::nullopt;
    std::vector<long long> parts;
    std::size_t start = 0;
    while (true) {
        const auto dot = key.find('.', start);
        const auto part = numbers::parse_int(std::string_view(key).substr(start, dot - start));
        if (!part) return std::nullopt;
        parts.push_back(*part);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts;
}

std::optional<std::size_t> offset_attr(html::Node node, std::string_view name) {
    const auto value = numbers::parse_int(node.attr(name));
    if (!value || *value < 0) return std::nullopt;
    return static_cast<std::size_t>(*value);
}

struct Span {
    html::Node node;
    std::size_t start = 0, end = 0;
    std::string text;
};

std::optional<Span> read_span(html::Node node) {
    const auto start = offset_attr(node, kTextStart);
    const auto end = offset_attr(node, kTextEnd);
    if (!start || !end) return std::nullopt;
    return Span{node, *start, *end, node.text()};
}

// A span whose text still maps one to one onto its offsets (no gap was joined into it).
bool contiguous(const Span& span) {
    return text::utf16_length(span.text) == span.end - span.start;
}

// Whether the two pieces agree where their ranges overlap. A page that recycled
// its nodes can give one key to different text; such pieces are not joined.
bool same_text_in_overlap(const Span& a, const Span& b) {
    if (!contiguous(a) || !contiguous(b)) return true;
    const auto from = std::max(a.start, b.start);
    const auto to = std::min(a.end, b.end);
    if (from >= to) return true;
    return utf16_slice(a.text, from - a.start, to - a.start) ==
           utf16_slice(b.text, from - b.start, to - b.start);
}

// Joins `child` into `existing`: the union of both ranges, the overlap once,
// and a line feed where neither screen kept the characters between them.
void join_spans(const Span& existing, const Span& child) {
    const bool existing_first = existing.start <= child.start;
    const Span& first = existing_first ? existing : child;
    const Span& second = existing_first ? child : existing;
    const auto low = std::min(existing.start, child.start);
    const long long overlap = static_cast<long long>(first.end) - static_cast<long long>(second.start);
    std::string joined = first.text;
    if (second.end > first.end) {
        if (overlap < 0) joined += "\n";
        joined += utf16_drop(second.text, static_cast<std::size_t>(std::max(0LL, overlap)));
    }
    html::Node node = existing.node;
    node.set_text(joined);
    node.set_attr(kTextStart, std::to_string(low));
    node.set_attr(kTextEnd, std::to_string(std::max(existing.end, child.end)));
}

// The page load part of a node id ("token:number"); empty for anything else.
std::string_view load_token(std::string_view id) {
    const auto colon = id.rfind(':');
    return colon == std::string_view::npos ? std::string_view{} : id.substr(0, colon);
}

// Where the node showed in the scrolled content, in CSS pixels; none without a box.
std::optional<long long> node_top(html::Node node) {
    if (!node.is_element() || !node.has_attr(kNodeTop)) return std::nullopt;
    return numbers::parse_int(node.attr(kNodeTop));
}

std::string node_id(html::Node node) {
    return node.is_element() ? node.attr(kNodeId) : std::string{};
}

// Whether the copy of `node` says nothing about where the screen lies. Collapsed
// white space and line breaks have no box of their own, so the copy takes them
// on every screen whatever the clip (the body's leading line feed, say): one
// seen again may stand far above the screen's content, with passages of earlier
// screens between, and the screen's new nodes must not be placed next to it.
bool placeless(html::Node node) {
    if (!node.is_element()) return false;
    if (node.has_attr(kTextStart))
        return node.text().find_first_not_of(kCollapsingSpace) == std::string::npos;
    const auto name = node.name();
    return (name == "br" || name == "wbr") && !node.first_child();
}

}  // namespace

// What a merge keeps of one element of the joined tree once it has been joined
// into: its keyed children and, in page order, those with a numeric path.
struct MergedFragment::Level {
    std::unordered_map<std::string, html::Node> by_key;
    std::unordered_map<std::string, html::Node> by_id;  // children that name their page node
    std::multimap<std::vector<long long>, html::Node> numbered;
    html::Node first_unnumbered;  // children without a numeric path follow all others
};

MergedFragment::MergedFragment(std::string_view html) : document_(html::Document::parse(html)) {}
MergedFragment::~MergedFragment() = default;
MergedFragment::MergedFragment(MergedFragment&&) noexcept = default;
MergedFragment& MergedFragment::operator=(MergedFragment&&) noexcept = default;

MergedFragment::Level& MergedFragment::level_of(html::Node left) {
    auto& slot = levels_[left.raw()];
    if (slot) return *slot;
    slot = std::make_unique<Level>();
    // The first join at this element sorts its children stably by path; later
    // joins insert each new child at its place, which keeps the order sorted.
    struct Entry {
        html::Node node;
        bool numbered = false;
        std::vector<long long> path;
    };
    std::vector<Entry> entries;
    bool named = false;
    for (auto child : left.children()) {
        auto path = numeric_path(child);
        named = named || !node_id(child).empty();
        entries.push_back({child, path.has_value(), path ? std::move(*path) : std::vector<long long>{}});
    }
    const auto before = [](const Entry& a, const Entry& b) {
        if (a.numbered != b.numbered) return a.numbered;
        return a.numbered && a.path < b.path;
    };
    // Children that name their page nodes were placed in page order by earlier
    // joins; their paths may have been reused by other rows and do not say it.
    if (!named && !std::is_sorted(entries.begin(), entries.end(), before)) {
        std::stable_sort(entries.begin(), entries.end(), before);
        for (const auto& entry : entries) left.append_move(entry.node);
    }
    for (const auto& entry : entries) {
        if (entry.node.is_element() && entry.node.has_attr(kNodeKey)) {
            auto key = entry.node.attr(kNodeKey);
            if (!key.empty()) slot->by_key[std::move(key)] = entry.node;
        }
        if (auto id = node_id(entry.node); !id.empty()) slot->by_id[std::move(id)] = entry.node;
        if (entry.numbered)
            slot->numbered.emplace(entry.path, entry.node);
        else if (!slot->first_unnumbered)
            slot->first_unnumbered = entry.node;
    }
    return *slot;
}

html::Node MergedFragment::insert_new(html::Node left, Level& level, html::Node child) {
    const auto path = numeric_path(child);
    if (!path) {
        auto node = left.append_copy(child);
        if (!level.first_unnumbered) level.first_unnumbered = node;
        return node;
    }
    const auto after = level.numbered.upper_bound(*path);
    const auto before = after != level.numbered.end() ? after->second : level.first_unnumbered;
    auto node = before ? left.insert_copy_before(child, before) : left.append_copy(child);
    level.numbered.emplace_hint(after, *path, node);
    return node;
}

html::Node MergedFragment::counterpart(Level& level, html::Node child) {
    const auto id = node_id(child);
    if (!id.empty()) {
        const auto same = level.by_id.find(id);
        if (same != level.by_id.end()) return same->second;
    }
    const auto key = child.attr(kNodeKey);
    if (key.empty()) return {};
    const auto found = level.by_key.find(key);
    if (found == level.by_key.end()) return {};
    // Another node of the same page load now holds the path: the page recycled
    // the position, and joining the two would mix different rows. Ids of another
    // page load (a resumed capture) say nothing, so the path decides there.
    if (!id.empty()) {
        const auto other = node_id(found->second);
        if (!other.empty() && load_token(other) == load_token(id)) return {};
    }
    return found->second;
}

html::Node MergedFragment::place_new(html::Node left, Level& level, html::Node child, html::Node anchor,
                                     html::Node later) {
    // A node that names its page node goes where the page has it: after the
    // node that precedes it on this screen, else before the first later one
    // already joined. Paths alone decide only when neither exists.
    if (node_id(child).empty()) return insert_new(left, level, child);
    html::Node before = anchor ? anchor.next_sibling() : html::Node{};
    if (!anchor) {
        // A placeless node counts only when a node that showed on this screen
        // follows it: it then lies within the screen, else perhaps far below.
        html::Node pending;
        for (; later && !before; later = later.next_sibling()) {
            if (!later.is_element()) continue;
            if (placeless(later)) {
                if (!pending) pending = counterpart(level, later);
                continue;
            }
            before = pending ? pending : counterpart(level, later);
        }
        if (!before) {
            const auto below = first_shown_below(left, child);
            if (!below) return insert_new(left, level, child);
            before = *below;
        }
    }
    auto node = before ? left.insert_copy_before(child, before) : left.append_copy(child);
    if (auto path = numeric_path(child))
        level.numbered.emplace(std::move(*path), node);
    else if (!level.first_unnumbered)
        level.first_unnumbered = node;
    return node;
}

std::optional<html::Node> MergedFragment::first_shown_below(html::Node left, html::Node child) {
    const auto top = node_top(child);
    if (!top) return std::nullopt;
    // A list that creates rows by key reuses their paths for other rows, so a
    // screen that shares nothing with the others is placed by where it shows.
    html::Node last_above;
    for (auto node = left.first_child(); node; node = node.next_sibling()) {
        const auto other = node_top(node);
        if (!other) continue;
        if (*other > *top) return node;
        last_above = node;
    }
    if (!last_above) return std::nullopt;
    // Below all that showed: after the last of them, before what follows it.
    for (auto node = last_above.next_sibling(); node; node = node.next_sibling())
        if (node.is_element()) return node;
    return html::Node{};
}

void MergedFragment::remember(Level& level, html::Node node) {
    if (auto key = node.attr(kNodeKey); !key.empty()) level.by_key[std::move(key)] = node;
    if (auto id = node_id(node); !id.empty()) level.by_id[std::move(id)] = node;
}

void MergedFragment::merge_level(html::Node left, html::Node right, std::size_t depth) {
    if (depth > html::kMaxDepth) throw DepthError("The captured content is nested too deeply to be merged.");
    Level& level = level_of(left);
    // Where the previous child of `right` now is in `left`. A placeless child
    // takes that role only after a node that showed on this screen: before one,
    // the screen's first new nodes are placed by what follows them, else by path.
    html::Node anchor;
    const auto follow = [&anchor](html::Node child, html::Node node) {
        if (anchor || !placeless(child)) anchor = node;
    };
    for (auto child = right.first_child(); child; child = child.next_sibling()) {
        if (!child.is_element()) continue;
        const auto existing = counterpart(level, child);
        if (!existing) {
            // An attachment paragraph seen on two screens keeps one image marker.
            if (child.attr(kNodeKey).empty() && child.has_attr(kImageKey)) {
                const auto image_key = child.attr(kImageKey);
                bool present = false;
                for (auto node = level.first_unnumbered; node && !present; node = node.next_sibling())
                    present = node.is_element() && !node.has_attr(kNodeKey) && node.has_attr(kImageKey) &&
                              node.attr(kImageKey) == image_key;
                if (present) continue;
            }
            const auto node = place_new(left, level, child, anchor, child.next_sibling());
            remember(level, node);
            touched(node, depth + 1);
            follow(child, node);
            continue;
        }
        const bool child_is_span = child.has_attr(kTextStart);
        const bool existing_is_span = existing.has_attr(kTextStart);
        if (child_is_span && existing_is_span) {
            const auto a = read_span(existing);
            const auto b = read_span(child);
            if (a && b && same_text_in_overlap(*a, *b)) {
                // A top-level text holder's children are replaced: none may stay a piece.
                if (depth == 0)
                    for (auto node = existing.first_child(); node; node = node.next_sibling())
                        pieces_.erase(node.raw());
                join_spans(*a, *b);
                touched(existing, depth + 1);
                follow(child, existing);
                continue;
            }
        } else if (!child_is_span && !existing_is_span) {
            if (existing.has_attr("data-tkv-math") || existing.name() == child.name()) {
                if (!existing.has_attr("data-tkv-math")) merge_level(existing, child, depth + 1);
                touched(existing, depth + 1);
                follow(child, existing);
                continue;
            }
        }
        // The key now stands for another kind of node or for other text: the page
        // changed or recycled its nodes. Both pieces are kept, the newer one
        // taking the key for the screens that follow.
        const auto node = place_new(left, level, child, anchor ? anchor : existing, child.next_sibling());
        remember(level, node);
        touched(node, depth + 1);
        anchor = node;
    }
}

void MergedFragment::touched(html::Node node, std::size_t depth) {
    if (depth == 1 || depth == 2) pieces_.erase(node.raw());
}

std::string MergedFragment::html() const {
    std::string out;
    for (auto top = document_.root().first_child(); top; top = top.next_sibling()) {
        const auto whole = [&] { out += top.outer_html(); };
        if (!top.is_element() || !top.first_child()) {
            whole();
            continue;
        }
        // A top-level element that no join touched since it was written is written as then.
        auto& written = piece(top).html;
        if (written) {
            out += *written;
            continue;
        }
        const auto from = out.size();
        // The element's own tags, from a copy without its children.
        html::Document bare;
        auto copy = bare.root().append_element(top.name());
        for (const auto& attribute : top.attributes()) copy.set_attr(attribute.name, attribute.value);
        const auto tags = copy.outer_html();
        const auto close = "</" + std::string(top.name()) + ">";
        if (!tags.ends_with(close)) {
            whole();
            continue;
        }
        out.append(tags, 0, tags.size() - close.size());
        for (auto piece = top.first_child(); piece; piece = piece.next_sibling()) {
            if (!piece.is_element()) {
                out += piece.outer_html();
                continue;
            }
            auto& kept = this->piece(piece).html;
            if (!kept) kept = piece.outer_html();
            out += *kept;
        }
        out += close;
        written = out.substr(from);
    }
    return out;
}

void MergedFragment::merge(html::Node current) {
    if (!current) return;
    merge_level(document_.root(), current, 0);
}

void MergedFragment::merge(std::string_view current) {
    const auto parsed = html::Document::parse(current);
    merge(parsed.root());
}

std::string MergedFragment::text_fallback() const {
    return block_text_fallback(document_.root(), [this](html::Node node, bool open) {
        // A cell's tab depends on the cells after it.
        if (node.is("td") || node.is("th")) return piece_text_fallback(node, open);
        auto& kept = piece(node).text[open ? 1 : 0];
        if (!kept) kept = piece_text_fallback(node, open);
        return *kept;
    });
}

FormulaCounts MergedFragment::formula_counts() const {
    FormulaCounts counts;
    for (auto top = document_.root().first_child(); top; top = top.next_sibling()) {
        // Inside a marker, math elements count as its MathML.
        if (!top.is_element() || top.has_attr("data-tkv-math") || top.is("math")) {
            counts += count_formulas_of(top);
            continue;
        }
        if (top.has_attr("data-tkv-math-rendering") && top.attr("data-tkv-math-rendering") == "katex")
            ++counts.visual;
        for (auto node = top.first_child(); node; node = node.next_sibling()) {
            if (!node.is_element()) continue;
            auto& kept = piece(node).counts;
            if (!kept) kept = count_formulas_of(node);
            counts += *kept;
        }
    }
    return counts;
}

}  // namespace tkv::content
