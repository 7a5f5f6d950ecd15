#pragma once
// Collects the page's rich content with the rich-content page script: the whole
// page without a clip, or only what intersects the capture clip of one screen.
#include <optional>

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

}  // namespace tkv::content
