#pragma once
// Writing one screenshot file, with a failure that names the file.
#include "support/browser/page.hpp"

namespace tkv::capture {

/// Takes the screenshot into options.path and checks that a non-empty file is there.
/// Throws FileError naming the file when it could not be written (a full disk, a
/// missing folder); browser failures (closed, time-out) pass unchanged.
void save_screenshot(const browser::Page& page, const browser::ScreenshotOptions& options);

}  // namespace tkv::capture
