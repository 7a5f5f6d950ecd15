/*
 * Turns an address into bytes and a MIME type, or into an exception that tells why it could not.
 * Images are sorted by scheme: data: is decoded in place, file: is checked against the policy and
 * read from disk, and the rest goes to read_over_network, as style resources do. There try_request
 * comes first, and try_browser_fetch follows where the page may do better. Both look for an
 * outcome held in PrefetchedAssets before they start a call of their own, and both heed the time
 * it has left.
 */
#include "offline/asset_reader.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "offline/asset_names.hpp"
#include "offline/asset_prefetch.hpp"
#include "offline/offline_scripts.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/base/hash.hpp"
#include "support/base/json.hpp"
#include "support/base/text.hpp"
#include "support/base/url.hpp"
#include "support/base/wait_notice.hpp"
#include "support/browser/browser_session.hpp"
#include "support/browser/download.hpp"

namespace tkv::offline {
namespace {

constexpr std::size_t kUnsupportedUrlChars = 120;
constexpr std::string_view kUnresolvedHostReason = "the host name does not resolve";
constexpr std::string_view kFoundEarlier = " (found for an earlier address)";
constexpr std::size_t kLoggedAddressChars = 140;

// Standard base64 decoding that skips characters outside the alphabet; wrong
// padding is an error, as in the usual decoders.
std::string decode_base64_lenient(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
            c == '/' || c == '=')
            kept.push_back(c);
    }
    const auto first_pad = kept.find('=');
    // Whatever follows the first "=" is rewritten as "=", one for one, and at most two may stand
    // there. "QQ==" passes; "QQ=" fails because three characters are no whole group, and "Q==="
    // fails for its three pads.
    if (first_pad != std::string::npos) {
        const auto data = kept.substr(0, first_pad);
        kept = data + std::string(kept.size() - first_pad, '=');
        if ((kept.size() % 4) != 0 || kept.size() - data.size() > 2)
            throw std::invalid_argument("Incorrect padding");
    } else if (kept.size() % 4 == 1) {
        // One leftover character carries six bits, too few for a byte, so "QUJDR" gets a message
        // of its own.
        throw std::invalid_argument(
            "Invalid base64-encoded string: number of data characters cannot be 1 more than a multiple of 4");
    } else if (kept.size() % 4 != 0) {
        throw std::invalid_argument("Incorrect padding");
    }
    std::string out;
    if (!base64_decode(kept, out)) throw std::invalid_argument("Incorrect padding");
    return out;
}

AssetBytes read_data_address(std::string_view address) {
    const auto comma = address.find(',');
    if (comma == std::string_view::npos) throw std::invalid_argument("invalid data image URI");
    const std::string header(address.substr(0, comma));
    const std::string_view payload = address.substr(comma + 1);
    // Drops "data:", which the caller has checked for, so the header has at least five characters
    // and substr cannot throw. "data:image/png;base64" leaves "image/png;base64", which the next
    // line cuts to "image/png".
    std::string mime = header.substr(5);
    if (const auto semi = mime.find(';'); semi != std::string::npos) mime.resize(semi);
    // "data:,hi" names no type: it gives this one and the bytes "hi".
    if (mime.empty()) mime = "application/octet-stream";
    if (text::ascii_lower(header).find(";base64") != std::string::npos)
        return {decode_base64_lenient(payload), mime};
    return {url::percent_decode(payload), mime};
}

