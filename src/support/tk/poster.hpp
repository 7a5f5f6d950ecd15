#pragma once
// Hands work from any thread to the thread of a Tk application, through
// Tcl_ThreadQueueEvent. Work posted after the application ended is dropped.
#include <functional>
#include <memory>
#include <mutex>

namespace tkv::tk {

/// The receiving side; shared by the App and every Poster.
struct PostTarget {
    std::mutex mutex;
    void* thread_id = nullptr;  // Tcl_ThreadId of the Tk thread
    bool alive = false;
    std::function<void(const char* message)> on_error;  // set by App, runs on the Tk thread
};

/// Cheap to copy; safe to use from any thread and after the App is gone.
class Poster {
  public:
    Poster() = default;
    explicit Poster(std::shared_ptr<PostTarget> target) : target_(std::move(target)) {}
    /// Queues `work` at the tail of the Tk thread's event queue and wakes it.
    /// Returns false when the application has ended (the work is dropped).
    bool post(std::function<void()> work) const;

  private:
    std::shared_ptr<PostTarget> target_;
};

}  // namespace tkv::tk
