#include "offline/image_assets.hpp"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "content/original_image_sources.hpp"
#include "offline/asset_names.hpp"
#include "offline/asset_prefetch.hpp"
#include "offline/asset_reader.hpp"
#include "offline/pictures.hpp"
#include "support/base/files.hpp"
#include "support/base/hash.hpp"
#include "support/base/parallel.hpp"
#include "support/base/regex.hpp"
#include "support/base/text.hpp"

namespace tkv::offline {
namespace {

constexpr std::size_t kSkippedTextChars = 500;
constexpr std::size_t kWarnAddressChars = 140;
constexpr std::size_t kNameDigestChars = 10;
// Each picture file is flushed to the disk before it takes its name, and those
// waits, not the bytes, are what storing a page's pictures costs: a batch is
// written side by side, and its bytes are bounded.
constexpr std::size_t kWriteBatchFiles = 32;
constexpr std::size_t kWriteBatchBytes = 64ULL * 1024 * 1024;
constexpr unsigned kPictureWriters = 8;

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

// The pictures an earlier attempt at this archive stored, found by their content,
// so that a resume names each picture once and keeps no file the copy does not use.
class StoredPictures {
  public:
    explicit StoredPictures(const std::filesystem::path& folder) : folder_(folder) {
        std::error_code ec;
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (it->is_regular_file(ec) && is_picture_file_name(name)) names_.push_back(name);
        }
    }

    // The stored file named for the picture of `digest` (the bytes as fetched) that
    // holds exactly what `picture` stores of it, or the empty text.
    std::string find(const std::string& digest, const StoredFile& picture) const {
        const std::string tail = "_" + digest.substr(0, kNameDigestChars) + picture.extension;
        for (const std::string& name : names_) {
            if (!name.ends_with(tail)) continue;
            try {
                if (read_file(folder_ / name) == picture.bytes) return name;
            } catch (const std::exception&) {
            }
        }
        return {};
    }

    void remove_unused(const std::vector<std::string>& used) const {
        std::error_code ec;
        for (const std::string& name : names_)
            if (std::find(used.begin(), used.end(), name) == used.end())
                std::filesystem::remove(folder_ / name, ec);
    }

  private:
    // "image_NNNN_<digest><extension>", as image_file_name writes them.
    static bool is_picture_file_name(const std::string& name) {
        static const Regex pattern(R"(^image_\d{4,}_[0-9a-f]{10}\.[A-Za-z0-9]+$)");
        return pattern.full_match(name);
    }

    std::filesystem::path folder_;
    std::vector<std::string> names_;
};

// The picture files of one storing, written a batch at a time. What is still
// pending when the storing fails elsewhere is dropped: no record names it yet.
class PictureWrites {
  public:
    void add(std::filesystem::path path, std::string bytes) {
        bytes_ += bytes.size();
        pending_.push_back({std::move(path), std::move(bytes)});
        if (pending_.size() >= kWriteBatchFiles || bytes_ >= kWriteBatchBytes) flush();
    }

    // Throws the first file's WriteError (in the order added) once the batch has ended.
    void flush() {
        parallel_map(
            pending_,
            [](const Pending& file) {
                write_file_atomic(file.path, file.bytes);
                return true;
            },
            kPictureWriters);
        pending_.clear();
        bytes_ = 0;
    }

  private:
    struct Pending {
        std::filesystem::path path;
        std::string bytes;
    };
    std::vector<Pending> pending_;
    std::size_t bytes_ = 0;
};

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
    StoredPictures stored(folder);
    PictureWrites writes;
    for (const auto& entry : sources) {
        const std::string address = entry_address(entry);
        if (address.empty()) continue;
        const std::string raw = entry.is_record() ? text::trim(entry.src()) : std::string();
        AssetBytes read;
        StoredFile picture;
        try {
            read = read_image_asset_bytes(page, address, policy, ahead);
            if (read.bytes.empty()) throw std::runtime_error("downloaded image is empty");
            // The address and the MIME type are the page's word; only the bytes tell.
            picture = stored_picture(read.bytes, read.mime_type);
        } catch (const std::exception& error) {
            out.skipped_images.push_back(
                {text::take(address, kSkippedTextChars), text::take(error.what(), kSkippedTextChars)});
            log.warn("Original image asset skipped: " + text::take(address, kWarnAddressChars) + " (" +
                     error.what() + ")");
            continue;
        }
        // A picture that came but cannot be stored is not skipped: the write error
        // ends the run, which a resume can finish once there is room.
        const std::string digest = sha256_hex(read.bytes);
        std::string href = json_string(digest_hrefs, digest);
        if (href.empty()) {
            std::string name = stored.find(digest, picture);
            if (name.empty()) {
                name = image_file_name(out.saved_files.size() + 1, digest, picture.extension);
                writes.add(folder / name, std::move(picture.bytes));
            }
            href = "assets/images/" + name;
            digest_hrefs[digest] = href;
            out.saved_files.push_back(name);
        }
        out.image_mapping[address] = href;
        if (!raw.empty()) out.image_mapping[raw] = href;
        ++out.localized_image_references;
    }
    writes.flush();
    stored.remove_unused(out.saved_files);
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
