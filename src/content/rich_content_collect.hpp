#pragma once
// Collects the page's rich content with the rich-content page script: the whole
// page without a clip, or only what intersects the capture clip of one screen.
#include <chrono>
#include <functional>
#include <optional>
#include <string_view>

#include "model/rich_content.hpp"
#include "support/base/log.hpp"
#include "support/browser/page.hpp"

namespace tkv::content {

/// Runs the rich-content script and prints "[INFO] Rich DOCX content collected:
/// mode=..., blocks=N". A result that is not an object gives {"status": "warning",
/// "mode": "empty", "blocks": []} without that line. Missing status, mode and
/// blocks are filled with "ok", "empty" and [].
/// Without a clip a failure prints "[WARN] Could not collect rich DOCX content: "
/// with the cause and gives a record with status "error" and its `reason`.
/// With a clip a failure throws EngineError "Could not collect the captured screen
/// content: " with the cause, and the capture must end; a browser time-out is
/// thrown as it is. In either scope a cancel (app::ArchiveCancelled) and a closed
/// browser (browser::BrowserClosed) are thrown as they are.
RichContent collect_rich_docx_content(const browser::Page& page,
                                      const std::optional<browser::Clip>& capture_clip, const Log& log);

/// Copies the content of the frames of another origin, which the page's scripts
/// cannot read, through the browser to their frame elements, where the
/// rich-content script finds it. A frame that does not answer in time stays
/// unread (the record names it); a cancel and a closed browser are thrown.
void copy_other_origin_frames(const browser::Page& page);

/// The page call that collects one screen's content within `clip`, for a caller
/// that makes it beside another (see Page::screenshot_beside).
struct ScreenContentCall {
    std::string_view script;
    Json arg;
    std::chrono::milliseconds limit{0};
};
ScreenContentCall screen_content_call(const browser::Clip& clip);
/// The screen's content from that call: `answer` returns its value or throws what
/// the call threw; the line printed and the failures are those of
/// collect_rich_docx_content with a clip.
RichContent screen_content_from(const std::function<Json()>& answer, const Log& log);

}  // namespace tkv::content
