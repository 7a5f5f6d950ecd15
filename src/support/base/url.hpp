#pragma once
// URL parsing and resolution as browsers do it for the addresses a page reports.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tkv::url {

/// The parts of an absolute URL; `host` is lower-case, `port` empty when absent.
struct Url {
    std::string scheme, user_info, host, port, path, query, fragment;
    bool has_query = false, has_fragment = false;
};

/// Parses an absolute or relative reference; nullopt when it is no valid URI.
std::optional<Url> parse(std::string_view text);
/// Writes the parts back as text.
std::string to_string(const Url& url);
/// Resolves `reference` against the absolute `base` (RFC 3986); nullopt on failure.
std::optional<std::string> resolve(std::string_view base, std::string_view reference);
/// The lower-case scheme of `text`, or empty when it has none.
std::string scheme_of(std::string_view text);
/// The lower-case host of an absolute URL, or empty.
std::string host_of(std::string_view text);

/// Percent-encodes every byte except unreserved ones and those in `keep`.
std::string percent_encode(std::string_view text, std::string_view keep = "/");
/// Decodes %XX escapes; malformed escapes stay as written.
std::string percent_decode(std::string_view text);

/// "file:///abs/path" for an absolute path, with the path percent-encoded.
std::string file_uri(const std::filesystem::path& path);
/// The local path of a file: URL, or nullopt for another scheme or a remote host.
std::optional<std::filesystem::path> file_path(std::string_view file_url);

}  // namespace tkv::url
