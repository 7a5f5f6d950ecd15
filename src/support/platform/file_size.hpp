#pragma once
// The size that the file system reports for a path, failures told apart from absence.
#include <cstdint>
#include <filesystem>
#include <optional>

namespace tkv::platform {

/// The size that the file system reports for the path, links followed (a folder's
/// own size too); nothing when nothing exists there. Throws FileError naming the
/// path for any other failure, such as a folder on the way that cannot be read.
std::optional<std::uintmax_t> reported_size(const std::filesystem::path& path);

}  // namespace tkv::platform
