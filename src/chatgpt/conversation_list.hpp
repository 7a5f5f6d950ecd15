#pragma once
// The conversation list of an export ZIP: one row per conversation, in file order.
#include <filesystem>
#include <string_view>
#include <vector>

#include "chatgpt/records.hpp"
#include "support/base/json.hpp"

namespace tkv::chatgpt {

/// The row of one raw conversation at `index`; counts cover every branch.
/// Throws UserError when the conversation or one of its nodes has the wrong shape.
ConversationListRow list_row(const Json& conversation, std::size_t index);

/// One row per conversation of the ZIP's conversations.json, nothing sorted or left out.
/// Reads the file as a stream. Throws the ZIP reader's FileError, FileError
/// "conversations.json was not found in this ChatGPT export ZIP.", or UserError for bad JSON or shape.
std::vector<ConversationListRow> list_conversations(const std::filesystem::path& zip_path);

/// The same rows from conversation file text already read.
std::vector<ConversationListRow> list_conversations_in_text(std::string_view text);

}  // namespace tkv::chatgpt
