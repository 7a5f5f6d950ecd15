#include "support/browser/bridge_connection.hpp"

#include <algorithm>
#include <stdexcept>
#include <thread>
#include <utility>

#include "support/base/errors.hpp"

namespace tkv::browser {
namespace {
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The bridge enforces each call's own limit; this is how much longer we wait for
// its answer before we take it for dead.
constexpr milliseconds kAnswerGrace{5000};
// How often a waiting call looks at the interrupt (a cancel must be seen within 100 ms).
constexpr milliseconds kInterruptSlice{40};
}  // namespace

BridgeConnection::BridgeConnection(const BridgeProgram& program) {
    child_ = std::make_unique<platform::ChildProcess>(
        std::vector<std::string>{program.node.string(), program.script.string()}, program.environment);
}

BridgeConnection::~BridgeConnection() {
    try {
        if (alive_) close(milliseconds(3000));
    } catch (...) {
    }
}

namespace {
// The result of an answer, or the exception that its kind calls for.
Json outcome(const Json& answer) {
    if (json_bool(answer, "ok")) return answer.contains("result") ? answer["result"] : Json();
    const std::string kind = json_string(answer, "kind");
    const std::string message = json_string(answer, "error", "The browser call failed.");
    if (kind == "timeout") throw BrowserTimeout(message);
    if (kind == "closed") throw BrowserClosed("The browser was closed or has crashed (" + message + ").");
    throw EngineError(message);
}

using OpenCalls = std::map<long long, std::pair<std::size_t, Clock::time_point>>;  // id -> call, deadline

// The bridge is gone or hangs: every call not yet answered fails as `call` would.
void fail_unanswered(std::vector<BatchCall>& calls, std::size_t unsent, std::size_t end,
                     const OpenCalls& open, const std::exception_ptr& error) {
    for (const auto& [id, call] : open) calls[call.first].error = error;
    for (std::size_t i = unsent; i < end; ++i) calls[i].error = error;
}
}  // namespace

long long BridgeConnection::send(std::string_view op, Json params, milliseconds limit) {
    if (!alive_) throw BrowserClosed("The browser was closed or has crashed.");
    const long long id = next_id_++;
    Json request = Json::object();
    request["id"] = id;
    request["op"] = op;
    for (auto& [key, value] : params.items()) request[key] = std::move(value);
    request["timeoutMs"] = limit.count();
    if (!child_->write(dump_json(request, -1) + "\n")) {
        alive_ = false;
        throw BrowserClosed("The browser helper stopped unexpectedly.");
    }
    return id;
}

Json BridgeConnection::call(std::string_view op, Json params, milliseconds limit) {
    const long long id = send(op, std::move(params), limit);
    return outcome(wait_for(id, Clock::now() + limit + kAnswerGrace));
}

long long BridgeConnection::start(std::string_view op, Json params, milliseconds limit) {
    const long long id = send(op, std::move(params), limit);
    started_[id] = Clock::now() + limit + kAnswerGrace;
    return id;
}

Json BridgeConnection::finish(long long id) {
    const auto deadline = started_.find(id);
    if (deadline == started_.end()) throw std::logic_error("No such call was started.");
    const Clock::time_point until = deadline->second;
    started_.erase(deadline);
    if (const auto kept = kept_.find(id); kept != kept_.end()) {
        const Json answer = std::move(kept->second);
        kept_.erase(kept);
        return outcome(answer);
    }
    // Other calls may have taken past its deadline while its answer waited unread.
    return outcome(wait_for(id, std::max(until, Clock::now() + kAnswerGrace)));
}

bool BridgeConnection::keep_if_started(const Json& answer) {
    const long long id = json_int(answer, "id", -1);
    if (!started_.count(id)) return false;
    kept_[id] = answer;
    return true;
}

std::size_t BridgeConnection::call_all(std::string_view op, std::vector<BatchCall>& calls, milliseconds limit,
                                       std::size_t at_once, const std::function<bool()>& more,
                                       const std::function<void(std::size_t)>& answered) {
    OpenCalls open;
    std::size_t next = 0;
    std::size_t end = calls.size();
    while (next < end || !open.empty()) {
        try {
            while (next < end && open.size() < std::max<std::size_t>(1, at_once)) {
                if (more && !more()) {
                    end = next;
                    break;
                }
                const BatchCall& call = calls[next];
                const milliseconds own = call.limit.count() > 0 ? call.limit : limit;
                const long long id = send(call.op.empty() ? op : call.op, call.params, own);
                open[id] = {next++, Clock::now() + own + kAnswerGrace};
            }
            if (interrupt_) interrupt_();
            for (const auto& [id, call] : open)
                if (Clock::now() >= call.second) hung();
            const std::optional<Json> answer = next_answer();
            if (!answer) continue;
            const auto found = open.find(json_int(*answer, "id", -1));
            // A started call's answer is kept; any other is one to an abandoned call.
            if (found == open.end()) {
                keep_if_started(*answer);
                continue;
            }
            const std::size_t index = found->second.first;
            open.erase(found);
            try {
                calls[index].result = outcome(*answer);
            } catch (...) {
                calls[index].error = std::current_exception();
            }
            if (answered) answered(index);
        } catch (const BrowserClosed&) {
            fail_unanswered(calls, next, end, open, std::current_exception());
            return end;
        } catch (const BrowserTimeout&) {
            fail_unanswered(calls, next, end, open, std::current_exception());
            return end;
        }
    }
    return end;
}

void BridgeConnection::hung() {
    // An answer this late means the bridge hangs: end it, so nothing waits on it again.
    alive_ = false;
    child_->kill();
    throw BrowserTimeout("The browser did not answer in time.");
}

std::optional<Json> BridgeConnection::next_answer() {
    std::optional<std::string> line;
    try {
        line = child_->read_line(kInterruptSlice);
    } catch (const EngineError&) {
        return std::nullopt;  // no line within this slice
    }
    if (!line) {
        alive_ = false;
        throw BrowserClosed("The browser helper stopped unexpectedly.");
    }
    if (line->empty()) return std::nullopt;
    Json message;
    try {
        message = parse_json(*line, 4096);
    } catch (const std::exception&) {
        return std::nullopt;  // not ours: Node may print a stray line
    }
    if (message.contains("event")) {
        if (json_string(message, "event") == "browser_closed") alive_ = false;
        return std::nullopt;
    }
    return message;
}

Json BridgeConnection::wait_for(long long id, Clock::time_point deadline) {
    while (true) {
        if (interrupt_) interrupt_();
        if (Clock::now() >= deadline) hung();
        const std::optional<Json> message = next_answer();
        if (!message) continue;
        if (json_int(*message, "id", -1) == id) return *message;
        // A started call's answer is kept; any other is one to a call abandoned by an interrupt.
        keep_if_started(*message);
    }
}

void BridgeConnection::close(milliseconds limit) {
    if (!child_) return;
    if (alive_) {
        try {
            interrupt_ = nullptr;
            call("close", Json::object(), limit);
        } catch (...) {
        }
    }
    alive_ = false;
    child_->close_input();
    const auto deadline = Clock::now() + limit;
    while (child_->running() && Clock::now() < deadline) std::this_thread::sleep_for(milliseconds(20));
    child_->kill();
}

}  // namespace tkv::browser
