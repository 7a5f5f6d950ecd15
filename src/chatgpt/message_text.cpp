/*
 * Replaces the citation marks in a message text by source titles and records each title's byte
 * range and address as a link. `resolve_citations` first collects the known marks with their
 * replacements from the metadata, then walks the text once, copying or replacing piece by piece.
 * The other public functions read the result: `for_each_segment` walks text and links in order,
 * `slice` cuts both together, and `trimmed` and `with_addresses` build on these two.
 */
#include "chatgpt/message_text.hpp"

#include <string>
#include <vector>

#include "chatgpt/conversation_shape.hpp"
#include "support/base/checked_number.hpp"
#include "support/base/text.hpp"

namespace tkv::chatgpt {
namespace {

// UTF-8 bytes, three for each mark. A byte search for them cannot hit the middle of another
// character, so plain `find` is enough.
constexpr std::string_view kMarkOpen = "\xee\x88\x80";   // U+E200
constexpr std::string_view kMarkClose = "\xee\x88\x81";  // U+E201
constexpr std::string_view kMarkSplit = "\xee\x88\x82";  // U+E202
constexpr std::string_view kOldOpen = "\xe3\x80\x90";    // 【
constexpr std::string_view kOldClose = "\xe3\x80\x91";   // 】

struct Source {
    std::string title;
    std::string url;
};

// What one mark stands for: links, or a plain name, or nothing.
struct Replacement {
    std::vector<Source> sources;
    std::string name;
};

bool is_web_address(std::string_view url) {
    return text::starts_with_ci(url, "https://") || text::starts_with_ci(url, "http://");
}

void add_source(std::vector<Source>& out, const Json& item) {
    const std::string url = text::trim(text_member(item, "url"));
    if (!is_web_address(url)) return;
    std::string title = text::collapse_spaces(text_member(item, "title"));
    if (title.empty()) title = text::collapse_spaces(text_member(item, "attribution"));
    if (title.empty()) title = url;
    // A source listed twice under one mark is linked once, with the title that came first.
    for (const Source& seen : out)
        if (seen.url == url) return;
    out.push_back({title, url});
}

Replacement replacement_of(const Json& reference) {
    Replacement r;
    const Json* items = member(reference, "items");
    if (items != nullptr && items->is_array())
        for (const Json& item : *items) add_source(r.sources, item);
    // The reference itself is asked only when none of its items gave a web address, and the entity
    // name only when that fails too.
    if (r.sources.empty()) add_source(r.sources, reference);
    if (r.sources.empty() && text_member(reference, "type") == "entity")
        r.name = text::collapse_spaces(text_member(reference, "name"));
    return r;
}

// The name an entity mark carries: ["kind", "Name", ...] after its first separator.
std::string entity_name(std::string_view body) {
    if (!body.starts_with("entity")) return {};
    // For "entity", the separator and ["city", "Oslo"] the result is "Oslo"; broken JSON or a
    // missing name gives an empty string.
    const std::size_t split = body.find(kMarkSplit);
    if (split == std::string_view::npos) return {};
    try {
        const Json parts = parse_json(body.substr(split + kMarkSplit.size()));
        if (parts.is_array() && parts.size() >= 2 && parts[1].is_string())
            return text::collapse_spaces(parts[1].get<std::string>());
    } catch (const std::exception&) {
    }
    return {};
}

class Builder {
  public:
    void text(std::string_view s) { out_.text += s; }
    void put(const Replacement& r) {
        if (!r.sources.empty()) {
            for (std::size_t i = 0; i < r.sources.size(); ++i) {
                if (i > 0) out_.text += ", ";
                // The range covers the title without the ", " before it: after "See ", the titles
                // "A" and "BC" give "See A, BC" with links [4, 5) and [7, 9).
                const std::size_t begin = out_.text.size();
                out_.text += r.sources[i].title;
                out_.links.push_back({begin, out_.text.size(), r.sources[i].url});
            }
        } else {
            out_.text += r.name;
        }
    }
    MessageText take() { return std::move(out_); }

