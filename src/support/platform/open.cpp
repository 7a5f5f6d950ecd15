#include "support/platform/open.hpp"

#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/platform/process.hpp"

namespace tkv::platform {

void open_path(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        throw EngineError("The path does not exist:\n" + path_to_utf8(path));
    // The opener and the application it starts live on their own: we neither wait
    // for them nor take them down with a time limit or with our own end.
    start_detached({"xdg-open", path_to_utf8(path)});
}

}  // namespace tkv::platform
