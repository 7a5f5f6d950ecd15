#pragma once
// A PDF with one page per screenshot, the image data carried over as it is.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tkv::pdf {

/// The largest page side that PDF readers accept, in points.
inline constexpr double kMaxPageSidePt = 14400.0;
/// One CSS pixel is 0.75 pt (96 px to the inch).
inline constexpr double kPointsPerPixel = 0.75;

struct ScreenshotPdfOptions {
    std::string title;    // the document title (any script)
    std::string creator;  // the program that made it
    /// A finished one-page PDF put before the screenshots (see cover_page.hpp); empty for none.
    std::string cover_pdf;
};

/// Writes `images` (PNG or JPEG files, in this order) as pages sized to each image
/// at 0.75 pt per pixel, scaled down only where a side would pass kMaxPageSidePt.
/// PNG without alpha, transparency or interlacing and every JPEG pass through
/// unchanged; other PNGs are composited on white and compressed again. Images are
/// read while writing, one at a time, so memory does not grow with the page count.
/// Replaces `output` in one step, once every write of it is known to be on disk: a
/// full disk leaves no cut-off PDF, and an earlier file at `output` as it was.
/// Throws FileError naming the file that failed.
void write_screenshot_pdf(const std::filesystem::path& output,
                          const std::vector<std::filesystem::path>& images,
                          const ScreenshotPdfOptions& options);

}  // namespace tkv::pdf
