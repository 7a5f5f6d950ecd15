#pragma once
// A GET made through the bridge with the profile's cookies: the answer record and
// the one call that both a session and a tab make for it.
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tkv::browser {

class BridgeConnection;

/// The answer of a download made with the profile's cookies.
struct Download {
    int status = 0;
    std::string url;  // after redirects
    std::string content_type;
    bool too_large = false;  // the body exceeded the limit and was not kept
    std::string body;
};

/// One download of a batch: the answer, or the sentence of the failure that
/// request_download would have thrown.
struct DownloadOutcome {
    std::optional<Download> answer;
    std::string error;
};

/// GET `url` through the browser context's request interface; a body above `max_bytes`
/// is dropped and flagged, one that does not decode is left empty. Throws as
/// BridgeConnection::call does.
Download request_download(BridgeConnection& connection, const std::string& url,
                          std::chrono::milliseconds limit, std::size_t max_bytes);

/// request_download for `urls` in their order, at most `at_once` at a time side by
/// side, each within its own `limit` and `max_bytes`. Once the bodies answered reach
/// `byte_budget`, no further one is asked for: the outcomes are those of the first
/// urls, in order, all of them when the budget was not reached. Only an interrupt
/// that throws leaves this function (see BridgeConnection::call_all). `answered`, when
/// given, hears the index of each url whose outcome has come. None is asked for after
/// `deadline`, and none is given beyond it: each gets what is left of its `limit` then.
std::vector<DownloadOutcome> request_downloads(
    BridgeConnection& connection, const std::vector<std::string>& urls, std::chrono::milliseconds limit,
    std::size_t max_bytes, std::size_t at_once, std::size_t byte_budget,
    const std::function<void(std::size_t)>& answered = {},
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());

}  // namespace tkv::browser
