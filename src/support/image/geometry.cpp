/*
 * Resizes, crops, fills and rotates images. Resizing goes through libvips, whose failures become
 * EngineError, while the other operations work directly on the pixel buffers. Boxes include x0 and
 * y0 but exclude x1 and y1, and may reach beyond the picture. fill_box changes the image it is
 * given; the others return a new result.
 */
#include "support/image/geometry.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>

#include "support/base/errors.hpp"
#include "support/image/convert.hpp"
#include "support/image/vips_bridge.hpp"

namespace tkv::image {

namespace {
VipsKernel vips_kernel(Kernel kernel) {
    switch (kernel) {
        case Kernel::nearest:
            return VIPS_KERNEL_NEAREST;
        case Kernel::linear:
            return VIPS_KERNEL_LINEAR;
        case Kernel::cubic:
            return VIPS_KERNEL_CUBIC;
        case Kernel::lanczos3:
            return VIPS_KERNEL_LANCZOS3;
    }
    // Reached only by a value outside the enumerators, which is treated as lanczos3.
    return VIPS_KERNEL_LANCZOS3;
}

std::size_t u(int v) {
    return static_cast<std::size_t>(v);
}
}  // namespace

Image resize(const Image& image, int width, int height, Kernel kernel) {
    if (width < 1 || height < 1) throw std::invalid_argument("A resized image needs at least one pixel.");
    if (image.empty()) throw std::invalid_argument("An empty image cannot be resized.");
    // A matching size returns a plain copy with no resampling, whichever kernel was asked for.
    if (image.width() == width && image.height() == height) return image;
    try {
        return detail::from_vips(
            detail::resize_exact(detail::to_vips(image), width, height, vips_kernel(kernel)));
    } catch (const vips::VError& error) {
        throw EngineError("The image could not be resized: " + detail::vips_message(error) + ".");
    }
}

// Encodes straight from the resized libvips image, without building an Image in between. Unlike
// resize, it has no shortcut for an unchanged size.
std::string resize_to_png(const Image& image, int width, int height, Kernel kernel, int compression) {
    if (width < 1 || height < 1) throw std::invalid_argument("A resized image needs at least one pixel.");
    if (image.empty()) throw std::invalid_argument("An empty image cannot be resized.");
    try {
        const vips::VImage resized =
            detail::resize_exact(detail::to_vips(image), width, height, vips_kernel(kernel));
        VipsBlob* blob = resized.pngsave_buffer(
            vips::VImage::option()->set("compression", std::clamp(compression, 0, 9))->set("strip", true));
        std::size_t size = 0;
        const void* data = vips_blob_get(blob, &size);
        // The bytes must be copied before the unref below, which gives up this function's hold on
        // the blob.
        std::string bytes(static_cast<const char*>(data), size);
        vips_area_unref(VIPS_AREA(blob));
        return bytes;
    } catch (const vips::VError& error) {
        throw EngineError("The image could not be resized: " + detail::vips_message(error) + ".");
    }
}

Image crop(const Image& image, const Box& box, std::uint8_t fill) {
    if (box.width() <= 0 || box.height() <= 0) return Image(0, 0, image.bands());
    Image out(box.width(), box.height(), image.bands(), fill);
    // Limits the copy to columns that exist in the source. For a box from x = -2 to 3, source
    // columns 0 to 2 land in output columns 2 to 4, and the first two keep the fill.
    const int x0 = std::max(box.x0, 0), x1 = std::min(box.x1, image.width());
    // Without this exit, a box wholly beside the picture would make x1 - x0 negative, and the
    // unsigned byte count for memcpy would wrap to a huge value.
    if (x0 >= x1) return out;
    const std::size_t bands = u(image.band_count());
    for (int y = std::max(box.y0, 0); y < std::min(box.y1, image.height()); ++y) {
        const auto src = image.row(y);
        auto dst = out.row(y - box.y0);
        std::memcpy(dst.data() + u(x0 - box.x0) * bands, src.data() + u(x0) * bands, u(x1 - x0) * bands);
    }
    return out;
}

void fill_box(Image& image, const Box& box, Rgb colour) {
    const int bands = image.band_count();
    const bool colour_bands = bands >= 3;
    // The same weights and rounding as luma, so a filled grey area matches what to_grey makes of
    // the colour.
    const std::uint8_t grey =
        static_cast<std::uint8_t>((299u * colour.r + 587u * colour.g + 114u * colour.b + 500u) / 1000u);
    for (int y = std::max(box.y0, 0); y < std::min(box.y1, image.height()); ++y)
        for (int x = std::max(box.x0, 0); x < std::min(box.x1, image.width()); ++x) {
            if (colour_bands) {
                image.at(x, y, 0) = colour.r;
                image.at(x, y, 1) = colour.g;
                image.at(x, y, 2) = colour.b;
            } else {
                image.at(x, y, 0) = grey;
            }
            // The filled area becomes opaque even where the image was transparent.
            if (has_alpha(image.bands())) image.at(x, y, bands - 1) = 255;
        }
}

Image rotate_quarters(const Image& image, int quarters, bool mirror) {
    // The remainder of a negative number is negative in C++, so 4 is added: -1 becomes 3, a single
    // turn the other way.
    quarters = ((quarters % 4) + 4) % 4;
    const bool swap = quarters % 2 == 1;
    const int w = image.width(), h = image.height();
    Image out(swap ? h : w, swap ? w : h, image.bands());
    const int bands = image.band_count();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int nx = x, ny = y;
            switch (quarters) {
                case 1:
                    // One quarter is clockwise: in a 3 by 2 image the top-left pixel (0, 0) moves
                    // to (1, 0), the top-right corner of the 2 by 3 result.
                    nx = h - 1 - y, ny = x;
                    break;
                case 2:
                    nx = w - 1 - x, ny = h - 1 - y;
                    break;
                case 3:
                    nx = y, ny = w - 1 - x;
                    break;
                default:
                    break;
            }
            // The left-right mirror follows the turn, so it uses the output width, which differs
            // from w after an odd number of quarters.
            if (mirror) nx = out.width() - 1 - nx;
            for (int b = 0; b < bands; ++b) out.at(nx, ny, b) = image.at(x, y, b);
        }
    return out;
}

