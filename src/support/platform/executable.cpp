/*
 * Resolves the /proc/self/exe link; the error_code overload turns a failure into an empty path.
 */
#include "support/platform/executable.hpp"

#include <system_error>

namespace tkv::platform {

std::filesystem::path executable_path() {
    std::error_code ec;
    auto path = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec) return {};
    return path;
}

}  // namespace tkv::platform
