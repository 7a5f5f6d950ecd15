#pragma once
// Archived_Content.html: the offline copy of the live page with every stored
// resource referenced locally, or the readable document built from the rich
// content when the live page no longer shows what was captured. Neither form
// runs code when it is opened.
#include <filesystem>
#include <optional>
#include <vector>

#include "model/original_image_source.hpp"
#include "model/rich_content.hpp"
#include "offline/image_assets.hpp"
#include "support/base/json.hpp"
#include "support/base/log.hpp"
#include "support/browser/page.hpp"

namespace tkv::offline {

/// The record of the offline copy, in the 32-key file form (to_json below).
/// `value` holds every key; the accessors read the ones callers need.
struct OfflineHtmlInfo {
    Json value = Json::object();

    std::string status() const { return json_string(value, "status"); }  // "created" or "warning"
    std::filesystem::path output_path() const;                           // absolute, resolved
    bool used_rich_content_fallback() const { return json_bool(value, "used_rich_content_fallback"); }
};
inline const Json& to_json(const OfflineHtmlInfo& info) {
    return info.value;
}

/// Writes `session_dir`/Archived_Content.html and returns its record. Runs the image
/// step itself only when `prepared_image_assets` is null or its status is "skipped";
/// always copies a local page's companion files and mirrors a web page's styles.
/// Failures of single assets are warnings in the record; a failing page script,
/// fallback builder or file write throws and leaves an earlier file untouched.
/// The copy built from the rich content names `captured_page` when given (the page
/// as the capture saw it), else the page as it is now.
OfflineHtmlInfo save_offline_html_content(
    const browser::Page& page, const std::filesystem::path& session_dir,
    const std::optional<std::vector<OriginalImageSource>>& original_image_sources,
    const ImageAssets* prepared_image_assets, const std::optional<RichContent>& rich_content, const Log& log,
    const browser::PageInfo* captured_page = nullptr);

/// The number of blocks of `rich_content` that have non-blank html or text_fallback.
long long rich_content_block_count(const Json& rich_content);
/// Whether the readable document replaces the live page's copy: a visible-area
/// capture always; otherwise only with usable blocks, for a chat at once, else
/// when the live page shows no messages or articles and looks like the chat
/// service's home screen or has less than 800 characters of text.
bool should_use_rich_content_html_fallback(const browser::Page& page, const Json& rich_content);

}  // namespace tkv::offline
