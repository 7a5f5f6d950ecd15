#include "support/platform/open.hpp"

#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/platform/process.hpp"

namespace tkv::platform {

std::string opener_failure_sentence(int exit_code, int signal) {
    if (signal != 0)
        return "The desktop opener xdg-open was stopped by signal " + std::to_string(signal) + ".";
    std::string why;
    // The opener's own exit codes.
    switch (exit_code) {
        case 1:
            why = " (it did not accept its arguments)";
            break;
        case 2:
            why = " (the file was not found)";
            break;
        case 3:
            why = " (a program it needs is not installed)";
            break;
        case 4:
            why = " (no application opened the file)";
            break;
        default:
            break;
    }
    return "The desktop opener xdg-open failed with exit status " + std::to_string(exit_code) + why + ".";
}

void open_path(const std::filesystem::path& path, OpenFailed on_failure) {
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        throw EngineError("The path does not exist:\n" + path_to_utf8(path));
    // The opener and the application it starts live on their own: we neither wait
    // for them nor take them down with a time limit or with our own end. Only the
    // opener's failure comes back, from its watcher.
    ProgramEnded on_end;
    if (on_failure)
        on_end = [on_failure = std::move(on_failure)](const ProgramEnd& end) {
            if (end.exit_code != 0) on_failure(opener_failure_sentence(end.exit_code, end.signal));
        };
    start_detached({"xdg-open", path_to_utf8(path)}, std::move(on_end));
}

}  // namespace tkv::platform
