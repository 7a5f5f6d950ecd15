#include "support/browser/download.hpp"

#include "support/base/hash.hpp"
#include "support/base/json.hpp"
#include "support/browser/bridge_connection.hpp"

namespace tkv::browser {

Download request_download(BridgeConnection& connection, const std::string& url,
                          std::chrono::milliseconds limit, std::size_t max_bytes) {
    const Json r = connection.call("request", {{"url", url}, {"maxBytes", max_bytes}}, limit);
    Download d;
    d.status = static_cast<int>(json_int(r, "status"));
    d.url = json_string(r, "url");
    if (r.contains("headers") && r["headers"].is_object())
        d.content_type = json_string(r["headers"], "content-type");
    d.too_large = json_bool(r, "tooLarge");
    if (!base64_decode(json_string(r, "bodyBase64"), d.body)) d.body.clear();
    return d;
}

}  // namespace tkv::browser
