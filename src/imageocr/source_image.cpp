/*
 * Opens a picture file as an opaque RGB page standing upright. The private loader refuses a file
 * by its header, decodes it and removes transparency; make_upright then turns and straightens the
 * result. Both public functions take this path, and open_image drops the note and the measured
 * angles.
 */
#include "imageocr/source_image.hpp"

#include "support/base/errors.hpp"
#include "support/image/convert.hpp"
#include "support/image/decode.hpp"

namespace tkv::imageocr {

namespace {
constexpr const char* kSeveralFrames =
    "Select a single-page image. For a multi-page TIFF or animated image, export the required page to PNG "
    "first.";
constexpr const char* kTooLarge =
    "This image exceeds 30 megapixels. Split it into smaller images before conversion.";
constexpr image::Rgb kWhite{255, 255, 255};
}  // namespace

namespace {
image::Image open_rgb_image(const std::filesystem::path& path) {
    // The header alone decides both refusals, so an enormous file is never decoded.
    const image::ImageHeader header = image::read_image_header(path);
    if (header.pages != 1) throw UserError(kSeveralFrames);
    // Cast before multiplying, so the product is 64-bit: 50,000 by 50,000 gives 2,500,000,000,
    // beyond a 32-bit int.
    const auto pixels = static_cast<std::int64_t>(header.upright_width()) * header.upright_height();
    if (pixels > kMaxSourcePixels) throw UserError(kTooLarge);
    image::OpenOptions options;
    options.max_pixels = kMaxSourcePixels;
    image::Image decoded;
    try {
        decoded = image::open_image(path, options);
    } catch (const image::ImageTooLarge&) {
        // The decoder applies the same limit itself, and its refusal reaches the user in the
        // header check's words.
        throw UserError(kTooLarge);
    }
    // Only transparency needs compositing; an opaque picture is merely given three bands.
    if (!image::has_alpha(decoded.bands()))
        return decoded.bands() == image::Bands::rgb ? decoded : image::to_rgb(decoded);
    return image::to_rgb(image::flatten(image::to_rgba(decoded), kWhite));
}
}  // namespace

UprightImage open_upright_image(const std::filesystem::path& path) {
    return make_upright(open_rgb_image(path));
}

image::Image open_image(const std::filesystem::path& path) {
    return open_upright_image(path).image;
}

}  // namespace tkv::imageocr
