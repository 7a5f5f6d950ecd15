/*
 * Encodes an Image as PNG or JPEG bytes in memory through libvips, with metadata stripped. Both
 * encoders refuse an empty image first, then clamp their setting into range, and report libvips
 * failures as EngineError.
 */
#include "support/image/encode.hpp"

#include <algorithm>

#include "support/base/errors.hpp"
#include "support/image/convert.hpp"
#include "support/image/vips_bridge.hpp"

namespace tkv::image {

namespace {
// Takes over the caller's reference to the blob: the bytes are copied out before the unref, after
// which the blob must not be used.
std::string take_blob(VipsBlob* blob) {
    std::size_t size = 0;
    const void* data = vips_blob_get(blob, &size);
    std::string bytes(static_cast<const char*>(data), size);
    vips_area_unref(VIPS_AREA(blob));
    return bytes;
}

void require_pixels(const Image& image) {
    if (image.empty()) throw EngineError("An empty image cannot be encoded.");
}
}  // namespace

std::string encode_png(const Image& image, int compression) {
    require_pixels(image);
    try {
        return take_blob(detail::to_vips(image).pngsave_buffer(
            vips::VImage::option()->set("compression", std::clamp(compression, 0, 9))->set("strip", true)));
    } catch (const vips::VError& error) {
        throw EngineError("The image could not be encoded as PNG: " + detail::vips_message(error) + ".");
    }
}

std::string encode_jpeg(const Image& image, int quality) {
    require_pixels(image);
    // JPEG cannot store alpha, so it is dropped here; grey with alpha stays a single band instead
    // of growing to RGB.
    const Image opaque =
        has_alpha(image.bands()) ? (image.bands() == Bands::rgba ? to_rgb(image) : to_grey(image)) : image;
    try {
        return take_blob(detail::to_vips(opaque).jpegsave_buffer(
            vips::VImage::option()->set("Q", std::clamp(quality, 1, 100))->set("strip", true)));
    } catch (const vips::VError& error) {
        throw EngineError("The image could not be encoded as JPEG: " + detail::vips_message(error) + ".");
    }
}

}  // namespace tkv::image
