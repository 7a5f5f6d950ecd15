#pragma once
// Where the running program lives, so that it can find the files installed beside it.
#include <filesystem>

namespace tkv::platform {

/// The absolute path of this process's executable, symbolic links resolved.
/// Empty when the system does not say (no /proc); never throws.
std::filesystem::path executable_path();

}  // namespace tkv::platform
