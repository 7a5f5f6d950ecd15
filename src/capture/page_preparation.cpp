/*
 * Turns a run plan into a page that stands where its capture should begin, and reports the choices
 * made on the way. The container and page profile are detected first, since they settle the
 * strategy, and a full-document request that cannot be met is replaced before any scrolling
 * starts. Limited and manual runs then return with the page unmoved, while the others load history
 * or lazy content and only afterwards go to the starting edge. The loading loops share one
 * pattern: scroll to an edge, let it settle, and repeat until nothing changes or the rounds run
 * out.
 */
#include "capture/page_preparation.hpp"

#include "capture/boundary_settle.hpp"

namespace tkv::capture {
namespace {
using std::chrono::milliseconds;
// The far end of any page; the scroll script clamps it to the real end.
constexpr long long kFarEnd = 1LL << 40;
// At the bottom of a container we count it as "at the end" within this slack.
constexpr long long kEdgeSlackPx = 2;
constexpr int kMaxEndRounds = 20;
constexpr int kMaxStuckRounds = 5;

// Gives log text such as "div#chat (height 5000, visible 800)"; for the document itself, the word
// "document" replaces both tag and id.
std::string describe(const Json& container) {
    std::string text = json_string(container, "tag");
    if (const auto id = json_string(container, "id"); !id.empty()) text += "#" + id;
    if (json_bool(container, "isDocument")) text = "document";
    return text + " (height " + std::to_string(json_int(container, "scrollHeight")) + ", visible " +
           std::to_string(json_int(container, "clientHeight")) + ")";
}

// InfiniteLazyPage never comes out of here, so that preload runs only when the plan names it.
ScrollStrategy automatic_strategy(const PageProfile& profile, const Json& container) {
    const bool chat = json_int(profile, "chat_marker_count") > 0 || json_bool(profile, "has_timeline");
    const bool inner =
        json_bool(profile, "inner_scroller_dominant") || !json_bool(container, "isDocument", true);
    return chat || inner ? ScrollStrategy::ChatContainer : ScrollStrategy::NormalWebpage;
}

// With maxScrollTop 1000, a scrollTop of 998 already counts. A page that cannot scroll (0 of 0) is
// at its end too.
bool at_end(const ScrollInfo& info) {
    return info.scrollTop >= info.maxScrollTop - kEdgeSlackPx;
}
}  // namespace

// Content that loads at the end moves the end further down, so each change calls for another jump.
// When the rounds run out, the last position is returned with no sign of it; the caller's
// preload_stalled is not touched.
ScrollInfo scroll_to_end(const browser::Page& page, const CancelCheck& cancel, const Log& log) {
    ScrollInfo info = content::scroll_to_saved_position(page, kFarEnd).info;
    for (int round = 0; round < kMaxEndRounds; ++round) {
        const BoundaryOutcome outcome = settle_at_boundary(page, info, cancel, log);
        info = outcome.info;
        if (!outcome.changed && at_end(info)) break;
        info = content::scroll_to_saved_position(page, kFarEnd).info;
    }
    return info;
}

bool load_chat_to_top(const browser::Page& page, const CancelCheck& cancel, const Log& log) {
    int stuck = 0;
    for (int round = 1; round <= kMaxLoadUpRounds; ++round) {
        cancel.raise_if_cancelled();
        const content::ScrollMove move = content::scroll_up_step(page);
        log.line("[LOAD UP] round=" + std::to_string(round) + " top=" + std::to_string(move.after) +
                 " height=" + std::to_string(move.info.scrollHeight));
        if (move.info.scrollTop > 0) {
            // A container that refuses to move is not loading anything either.
            stuck = move.moved ? 0 : stuck + 1;
            // Five unmoved rounds in a row end the loading as a success, after four pauses of 200
            // ms; any movement below the top starts the count again.
            if (stuck >= kMaxStuckRounds) return true;
            if (!move.moved) cancel.pause(milliseconds(200));
            continue;
        }
        // At the top: older history may still be on its way.
        const BoundaryOutcome outcome = settle_at_boundary(page, move.info, cancel, log);
        // A change at the top means another round, because added history can leave more to scroll
        // through above.
        if (!outcome.changed) return true;
    }
    return false;
}

bool preload_infinite_lazy_page(const browser::Page& page, const CancelCheck& cancel, const Log& log) {
    ScrollInfo info = content::scroll_to_saved_position(page, kFarEnd).info;
    for (int round = 1; round <= kMaxLazyLoadRounds; ++round) {
        log.line("[LAZY LOAD] round=" + std::to_string(round) +
                 " height=" + std::to_string(info.scrollHeight));
        const BoundaryOutcome outcome = settle_at_boundary(page, info, cancel, log);
        // Both tests are needed: a page can be unchanged yet not at its end, and then it is
        // scrolled again.
        if (!outcome.changed && at_end(outcome.info)) return true;
        info = content::scroll_to_saved_position(page, kFarEnd).info;
    }
    return false;
}

Preparation prepare_page_for_capture(const browser::Page& page, const RunPlan& plan,
                                     const CancelCheck& cancel, const Log& log) {
    Preparation prep;
    Json container = content::detect_scroll_container(page);
    log.info("Scroll container: " + describe(container));
    prep.page_profile = content::detect_page_profile(page);
    ScrollStrategy strategy = plan.scroll_strategy;
    if (strategy == ScrollStrategy::Auto) {
        strategy = automatic_strategy(prep.page_profile, container);
        log.info("Automatic scroll strategy: " + std::string(to_text(strategy)));
    }
    // A height of exactly 16000 px is still taken in one screenshot; 16001 is scrolled. The
    // replacement strategy goes through the branches below like a chosen one, so an inner
    // container also gets its history loaded.
    if (strategy == ScrollStrategy::FullDocument) {
        const bool inner = !json_bool(container, "isDocument", true);
        const long long height = json_int(prep.page_profile, "document_scroll_height");
        if (inner || height > kFullDocumentMaxHeightPx) {
            strategy = inner ? ScrollStrategy::ChatContainer : ScrollStrategy::NormalWebpage;
            log.warn(std::string("full_document: the page ") +
                     (inner ? "scrolls in an inner container"
                            : "is too tall for one screenshot (" + std::to_string(height) + " px)") +
                     "; capturing by scrolling instead (effective strategy " +
                     std::string(to_text(strategy)) + ").");
        } else {
            prep.full_document = true;
        }
    }
    prep.effective_strategy = strategy;
    cancel.raise_if_cancelled();

    // Returning here leaves direction at Down and reset_to_top at true, whatever direction or page
    // limit the plan holds.
    if (prep.full_document) {
        content::set_document_scroll_container(page);
        content::scroll_to_top(page);
        return prep;
    }

    const bool limited = plan.max_pages > 0;
    const bool resuming = plan.resume.has_value();
    ScrollInfo info = content::get_scroll_info(page);
    if (limited || strategy == ScrollStrategy::ManualFallback) {
        // Nothing is preloaded: the capture starts where the page is.
        prep.reset_to_top = false;
        // The maxScrollTop test keeps a page with nothing to scroll on Down, as at_end alone would
        // call it finished and choose Up.
        if (plan.capture_direction == CaptureDirection::Auto)
            prep.direction =
                info.maxScrollTop > 0 && at_end(info) ? CaptureDirection::Up : CaptureDirection::Down;
        else
            prep.direction = plan.capture_direction;
        // When resuming, the current position says nothing about the direction, so Auto becomes
        // Down even at the end of the page.
        if (resuming)
            prep.direction = plan.capture_direction == CaptureDirection::Up ? CaptureDirection::Up
                                                                            : CaptureDirection::Down;
        return prep;
    }

    if (strategy == ScrollStrategy::ChatContainer) {
        if (!load_chat_to_top(page, cancel, log)) {
            // A stall does not stop the run; the flag tells the caller that content may be
            // incomplete.
            prep.preload_stalled = true;
            log.warn("Older history kept loading after " + std::to_string(kMaxLoadUpRounds) +
                     " rounds; the capture starts from the highest point reached.");
        }
    } else if (strategy == ScrollStrategy::InfiniteLazyPage) {
        if (!preload_infinite_lazy_page(page, cancel, log)) {
            prep.preload_stalled = true;
            log.warn("The page kept growing after " + std::to_string(kMaxLazyLoadRounds) +
                     " rounds; it is cut off there.");
        }
    }
    prep.direction =
        plan.capture_direction == CaptureDirection::Up ? CaptureDirection::Up : CaptureDirection::Down;
    // This has to follow the preload, which leaves the page at whichever edge it was loading from:
    // a lazy page ends at the bottom, yet a downward capture starts at the top.
    if (prep.direction == CaptureDirection::Up) {
        scroll_to_end(page, cancel, log);
    } else {
        content::scroll_to_top(page);
    }
    return prep;
}

}  // namespace tkv::capture