Image rotate_degrees(const Image& image, double degrees, Rgb fill) {
    // Only an exact 0 skips the work; 360 degrees is still resampled.
    if (degrees == 0 || image.empty()) return image;
    const double radians = degrees * std::numbers::pi / 180;
    const double c = std::cos(radians), s = std::sin(radians);
    const int w = image.width(), h = image.height(), bands = image.band_count();
    // The output is the bounding box of the turned picture, rounded up: 100 by 100 at 45 degrees
    // needs 141.4 and gets 142 a side.
    const int ow = static_cast<int>(std::ceil(std::abs(w * c) + std::abs(h * s)));
    const int oh = static_cast<int>(std::ceil(std::abs(w * s) + std::abs(h * c)));
    Image out(ow, oh, image.bands());
    const std::uint8_t grey = luma(fill.r, fill.g, fill.b);
    const std::uint8_t fill_bands[3] = {fill.r, fill.g, fill.b};
    const auto fill_of = [&](int b) { return bands >= 3 ? fill_bands[b] : grey; };
    const double cx = w / 2.0, cy = h / 2.0, ocx = ow / 2.0, ocy = oh / 2.0;
    for (int y = 0; y < oh; ++y)
        for (int x = 0; x < ow; ++x) {
            // The source point that lands on this pixel's centre, turned back.
            const double dx = x + 0.5 - ocx, dy = y + 0.5 - ocy;
            // Walking the output and looking back into the source gives every output pixel a
            // value, with no holes. Positive angles turn clockwise on screen, as y grows
            // downwards. The halves convert between pixel indices and pixel centres.
            const double sx = c * dx + s * dy + cx - 0.5, sy = -s * dx + c * dy + cy - 0.5;
            // floor, not truncation, keeps the fractions within 0 to 1 left of the picture too: sx
            // = -0.25 gives x0 = -1 and fx = 0.75.
            const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
            const double fx = sx - x0, fy = sy - y0;
            for (int b = 0; b < bands; ++b) {
                const auto sample = [&](int px, int py) -> double {
                    return px < 0 || py < 0 || px >= w || py >= h ? fill_of(b) : image.at(px, py, b);
                };
                // Bilinear blend, first along x in two rows, then along y: top 100 and bottom 200
                // with fy = 0.25 give 125.
                const double top = sample(x0, y0) * (1 - fx) + sample(x0 + 1, y0) * fx;
                const double bottom = sample(x0, y0 + 1) * (1 - fx) + sample(x0 + 1, y0 + 1) * fx;
                out.at(x, y, b) = static_cast<std::uint8_t>(
                    std::clamp(std::lround(top * (1 - fy) + bottom * fy), 0L, 255L));
            }
        }
    return out;
}

}  // namespace tkv::image
