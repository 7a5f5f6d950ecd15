#include "chatgpt/message_text.hpp"

#include "support/base/text.hpp"

namespace tkv::chatgpt {

void for_each_segment(const MessageText& text, const SegmentVisitor& visit) {
    const std::string_view all = text.text;
    std::size_t at = 0;
    for (const TextLink& link : text.links) {
        if (link.begin < at || link.end > all.size() || link.begin >= link.end) continue;
        if (link.begin > at) visit(all.substr(at, link.begin - at), nullptr);
        visit(all.substr(link.begin, link.end - link.begin), &link.url);
        at = link.end;
    }
    if (at < all.size()) visit(all.substr(at), nullptr);
}

MessageText slice(const MessageText& text, std::size_t begin, std::size_t end) {
    MessageText out(text.text.substr(begin, end - begin));
    for (const TextLink& link : text.links)
        if (link.begin >= begin && link.end <= end)
            out.links.push_back({link.begin - begin, link.end - begin, link.url});
    return out;
}

MessageText trimmed(const MessageText& text) {
    const std::string left = text::trim_left(text.text);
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

}  // namespace tkv::chatgpt
