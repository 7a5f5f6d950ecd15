#include "capture/screenshot_file.hpp"

#include "support/base/errors.hpp"
#include "support/base/files.hpp"

namespace tkv::capture {

void save_screenshot(const browser::Page& page, const browser::ScreenshotOptions& options) {
    const std::string name = path_to_utf8(options.path);
    try {
        page.screenshot(options);
    } catch (const EngineError& error) {
        throw FileError("The screenshot " + name + " could not be written (" + error.what() + ").");
    }
    if (file_size_bytes(options.path) == 0)
        throw FileError("The screenshot " + name + " could not be written.");
}

}  // namespace tkv::capture
