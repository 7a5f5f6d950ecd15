#pragma once
// Hands a file or folder to the desktop's default application.
#include <filesystem>
#include <functional>
#include <string>

namespace tkv::platform {

/// Told, on a thread of its own, that the desktop could not open a path: one sentence.
using OpenFailed = std::function<void(const std::string& sentence)>;

/// Hands `path` to the desktop's default handler (xdg-open), started detached
/// (start_detached): returns as soon as the opener runs, and neither it nor the
/// application it starts is waited for or ended by us. Throws EngineError with a
/// sentence when the path does not exist or the opener cannot be started. When the
/// opener later ends with a failure, `on_failure` (when given) says why.
void open_path(const std::filesystem::path& path, OpenFailed on_failure = {});

/// The sentence for an opener that ended with `exit_code` (non-zero) or `signal`.
std::string opener_failure_sentence(int exit_code, int signal);

}  // namespace tkv::platform
