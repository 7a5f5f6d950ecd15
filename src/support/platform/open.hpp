#pragma once
// Hands a file or folder to the desktop's default application.
#include <filesystem>

namespace tkv::platform {

/// Opens `path` with the desktop's default handler (xdg-open), without waiting
/// for the application. Throws EngineError with a sentence when that fails to start
/// or the path does not exist.
void open_path(const std::filesystem::path& path);

}  // namespace tkv::platform
