#pragma once
// The identity of a rich block across screens: two blocks are the same block
// exactly when their keys are equal.
#include <string>

#include "support/base/json.hpp"

namespace tkv::content {

/// "message_id:" and the trimmed message id when there is one; otherwise
/// "fallback:" role "|" block type "|" text length "|" the first 500 characters
/// of the text (role and type trimmed and lower-cased, the text with every run
/// of white space folded to one blank and trimmed; the length counts all of it).
std::string rich_docx_block_key(const Json& block);

}  // namespace tkv::content
