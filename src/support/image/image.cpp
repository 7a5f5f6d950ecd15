/*
 * Builds images whose byte vector matches their dimensions and hands out views of single rows.
 * Both constructors go through one size computation, so a negative size is refused whichever way
 * the pixels arrive.
 */
#include "support/image/image.hpp"

#include <stdexcept>
#include <string>

namespace tkv::image {

namespace {
// Each factor is widened before multiplying, so the product of a large image is not computed in
// int.
std::size_t byte_count(int width, int height, Bands bands) {
    if (width < 0 || height < 0)
        throw std::invalid_argument("An image cannot have a negative size (" + std::to_string(width) +
                                    " by " + std::to_string(height) + ").");
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
           static_cast<std::size_t>(band_count(bands));
}
}  // namespace

Image::Image(int width, int height, Bands bands, std::uint8_t fill)
    : width_(width), height_(height), bands_(bands), pixels_(byte_count(width, height, bands), fill) {}

Image::Image(int width, int height, Bands bands, std::vector<std::uint8_t> pixels)
    : width_(width), height_(height), bands_(bands), pixels_(std::move(pixels)) {
    // Tests the member, because the parameter has already been moved from.
    if (pixels_.size() != byte_count(width, height, bands))
        throw std::invalid_argument("The pixel data does not match the image size.");
}

// The row number is unchecked, and the span is valid only while the pixel vector keeps its
// storage.
std::span<const std::uint8_t> Image::row(int y) const {
    const std::size_t stride = index(width_) * index(band_count());
    return {pixels_.data() + index(y) * stride, stride};
}

std::span<std::uint8_t> Image::row(int y) {
    const std::size_t stride = index(width_) * index(band_count());
    return {pixels_.data() + index(y) * stride, stride};
}

}  // namespace tkv::image
