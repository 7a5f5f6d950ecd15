#pragma once
// Hands a file or folder to the desktop's default application.
#include <filesystem>

namespace tkv::platform {

/// Hands `path` to the desktop's default handler (xdg-open), started detached
/// (start_detached): returns as soon as the opener runs, and neither it nor the
/// application it starts is waited for or ended by us. Throws EngineError with a
/// sentence when the path does not exist or the opener cannot be started.
void open_path(const std::filesystem::path& path);

}  // namespace tkv::platform
