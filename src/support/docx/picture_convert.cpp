// Conversion of pictures that Word cannot show as stored, through the imaging layer.
#include <exception>

#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/docx/picture.hpp"
#include "support/image/convert.hpp"
#include "support/image/decode.hpp"
#include "support/image/encode.hpp"

namespace tkv::docx {

namespace {
// Larger pictures are refused before decoding; a page picture never needs more.
constexpr std::int64_t kMaxPicturePixels = 100'000'000;
}  // namespace

Picture convert_to_png(std::string_view encoded) {
    std::string png;
    try {
        image::OpenOptions options;
        options.max_pixels = kMaxPicturePixels;
        const image::Image decoded = image::decode_image(encoded, options);
        // Grey and palette pictures become RGB; transparency is kept as RGBA.
        const image::Image colour =
            image::has_alpha(decoded.bands()) ? image::to_rgba(decoded) : image::to_rgb(decoded);
        png = image::encode_png(colour);
    } catch (const std::exception& error) {
        throw EngineError(std::string("The picture could not be converted (") + error.what() + ").");
    }
    return picture_from_bytes(std::move(png));
}

Picture convert_file_to_png(const std::filesystem::path& path) {
    return convert_to_png(read_file(path));
}

}  // namespace tkv::docx
