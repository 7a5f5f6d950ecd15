#include "offline/pictures.hpp"

#include <map>
#include <memory>
#include <system_error>

#include "support/base/files.hpp"
#include "support/base/url.hpp"
#include "support/image/decode.hpp"

namespace tkv::offline {
namespace {

// The decoder that reads BMP and ICO reads much else; their signatures decide.
bool bitmap_or_icon(std::string_view bytes) {
    return bytes.starts_with("BM") || bytes.starts_with(std::string_view("\0\0\1\0", 4));
}

}  // namespace

PictureKind picture_kind(std::string_view bytes) {
    std::string format;
    try {
        format = image::read_image_header_from_bytes(bytes).format;
    } catch (const std::exception&) {
        return PictureKind::none;
    }
    if (format == "svg") return PictureKind::vector;
    if (format == "png" || format == "jpeg" || format == "gif" || format == "webp" || format == "heif")
        return PictureKind::raster;
    if (format == "magick" && bitmap_or_icon(bytes)) return PictureKind::raster;
    return PictureKind::none;
}

std::function<bool(std::string_view)> stored_raster_picture_check(const std::filesystem::path& session_dir,
                                                                  std::set<std::string> stored_hrefs) {
    auto known = std::make_shared<std::map<std::string, bool, std::less<>>>();
    const auto folder = std::filesystem::weakly_canonical(std::filesystem::absolute(session_dir));
    return [folder, stored = std::move(stored_hrefs), known](std::string_view href) {
        if (!stored.contains(std::string(href))) return false;
        if (auto found = known->find(href); found != known->end()) return found->second;
        const auto path = folder / path_from_utf8(url::percent_decode(href));
        std::error_code error;
        bool raster = false;
        if (is_within(folder, std::filesystem::weakly_canonical(path, error)) && !error &&
            std::filesystem::is_regular_file(path, error))
            raster = picture_kind(read_file(path)) == PictureKind::raster;
        known->emplace(std::string(href), raster);
        return raster;
    };
}

}  // namespace tkv::offline