AssetBytes read_local_file(std::string_view address, const std::filesystem::path& path,
                           const ImageReadPolicy& policy) {
    // The three refusals come before the questions about the file itself, so an address outside
    // the policy is answered alike whether or not the file exists.
    if (!policy.allow_local_files)
        throw std::runtime_error("local image file refused: the captured page is not a local file");
    if (const auto host = file_url_host(address); !host.empty())
        throw std::runtime_error("local image file refused: it lies on another host (" + host + ")");
    if (!is_within(policy.page_folder, path))
        throw std::runtime_error("local image file refused: it lies outside the page's folder (" +
                                 path_to_utf8(path) + ")");
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        throw FileError("local image file not found: " + path_to_utf8(path));
    // On failure file_size gives the largest value of its type, so a file whose size cannot be
    // read is refused as well. Testing before read_file avoids loading an oversized file.
    if (std::filesystem::file_size(path, error) > kMaxAssetBytes)
        throw std::runtime_error("local image file is larger than " + std::to_string(kMaxAssetBytes) +
                                 " bytes");
    std::string mime = mime_for_file_name(path);
    if (mime.empty()) mime = "application/octet-stream";
    return {read_file(path), mime};
}

// What the request interface gave for an address: nothing to say when it read
// the bytes, else why not and whether the page's own fetch may do better.
struct RequestResult {
    // Empty means success, so each failing path must put words here; an error without text
    // therefore becomes "request failed".
    std::string failure;
    bool page_may_succeed = false;
};

// The request interface, or its answer fetched ahead; on success fills `out`.
RequestResult try_request(const browser::Page& page, const std::string& address, PrefetchedAssets& ahead,
                          AssetBytes& out) {
    browser::DownloadOutcome got;
    // Looked up first, so that bytes already held are used even after the budget is spent.
    if (auto fetched = ahead.take(address)) {
        got = std::move(*fetched);
    } else if (ahead.host_unresolved(address)) {
        return {std::string(kUnresolvedHostReason) + std::string(kFoundEarlier)};
    } else if (ahead.time_left().count() == 0) {
        return {ahead.budget_spent()};
    } else {
        const WaitNotice waiting(ahead.log(), "the download of " + text::take(address, kLoggedAddressChars));
        try {
            // With 12 s of the budget left, the request gets 12 s instead of 30 s.
            got.answer = page.download(address, std::min(kAssetReadLimit, ahead.time_left()), kMaxAssetBytes);
        } catch (const std::exception& error) {
            // Kept as text, so that a request made now passes through the same tests below as one
            // made ahead.
            got.error = error.what();
        }
    }
    const bool page_may_succeed = page_fetch_may_succeed(got);
    if (!got.answer) {
        // This also records the host, so later addresses on it are refused without a request.
        if (ahead.note_failure(address, got.error)) return {std::string(kUnresolvedHostReason)};
        return {got.error.empty() ? std::string("request failed") : got.error, page_may_succeed};
    }
    browser::Download& answer = *got.answer;
    // Tested before the status: a 404 with an oversized body is reported by its size, and the page
    // is not asked.
    if (answer.too_large) return {"resource larger than " + std::to_string(kMaxAssetBytes) + " bytes"};
    if (answer.status < 200 || answer.status > 299)
        return {"HTTP " + std::to_string(answer.status), page_may_succeed};
    out = {std::move(answer.body), std::move(answer.content_type)};
    return {};
}

// The in-page fetch's outcome; on success fills `out`, otherwise returns the
// reason. A failure of the evaluation itself propagates.
std::string in_page_result(const browser::Evaluation& fetched, AssetBytes& out) {
    // Rethrown, not turned into a reason, so a failure held from earlier reaches the caller just
    // as a throw from page.evaluate does.
    if (fetched.error) std::rethrow_exception(fetched.error);
    const Json& result = fetched.result;
    if (result.is_object() && result.contains("ok") && result["ok"].is_boolean() &&
        result["ok"].get<bool>()) {
        // Malformed base64 leaves as std::invalid_argument and is not returned as a reason.
        out = {decode_base64_lenient(json_string(result, "data_base64")), json_string(result, "mime_type")};
        return {};
    }
    if (result.is_object()) {
        const auto& reason = result.contains("reason") ? result["reason"] : Json();
        return reason.is_string() ? reason.get<std::string>() : reason.dump();
    }
    return "browser fetch did not return data";
}

