#pragma once
// The companion files of a page opened from a local HTML file (the folder a
// browser saves beside it): copied under the archive's assets/local_source with
// their inner layout, and a map from each reference to its copy.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/base/json.hpp"
#include "support/base/log.hpp"
#include "support/browser/page.hpp"

namespace tkv::offline {

/// What the companion-file step did; see to_json for the file form.
struct LocalResourceInfo {
    std::string status = "not_applicable";          // "warning", "created", "no_local_resources_found"
    std::string source_type = "remote_or_dynamic";  // or "local_html"
    std::optional<std::filesystem::path> assets_local_source_dir;
    long long discovered_local_resource_references = 0;
    long long localized_local_resource_links = 0;
    std::vector<std::string> copied_resource_roots;  // relative, forward slashes, in copy order
    long long copied_file_count = 0;
    Json resource_mapping = Json::object();  // raw and resolved reference -> href
    std::vector<std::string> warnings;
    std::optional<std::filesystem::path> source_document;  // only for a local page
};

/// The record's keys in their file order (source_document only when set).
Json to_json(const LocalResourceInfo& info);

/// For a page whose address is a file: address, copies every top-level entry of
/// the HTML file's folder that a listed reference points into (once each; letter
/// case matters) into `session_dir`/assets/local_source and prints its summary.
/// Nothing outside the HTML file's folder is read: references that climb out and
/// links inside a copied folder that lead out are passed over, and the archive
/// folder itself is never copied into itself. Failures become warnings, and any
/// warning makes the status "warning".
LocalResourceInfo copy_local_page_resource_assets(const browser::Page& page,
                                                  const std::filesystem::path& session_dir, const Log& log);

}  // namespace tkv::offline
