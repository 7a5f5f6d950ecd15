#pragma once
// A settable flag that waiting code can sleep on and wake from at once.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tkv {

/// Thread-safe event: set() wakes every waiter; clear() rearms it.
class CancelEvent {
  public:
    void set();
    void clear();
    bool is_set() const;
    /// Sleeps up to `timeout`, returning early (true) when the event is set.
    bool wait_for(std::chrono::milliseconds timeout) const;
    /// Sleeps until the event is set.
    void wait() const;

  private:
    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
    bool set_ = false;
};

}  // namespace tkv
