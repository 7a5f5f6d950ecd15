#pragma once
// Sources that an answer cites. The export marks each place in the text with
// private-use characters ("\ue200cite\ue202turn0search4\ue201") and lists what each
// mark names in the message's content references; older exports mark "【11†source】"
// and list the source under the citations of the message.
#include <string_view>

#include "chatgpt/records.hpp"
#include "support/base/json.hpp"

namespace tkv::chatgpt {

/// `text` with every citation mark replaced by the sources that `metadata` (the
/// message's metadata object, or nullptr) lists for it, each as a link whose title
/// stands in the text; sources of several marks are joined with ", ". A mark that
/// names no source with an http or https address is dropped (an entity mark keeps
/// its name as text). Text without marks comes back unchanged.
MessageText resolve_citations(std::string_view text, const Json* metadata);

}  // namespace tkv::chatgpt
