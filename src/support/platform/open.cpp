#include "support/platform/open.hpp"

#include "support/base/errors.hpp"
#include "support/platform/process.hpp"

namespace tkv::platform {

void open_path(const std::filesystem::path& path) {
    if (!std::filesystem::exists(path)) throw EngineError("The path does not exist:\n" + path.string());
    // xdg-open returns once the handler is launched; a failure exits non-zero.
    ProcessOptions options;
    options.timeout = std::chrono::milliseconds(20000);
    const auto result = run_process({"xdg-open", path.string()}, options);
    if (result.timed_out) return;  // some handlers keep xdg-open waiting; the file is being opened
    if (result.exit_code != 0) throw EngineError("The desktop could not open the path:\n" + path.string());
}

}  // namespace tkv::platform
