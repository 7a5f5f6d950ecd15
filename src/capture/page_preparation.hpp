#pragma once
// Preparing the page for its capture by scroll strategy: choosing the container
// and the strategy, loading chat history or lazy content, and the start position.
#include "capture/cancel_check.hpp"
#include "capture/run_plan.hpp"
#include "content/scroll_calls.hpp"
#include "support/base/log.hpp"
#include "support/browser/page.hpp"

namespace tkv::capture {

/// A full-page screenshot taller than this is not taken; the page is scrolled instead.
inline constexpr long long kFullDocumentMaxHeightPx = 16000;
/// Bounds on the preparation rounds; an endless page stops there as stalled.
inline constexpr int kMaxLoadUpRounds = 300;
inline constexpr int kMaxLazyLoadRounds = 40;

struct Preparation {
    ScrollStrategy effective_strategy = ScrollStrategy::NormalWebpage;
    PageProfile page_profile = Json::object();
    CaptureDirection direction = CaptureDirection::Down;  // resolved: Up or Down
    bool full_document = false;                           // one full-page screenshot instead of scrolling
    bool preload_stalled = false;                         // the page still grew when the rounds ran out
    bool reset_to_top = true;  // the capture starts from an edge, not where the page was
};

/// Chooses the strategy (auto: chat_container for chat markers or a dominant inner
/// scroller, else normal_webpage), prepares the page for it and leaves the container
/// at the capture's start position. With a limit nothing is preloaded and the
/// capture starts where the page is. Logs "[LOAD UP] round=" and "[LAZY LOAD] round=".
Preparation prepare_page_for_capture(const browser::Page& page, const RunPlan& plan,
                                     const CancelCheck& cancel, const Log& log);

/// Scrolls up until the top stays put (older history loaded); false when the rounds ran out.
bool load_chat_to_top(const browser::Page& page, const CancelCheck& cancel, const Log& log);
/// Scrolls to the end until the page stops growing; false when the rounds ran out.
bool preload_infinite_lazy_page(const browser::Page& page, const CancelCheck& cancel, const Log& log);
/// Moves to the logical end, waiting there until nothing more loads.
ScrollInfo scroll_to_end(const browser::Page& page, const CancelCheck& cancel, const Log& log);

}  // namespace tkv::capture
