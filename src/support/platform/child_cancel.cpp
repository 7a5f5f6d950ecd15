#include "support/platform/child_cancel.hpp"

namespace tkv::platform {
namespace {

// One slot per thread, set and restored only by the scopes of that thread.
thread_local const CancelEvent* current_event = nullptr;

}  // namespace

ChildCancelScope::ChildCancelScope(const CancelEvent& event) : outer_(current_event) {
    current_event = &event;
}

ChildCancelScope::~ChildCancelScope() {
    current_event = outer_;
}

const CancelEvent* child_cancel_event() {
    return current_event;
}

}  // namespace tkv::platform
