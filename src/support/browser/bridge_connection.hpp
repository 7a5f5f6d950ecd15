#pragma once
// One running bridge process and the JSON-lines conversation with it.
#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/base/json.hpp"
#include "support/platform/process.hpp"

namespace tkv::browser {

/// The browser or its tab went away (closed by the user, crashed, or never started).
/// The message is one sentence that a window may show.
class BrowserClosed : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// A browser call did not finish within its time limit.
class BrowserTimeout : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// How to start the bridge: the programs and the environment they get.
struct BridgeProgram {
    std::filesystem::path node;
    std::filesystem::path script;
    std::map<std::string, std::string> environment;
};

/// One call of a batch (BridgeConnection::call_all): its parameters in, then either
/// its result or the exception that `call` would have thrown for it.
struct BatchCall {
    Json params;
    std::string op;                      // empty: the batch's op
    std::chrono::milliseconds limit{0};  // 0: the batch's limit
    Json result;
    std::exception_ptr error;
};

/// Owns the bridge child (and through it the browser). The child is killed when
/// this object dies or the program dies; it also exits on its own when its input closes.
/// Not thread-safe: one thread talks to one connection.
class BridgeConnection {
  public:
    explicit BridgeConnection(const BridgeProgram& program);
    ~BridgeConnection();
    BridgeConnection(const BridgeConnection&) = delete;
    BridgeConnection& operator=(const BridgeConnection&) = delete;

    /// Called at least every 50 ms while a call waits; it may throw (a cancel) to
    /// abandon the call. The bridge's late answer is then dropped.
    void set_interrupt(std::function<void()> interrupt) { interrupt_ = std::move(interrupt); }

    /// Sends {"op": op, ...params, "timeoutMs": limit} and returns the result.
    /// Throws BrowserTimeout when the bridge reports a time-out, BrowserClosed when the
    /// browser is gone or the bridge died, EngineError for any other failure.
    Json call(std::string_view op, Json params, std::chrono::milliseconds limit);

    /// Runs `op` (or a call's own op) for `calls` in their order with at most `at_once` of them unanswered
    /// at a time (the bridge serves them side by side), each within `limit` (or its own), and
    /// fills in each call's result or error. `more`, when given, is asked before each
    /// call is sent; once it says no, the rest are not sent. Returns how many were
    /// sent (the first ones). A bridge that dies or hangs fails the calls not yet
    /// answered; an interrupt that throws abandons them and propagates. `answered`, when
    /// given, hears the index of each call as its answer comes.
    std::size_t call_all(std::string_view op, std::vector<BatchCall>& calls, std::chrono::milliseconds limit,
                         std::size_t at_once, const std::function<bool()>& more = {},
                         const std::function<void(std::size_t)>& answered = {});

    /// Sends a call and returns at once; `finish` gives its answer. Other calls may be
    /// made meanwhile: the bridge serves them side by side, and the answer is kept.
    long long start(std::string_view op, Json params, std::chrono::milliseconds limit);
    /// The result of a started call, as `call` would give it, within the call's own limit.
    Json finish(long long id);

    /// True until the bridge or its browser has gone away.
    bool alive() const { return alive_; }
    /// Asks the bridge to close the browser and waits up to `limit`, then kills it.
    void close(std::chrono::milliseconds limit);

  private:
    long long send(std::string_view op, Json params, std::chrono::milliseconds limit);
    Json wait_for(long long id, std::chrono::steady_clock::time_point deadline);
    /// The next answer of the bridge within one interrupt slice, or none; events are
    /// taken in on the way. Throws BrowserClosed when the bridge has gone.
    std::optional<Json> next_answer();
    /// Ends a bridge that did not answer by its deadline and throws BrowserTimeout.
    [[noreturn]] void hung();

    /// Keeps `answer` when it belongs to a started call; false when it does not.
    bool keep_if_started(const Json& answer);

    std::unique_ptr<platform::ChildProcess> child_;
    std::map<long long, std::chrono::steady_clock::time_point> started_;  // id -> deadline
    std::map<long long, Json> kept_;                                      // their early answers
    std::function<void()> interrupt_;
    long long next_id_ = 1;
    bool alive_ = true;
};

}  // namespace tkv::browser
