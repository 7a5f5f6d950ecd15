#pragma once
// The PDF rendering of one parsed conversation: an A4 flowing document with the
// title, metadata, every message with its pictures, and a footer on each page.
#include <filesystem>
#include <optional>

#include "chatgpt/records.hpp"

namespace tkv::chatgpt {

/// The file to embed for an image: the file itself for ".jpg", ".jpeg", ".png" and ".bmp",
/// else a PNG copy in _technical/pdf_images of `output_dir`; nullopt when the file is
/// missing or cannot be converted.
std::optional<std::filesystem::path> prepare_pdf_image(const std::filesystem::path& path,
                                                       const std::filesystem::path& output_dir);

/// Writes the conversation PDF to `pdf_path` in one step (assets resolved against
/// `output_dir`) and returns `pdf_path`. A picture that cannot be embedded becomes a
/// line saying so. Throws FileError or std::runtime_error when the file cannot be written.
std::filesystem::path write_chatgpt_conversation_pdf(const ChatGPTConversation& conv,
                                                     const std::filesystem::path& pdf_path,
                                                     const std::filesystem::path& output_dir);

}  // namespace tkv::chatgpt
