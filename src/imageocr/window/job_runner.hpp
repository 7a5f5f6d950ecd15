#pragma once
// One background job at a time: the work runs on a thread of the runner's and
// hands exactly one event back through a locked queue, which the window's thread
// drains. Nothing here touches a widget.
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "support/base/cancel.hpp"

namespace tkv::imageocr {

/// One finished job: the completion to run with its result bound, or the failure's text.
struct JobEvent {
    std::function<void()> completion;  // set when the work succeeded
    std::optional<std::string> error;  // set when it failed (the text may be empty)
};

/// The locked queue between a job's thread and the window's thread.
class JobQueue {
  public:
    void put(JobEvent event);
    /// The oldest event, without waiting; nullopt when none is waiting.
    std::optional<JobEvent> take();

  private:
    std::mutex mutex_;
    std::deque<JobEvent> events_;
};

/// The busy guard and the starter. Use it on one thread (the window's); only the
/// queue is shared with the job's thread, which the runner owns.
class JobRunner {
  public:
    /// While a job runs every action reports this.
    static constexpr const char* kPleaseWait = "Please wait for the current operation to finish.";

    JobRunner() = default;
    /// Kills the child processes of a job still running and waits for its thread,
    /// so no job outlives its window (nor the program's static objects). Only
    /// work between two children (decoding, layout) is waited for; its result is
    /// dropped unhandled.
    ~JobRunner();
    JobRunner(const JobRunner&) = delete;
    JobRunner& operator=(const JobRunner&) = delete;

    bool busy() const { return busy_; }

    /// Ends the running job's child processes (Tesseract) at once and refuses it
    /// new ones, so its work fails soon; `busy` stays set until its event is polled.
    /// The next start runs with a fresh event.
    void cancel() { cancel_.set(); }

    /// Starts `work` on the runner's thread and returns at once; `done` runs with
    /// its result from `poll`. Nothing starts while busy (returns false). The work
    /// must own its inputs: it runs while the window goes on.
    template <class Result>
    bool start(std::function<Result()> work, std::function<void(Result)> done) {
        return start_erased(
            [work = std::move(work), done = std::move(done)]() mutable -> std::function<void()> {
                auto result = std::make_shared<Result>(work());
                return [done = std::move(done), result]() mutable { done(std::move(*result)); };
            });
    }

    /// What handling a taken event needs from the window.
    struct Handlers {
        std::function<void(const std::string& error)> failed;             // the job threw
        std::function<void(const std::string& error)> completion_failed;  // the completion threw
    };
    /// Takes at most one event; clears `busy` before handling it; runs its completion
    /// or reports its failure. True when an event was handled.
    bool poll(const Handlers& handlers);

  private:
    bool start_erased(std::function<std::function<void()>()> work);
    bool busy_ = false;
    JobQueue queue_;
    CancelEvent cancel_;  // set by cancel() and when the runner goes; cleared at a start
    std::thread worker_;
};

/// The message of the exception being handled ("" when it carries none).
std::string current_exception_text();

}  // namespace tkv::imageocr
