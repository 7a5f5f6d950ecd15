#pragma once
// The style dependencies of a web page, mirrored into the archive's assets so
// that the offline copy looks like the page without a network: linked and
// imported style sheets (assets/css) and every file that style text names
// through url() (assets/images, assets/fonts, assets/files).
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "offline/asset_prefetch.hpp"
#include "support/base/json.hpp"
#include "support/base/log.hpp"
#include "support/browser/page.hpp"

namespace tkv::offline {

/// The deepest import nesting stored: a linked sheet is depth 0, each import adds 1.
inline constexpr int kMaxStylesheetDepth = 8;

/// What the mirroring did; see to_json for the file form.
struct RemoteResourceInfo {
    std::string status = "not_applicable";          // "warning", "created", "no_remote_style_assets_found"
    std::string source_type = "local_or_non_http";  // or "web_url"
    Json resource_mapping = Json::object();         // link address (raw and resolved) -> "assets/css/..."
    Json inline_style_mapping = Json::object();     // position of a style element -> rewritten text
    Json style_attribute_mapping = Json::object();  // position of a [style] element -> rewritten value
    long long saved_remote_stylesheets = 0;
    long long saved_remote_images = 0;
    long long saved_remote_fonts = 0;
    long long saved_remote_files_count = 0;
    long long localized_remote_stylesheet_links = 0;
    long long localized_remote_inline_styles = 0;
    long long localized_remote_style_attributes = 0;
    std::vector<std::string> remote_saved_files;  // every href registered, distinct, sorted
    std::vector<std::string> warnings;
};

/// The record's keys in their file order.
Json to_json(const RemoteResourceInfo& info);

/// The working state of one mirroring call; passed explicitly, never shared.
struct RemoteMirrorState {
    std::map<std::string, std::string> stylesheet_hrefs;      // absolute address -> document-form href
    std::map<std::string, std::string> downloaded_url_hrefs;  // absolute address -> document-form href
    std::map<std::string, std::string> content_hash_hrefs;    // sha256 of bytes -> document-form href
    long long saved_remote_stylesheets = 0;
    long long saved_remote_images = 0;
    long long saved_remote_fonts = 0;
    std::vector<std::string> warnings;
    PrefetchedAssets ahead;  // the references of a style text, fetched together before it is rewritten
};

/// For an http/https page: stores its style sheets and what they reference and
/// returns the maps with which the offline document points at the copies; prints
/// its summary. Other pages: the initial record, nothing fetched or printed.
/// Failures of single references are warnings; none leaves this function.
RemoteResourceInfo mirror_remote_page_style_assets(const browser::Page& page,
                                                   const std::filesystem::path& session_dir, const Log& log);

/// Rewrites the @import and url() references of `css_text` (resolved against
/// `css_base_url`) to stored copies: document-form hrefs in the HTML context,
/// "../" hrefs inside a stored style sheet. Unstored references keep their text.
std::string rewrite_remote_css_text(const browser::Page& page, const std::filesystem::path& session_dir,
                                    std::string_view css_text, std::string_view css_base_url,
                                    RemoteMirrorState& state, bool html_context, int depth = 0);

/// The href to write into style text: `local_href` in the HTML context, else its
/// "assets/" prefix replaced by "../".
std::string remote_css_context_href(std::string_view local_href, bool html_context);

}  // namespace tkv::offline
