#pragma once
// Finding an asset's member in the export ZIP and copying it into the conversation
// folder under a numbered name that cannot leave its assets sub-folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chatgpt/export_zip.hpp"
#include "chatgpt/records.hpp"

namespace tkv::chatgpt {

/// The identifier in an asset pointer: the text after the first "://", trimmed.
std::string asset_id_from_pointer(std::string_view pointer);

/// The member that belongs to `asset_id`: names containing it as a whole identifier
/// (the next character is not a letter or digit), never folders or conversations.json;
/// narrowed to those whose final component contains `preferred_name` (case-insensitive)
/// when any does; then images first, shallowest, smallest name. nullopt when none matches.
std::optional<std::string> find_zip_member_by_asset_id(const std::vector<std::string>& zip_names,
                                                       std::string_view asset_id,
                                                       std::string_view preferred_name = "");

/// "image_007_stem.ext" style name: prefix, counter with at least three digits, the
/// cleaned stem of `base_name` (prefix when nothing is left) and its cleaned suffix
/// (`fallback_ext` when it has none). The whole name fits kMaxNameBytes.
std::string unique_asset_name(std::string_view prefix, std::string_view base_name, long long counter,
                              std::string_view fallback_ext = ".bin");

/// What an asset lookup needs to know.
struct AssetRequest {
    std::string asset_id;
    std::string display_name;
    std::string subdir;  // "images" or "files"
    long long counter = 0;
    std::string mime_type;
    std::optional<long long> width;
    std::optional<long long> height;
};

/// Copies the matching member to assets/<subdir>/<numbered name> inside `output_dir`
/// and describes the copy; nullopt (nothing written) when no member matches. Throws
/// FileError when the member cannot be read or the copy cannot be written.
std::optional<ChatGPTAsset> extract_asset(const ExportZip& zip, const std::vector<std::string>& zip_names,
                                          const std::filesystem::path& output_dir,
                                          const AssetRequest& request);

}  // namespace tkv::chatgpt
