#pragma once
// The export ZIP and the member that holds its conversations.
#include <filesystem>
#include <string>

#include "support/zip/zip_reader.hpp"

namespace tkv::chatgpt {

/// The member that holds the conversations, at the ZIP's root.
inline constexpr const char* kConversationsMember = "conversations.json";

/// The sentence of the file-not-found error when the ZIP has no conversation file.
inline constexpr const char* kNoConversationsMessage =
    "conversations.json was not found in this ChatGPT export ZIP.";

/// The export ZIP opened for reading.
using ExportZip = zip::ZipReader;

/// The conversation file read whole. Throws FileError (kNoConversationsMessage) when it is missing.
std::string read_conversation_text(const std::filesystem::path& zip_path);

}  // namespace tkv::chatgpt
