/*
 * Derives file names, extensions, MIME types and archive links from image and file addresses. The
 * address functions share one lenient splitter, which never fails but returns empty parts for what
 * is absent. Percent escapes are decoded after splitting, so an escaped slash or question mark
 * cannot move a boundary. Type lookups use two separate tables, one from MIME type to extension
 * and one from extension to MIME type, and they are not exact mirrors of each other.
 */
#include "offline/asset_names.hpp"

#include <array>
#include <utility>

#include "app/archive_names.hpp"
#include "support/base/files.hpp"
#include "support/base/regex.hpp"
#include "support/base/text.hpp"
#include "support/base/url.hpp"

namespace tkv::offline {
namespace {

using Row = std::pair<std::string_view, std::string_view>;

// The standard MIME table, first extension per type as the usual system tables list it.
constexpr std::array<Row, 44> kStandardMimeTable{{
    {"image/jpeg", ".jpg"},
    {"image/png", ".png"},
    {"image/gif", ".gif"},
    {"image/webp", ".webp"},
    {"image/svg+xml", ".svg"},
    {"image/bmp", ".bmp"},
    {"image/x-ms-bmp", ".bmp"},
    {"image/avif", ".avif"},
    {"image/vnd.microsoft.icon", ".ico"},
    {"image/x-icon", ".ico"},
    {"image/tiff", ".tiff"},
    {"image/heic", ".heic"},
    {"image/heif", ".heif"},
    {"image/jxl", ".jxl"},
    {"image/apng", ".apng"},
    {"image/x-portable-pixmap", ".ppm"},
    {"text/css", ".css"},
    {"text/html", ".html"},
    {"text/plain", ".txt"},
    {"text/csv", ".csv"},
    {"text/xml", ".xml"},
    {"application/xml", ".xml"},
    {"text/javascript", ".js"},
    {"application/javascript", ".js"},
    {"application/json", ".json"},
    {"application/pdf", ".pdf"},
    {"application/zip", ".zip"},
    {"application/octet-stream", ".bin"},
    {"application/wasm", ".wasm"},
    {"font/woff", ".woff"},
    {"font/woff2", ".woff2"},
    {"font/ttf", ".ttf"},
    {"font/otf", ".otf"},
    {"font/collection", ".ttc"},
    {"audio/mpeg", ".mp3"},
    {"audio/ogg", ".oga"},
    {"audio/wav", ".wav"},
    {"audio/webm", ".weba"},
    {"video/mp4", ".mp4"},
    {"video/webm", ".webm"},
    {"video/ogg", ".ogv"},
    {"image/x-xbitmap", ".xbm"},
    {"application/xhtml+xml", ".xhtml"},
    {"application/rtf", ".rtf"},
}};

// Extensions of local files to MIME types (for the images of a local HTML input).
constexpr std::array<Row, 24> kExtensionMimeTable{{
    {".png", "image/png"},      {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},    {".jpe", "image/jpeg"},
    {".gif", "image/gif"},      {".webp", "image/webp"},
    {".svg", "image/svg+xml"},  {".bmp", "image/bmp"},
    {".avif", "image/avif"},    {".ico", "image/vnd.microsoft.icon"},
    {".tif", "image/tiff"},     {".tiff", "image/tiff"},
    {".heic", "image/heic"},    {".css", "text/css"},
    {".html", "text/html"},     {".htm", "text/html"},
    {".js", "text/javascript"}, {".json", "application/json"},
    {".txt", "text/plain"},     {".woff", "font/woff"},
    {".woff2", "font/woff2"},   {".ttf", "font/ttf"},
    {".otf", "font/otf"},       {".pdf", "application/pdf"},
}};

// Compares exactly and returns the first match, or "" when there is none; callers must pass keys
// in lower case.
template <std::size_t N>
std::string lookup(const std::array<Row, N>& table, std::string_view key) {
    for (const auto& [from, to] : table)
        if (from == key) return std::string(to);
    return {};
}

bool is_scheme_char(char c, bool first) {
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first) return alpha;
    return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The address split the way the standard library's lenient parser does it.
struct SplitAddress {
    std::string scheme;  // lower case
    std::string authority;
    bool has_authority = false;
    std::string path;
};

SplitAddress split_address(std::string_view input) {
    std::string text(input);
    SplitAddress out;
    // The fragment goes first, so that a colon, slash or question mark inside it is not taken for
    // a separator.
    if (const auto hash = text.find('#'); hash != std::string::npos) text.resize(hash);
    std::size_t colon = text.find(':');
    if (colon != std::string::npos && colon > 0) {
        bool ok = true;
        // Every character before the colon must fit a scheme; otherwise, as in "a/b:c", the colon
        // stays part of the path.
        for (std::size_t i = 0; i < colon; ++i) ok = ok && is_scheme_char(text[i], i == 0);
        if (ok) {
            out.scheme = text::ascii_lower(text.substr(0, colon));
            text.erase(0, colon + 1);
        }
    }
    if (text.starts_with("//")) {
        // The search starts behind the two slashes. A question mark also ends the authority, so
        // "//h?q" has host "h" and an empty path.
        const auto end = text.find_first_of("/?", 2);
        out.has_authority = true;
        out.authority = text.substr(2, end == std::string::npos ? std::string::npos : end - 2);
        text = end == std::string::npos ? std::string() : text.substr(end);
    }
    if (const auto q = text.find('?'); q != std::string::npos) text.resize(q);
    // Parameters are cut from the last segment alone: "/a;x/b;v=1" becomes "/a;x/b". Other schemes
    // keep the semicolon, which can belong to a file name.
    if (out.scheme == "http" || out.scheme == "https") {
        const auto slash = text.rfind('/');
        const auto semi = text.find(';', slash == std::string::npos ? 0 : slash);
        if (semi != std::string::npos) text.resize(semi);
    }
    out.path = text;
    return out;
}

// Walks from the back past empty parts, so "/a/b/" gives "b"; a path of slashes alone gives "".
std::string last_component(std::string_view path) {
    const auto parts = text::split(path, "/");
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        if (!it->empty()) return *it;
    return {};
}

// The final suffix of one component: from its last "." to the end, unless that
// dot is the first or the last character.
std::string component_suffix(std::string_view component) {
    const auto dot = component.rfind('.');
    // "a.tar.gz" gives ".gz", while ".png" and "a." give "". A suffix therefore never makes up the
    // whole component.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == component.size()) return {};
    return std::string(component.substr(dot));
}

// Decoding can produce bytes that are not valid UTF-8, so the cleaning has to come second.
std::string decode_utf8(std::string_view text) {
    return text::sanitize_utf8(url::percent_decode(text));
}

}  // namespace

// Without a semicolon the whole text is used. " Image/PNG; q=1" gives "image/png", the form that
// extension_for_mime expects.
std::string normalized_mime(std::string_view mime_type) {
    const auto semi = mime_type.find(';');
    return text::ascii_lower(text::trim(mime_type.substr(0, semi)));
}

std::string address_path(std::string_view source_url) {
    return split_address(source_url).path;
}

// Works on the address as written, without decoding escapes; the result is in lower case and
// includes the dot.
std::string address_suffix(std::string_view source_url) {
    return text::ascii_lower(component_suffix(last_component(address_path(source_url))));
}

// Spaces around the address are trimmed here, whereas the other address functions split their
// input as given.
bool is_remote_http_url(std::string_view source_url) {
    const auto scheme = split_address(text::trim(source_url)).scheme;
    return scheme == "http" || scheme == "https";
}

std::optional<std::filesystem::path> file_url_to_local_path(std::string_view source_url) {
    const auto parts = split_address(source_url);
    if (parts.scheme != "file") return std::nullopt;
    // Decoded before the drive test, so an escaped colon in "/C%3A/" is recognised too.
    std::string path = decode_utf8(parts.path);
    static const Regex drive("^/[A-Za-z]:/");
    if (drive.find(path)) path.erase(0, 1);
    if (!parts.authority.empty() && text::ascii_lower(parts.authority) != "localhost")
        path = "//" + parts.authority + path;
    return path_from_utf8(path);
}

// Empty means three things: not a file address, no host, or localhost. Callers that need to tell
// them apart must check the scheme themselves.
std::string file_url_host(std::string_view source_url) {
    const auto parts = split_address(source_url);
    if (parts.scheme != "file" || text::ascii_lower(parts.authority) == "localhost") return {};
    return parts.authority;
}

std::string extension_for_mime(std::string_view normalized) {
    return lookup(kStandardMimeTable, normalized);
}

std::string mime_for_file_name(const std::filesystem::path& name) {
    // The extension is lowered to match the table, so "A.PNG" is found; an unlisted or missing
    // extension gives "".
    return lookup(kExtensionMimeTable, text::ascii_lower(path_to_utf8(name.extension())));
}

std::string safe_remote_stem(std::string_view source_url, std::string_view fallback) {
    // The component is chosen before decoding, so "/img/a%2Fb.png" yields "a/b.png" and not
    // "b.png"; the slash then reaches safe_filename as part of the stem.
    const std::string component = decode_utf8(last_component(address_path(source_url)));
    const auto suffix = component_suffix(component);
    std::string stem = component.substr(0, component.size() - suffix.size());
    if (stem.empty()) stem = std::string(fallback);
    return app::safe_filename(stem, kRemoteStemMaxChars);
}

std::string local_archive_href(std::string_view relative_path) {
    std::vector<std::string> encoded;
    std::string part;
    // Encodes one component at a time, so the separators between components stay plain slashes.
    // Empty parts are skipped, which collapses doubled separators and drops leading ones.
    auto flush = [&] {
        if (!part.empty()) encoded.push_back(url::percent_encode(part, ""));
        part.clear();
    };
    for (char c : relative_path) {
        // Both separators count, so a Windows path gives the same link: "img\a.png" and
        // "img/a.png" both become "assets/local_source/img/a.png".
        if (c == '/' || c == '\\')
            flush();
        else
            part.push_back(c);
    }
    // The last component has no separator behind it and would be lost without this call.
    flush();
    return "assets/local_source/" + text::join(encoded, "/");
}

}  // namespace tkv::offline
