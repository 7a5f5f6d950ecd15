/*
 * Locates the ZIP member behind an asset identifier and copies it under a generated name.
 * extract_asset drives the work: the lookup filters the member names by identifier, narrows them
 * by display name and takes the lowest score, then unique_asset_name assembles the stored name,
 * and the record is filled in after the copy. The counter comes from the caller and is what
 * separates two assets with the same display name, so it must differ between assets of one kind in
 * the same output folder.
 */
#include "chatgpt/assets.hpp"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "chatgpt/asset_names.hpp"
#include "chatgpt/text_rules.hpp"
#include "support/base/files.hpp"
#include "support/base/text.hpp"

namespace tkv::chatgpt {
namespace {

// Extensions longer than this are not extensions a viewer would recognise; they
// are cut so that the stem keeps most of the name.
constexpr std::size_t kMaxExtensionBytes = 32;

bool is_ascii_alnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// True when `id` occurs in `name` and the occurrence is not the start of a longer identifier.
bool contains_identifier(std::string_view name, std::string_view id) {
    // The search goes on one byte after a refused occurrence, so a later whole one still counts.
    // With "file-12" in "file-123/file-12.png" the first hit is followed by "3" and refused, the
    // second by "." and accepted. The character before the identifier is not looked at.
    for (std::size_t at = name.find(id); at != std::string_view::npos; at = name.find(id, at + 1)) {
        const std::size_t end = at + id.size();
        if (end == name.size() || !is_ascii_alnum(name[end])) return true;
    }
    return false;
}

// Tuples compare from left to right and the smallest wins: image before other file, then fewer
// "/", then the name by code points. "a/b/x.png" scores 0 and 2 and beats "x.pdf" with 1 and 0.
std::tuple<int, long, std::u32string> score(const std::string& name) {
    const int kind = is_image_extension(name_suffix(name)) ? 0 : 1;
    const long depth = static_cast<long>(std::count(name.begin(), name.end(), '/'));
    return {kind, depth, text::to_u32(name)};
}

std::string clean_extension(std::string_view suffix) {
    if (suffix.empty()) return "";
    // The first byte is dropped unseen, so the suffix must arrive with its dot, which is put back
    // at the end. A suffix that cleans to nothing gives empty text, and unique_asset_name then
    // tries its next choice.
    const std::string cleaned = safe_filename(suffix.substr(1), "", kMaxExtensionBytes);
    if (cleaned.empty()) return "";
    return "." + fit_name_bytes(cleaned, kMaxExtensionBytes);
}

std::string counter_text(long long counter) {
    char buffer[32];
    // Three digits are a minimum, not a limit: 7 gives "007" and 1234 gives "1234".
    std::snprintf(buffer, sizeof buffer, "%03lld", counter);
    return buffer;
}

}  // namespace

std::string asset_id_from_pointer(std::string_view pointer) {
    // A pointer without "://" is taken whole as the identifier.
    const std::size_t scheme = pointer.find("://");
    if (scheme != std::string_view::npos) pointer.remove_prefix(scheme + 3);
    return text::trim(pointer);
}

std::optional<std::string> find_zip_member_by_asset_id(const std::vector<std::string>& zip_names,
                                                       std::string_view asset_id,
                                                       std::string_view preferred_name) {
    // An empty identifier would match every name, because the search reaches the end of the name,
    // where no character follows.
    if (asset_id.empty()) return std::nullopt;
    // The pointers refer into `zip_names`, which stays unchanged during the call; only the winner
    // is copied on return.
    std::vector<const std::string*> candidates;
    for (const std::string& name : zip_names) {
        if (name.empty() || name.back() == '/' || name == kConversationsMember) continue;
        if (contains_identifier(name, asset_id)) candidates.push_back(&name);
    }
    if (!preferred_name.empty()) {
        const std::string wanted = text::to_lower(preferred_name);
        std::vector<const std::string*> preferred;
        for (const std::string* name : candidates)
            if (text::to_lower(final_component(*name)).find(wanted) != std::string::npos)
                preferred.push_back(name);
        if (!preferred.empty()) candidates = std::move(preferred);
    }
    if (candidates.empty()) return std::nullopt;
    const std::string* best = candidates.front();
    auto best_score = score(*best);
    for (const std::string* name : candidates) {
        auto s = score(*name);
        if (s < best_score) {
            best = name;
            best_score = std::move(s);
        }
    }
    return *best;
}

std::string unique_asset_name(std::string_view prefix, std::string_view base_name, long long counter,
                              std::string_view fallback_ext) {
    // The extension is never empty: first the suffix of `base_name`, then the fallback, then
    // ".bin".
    std::string extension = clean_extension(name_suffix(base_name));
    if (extension.empty()) extension = clean_extension(fallback_ext);
    if (extension.empty()) extension = ".bin";
    const std::string head = std::string(prefix) + "_" + counter_text(counter) + "_";
    std::string stem = safe_filename(name_stem(base_name), prefix, 120);
    // The stem alone gives way in a long name, so the counter and the extension survive. The
    // subtraction is unsigned, so head and extension together must stay below kMaxNameBytes;
    // callers need a short prefix.
    const std::size_t room = kMaxNameBytes - head.size() - extension.size();
    if (stem.size() > room) {
        stem = fit_name_bytes(stem, room);
        if (stem.empty()) stem = std::string(prefix);
    }
    return head + stem + extension;
}

std::optional<ChatGPTAsset> extract_asset(const ExportZip& zip, const std::vector<std::string>& zip_names,
                                          const std::filesystem::path& output_dir,
                                          const AssetRequest& request) {
    const std::optional<std::string> member =
        find_zip_member_by_asset_id(zip_names, request.asset_id, request.display_name);
    if (!member) return std::nullopt;
    const std::string base_name =
        request.display_name.empty() ? final_component(*member) : request.display_name;
    // This matters when the display name has no suffix: "Plan" stored as "file-1.pdf" becomes
    // "file_001_Plan.pdf" for counter 1. The declared MIME type is asked only when the member has
    // no suffix either.
    std::string fallback_ext = name_suffix(*member);
    if (fallback_ext.empty()) fallback_ext = extension_for_mime(request.mime_type);
    if (fallback_ext.empty()) fallback_ext = ".bin";
    // Any value other than "images" counts as "files", so the request's own text never becomes
    // part of the path.
    const std::string prefix = request.subdir == "images" ? "image" : "file";
    const std::string subdir = request.subdir == "images" ? "images" : "files";
    const std::string file_name = unique_asset_name(prefix, base_name, request.counter, fallback_ext);
    // This path is joined with "/" on each platform; the disk path below is built separately as a
    // filesystem path.
    const std::string rel_path = "assets/" + subdir + "/" + file_name;
    zip.copy_to(*member, output_dir / "assets" / subdir / path_from_utf8(file_name));
    ChatGPTAsset asset;
    asset.source_name = *member;
    asset.output_rel_path = rel_path;
    asset.display_name = base_name;
    // A type given in the request wins. Otherwise the suffix of the stored name decides, and one
    // the table lacks leaves the type empty.
    asset.mime_type =
        request.mime_type.empty() ? mime_for_extension(name_suffix(file_name)) : request.mime_type;
    asset.width = request.width;
    asset.height = request.height;
    return asset;
}

}  // namespace tkv::chatgpt
