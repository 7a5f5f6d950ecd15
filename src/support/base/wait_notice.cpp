/*
 * Runs one thread per notice that checks the log's silence every 100 ms and writes a line when its
 * notice is the last in the log's shared list. The list has its own mutex, apart from each
 * notice's.
 */
#include "support/base/wait_notice.hpp"

#include <algorithm>

namespace tkv {
namespace {
// How often the notice looks at the log's silence.
constexpr std::chrono::milliseconds kLookEvery{100};
}  // namespace

WaitNotice::WaitNotice(const Log& log, std::string what, std::chrono::milliseconds quiet)
    : log_(log), quiet_(quiet), started_(std::chrono::steady_clock::now()), what_(std::move(what)) {
    if (!log_.shared_) return;  // a log that discards everything has nobody to tell
    {
        std::lock_guard lock(log_.shared_->waits_mutex);
        log_.shared_->waits.push_back(this);
    }
    // Started last, once the notice is registered and all that watch() reads is set.
    watcher_ = std::thread([this] { watch(); });
}

WaitNotice::~WaitNotice() {
    if (!log_.shared_) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Joined while holding neither mutex: the watcher needs both to finish its round.
    watcher_.join();
    std::lock_guard lock(log_.shared_->waits_mutex);
    auto& waits = log_.shared_->waits;
    // Notices may end in any order, so the entry is searched for, not popped.
    waits.erase(std::remove(waits.begin(), waits.end(), this), waits.end());
}

void WaitNotice::rename(std::string what) {
    std::lock_guard lock(mutex_);
    what_ = std::move(what);
}

bool WaitNotice::newest() const {
    std::lock_guard lock(log_.shared_->waits_mutex);
    return !log_.shared_->waits.empty() && log_.shared_->waits.back() == this;
}

void WaitNotice::watch() {
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, kLookEvery, [this] { return stopping_; })) {
        if (log_.quiet_for() < quiet_ || !newest()) continue;
        const auto waited =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started_);
        const std::string line =
            "Still waiting for " + what_ + " (" + std::to_string(waited.count()) + " s).";
        // Released while logging so that rename is not held up; `line` already holds its own copy
        // of the name.
        lock.unlock();
        log_.info(line);
        lock.lock();
    }
}

}  // namespace tkv
