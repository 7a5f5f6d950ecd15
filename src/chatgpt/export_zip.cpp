/*
 * Reads the conversation member of an export ZIP into one string, checking first that the archive
 * has it.
 */
#include "chatgpt/export_zip.hpp"

#include "support/base/errors.hpp"

namespace tkv::chatgpt {

std::string read_conversation_text(const std::filesystem::path& zip_path) {
    const ExportZip archive(zip_path);
    if (!archive.has(kConversationsMember)) throw FileError(kNoConversationsMessage);
    return archive.read(kConversationsMember);
}

}  // namespace tkv::chatgpt
