#include "support/browser/bridge_connection.hpp"

#include <thread>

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

Json BridgeConnection::call(std::string_view op, Json params, milliseconds limit) {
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
    const Json answer = wait_for(id, Clock::now() + limit + kAnswerGrace);
    if (json_bool(answer, "ok")) return answer.contains("result") ? answer["result"] : Json();
    const std::string kind = json_string(answer, "kind");
    const std::string message = json_string(answer, "error", "The browser call failed.");
    if (kind == "timeout") throw BrowserTimeout(message);
    if (kind == "closed") throw BrowserClosed("The browser was closed or has crashed (" + message + ").");
    throw EngineError(message);
}

Json BridgeConnection::wait_for(long long id, Clock::time_point deadline) {
    while (true) {
        if (interrupt_) interrupt_();
        if (Clock::now() >= deadline) {
            // An answer this late means the bridge hangs: end it, so nothing waits on it again.
            alive_ = false;
            child_->kill();
            throw BrowserTimeout("The browser did not answer in time.");
        }
        std::optional<std::string> line;
        try {
            line = child_->read_line(kInterruptSlice);
        } catch (const EngineError&) {
            continue;  // no line within this slice
        }
        if (!line) {
            alive_ = false;
            throw BrowserClosed("The browser helper stopped unexpectedly.");
        }
        if (line->empty()) continue;
        Json message;
        try {
            message = parse_json(*line, 4096);
        } catch (const std::exception&) {
            continue;  // not ours: Node may print a stray line
        }
        if (message.contains("event")) {
            if (json_string(message, "event") == "browser_closed") alive_ = false;
            continue;
        }
        if (json_int(message, "id", -1) == id) return message;
        // An answer to a call that was abandoned by an interrupt: drop it.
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
