#pragma once
// How a page resource is named in the archive: its storage category, file-name
// extension, stem and href. Pure functions of their arguments; addresses are
// split the lenient way browsers report them (nothing here fails on odd text).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tkv::offline {

/// The longest stem a stored style resource gets, in characters.
inline constexpr std::size_t kRemoteStemMaxChars = 36;

/// The MIME type up to its first ";", trimmed and lower-cased ("" for none).
std::string normalized_mime(std::string_view mime_type);
/// The lower-case final suffix (".jpeg") of the address's last non-empty path
/// component, without query, fragment or (for http/https) ";" parameters; "" when none.
std::string address_suffix(std::string_view source_url);
/// The path component of an address as written (not decoded); see address_suffix.
std::string address_path(std::string_view source_url);

/// True when the scheme, lower-cased, is http or https.
bool is_remote_http_url(std::string_view source_url);
/// The local path of a file: address (percent-decoded as UTF-8; "/C:/x" loses its
/// first slash; a host other than localhost gives "//host/path"), or none for any
/// other scheme.
std::optional<std::filesystem::path> file_url_to_local_path(std::string_view source_url);
/// The host of a file: address as written ("" for none or localhost).
std::string file_url_host(std::string_view source_url);

/// safe_filename (36 characters) of the decoded stem of the last path component,
/// or of `fallback` when that is empty. Never empty.
std::string safe_remote_stem(std::string_view source_url, std::string_view fallback);
/// "assets/local_source/" + the percent-encoded components of `relative_path`
/// ("/" and "\" both separate components).
std::string local_archive_href(std::string_view relative_path);

/// The standard table in both directions: an extension for a MIME type ("" when
/// unknown), and a MIME type for a file name's extension ("" when unknown).
std::string extension_for_mime(std::string_view normalized);
std::string mime_for_file_name(const std::filesystem::path& name);

}  // namespace tkv::offline
