/*
 * Captures the document as a single image: scroll to the top, wait for the screen, shoot, then
 * read the extent and gather the content. The shared progress record is changed only at the end,
 * so a cancel or an error before that leaves it as it was.
 */
#include "capture/full_document_capture.hpp"

#include "capture/screenshot_file.hpp"
#include "content/scroll_calls.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"

namespace tkv::capture {
namespace {
using std::chrono::milliseconds;
constexpr milliseconds kFullPageShotLimit{120000};
constexpr milliseconds kReadyBound{3000};
}  // namespace

CaptureOutcome capture_full_document_pdf(const CaptureContext& c) {
    // Cancel is checked only here and after the content is collected; one set during the shot,
    // which may take up to two minutes, waits until then.
    c.cancel.raise_if_cancelled();
    content::scroll_to_top(c.page);
    content::wait_for_screen_ready(c.page, kReadyBound);
    const auto path = screenshot_path(c.names, 1, c.plan.image_format, true);
    browser::ScreenshotOptions shot;
    shot.path = path;
    shot.type = c.plan.image_format == ImageFormat::Jpeg ? browser::ImageType::jpeg : browser::ImageType::png;
    shot.jpeg_quality = c.plan.jpeg_quality;
    shot.full_page = true;
    shot.limit = kFullPageShotLimit;
    save_screenshot(c.page, shot);
    const ScrollInfo info = content::get_scroll_info(c.page);
    c.log.line("[CAPTURE] page=1 full_document height=" + std::to_string(info.scrollHeight));
    c.content.collect_full_document(c.page);
    // A cancel raised here leaves the screenshot on disk and the content already gathered.
    c.cancel.raise_if_cancelled();
    // Gaps and out-of-reach rows keep their empty defaults.
    CaptureOutcome outcome;
    outcome.image_paths = {path};
    outcome.new_pages = 1;
    outcome.stop_reason = StopReason::FullDocument;
    outcome.direction = CaptureDirection::Down;
    outcome.effective_strategy = ScrollStrategy::FullDocument;
    c.progress.scroll_top = info.scrollTop;
    c.progress.last_scroll_info = info;
    c.progress.stop_reason = StopReason::FullDocument;
    c.progress.capture_direction = CaptureDirection::Down;
    return outcome;
}

}  // namespace tkv::capture
