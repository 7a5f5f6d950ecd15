#pragma once
// The Word rendering of one parsed conversation, Archive.docx.
#include <filesystem>
#include <optional>

#include "chatgpt/records.hpp"

namespace tkv::chatgpt {

/// The file to embed for an image asset: the copy itself when its content is PNG, JPEG
/// or BMP, else a PNG copy beside it whose name ends ".docx.png". nullopt when the asset
/// was not copied or cannot be converted.
std::optional<std::filesystem::path> prepare_docx_image(const ChatGPTAsset& asset,
                                                        const std::filesystem::path& output_dir);

/// Writes Archive.docx into `output_dir` in one piece, replacing it. A picture that
/// cannot be embedded becomes a bracketed line. Throws FileError when it cannot be saved.
void write_docx(const ChatGPTConversation& conv, const std::filesystem::path& output_dir);

/// The paragraphs of one message text: cut at blank lines, blank lines and trailing
/// white space removed, the first line's indentation kept; its sources stay in place.
std::vector<MessageText> docx_paragraphs(const MessageText& text);

}  // namespace tkv::chatgpt
