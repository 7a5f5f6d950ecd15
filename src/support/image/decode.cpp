/*
 * Opens images through libvips, from a path or from bytes in memory, and returns either header
 * facts or 8-bit pixels. Both kinds of input are wrapped in a Source, so one set of helpers serves
 * them and words their error messages. Decoding opens the source twice: once for the header, whose
 * size is checked, and again for the pixels, which are then turned upright, brought to 8 bits and
 * reduced if asked. libvips errors leave here as FileError with the source's name in front.
 */
#include "support/image/decode.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "support/base/files.hpp"
#include "support/image/vips_bridge.hpp"

namespace tkv::image {

namespace {

using detail::ensure_vips;
using detail::vips_message;
using vips::VImage;

// One source of image data: a file or bytes in memory, with a name for messages.
struct Source {
    // A null path means that bytes holds the data. Both members only borrow from the caller, so a
    // Source must not outlive the call it was made for.
    const std::filesystem::path* path = nullptr;
    std::string_view bytes;
    std::string name() const {
        return path ? "The image " + path_to_utf8(*path) : std::string("The image data");
    }
};

VImage load(const Source& source, std::optional<int> page) {
    ensure_vips();
    // A damaged or cut-off file is an error, not a picture with a grey or missing
    // part that the layers above would count as read.
    auto* options = VImage::option()->set("fail_on", VIPS_FAIL_ON_ERROR);
    // The option is set only on request, because loaders for single pictures, such as those for
    // PNG and JPEG, have no page to choose.
    if (page) options->set("page", *page);
    if (source.path) return VImage::new_from_file(path_to_utf8(*source.path).c_str(), options);
    // libvips reads from this buffer without copying it, so the bytes must stay alive until the
    // pixels have been pulled.
    return VImage::new_from_buffer(source.bytes.data(), source.bytes.size(), "", options);
}

int int_field(const VImage& image, const char* name, int fallback) {
    if (image.get_typeof(name) == 0) return fallback;
    try {
        return image.get_int(name);
    } catch (const vips::VError&) {
        // The libvips error buffer accumulates text, so this handled failure would otherwise turn
        // up in the message of a later one.
        vips_error_clear();
        return fallback;
    }
}

std::string format_name(const VImage& image) {
    if (image.get_typeof("vips-loader") == 0) return {};
    std::string loader = image.get_string("vips-loader");
    // The loader's name is cut at "load", so both "pngload" and "pngload_buffer" become "png".
    if (const auto cut = loader.find("load"); cut != std::string::npos) loader.resize(cut);
    return loader;
}

ImageHeader header_of(const VImage& image) {
    ImageHeader header;
    header.width = image.width();
    header.height = image.height();
    header.bands = image.bands();
    header.pages = std::max(1, int_field(image, "n-pages", 1));
    header.orientation = int_field(image, "orientation", 1);
    // Values outside 1 to 8 count as upright; upright_width and upright_height swap the sides for
    // anything from 5 up.
    if (header.orientation < 1 || header.orientation > 8) header.orientation = 1;
    header.has_alpha = image.has_alpha();
    header.format = format_name(image);
    return header;
}

ImageHeader read_header(const Source& source) {
    try {
        return header_of(load(source, std::nullopt));
    } catch (const vips::VError& error) {
        throw FileError(source.name() + " could not be read: " + vips_message(error) + ".");
    }
}

void check_size(const Source& source, const ImageHeader& header, std::int64_t max_pixels) {
    // Widened before multiplying: 50000 by 50000 is 2.5 billion, too much for a 32-bit int.
    const std::int64_t pixels = static_cast<std::int64_t>(header.width) * header.height;
    if (header.width <= 0 || header.height <= 0) throw FileError(source.name() + " declares no pixels.");
    // A limit of 0 or less turns off only this test; an image without pixels is still refused
    // above.
    if (max_pixels > 0 && pixels > max_pixels)
        throw ImageTooLarge(source.name() + " declares " + std::to_string(header.width) + " by " +
                            std::to_string(header.height) + " pixels, more than the " +
                            std::to_string(max_pixels) + " pixels that are decoded.");
}

// Colour models the layers above never see: CMYK, 16-bit, floating point, more bands.
VImage to_eight_bit(VImage image) {
    const int colour_bands = image.bands() - (image.has_alpha() ? 1 : 0);
    const auto interpretation = image.interpretation();
    // Three or more colour bands end as 8-bit sRGB, and deeper grey as 8-bit grey. Images already
    // 8-bit sRGB or 8-bit grey skip the conversion.
    if (interpretation == VIPS_INTERPRETATION_CMYK || colour_bands >= 3) {
        if (interpretation != VIPS_INTERPRETATION_sRGB || image.format() != VIPS_FORMAT_UCHAR)
            image = image.colourspace(VIPS_INTERPRETATION_sRGB);
    } else if (image.format() != VIPS_FORMAT_UCHAR) {
        image = image.colourspace(VIPS_INTERPRETATION_B_W);
    }
    image = detail::to_uchar(image);
    // Image has at most four bands here, so extra ones are cut off after the fourth.
    if (image.bands() > 4) image = image.extract_band(0, VImage::option()->set("n", 4));
    return image;
}

Image decode(const Source& source, const OpenOptions& options) {
    const ImageHeader header = read_header(source);
    // This must stay ahead of the second load, so that an oversized picture is refused before its
    // pixels are decoded.
    check_size(source, header, options.max_pixels);
    try {
        VImage image =
            load(source, header.pages > 1 || options.page > 0 ? std::optional(options.page) : std::nullopt);
        if (options.apply_orientation) image = image.autorot();
        image = to_eight_bit(image);
        const int largest = std::max(image.width(), image.height());
        if (options.max_side > 0 && largest > options.max_side) {
            // One scale serves both sides, so the aspect is kept: 4000 by 3000 with max_side 1000
            // gives 1000 by 750. A 4000 by 3 strip would truncate to height 0, hence the minimum
            // of 1.
            const double s = static_cast<double>(options.max_side) / largest;
            const int width = std::max(1, static_cast<int>(std::floor(image.width() * s)));
            const int height = std::max(1, static_cast<int>(std::floor(image.height() * s)));
            image = detail::resize_exact(image, width, height, VIPS_KERNEL_LANCZOS3);
        }
        // libvips works lazily, so damage in the pixel data may surface only at this point; the
        // conversion has to stay inside the try block.
        return detail::from_vips(image);
    } catch (const vips::VError& error) {
        throw FileError(source.name() + " could not be decoded: " + vips_message(error) + ".");
    }
}

}  // namespace

ImageHeader read_image_header(const std::filesystem::path& path) {
    return read_header(Source{&path, {}});
}

ImageHeader read_image_header_from_bytes(std::string_view bytes) {
    return read_header(Source{nullptr, bytes});
}

Image open_image(const std::filesystem::path& path, const OpenOptions& options) {
    return decode(Source{&path, {}}, options);
}

Image open_image_rows(const std::filesystem::path& path, int first_row, int rows, std::int64_t max_pixels) {
    const Source source{&path, {}};
    check_size(source, read_header(source), max_pixels);
    try {
        ensure_vips();
        VImage image = VImage::new_from_file(path_to_utf8(path).c_str(),
                                             VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
        // Clamping top first keeps the upper bound for height from going negative. With 100 rows
        // in the file, a request for 20 rows from row 90 yields 10.
        const int top = std::clamp(first_row, 0, image.height());
        const int height = std::clamp(rows, 0, image.height() - top);
        // libvips cannot crop to zero rows, so an empty range returns early, as RGB whatever bands
        // the file has.
        if (height == 0) return Image(image.width(), 0, Bands::rgb);
        return detail::from_vips(to_eight_bit(image.crop(0, top, image.width(), height)));
    } catch (const vips::VError& error) {
        throw FileError(source.name() + " could not be decoded: " + vips_message(error) + ".");
    }
}

Image decode_image(std::string_view bytes, const OpenOptions& options) {
    return decode(Source{nullptr, bytes}, options);
}

}  // namespace tkv::image
