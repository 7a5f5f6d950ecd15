/*
 * A flag under a mutex, paired with a condition variable: a waiter sleeps until set() stores true
 * and notifies, and later waits return at once until clear() lowers the flag.
 */
#include "support/base/cancel.hpp"

namespace tkv {

void CancelEvent::set() {
    {
        // Released before the notify, so a woken waiter does not find the mutex still held.
        std::lock_guard lock(mutex_);
        set_ = true;
    }
    cv_.notify_all();
}

void CancelEvent::clear() {
    std::lock_guard lock(mutex_);
    set_ = false;
}

bool CancelEvent::is_set() const {
    std::lock_guard lock(mutex_);
    return set_;
}

bool CancelEvent::wait_for(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, timeout, [this] { return set_; });
}

void CancelEvent::wait() const {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return set_; });
}

}  // namespace tkv
