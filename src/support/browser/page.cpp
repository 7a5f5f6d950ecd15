/*
 * Each method of a tab becomes one or more bridge calls on the shared connection, with the tab's
 * number sent as "page" except for downloads. Parameter builders are shared, so a script or a
 * screenshot is described the same way alone and in a batch. Single calls let the connection's
 * exceptions through, while the batch methods hand back each call's exception beside its result.
 * Answers of an unexpected type mostly become a plain default such as false, 0 or empty text.
 */
#include "support/browser/page.hpp"

#include "support/base/files.hpp"
#include "support/browser/bridge_connection.hpp"
#include "support/browser/download.hpp"

namespace tkv::browser {
using std::chrono::milliseconds;

namespace {
const char* load_state_name(LoadState state) {
    switch (state) {
        case LoadState::load:
            return "load";
        case LoadState::domcontentloaded:
            return "domcontentloaded";
        case LoadState::networkidle:
            return "networkidle";
    }
    // Reached only by a value outside the enumerators; it then counts as "load".
    return "load";
}
}  // namespace

Json Page::evaluate_params(std::string_view script, const Json& arg) const {
    Json params = {{"page", id_}, {"script", script}};
    // A discarded Json stands for "no argument" and leaves the key out; a null is a real argument
    // and is sent as null.
    if (!arg.is_discarded()) params["arg"] = arg;
    return params;
}

Json Page::evaluate(std::string_view script, const Json& arg, milliseconds limit) const {
    return connection_->call("evaluate", evaluate_params(script, arg), limit);
}

std::vector<Evaluation> Page::evaluate_each(std::string_view script, const std::vector<Json>& args,
                                            milliseconds limit, std::size_t at_once,
                                            const std::function<void(std::size_t)>& answered) const {
    // Sized once up front, so index i means the same in `args`, in `calls`, in the result and in
    // what `answered` hears.
    std::vector<BatchCall> calls(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) calls[i].params = evaluate_params(script, args[i]);
    // With no `more` callback nothing holds calls back, so the returned count is not needed. A
    // script that fails leaves its exception in its own entry and the others still run.
    connection_->call_all("evaluate", calls, limit, at_once, {}, answered);
    std::vector<Evaluation> out(calls.size());
    for (std::size_t i = 0; i < calls.size(); ++i) out[i] = {std::move(calls[i].result), calls[i].error};
    return out;
}

int Page::copy_other_origin_frames(std::string_view script, const Json& arg, milliseconds frame_limit,
                                   milliseconds limit) const {
    Json params = evaluate_params(script, arg);
    // Two limits apply: this one goes to the bridge as a parameter, while `limit` bounds the whole
    // call. It should be the smaller if one slow frame is not to use up the call.
    params["frameTimeoutMs"] = frame_limit.count();
    const Json r = connection_->call("copyOtherOriginFrames", params, limit);
    return r.is_number_integer() ? r.get<int>() : 0;
}

Navigation Page::navigate(std::string_view url, milliseconds limit) const {
    const Json r = connection_->call("goto", {{"page", id_}, {"url", url}, {"waitUntil", "load"}}, limit);
    return {json_string(r, "url"), static_cast<int>(json_int(r, "status")), json_string(r, "statusText")};
}

bool Page::wait_for_load_state(LoadState state, milliseconds limit) const {
    const Json r =
        connection_->call("waitForLoadState", {{"page", id_}, {"state", load_state_name(state)}}, limit);
    // Only a boolean true counts as reached; any other answer is false. A time-out reported by the
    // bridge is not turned into false but thrown by call.
    return r.is_boolean() && r.get<bool>();
}

// Returns without waiting, so other calls can run on the tab meanwhile. The limit is given here
// and finish_wait takes none: time spent between the two counts against it.
Page::PendingWait Page::start_wait_for_load_state(LoadState state, milliseconds limit) const {
    return {
        connection_->start("waitForLoadState", {{"page", id_}, {"state", load_state_name(state)}}, limit)};
}

// `wait` must come from start_wait_for_load_state on the same connection, since its id means
// nothing to another one.
bool Page::finish_wait(PendingWait wait) const {
    const Json r = connection_->finish(wait.id);
    return r.is_boolean() && r.get<bool>();
}

Json Page::screenshot_params(const ScreenshotOptions& options) const {
    Json params = {{"page", id_},
                   {"path", path_to_utf8(options.path)},
                   {"type", options.type == ImageType::jpeg ? "jpeg" : "png"},
                   {"fullPage", options.full_page}};
    // PNG is lossless and has no quality setting, so the key is sent for JPEG only.
    if (options.type == ImageType::jpeg) params["quality"] = options.jpeg_quality;
    // Without a clip the key is absent, and `fullPage` alone decides the area.
    if (options.clip) {
        params["clip"] = {{"x", options.clip->x},
                          {"y", options.clip->y},
                          {"width", options.clip->width},
                          {"height", options.clip->height}};
    }
    return params;
}

void Page::screenshot(const ScreenshotOptions& options) const {
    connection_->call("screenshot", screenshot_params(options), options.limit);
}

ShotBeside Page::screenshot_beside(const ScreenshotOptions& shot, std::string_view script, const Json& arg,
                                   milliseconds limit) const {
    // The screenshot is sent first, so that its frame is asked for before the script runs.
    std::vector<BatchCall> calls(2);
    calls[0].op = "screenshot";
    calls[0].params = screenshot_params(shot);
    calls[0].limit = shot.limit;
    calls[1].op = "evaluate";
    calls[1].params = evaluate_params(script, arg);
    calls[1].limit = limit;
    // Both calls name their own op, so the batch's is empty. Allowing two unanswered calls is what
    // lets the script run beside the screenshot; with one, it would wait for the screenshot's
    // answer. The batch limit serves a call whose own limit is 0.
    connection_->call_all("", calls, limit, calls.size());
    // The screenshot's result is dropped and only its error is kept, so a failed screenshot does
    // not cost the caller the script's result, nor the other way round.
    return {calls[0].error, std::move(calls[1].result), calls[1].error};
}

PageInfo Page::info(milliseconds limit) const {
    const Json r = connection_->call("info", {{"page", id_}}, limit);
    return {json_string(r, "url"), json_string(r, "title"), static_cast<int>(json_int(r, "viewportWidth")),
            static_cast<int>(json_int(r, "viewportHeight"))};
}

std::string Page::content(milliseconds limit) const {
    const Json r = connection_->call("content", {{"page", id_}}, limit);
    return r.is_string() ? r.get<std::string>() : std::string();
}

void Page::bring_to_front() const {
    connection_->call("bringToFront", {{"page", id_}}, milliseconds(10000));
}

NetworkActivity Page::network_activity() const {
    const Json r = connection_->call("network", {{"page", id_}}, milliseconds(10000));
    return {static_cast<int>(json_int(r, "inflight")), json_int(r, "idleMs"), json_int(r, "dataIdleMs")};
}

void Page::block_all_requests() const {
    connection_->call("blockRequests", {{"page", id_}}, milliseconds(10000));
}

void Page::stop_loading() const {
    connection_->call("stopLoading", {{"page", id_}}, milliseconds(10000));
}

// No tab number is sent: the request belongs to the connection, not to this tab.
Download Page::download(const std::string& url, milliseconds limit, std::size_t max_bytes) const {
    return request_download(*connection_, url, limit, max_bytes);
}

std::vector<DownloadOutcome> Page::download_all(const std::vector<std::string>& urls, milliseconds limit,
                                                std::size_t max_bytes, std::size_t at_once,
                                                std::size_t byte_budget,
                                                const std::function<void(std::size_t)>& answered,
                                                std::chrono::steady_clock::time_point deadline) const {
    return request_downloads(*connection_, urls, limit, max_bytes, at_once, byte_budget, answered, deadline);
}

}  // namespace tkv::browser
