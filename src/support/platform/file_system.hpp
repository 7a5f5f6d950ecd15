#pragma once
// What the file system reports for a path, and folders only their owner may enter.
#include <cstdint>
#include <filesystem>
#include <optional>

namespace tkv::platform {

/// The size that the file system reports for the path, links followed (a folder's
/// own size too); nothing when nothing exists there. Throws FileError naming the
/// path for any other failure, such as a folder on the way that cannot be read.
std::optional<std::uintmax_t> reported_size(const std::filesystem::path& path);

/// Creates `folder` (and the missing parents, as create_folders does, throwing its
/// FileError) and lets only its owner read, write or enter it. A file system without
/// modes keeps the folder as it was created.
void create_private_folder(const std::filesystem::path& folder);

}  // namespace tkv::platform
