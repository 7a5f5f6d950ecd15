#include "support/image/smallest_png.hpp"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <vector>

#include "support/base/errors.hpp"

namespace tkv::image {
namespace {

struct Candidate {
    int filters;
    int level;
};
// Flat text and interface colours deflate best unfiltered, and only at the highest
// level do they beat the browser's default encoding; pictures need a filter, at
// which the usual level already gives nearly all there is.
constexpr Candidate kCandidates[] = {
    {PNG_FILTER_NONE, 9},
    {PNG_FILTER_UP, 6},
    {PNG_ALL_FILTERS, 6},
};

int colour_type(Bands bands) {
    switch (bands) {
        case Bands::grey:
            return PNG_COLOR_TYPE_GRAY;
        case Bands::grey_alpha:
            return PNG_COLOR_TYPE_GRAY_ALPHA;
        case Bands::rgb:
            return PNG_COLOR_TYPE_RGB;
        case Bands::rgba:
            return PNG_COLOR_TYPE_RGB_ALPHA;
    }
    return PNG_COLOR_TYPE_RGB;
}

void append(png_structp png, png_bytep data, png_size_t size) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}
void no_flush(png_structp) {}

// libpng reports a failure by a long jump back here; nothing between holds a destructor.
bool write_png(const Image& image, png_bytep* rows, const Candidate& candidate, std::string& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, append, no_flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()),
                 8, colour_type(image.bands()), PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, candidate.filters);
    png_set_compression_level(png, candidate.level);
    // libpng deflates filtered rows with the "filtered" strategy unless told otherwise,
    // which costs screenshots a tenth of their size.
    png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
    png_set_compression_mem_level(png, 9);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::string encode_smallest_png(const Image& image) {
    if (image.empty()) throw EngineError("An empty image cannot be encoded.");
    // libpng takes rows as writable pointers but only reads them.
    std::vector<std::uint8_t> pixels = image.pixels();
    const auto stride =
        static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(band_count(image.bands()));
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height()));
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = pixels.data() + y * stride;
    std::string best;
    for (const Candidate& candidate : kCandidates) {
        std::string bytes;
        if (!write_png(image, rows.data(), candidate, bytes))
            throw EngineError("The image could not be encoded as PNG.");
        if (best.empty() || bytes.size() < best.size()) best = std::move(bytes);
    }
    return best;
}

}  // namespace tkv::image
