#pragma once
// Writing one screenshot file, with a failure that names the file.
#include <chrono>
#include <string_view>

#include "support/base/json.hpp"
#include "support/browser/page.hpp"

namespace tkv::capture {

/// Takes the screenshot into options.path and checks that a non-empty file is there.
/// Throws FileError naming the file when it could not be written (a full disk, a
/// missing folder); browser failures (closed, time-out) pass unchanged.
void save_screenshot(const browser::Page& page, const browser::ScreenshotOptions& options);

/// As save_screenshot, with `script` evaluated in the page side by side with it
/// (Page::screenshot_beside). The screenshot's failure is thrown as save_screenshot
/// throws it; the script's value or failure is handed back.
browser::ShotBeside save_screenshot_beside(const browser::Page& page,
                                           const browser::ScreenshotOptions& options, std::string_view script,
                                           const Json& arg, std::chrono::milliseconds limit);

}  // namespace tkv::capture
