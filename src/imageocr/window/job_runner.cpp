#include "imageocr/window/job_runner.hpp"

#include <thread>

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
        throw;
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "";
    }
}

bool JobRunner::start_erased(std::function<std::function<void()>()> work) {
    if (busy_) return false;
    busy_ = true;
    // Detached: a job still running when the program ends is abandoned, and it
    // only ever touches its own inputs and the shared queue.
    std::thread([queue = queue_, work = std::move(work)]() mutable {
        JobEvent event;
        try {
            event.completion = work();
        } catch (...) {
            event.error = current_exception_text();
        }
        queue->put(std::move(event));
    }).detach();
    return true;
}

bool JobRunner::poll(const Handlers& handlers) {
    auto event = queue_->take();
    if (!event) return false;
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
