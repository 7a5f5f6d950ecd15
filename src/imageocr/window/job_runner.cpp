/*
 * Runs one job on a worker thread and carries its outcome back to the thread that polls.
 * start_erased launches the work, the thread puts one event in the locked queue, and poll takes it
 * to run the completion or a failure handler. The busy flag stays on the calling thread and falls
 * in poll, not when the work ends.
 */
#include "imageocr/window/job_runner.hpp"

#include "support/platform/child_cancel.hpp"

namespace tkv::imageocr {

void JobQueue::put(JobEvent event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
}

std::optional<JobEvent> JobQueue::take() {
    std::lock_guard lock(mutex_);
    if (events_.empty()) return std::nullopt;
    JobEvent event = std::move(events_.front());
    events_.pop_front();
    return event;
}

std::string current_exception_text() {
    try {
        // Rethrows the exception in flight to reach its message, so call this only inside a catch
        // block; with none in flight a bare throw terminates the program.
        throw;
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "";
    }
}

JobRunner::~JobRunner() {
    cancel_.set();
    if (worker_.joinable()) worker_.join();
}

bool JobRunner::start_erased(std::function<std::function<void()>()> work) {
    if (busy_) return false;
    // Not busy: the previous job has put its event, so its thread is ending.
    if (worker_.joinable()) worker_.join();
    // Cleared after the join, so the new job does not inherit a cancel meant for the old one.
    cancel_.clear();
    busy_ = true;
    worker_ = std::thread([this, work = std::move(work)]() mutable {
        // The Tesseract runs of a job end as soon as the runner goes.
        const platform::ChildCancelScope scope(cancel_);
        JobEvent event;
        try {
            event.completion = work();
        } catch (...) {
            event.error = current_exception_text();
        }
        queue_.put(std::move(event));
    });
    return true;
}

bool JobRunner::poll(const Handlers& handlers) {
    auto event = queue_.take();
    if (!event) return false;
    // Cleared before the handlers run, so a completion can itself start the next job.
    busy_ = false;
    if (event->error) {
        handlers.failed(*event->error);
        return true;
    }
    try {
        event->completion();
    } catch (...) {
        handlers.completion_failed(current_exception_text());
    }
    return true;
}

}  // namespace tkv::imageocr
