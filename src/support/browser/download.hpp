#pragma once
// A GET made through the bridge with the profile's cookies: the answer record and
// the one call that both a session and a tab make for it.
#include <chrono>
#include <cstddef>
#include <string>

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

/// GET `url` through the browser context's request interface; a body above `max_bytes`
/// is dropped and flagged, one that does not decode is left empty. Throws as
/// BridgeConnection::call does.
Download request_download(BridgeConnection& connection, const std::string& url,
                          std::chrono::milliseconds limit, std::size_t max_bytes);

}  // namespace tkv::browser
