#pragma once
// One raw conversation into its record: the exported branch, its visible messages,
// their texts, and their images and attached files copied out of the ZIP.
#include <filesystem>
#include <string>
#include <vector>

#include "chatgpt/export_zip.hpp"
#include "chatgpt/records.hpp"
#include "support/base/json.hpp"

namespace tkv::chatgpt {

/// Parses `raw` (conversation `index`) and copies its assets into assets/images and
/// assets/files of `output_dir`. Image numbers run across the conversation; an asset
/// that is missing from the ZIP leaves a placeholder whose paths are empty.
/// Throws UserError for a wrong shape and FileError for a damaged member or a failed copy.
ChatGPTConversation parse_conversation(const ExportZip& zip, const std::vector<std::string>& zip_names,
                                       const std::filesystem::path& output_dir, const Json& raw,
                                       std::size_t index, bool include_hidden = false);

}  // namespace tkv::chatgpt
