/*
 * Writes the archive's HTML page and builds the record of how it went. Control starts in
 * save_offline_html_content, which gathers the images, local companion files and mirrored styles
 * first, then asks should_use_rich_content_html_fallback which of two documents to build. The live
 * form sends the merged address maps into the page as a payload and passes the returned markup
 * through inert_live_copy; the other form is built from the captured blocks without that script.
 * Both end in the same write, and info_record and print_summary then report from the same results.
 */
#include "offline/offline_html.hpp"

#include <array>
#include <set>

#include "content/rich_content_collect.hpp"
#include "math/katex_assets.hpp"
#include "offline/live_copy.hpp"
#include "offline/local_resources.hpp"
#include "offline/offline_scripts.hpp"
#include "offline/pictures.hpp"
#include "offline/readable_html.hpp"
#include "offline/remote_styles.hpp"
#include "support/base/files.hpp"
#include "support/base/text.hpp"
#include "support/base/time.hpp"

namespace tkv::offline {
namespace fs = std::filesystem;
namespace {

// The chat service whose home screen a resumed run may reopen on.
constexpr std::string_view kChatServiceHost = "chatgpt.com";
// Compared with a lower-cased preview by plain substring search, so each entry has to be lower
// case; one with a capital letter would never match.
constexpr std::array<std::string_view, 7> kChatHomeHints{"co se ti dnes honí hlavou",
                                                         "what's on your mind",
                                                         "message chatgpt",
                                                         "zeptej se na cokoli",
                                                         "ask anything",
                                                         "nový chat",
                                                         "new chat"};
// Below this much body text the live page is taken to have lost the capture.
constexpr long long kMinLiveBodyTextLength = 800;
// The whole document comes back in one evaluation; a large page needs time.
constexpr std::chrono::milliseconds kDocumentScriptLimit{120000};

constexpr std::string_view kScopeNote =
    "Original <img> assets are stored locally and may also be embedded in Archive.docx. Local HTML input "
    "preserves its companion resource folders. Web URL input mirrors linked CSS, nested CSS imports and "
    "CSS-referenced images/fonts/files. Executable scripts, API responses and large media streams are "
    "intentionally not mirrored.";

// Reads a field as text whatever its type: a string as it is, a number such as 5 as "5", and a
// missing key, a null or a record that is not an object as empty text.
std::string field_text(const Json& record, const char* key) {
    if (!record.is_object() || !record.contains(key) || record[key].is_null()) return {};
    const auto& value = record[key];
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// Reads a count that may arrive as a number or as text. Text is read by std::stoll, so "12 px"
// gives 12, while "abc" or a number too large for the type throws and gives 0.
long long field_int(const Json& record, const char* key) {
    if (!record.is_object() || !record.contains(key)) return 0;
    const auto& value = record[key];
    if (value.is_number()) return json_int(record, key);
    if (value.is_string()) {
        try {
            return std::stoll(value.get<std::string>());
        } catch (const std::exception&) {
            return 0;
        }
    }
    return 0;
}

// The signal of a page that shows nothing. With it the length test in
// should_use_rich_content_html_fallback sees 0 characters, so a failed probe leads to the readable
// document once usable blocks exist.
Json zero_signal() {
    return {{"body_text_length", 0}, {"body_text_preview", ""},
            {"message_count", 0},    {"article_count", 0},
            {"title", ""},           {"url", ""}};
}

Json current_page_content_signal(const browser::Page& page) {
    try {
        Json signal = page.evaluate(page_content_signal_js());
        return signal.is_object() ? signal : zero_signal();
    } catch (const std::exception&) {
        return zero_signal();
    }
}

// Builds the argument of the page script. Remote entries are written after local ones, so an
// address present in both maps ends up with the remote href.
Json payload_for(const ImageAssets& images, const LocalResourceInfo& local,
                 const RemoteResourceInfo& remote) {
    Json resources = Json::object();
    for (const auto& [key, value] : local.resource_mapping.items()) resources[key] = value;
    for (const auto& [key, value] : remote.resource_mapping.items()) resources[key] = value;
    return {{"image_mapping", images.image_mapping.is_object() ? images.image_mapping : Json::object()},
            {"resource_mapping", std::move(resources)},
            {"inline_style_mapping", remote.inline_style_mapping},
            {"style_attribute_mapping", remote.style_attribute_mapping}};
}

// Every href the copy may point at a stored file with.
std::set<std::string> stored_hrefs(const Json& payload) {
    // A set, because several addresses can share one file: the local step maps both the raw and
    // the resolved form of a reference to the same href.
    std::set<std::string> out;
    for (const char* key : {"image_mapping", "resource_mapping"})
        for (const auto& [address, href] : payload[key].items())
            if (href.is_string()) out.insert(href.get<std::string>());
    return out;
}

std::string live_document(const browser::Page& page, const fs::path& session_dir, const Json& payload) {
    const Json outer = page.evaluate(offline_html_document_js(), payload, kDocumentScriptLimit);
    // A result that is not a string becomes empty text. The string has to stay alive until
    // inert_live_copy returns, since document_html is only a view into it.
    const std::string text = outer.is_string() ? outer.get<std::string>() : std::string();
    LiveCopyInput input;
    input.document_html = text;
    input.math_css = math::math_archive_css();
    // Ties the inert pass to this archive: the check is built from the session folder and the
    // hrefs just handed to the page, so object and embed addresses are judged against what was
    // stored.
    input.rules.keeps_plugin_address = stored_raster_picture_check(session_dir, stored_hrefs(payload));
    return inert_live_copy(input);
}

// Flattens the three step records into one, renaming keys where the steps would clash or be
// unclear: copied_file_count of the local record becomes copied_local_resource_files here. The
// local and remote arguments are the to_json forms, whose key names must match those read below.
Json info_record(const fs::path& target, bool fallback, const ImageAssets& images, const Json& image_mapping,
                 const Json& local, const Json& remote) {
    // One skipped original image is enough for a warning. A local status such as "not_applicable"
    // or "no_local_resources_found" is a normal outcome and does not count.
    const bool warning = images.skipped_original_images() != 0 || json_string(local, "status") == "warning" ||
                         json_string(remote, "status") == "warning";
    const Json image_record = to_json(images);
    Json out = Json::object();
    out["status"] = warning ? "warning" : "created";
    out["output_path"] = path_to_utf8(fs::weakly_canonical(fs::absolute(target)));
    out["html_content_source"] = fallback ? "rich_content_fallback" : "live_dom";
    out["used_rich_content_fallback"] = fallback;
    out["assets_images_dir"] = image_record["assets_images_dir"];
    // Null when no companion file or folder was copied, so the key is present either way.
    out["assets_local_source_dir"] = local["assets_local_source_dir"];
    for (const char* key : {"discovered_image_sources", "localized_image_references", "saved_original_images",
                            "skipped_original_images", "saved_files", "skipped_images"})
        out[key] = image_record[key];
    out["image_mapping"] = image_mapping;
    out["local_resource_status"] = local["status"];
    out["local_source_type"] = local["source_type"];
    out["discovered_local_resource_references"] = local["discovered_local_resource_references"];
    out["localized_local_resource_links"] = local["localized_local_resource_links"];
    out["copied_local_resource_roots"] = local["copied_resource_roots"];
    out["copied_local_resource_files"] = local["copied_file_count"];
    out["local_resource_warnings"] = local["warnings"];
    out["remote_resource_status"] = remote["status"];
    out["remote_source_type"] = remote["source_type"];
    out["saved_remote_stylesheets"] = remote["saved_remote_stylesheets"];
    out["saved_remote_css_images"] = remote["saved_remote_images"];
    out["saved_remote_fonts"] = remote["saved_remote_fonts"];
    out["saved_remote_other_files"] = remote["saved_remote_files_count"];
    out["localized_remote_stylesheet_links"] = remote["localized_remote_stylesheet_links"];
    out["localized_remote_inline_styles"] = remote["localized_remote_inline_styles"];
    out["localized_remote_style_attributes"] = remote["localized_remote_style_attributes"];
    out["remote_saved_files"] = remote["remote_saved_files"];
    out["remote_resource_warnings"] = remote["warnings"];
    out["scope_note"] = kScopeNote;
    return out;
}

// Reads its numbers back from the finished record, not from the step results, so the keys used
// here are the renamed ones that info_record writes.
void print_summary(const Log& log, const fs::path& target, const Json& info) {
    const std::string indent(kLogDetailIndent);
    auto number = [&](const char* key) { return std::to_string(json_int(info, key)); };
    log.line("");
    log.info("Offline HTML content created:");
    log.line(indent + "file=" + path_to_utf8(target));
    log.line(indent + "original images saved=" + number("saved_original_images"));
    log.line(indent + "image references localized=" + number("localized_image_references"));
    log.line(indent + "images skipped=" + number("skipped_original_images"));
    log.line(indent + "local companion resource files copied=" + number("copied_local_resource_files"));
    log.line(indent + "local resource links localized=" + number("localized_local_resource_links"));
    log.line(indent + "remote stylesheets saved=" + number("saved_remote_stylesheets"));
    log.line(indent + "remote CSS images saved=" + number("saved_remote_css_images"));
    log.line(indent + "remote fonts saved=" + number("saved_remote_fonts"));
    log.line(indent + "remote stylesheet links localized=" + number("localized_remote_stylesheet_links"));
    log.line(indent + "HTML content source=" + json_string(info, "html_content_source"));
}

}  // namespace

long long rich_content_block_count(const Json& rich_content) {
    if (!rich_content.is_object() || !rich_content.contains("blocks") || !rich_content["blocks"].is_array())
        return 0;
    long long count = 0;
    for (const auto& block : rich_content["blocks"]) {
        if (!block.is_object()) continue;
        // Either field suffices. Of three blocks, one with html, one with only a text_fallback and
        // one holding just spaces, two are counted.
        if (!text::trim(field_text(block, "html")).empty() ||
            !text::trim(field_text(block, "text_fallback")).empty())
            ++count;
    }
    return count;
}

bool should_use_rich_content_html_fallback(const browser::Page& page, const Json& rich_content) {
    // Tested before the block count, so a visible-area capture takes the readable form even when
    // it has no usable block.
    if (field_text(rich_content, "capture_scope") == "viewport") return true;
    if (rich_content_block_count(rich_content) <= 0) return false;
    if (text::to_lower(text::trim(field_text(rich_content, "mode"))) == "chat") return true;
    // The page is asked only now, after the checks that need nothing but the captured record.
    const Json signal = current_page_content_signal(page);
    // Shown messages or articles settle it for the live page, before the home-screen hints or the
    // text length are looked at.
    if (field_int(signal, "message_count") > 0 || field_int(signal, "article_count") > 0) return false;
    if (text::to_lower(field_text(signal, "url")).find(kChatServiceHost) != std::string::npos) {
        const std::string preview = text::to_lower(field_text(signal, "body_text_preview"));
        for (auto hint : kChatHomeHints)
            if (preview.find(hint) != std::string::npos) return true;
    }
    // 799 characters choose the readable document and 800 keep the live copy. A missing or
    // unreadable length counts as 0.
    return field_int(signal, "body_text_length") < kMinLiveBodyTextLength;
}

fs::path OfflineHtmlInfo::output_path() const {
    return path_from_utf8(json_string(value, "output_path"));
}

OfflineHtmlInfo save_offline_html_content(
    const browser::Page& page, const fs::path& session_dir,
    const std::optional<std::vector<OriginalImageSource>>& original_image_sources,
    const ImageAssets* prepared_image_assets, const std::optional<RichContent>& rich_content, const Log& log,
    const browser::PageInfo* captured_page) {
    const fs::path target = session_dir / "Archived_Content.html";
    ImageAssets images;
    if (prepared_image_assets && prepared_image_assets->status != "skipped")
        images = *prepared_image_assets;
    else
        images = save_original_image_assets(page, session_dir, original_image_sources, log);
    // An empty object stands in for a mapping that is not an object, so the record's image_mapping
    // is always an object.
    const Json image_mapping = images.image_mapping.is_object() ? images.image_mapping : Json::object();

    // Both resource steps run before the choice of document, so their files are stored and their
    // counts recorded in the fallback case too.
    const LocalResourceInfo local = copy_local_page_resource_assets(page, session_dir, log);
    const RemoteResourceInfo remote = mirror_remote_page_style_assets(page, session_dir, log);

    const Json content = rich_content ? rich_content->value : Json::object();
    const bool fallback = should_use_rich_content_html_fallback(page, content);
    std::string document;
    if (fallback) {
        log.info(
            "Archived_Content.html: current live DOM does not contain captured content; using progressive "
            "rich-content fallback.");
        const browser::PageInfo now = captured_page ? *captured_page : page.info();
        ReadableDocumentInput input;
        input.title = now.title;
        input.source_url = now.url;
        input.final_url = now.url;
        input.base_url = now.url;
        input.created_at = local_iso_time();
        input.rich_content = content;
        input.image_assets = &images;
        document = build_readable_html_from_rich_content(input);
    } else {
        // Has to come before live_document, which takes the whole document in one evaluation; what
        // this call changes in the page later than that would not reach the copy.
        content::copy_other_origin_frames(page);
        document = live_document(page, session_dir, payload_for(images, local, remote));
    }
    // The first touch of the target: both documents are complete in memory by now, so a throw
    // while building either leaves the earlier file as it was.
    write_file_atomic(target, text::sanitize_utf8(document));

    OfflineHtmlInfo info;
    // Built after the write, so a record exists only for a document that was stored.
    info.value = info_record(target, fallback, images, image_mapping, to_json(local), to_json(remote));
    print_summary(log, target, info.value);
    return info;
}

}  // namespace tkv::offline
