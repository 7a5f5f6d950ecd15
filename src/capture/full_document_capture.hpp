#pragma once
// The full-document capture: one full-page screenshot of the document.
#include "capture/capture_context.hpp"

namespace tkv::capture {

/// Takes visual_pages/page_0001_full_document.<ext> of the whole document from its
/// top, then collects the page's content once. Writes no progress record: the
/// snapshot written after the capture is its only record.
CaptureOutcome capture_full_document_pdf(const CaptureContext& context);

}  // namespace tkv::capture
