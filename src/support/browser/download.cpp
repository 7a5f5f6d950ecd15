/*
 * Turns "request" calls of the bridge into Download records, one at a time or as a batch. Both
 * paths build their parameters and read their answers with the same two helpers. The batch hands
 * call_all a callback that decides before each send whether budget and time allow another call,
 * then turns results and exceptions into outcomes in url order.
 */
#include "support/browser/download.hpp"

#include <algorithm>
#include <exception>

#include "support/base/hash.hpp"
#include "support/base/json.hpp"
#include "support/browser/bridge_connection.hpp"

namespace tkv::browser {

namespace {
Download download_from(const Json& r) {
    Download d;
    d.status = static_cast<int>(json_int(r, "status"));
    d.url = json_string(r, "url");
    if (r.contains("headers") && r["headers"].is_object())
        d.content_type = json_string(r["headers"], "content-type");
    d.too_large = json_bool(r, "tooLarge");
    // A failed decode may leave part of the bytes behind, so the body is emptied rather than kept
    // half done.
    if (!base64_decode(json_string(r, "bodyBase64"), d.body)) d.body.clear();
    return d;
}

Json request_params(const std::string& url, std::size_t max_bytes) {
    return {{"url", url}, {"maxBytes", max_bytes}};
}
}  // namespace

Download request_download(BridgeConnection& connection, const std::string& url,
                          std::chrono::milliseconds limit, std::size_t max_bytes) {
    return download_from(connection.call("request", request_params(url, max_bytes), limit));
}

std::vector<DownloadOutcome> request_downloads(BridgeConnection& connection,
                                               const std::vector<std::string>& urls,
                                               std::chrono::milliseconds limit, std::size_t max_bytes,
                                               std::size_t at_once, std::size_t byte_budget,
                                               const std::function<void(std::size_t)>& answered,
                                               std::chrono::steady_clock::time_point deadline) {
    std::vector<BatchCall> calls;
    calls.reserve(urls.size());
    for (const auto& url : urls) {
        BatchCall call;
        call.params = request_params(url, max_bytes);
        calls.push_back(std::move(call));
    }
    // Estimates decoded sizes from the base64 text: 8 characters count as 6 bytes, padding
    // included, so a body may be counted up to 2 bytes too large. Calls still unanswered add
    // nothing, so the final total can pass the budget.
    const auto within_budget = [&] {
        std::size_t bytes = 0;
        for (const auto& call : calls)
            if (const auto body = call.result.find("bodyBase64");
                call.result.is_object() && body != call.result.end() && body->is_string())
                bytes += body->get_ref<const std::string&>().size() / 4 * 3;
        return bytes < byte_budget;
    };
    // Asked once before each call is sent, in order: the next call gets what is left.
    std::size_t next = 0;
    const auto more = [&] {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Stopping at zero matters: a BatchCall limit of 0 means the batch's limit, not no time.
        // With 1200 ms left and a limit of 30000, the call gets 1200.
        if (left.count() <= 0 || !within_budget()) return false;
        calls[next++].limit = std::min(limit, left);
        return true;
    };
    const std::size_t sent = connection.call_all("request", calls, limit, at_once, more, answered);
    // Urls that were never sent get no outcome, so the result may be shorter than `urls`.
    std::vector<DownloadOutcome> out(sent);
    for (std::size_t i = 0; i < sent; ++i) {
        if (!calls[i].error) {
            out[i].answer = download_from(calls[i].result);
            continue;
        }
        try {
            std::rethrow_exception(calls[i].error);
        } catch (const std::exception& error) {
            out[i].error = error.what();
        }
    }
    return out;
}

}  // namespace tkv::browser
