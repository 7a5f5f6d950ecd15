#pragma once
// The Markdown and HTML renderings of one parsed conversation.
#include <filesystem>

#include "chatgpt/records.hpp"

namespace tkv::chatgpt {

/// Writes Archive.md into `output_dir`, replacing it. Throws FileError when it cannot be written.
void write_markdown(const ChatGPTConversation& conv, const std::filesystem::path& output_dir);

/// Writes Archive.html into `output_dir`, replacing it. Link targets are percent-encoded
/// and every text escaped. Throws FileError when it cannot be written.
void write_html(const ChatGPTConversation& conv, const std::filesystem::path& output_dir);

}  // namespace tkv::chatgpt
