#include "capture/boundary_settle.hpp"

#include "support/base/wait_notice.hpp"

namespace tkv::capture {
namespace {
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
// Content that a page starts fetching on a timer after the edge is reached still
// counts when it begins within this time.
constexpr milliseconds kMinimumWait{600};
// The late-content quiet spell: no request in flight and the extent unchanged for
// this long after the last request that can bring content ended. Pages commonly
// fetch the next block and then reveal it on a timer (an animation, a debounce)
// well over a second later. A picture or a font arriving adds no block: once none
// is in flight, those need no spell of their own.
constexpr milliseconds kLateContentQuietSpell{2500};
// A page that streams for ever (a long poll) is judged on its extent after this.
constexpr milliseconds kMaximumWait{12000};
constexpr milliseconds kPollStep{100};
}  // namespace

BoundaryOutcome settle_at_boundary(const browser::Page& page, const ScrollInfo& before,
                                   const CancelCheck& cancel, const Log& log) {
    const WaitNotice waiting(log, "the page's requests to end at the edge of the content");
    const auto started = Clock::now();
    BoundaryOutcome outcome{false, before};
    while (true) {
        cancel.pause(kPollStep);
        outcome.info = content::get_scroll_info(page);
        if (outcome.info.scrollHeight != before.scrollHeight || outcome.info.scrollTop != before.scrollTop) {
            outcome.changed = true;
            return outcome;
        }
        const auto waited = Clock::now() - started;
        if (waited >= kMaximumWait) return outcome;
        if (waited < kMinimumWait) continue;
        const browser::NetworkActivity network = page.network_activity();
        if (network.inflight == 0 && network.data_idle_ms >= kLateContentQuietSpell.count()) return outcome;
    }
}

}  // namespace tkv::capture
