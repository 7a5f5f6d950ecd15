/*
 * Wraps stat and chmod, sorting stat's errno into "nothing there" or a thrown FileError.
 */
#include "support/platform/file_system.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "support/base/errors.hpp"
#include "support/base/files.hpp"

namespace tkv::platform {

std::optional<std::uintmax_t> reported_size(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return static_cast<std::uintmax_t>(info.st_size);
    // ENOTDIR means that a parent in the path is no folder, so nothing can exist below it.
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    throw FileError("Could not read the size of " + path.string() + " (" + std::strerror(errno) + ").");
}

void create_private_folder(const std::filesystem::path& folder) {
    // Only the last folder gets mode 0700; parents keep theirs.
    create_folders(folder);
    ::chmod(folder.c_str(), S_IRWXU);
}

}  // namespace tkv::platform
