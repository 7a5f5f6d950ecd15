#pragma once
// Reads the conversation file one conversation at a time: the top-level array is
// never built whole, so a file of hundreds of megabytes needs the memory of its
// largest conversation only.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <istream>
#include <string_view>

#include "support/base/json.hpp"

namespace tkv::chatgpt {

/// Called with each element of the top-level array and its position, in file order.
using ConversationVisitor = std::function<void(std::size_t index, const Json& conversation)>;

/// The deepest nesting of the conversation file that is followed.
inline constexpr int kMaxConversationDepth = 512;

/// Parses the conversation file text and calls `visit` per element. An empty
/// top-level object holds no conversations. Throws UserError with a sentence for
/// invalid UTF-8 or JSON, a top level that is not an array, or nesting deeper than
/// kMaxConversationDepth; errors thrown by `visit` pass unchanged.
void for_each_conversation(std::string_view text, const ConversationVisitor& visit);
void for_each_conversation(std::istream& in, const ConversationVisitor& visit);

/// Streams conversations.json of the export ZIP (never held whole). Throws the
/// ZIP reader's FileError, FileError(kNoConversationsMessage), or the errors above.
void for_each_conversation_in_zip(const std::filesystem::path& zip_path, const ConversationVisitor& visit);

}  // namespace tkv::chatgpt
