/*
 * Turns a set cancel event into an exception that unwinds the capture from its check points; with
 * a null event nothing is raised and pauses are plain sleeps.
 */
#include "capture/cancel_check.hpp"

#include <algorithm>
#include <thread>

#include "app/archive_cancelled.hpp"

namespace tkv::capture {
namespace {
constexpr std::chrono::milliseconds kPauseStep{100};
}

void CancelCheck::raise_if_cancelled() const {
    if (event_ && event_->is_set()) throw app::ArchiveCancelled("Archive cancelled by user.", session_dir_);
}

void CancelCheck::pause(std::chrono::milliseconds duration) const {
    raise_if_cancelled();
    // One fixed deadline keeps late wake-ups from adding up: 250 ms is waited as about 100, 100
    // and 50.
    const auto until = std::chrono::steady_clock::now() + duration;
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        const auto step = std::min(left, kPauseStep);
        if (event_) {
            if (event_->wait_for(step)) raise_if_cancelled();
        } else {
            std::this_thread::sleep_for(step);
        }
    }
    // Catches a cancel that arrives as the time runs out.
    raise_if_cancelled();
}

}  // namespace tkv::capture
