#pragma once
// The page's content images, stored once each (by content) under the archive's
// assets/images, with a map from every source address to the stored file.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/original_image_source.hpp"
#include "support/base/json.hpp"
#include "support/base/log.hpp"
#include "support/browser/page.hpp"

namespace tkv::offline {

/// One image that could not be stored: its address and why (each cut to 500 characters).
struct SkippedImage {
    std::string source;
    std::string reason;
};

/// What the image step stored. A default record is the one a run uses when the
/// step does not run: status "skipped", no folder, zero counts, empty lists and map.
struct ImageAssets {
    std::string status = "skipped";                          // "created", "warning" or "skipped"
    std::optional<std::filesystem::path> assets_images_dir;  // absolute and resolved when the step ran
    long long discovered_image_sources = 0;    // input entries, empty and repeated ones included
    long long localized_image_references = 0;  // entries that received an href
    std::vector<std::string> saved_files;      // file names written, in order
    std::vector<SkippedImage> skipped_images;  // input order
    Json image_mapping = Json::object();       // address (and raw src) -> "assets/images/<name>"

    long long saved_original_images() const { return static_cast<long long>(saved_files.size()); }
    long long skipped_original_images() const { return static_cast<long long>(skipped_images.size()); }
    /// The href stored for `address`, or "" when there is none.
    std::string href_for(const std::string& address) const;
};

/// The nine keys in their file order: status, assets_images_dir (null when absent),
/// discovered_image_sources, localized_image_references, saved_original_images,
/// skipped_original_images, saved_files, skipped_images, image_mapping.
Json to_json(const ImageAssets& assets);
/// Reads a record written by to_json (missing keys keep their defaults).
ImageAssets image_assets_from_json(const Json& value);

/// Stores every image of `original_image_sources` (or, when none is given, of the
/// sources collected from the page now) in `session_dir`/assets/images as
/// image_NNNN_<sha256:10><ext>, de-duplicated by content; prints the warning and
/// summary lines. A failed image is recorded and skipped, never fatal; a folder
/// that cannot be created throws FileError. Images behind a login are read with
/// the profile's cookies; a file: image only when the page itself is a local file.
ImageAssets save_original_image_assets(
    const browser::Page& page, const std::filesystem::path& session_dir,
    const std::optional<std::vector<OriginalImageSource>>& original_image_sources, const Log& log);

}  // namespace tkv::offline
