#include "support/tk/poster.hpp"

#include <tcl.h>

#include <exception>

namespace tkv::tk {
namespace {

struct PostedEvent {
    Tcl_Event header;  // must come first: Tcl frees the event through this pointer
    std::function<void()>* work;
    std::shared_ptr<PostTarget>* target;
};

int run_posted(Tcl_Event* event, int flags) {
    // Posted work counts as a timer event, as Tk's "after 0" does: a pass that
    // only redraws ("update idletasks") leaves it queued.
    if (!(flags & TCL_TIMER_EVENTS)) return 0;
    auto* posted = reinterpret_cast<PostedEvent*>(event);
    std::unique_ptr<std::function<void()>> work(posted->work);
    std::unique_ptr<std::shared_ptr<PostTarget>> target(posted->target);
    bool alive = false;
    {
        std::lock_guard lock((*target)->mutex);
        alive = (*target)->alive;
    }
    if (!alive) return 1;
    try {
        (*work)();
    } catch (const std::exception& error) {
        if ((*target)->on_error) (*target)->on_error(error.what());
    } catch (...) {
        if ((*target)->on_error) (*target)->on_error("unknown error in posted work");
    }
    return 1;
}

}  // namespace

bool Poster::post(std::function<void()> work) const {
    if (!target_) return false;
    std::lock_guard lock(target_->mutex);
    if (!target_->alive) return false;
    auto* event = static_cast<PostedEvent*>(static_cast<void*>(Tcl_Alloc(sizeof(PostedEvent))));
    event->header.proc = run_posted;
    event->header.nextPtr = nullptr;
    event->work = new std::function<void()>(std::move(work));
    event->target = new std::shared_ptr<PostTarget>(target_);
    const auto thread = static_cast<Tcl_ThreadId>(target_->thread_id);
    Tcl_ThreadQueueEvent(thread, &event->header, TCL_QUEUE_TAIL);
    Tcl_ThreadAlert(thread);
    return true;
}

}  // namespace tkv::tk
