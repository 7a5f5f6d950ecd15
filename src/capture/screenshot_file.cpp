/*
 * Takes a screenshot through the page and turns a failed or empty write into a FileError with the
 * file's name. Both entry points hand the browser's failure, if there is one, to one shared check.
 */
#include "capture/screenshot_file.hpp"

#include <exception>

#include "support/base/errors.hpp"
#include "support/base/files.hpp"

namespace tkv::capture {
namespace {

// A browser that could not write the file is a file error; a closed browser or a
// time-out stays what it is.
void check_written(const browser::ScreenshotOptions& options, const std::exception_ptr& failure) {
    const std::string name = path_to_utf8(options.path);
    if (failure) {
        try {
            // Rethrown to sort it by type: an EngineError becomes a FileError, anything else
            // leaves from here unchanged.
            std::rethrow_exception(failure);
        } catch (const EngineError& error) {
            throw FileError("The screenshot " + name + " could not be written (" + error.what() + ").");
        }
    }
    // An empty file counts as a failure even when the browser reported none.
    if (file_size_bytes(options.path) == 0)
        throw FileError("The screenshot " + name + " could not be written.");
}

}  // namespace

void save_screenshot(const browser::Page& page, const browser::ScreenshotOptions& options) {
    std::exception_ptr failure;
    try {
        page.screenshot(options);
    } catch (const EngineError&) {
        failure = std::current_exception();
    }
    check_written(options, failure);
}

browser::ShotBeside save_screenshot_beside(const browser::Page& page,
                                           const browser::ScreenshotOptions& options, std::string_view script,
                                           const Json& arg, std::chrono::milliseconds limit) {
    browser::ShotBeside both = page.screenshot_beside(options, script, arg, limit);
    // A script error is not thrown here; it stays in the returned value for the caller.
    check_written(options, both.shot_error);
    return both;
}

}  // namespace tkv::capture