  private:
    MessageText out_;
};

struct Marked {
    std::string matched;
    Replacement replacement;
};

std::vector<Marked> content_references(const Json* metadata) {
    std::vector<Marked> out;
    const Json* refs = metadata != nullptr ? member(*metadata, "content_references") : nullptr;
    if (refs == nullptr || !refs->is_array()) return out;
    for (const Json& ref : *refs) {
        if (!ref.is_object()) continue;
        const std::string matched = text_member(ref, "matched_text");
        // Only a private-use mark is replaced: other references match blanks or plain words.
        if (matched.find(kMarkOpen) == std::string::npos && !matched.starts_with(kOldOpen)) continue;
        out.push_back({matched, replacement_of(ref)});
    }
    return out;
}

// The older form: each citation gives the code-point range of its "【...】" mark.
std::vector<Marked> old_citations(std::string_view text, const Json* metadata) {
    std::vector<Marked> out;
    const Json* citations = metadata != nullptr ? member(*metadata, "citations") : nullptr;
    if (citations == nullptr || !citations->is_array() || text.find(kOldOpen) == std::string_view::npos)
        return out;
    // The offsets count code points while `text` is UTF-8: in "é【1】" the mark is the range 1 to 4,
    // but its first byte is at 2. Hence the detour over 32-bit characters.
    const std::u32string wide = text::to_u32(text);
    for (const Json& citation : *citations) {
        const Json* start = member(citation, "start_ix");
        const Json* end = member(citation, "end_ix");
        const Json* meta = member(citation, "metadata");
        if (start == nullptr || end == nullptr || meta == nullptr) continue;
        const auto limit = static_cast<long long>(wide.size());
        const auto b = numbers::json_whole(*start, 0, limit);
        const auto e = numbers::json_whole(*end, 0, limit);
        if (!b || !e || *b >= *e) continue;
        const std::string matched =
            text::to_utf8(wide.substr(static_cast<std::size_t>(*b), static_cast<std::size_t>(*e - *b)));
        // Offsets that do not cut out a whole mark are ignored. Only the mark's text is kept, as
        // the replacement later looks for that text, not for the position.
        if (!matched.starts_with(kOldOpen) || !matched.ends_with(kOldClose)) continue;
        out.push_back({matched, replacement_of(*meta)});
    }
    return out;
}

// The first entry that fits wins, and each place with the same mark text gets the same
// replacement.
const Marked* match_at(const std::vector<Marked>& marks, std::string_view rest) {
    for (const Marked& m : marks)
        if (rest.starts_with(m.matched)) return &m;
    return nullptr;
}

}  // namespace

void for_each_segment(const MessageText& text, const SegmentVisitor& visit) {
    const std::string_view all = text.text;
    std::size_t at = 0;
    for (const TextLink& link : text.links) {
        // Links must be sorted by position. One that is empty, overlaps an earlier one or passes
        // the end is skipped, and its text comes out as plain text.
        if (link.begin < at || link.end > all.size() || link.begin >= link.end) continue;
        if (link.begin > at) visit(all.substr(at, link.begin - at), nullptr);
        visit(all.substr(link.begin, link.end - link.begin), &link.url);
        at = link.end;
    }
    if (at < all.size()) visit(all.substr(at), nullptr);
}

// Needs begin <= end and begin within the text. A link cut by either edge is dropped, while its
// part of the title stays as text.
MessageText slice(const MessageText& text, std::size_t begin, std::size_t end) {
    MessageText out(text.text.substr(begin, end - begin));
    for (const TextLink& link : text.links)
        if (link.begin >= begin && link.end <= end)
            out.links.push_back({link.begin - begin, link.end - begin, link.url});
    return out;
}

MessageText trimmed(const MessageText& text) {
    const std::string left = text::trim_left(text.text);
    // "  Hi " loses 2 bytes on the left, so begin is 2 and end is 4; blank text gives an empty
    // slice at its end.
    const std::size_t begin = text.text.size() - left.size();
    const std::size_t end = begin + text::trim_right(left).size();
    return slice(text, begin, end);
}

std::string with_addresses(const MessageText& text) {
    std::string out;
    for_each_segment(text, [&](std::string_view piece, const std::string* url) {
        out += piece;
        if (url != nullptr) out += " (" + *url + ")";
    });
    return out;
}

MessageText resolve_citations(std::string_view text, const Json* metadata) {
    const bool marked = text.find(kMarkOpen) != std::string_view::npos;
    const bool old_marked = text.find(kOldOpen) != std::string_view::npos;
    if (!marked && !old_marked) return MessageText(std::string(text));
    std::vector<Marked> marks = content_references(metadata);
    for (Marked& m : old_citations(text, metadata)) marks.push_back(std::move(m));
    Builder out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::string_view rest = text.substr(i);
        if (const Marked* m = match_at(marks, rest)) {
            out.put(m->replacement);
            // Both collectors accept only texts that contain an opening mark, so `matched` is
            // never empty and the loop moves on.
            i += m->matched.size();
            continue;
        }
        if (rest.starts_with(kMarkOpen)) {
            const std::size_t close = rest.find(kMarkClose);
            if (close != std::string_view::npos) {
                // A mark that no reference explains names nothing the reader can follow.
                Replacement entity;
                entity.name = entity_name(rest.substr(kMarkOpen.size(), close - kMarkOpen.size()));
                out.put(entity);
                i += close + kMarkClose.size();
                continue;
            }
        }
        // `npos` is the largest value, so `min` picks the nearer mark. Searching from i + 1 lets
        // an opening that was neither matched nor closed pass as ordinary text.
        const std::size_t next = std::min(text.find(kMarkOpen, i + 1), text.find(kOldOpen, i + 1));
        const std::size_t stop = next == std::string_view::npos ? text.size() : next;
        out.text(text.substr(i, stop - i));
        i = stop;
    }
    return out.take();
}

}  // namespace tkv::chatgpt
