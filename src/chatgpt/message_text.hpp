#pragma once
// A message text with the sources placed in it, cut and walked the same way by
// every writer. The export marks each place an answer cites with private-use
// characters ("\ue200cite\ue202turn0search4\ue201") and lists what each mark names
// in the message's content references; older exports mark "【11†source】" and list
// the source under the citations of the message.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "chatgpt/records.hpp"
#include "support/base/json.hpp"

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

/// `text` with every citation mark replaced by the sources that `metadata` (the
/// message's metadata object, or nullptr) lists for it, each as a link whose title
/// stands in the text; sources of several marks are joined with ", ". A mark that
/// names no source with an http or https address is dropped (an entity mark keeps
/// its name as text). Text without marks comes back unchanged.
MessageText resolve_citations(std::string_view text, const Json* metadata);

}  // namespace tkv::chatgpt
