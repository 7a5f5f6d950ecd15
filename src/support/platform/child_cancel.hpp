#pragma once
// Stopping the child processes of one thread from another, without handing a
// cancel event through every layer between a background job and run_process.
#include "support/base/cancel.hpp"

namespace tkv::platform {

/// While a scope lives on a thread, run_process on that thread refuses to start a
/// child once `event` is set (EngineError), and kills a running child's whole group
/// within kChildCancelCheck of the event being set (ProcessResult::cancelled).
/// Scopes nest; the innermost counts. `event` must outlive the scope. The scope is
/// the thread's own: children run by other threads are not affected.
class ChildCancelScope {
  public:
    explicit ChildCancelScope(const CancelEvent& event);
    ~ChildCancelScope();
    ChildCancelScope(const ChildCancelScope&) = delete;
    ChildCancelScope& operator=(const ChildCancelScope&) = delete;

  private:
    const CancelEvent* outer_;
};

/// How often a waiting run_process looks at the event of its thread's scope.
inline constexpr std::chrono::milliseconds kChildCancelCheck{50};

/// The event of this thread's innermost scope; nullptr outside every scope.
const CancelEvent* child_cancel_event();

}  // namespace tkv::platform
