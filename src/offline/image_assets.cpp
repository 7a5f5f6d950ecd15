#include "offline/image_assets.hpp"

#include <cstdio>
#include <stdexcept>

#include "content/original_image_sources.hpp"
#include "offline/asset_names.hpp"
#include "offline/asset_prefetch.hpp"
#include "offline/asset_reader.hpp"
#include "offline/pictures.hpp"
#include "support/base/files.hpp"
#include "support/base/hash.hpp"
#include "support/base/text.hpp"

namespace tkv::offline {
namespace {

constexpr std::size_t kSkippedTextChars = 500;
constexpr std::size_t kWarnAddressChars = 140;
constexpr std::size_t kNameDigestChars = 10;

std::string image_file_name(std::size_t number, const std::string& digest, const std::string& extension) {
    char counter[24];
    std::snprintf(counter, sizeof counter, "%04zu", number);
    return "image_" + std::string(counter) + "_" + digest.substr(0, kNameDigestChars) + extension;
}

std::string entry_address(const OriginalImageSource& entry) {
    if (!entry.is_record()) return {};
    std::string address = text::trim(entry.resolved_src());
    if (address.empty()) address = text::trim(entry.src());
    return address;
}

Json strings_to_json(const std::vector<std::string>& list) {
    Json out = Json::array();
    for (const auto& item : list) out.push_back(item);
    return out;
}

}  // namespace

std::string ImageAssets::href_for(const std::string& address) const {
    return image_mapping.is_object() ? json_string(image_mapping, address) : std::string();
}

Json to_json(const ImageAssets& assets) {
    Json skipped = Json::array();
    for (const auto& item : assets.skipped_images)
        skipped.push_back({{"source", item.source}, {"reason", item.reason}});
    Json out = Json::object();
    out["status"] = assets.status;
    out["assets_images_dir"] =
        assets.assets_images_dir ? Json(path_to_utf8(*assets.assets_images_dir)) : Json();
    out["discovered_image_sources"] = assets.discovered_image_sources;
    out["localized_image_references"] = assets.localized_image_references;
    out["saved_original_images"] = assets.saved_original_images();
    out["skipped_original_images"] = assets.skipped_original_images();
    out["saved_files"] = strings_to_json(assets.saved_files);
    out["skipped_images"] = std::move(skipped);
    out["image_mapping"] = assets.image_mapping.is_object() ? assets.image_mapping : Json::object();
    return out;
}

ImageAssets image_assets_from_json(const Json& value) {
    ImageAssets out;
    if (!value.is_object()) return out;
    out.status = json_string(value, "status", out.status);
    if (value.contains("assets_images_dir") && value["assets_images_dir"].is_string())
        out.assets_images_dir = path_from_utf8(value["assets_images_dir"].get<std::string>());
    out.discovered_image_sources = json_int(value, "discovered_image_sources");
    out.localized_image_references = json_int(value, "localized_image_references");
    if (value.contains("saved_files") && value["saved_files"].is_array())
        for (const auto& name : value["saved_files"])
            if (name.is_string()) out.saved_files.push_back(name.get<std::string>());
    if (value.contains("skipped_images") && value["skipped_images"].is_array())
        for (const auto& item : value["skipped_images"])
            if (item.is_object())
                out.skipped_images.push_back({json_string(item, "source"), json_string(item, "reason")});
    if (value.contains("image_mapping") && value["image_mapping"].is_object())
        out.image_mapping = value["image_mapping"];
    return out;
}

ImageAssets save_original_image_assets(
    const browser::Page& page, const std::filesystem::path& session_dir,
    const std::optional<std::vector<OriginalImageSource>>& original_image_sources, const Log& log) {
    const auto folder = session_dir / "assets" / "images";
    create_folders(folder);
    const std::vector<OriginalImageSource> sources =
        original_image_sources ? *original_image_sources : content::collect_original_image_sources(page, log);
    const ImageReadPolicy policy = image_read_policy(page.info().url);

    ImageAssets out;
    out.discovered_image_sources = static_cast<long long>(sources.size());
    Json digest_hrefs = Json::object();
    // The bytes travel side by side; the files are named in the order of the sources.
    PrefetchedAssets ahead;
    ahead.report_to(log);
    std::vector<std::string> addresses;
    for (const auto& entry : sources) addresses.push_back(entry_address(entry));
    ahead.fetch(page, addresses);
    for (const auto& entry : sources) {
        const std::string address = entry_address(entry);
        if (address.empty()) continue;
        const std::string raw = entry.is_record() ? text::trim(entry.src()) : std::string();
        try {
            const AssetBytes read = read_image_asset_bytes(page, address, policy, ahead);
            if (read.bytes.empty()) throw std::runtime_error("downloaded image is empty");
            // The address and the MIME type are the page's word; only the bytes tell.
            const std::string digest = sha256_hex(read.bytes);
            std::string href = json_string(digest_hrefs, digest);
            if (href.empty()) {
                const StoredFile stored = stored_picture(read.bytes, read.mime_type);
                const auto name = image_file_name(out.saved_files.size() + 1, digest, stored.extension);
                write_file_atomic(folder / name, stored.bytes);
                href = "assets/images/" + name;
                digest_hrefs[digest] = href;
                out.saved_files.push_back(name);
            }
            out.image_mapping[address] = href;
            if (!raw.empty()) out.image_mapping[raw] = href;
            ++out.localized_image_references;
        } catch (const std::exception& error) {
            out.skipped_images.push_back(
                {text::take(address, kSkippedTextChars), text::take(error.what(), kSkippedTextChars)});
            log.warn("Original image asset skipped: " + text::take(address, kWarnAddressChars) + " (" +
                     error.what() + ")");
        }
    }
    out.status = out.skipped_images.empty() ? "created" : "warning";
    out.assets_images_dir = std::filesystem::weakly_canonical(std::filesystem::absolute(folder));

    log.line("");
    log.info("Original image assets prepared:");
    log.line(std::string(kLogDetailIndent) + "discovered=" + std::to_string(out.discovered_image_sources));
    log.line(std::string(kLogDetailIndent) + "saved=" + std::to_string(out.saved_original_images()));
    log.line(std::string(kLogDetailIndent) + "skipped=" + std::to_string(out.skipped_original_images()));
    return out;
}

}  // namespace tkv::offline