// The in-page fetch, made ahead or now; on success fills `out`, otherwise returns
// the reason. None when it was not made ahead and there is no time left for it.
std::optional<std::string> try_browser_fetch(const browser::Page& page, const std::string& address,
                                             std::string_view request_reason, PrefetchedAssets& ahead,
                                             AssetBytes& out) {
    if (auto fetched = ahead.take_in_page(address)) return in_page_result(*fetched, out);
    // None tells read_over_network that no fetch was tried; an empty string would mean that `out`
    // is filled.
    if (!ahead.in_page_fetch_has_time(address)) return std::nullopt;
    const Log& log = ahead.log();
    log.info("Fetching " + text::take(address, kLoggedAddressChars) + " inside the page (" +
             std::string(request_reason) + ")...");
    const WaitNotice waiting(log, "the fetch inside the page of " + text::take(address, kLoggedAddressChars));
    browser::Evaluation fetched;
    // The script bounds its own fetch; the evaluation gets room for the transfer.
    fetched.result = page.evaluate(fetch_image_as_data_js(), Json(address), kAssetReadLimit * 2);
    return in_page_result(fetched, out);
}

AssetBytes read_over_network(const browser::Page& page, const std::string& address, bool is_blob,
                             std::string_view failure, PrefetchedAssets& ahead) {
    AssetBytes out;
    // For a blob: this takes the place of a request, which is not made; the text appears in the
    // message if the page fails as well.
    RequestResult request{"blob URL requires browser fetch", true};
    if (!is_blob) {
        request = try_request(page, address, ahead, out);
        if (request.failure.empty()) return out;
        if (!request.page_may_succeed)
            throw std::runtime_error(std::string(failure) + "; request=" + request.failure);
    }
    const auto browser_reason = try_browser_fetch(page, address, request.failure, ahead, out);
    // No time was left for the page, so the message gives the request's reason alone.
    if (!browser_reason) throw std::runtime_error(std::string(failure) + "; request=" + request.failure);
    if (browser_reason->empty()) return out;
    throw std::runtime_error(std::string(failure) + "; request=" + request.failure +
                             "; browser=" + *browser_reason);
}

}  // namespace

ImageReadPolicy image_read_policy(std::string_view page_url) {
    const std::string address = text::trim(page_url);
    const auto page_path = file_url_to_local_path(address);
    if (!page_path || !file_url_host(address).empty()) return {};
    std::error_code error;
    // Links are resolved before the file name is dropped, so the folder is the one where the
    // document really lies: /a/link.html pointing to /b/page.html gives /b.
    const auto document = std::filesystem::weakly_canonical(std::filesystem::absolute(*page_path), error);
    // A path that cannot be resolved allows no local files at all.
    if (error) return {};
    return {true, document.parent_path()};
}

AssetBytes read_image_asset_bytes(const browser::Page& page, std::string_view source_url,
                                  const ImageReadPolicy& policy, PrefetchedAssets& ahead) {
    const std::string address = text::trim(source_url);
    if (address.empty()) throw std::invalid_argument("empty image source");
    if (address.starts_with("data:")) return read_data_address(address);
    // A file: address ends here, read or refused, and does not reach the network calls.
    if (const auto path = file_url_to_local_path(address)) return read_local_file(address, *path, policy);
    return read_over_network(page, address, address.starts_with("blob:"), "image could not be downloaded",
                             ahead);
}

AssetBytes read_remote_asset_bytes(const browser::Page& page, std::string_view source_url,
                                   PrefetchedAssets& ahead) {
    const std::string address = text::trim(source_url);
    // Stops data:, blob: and file: addresses in style text before any request; a long one is
    // quoted up to 120 characters.
    if (!is_remote_http_url(address))
        throw std::invalid_argument("unsupported remote asset URL: " +
                                    text::take(address, kUnsupportedUrlChars));
    return read_over_network(page, address, false, "asset could not be downloaded", ahead);
}

}  // namespace tkv::offline
