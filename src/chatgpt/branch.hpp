#pragma once
// Which nodes of a conversation tree are exported, and which messages are shown.
#include <string>
#include <vector>

#include "chatgpt/conversation_shape.hpp"
#include "support/base/json.hpp"

namespace tkv::chatgpt {

/// The node identifiers of the branch that ends at `current_node`, root first; each
/// node once even when the parent links form a cycle. Without a usable `current_node`:
/// every node with a message, stably ordered by its message's `create_time` (absent as 0).
/// Throws UserError for a node that is not an object, or a time that is not a number.
std::vector<std::string> canonical_node_ids(const Json& conversation, const MappingIndex& mapping);

/// True when the message is shown: hidden are visually hidden messages, the six internal
/// content types, code sent to a tool other than the analysis tool or the canvas,
/// system messages and tool messages without an image. `include_hidden` shows all.
/// Throws UserError when its author, content or metadata is present but not an object.
bool message_is_visible(const Json& message, bool include_hidden = false);

/// True when `message` is the output of code that was run (`execution_output`) and
/// not marked hidden: shown beneath the code that it answers.
bool is_shown_code_result(const Json& message);

/// The message texts of one content part, unchanged: a text with a non-blank
/// character, or the `text`, `content` and `caption` texts of an object part.
std::vector<std::string> strings_from_part(const Json& part);

/// The message of a node, or nullptr when absent. Throws UserError when the node or
/// its message is present but not an object.
const Json* node_message(const Json& node);

}  // namespace tkv::chatgpt
