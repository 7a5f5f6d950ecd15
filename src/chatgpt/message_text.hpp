#pragma once
// A message text with the sources placed in it, cut and walked the same way by
// every writer.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "chatgpt/records.hpp"

namespace tkv::chatgpt {

/// Called for each piece of a text in order: plain text with a null `url`, or a
/// source's title with its address.
using SegmentVisitor = std::function<void(std::string_view piece, const std::string* url)>;
void for_each_segment(const MessageText& text, const SegmentVisitor& visit);

/// The bytes [begin, end) of `text` with the links that lie inside them.
MessageText slice(const MessageText& text, std::size_t begin, std::size_t end);

/// `text` with white space removed at both ends.
MessageText trimmed(const MessageText& text);

/// The text with each source written as its title and, in parentheses, its address.
std::string with_addresses(const MessageText& text);

}  // namespace tkv::chatgpt
