#pragma once
// An 8-bit raster in memory: the one pixel type that every layer above the
// imaging library passes around, reads and writes directly.
#include <cstdint>
#include <span>
#include <vector>

namespace tkv::image {

/// The bands of one pixel, in memory order; each band is one byte.
enum class Bands : int { grey = 1, grey_alpha = 2, rgb = 3, rgba = 4 };

/// Number of bytes per pixel for `bands`.
inline int band_count(Bands bands) {
    return static_cast<int>(bands);
}
/// True for the two layouts whose last band is opacity (0 transparent, 255 opaque).
inline bool has_alpha(Bands bands) {
    return bands == Bands::grey_alpha || bands == Bands::rgba;
}

/// An opaque colour.
struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

/// A pixel rectangle, half-open: columns x0..x1-1 and rows y0..y1-1.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    friend bool operator==(const Box&, const Box&) = default;
};

/// Pixels row after row, bands interleaved, no padding. A default-made image is
/// empty (0 by 0). Copies are deep; no two images share pixels.
class Image {
  public:
    Image() = default;
    /// Every byte set to `fill`. Throws std::invalid_argument for a negative size.
    Image(int width, int height, Bands bands, std::uint8_t fill = 0);
    /// Takes `pixels`, which must hold width × height × bands bytes (else std::invalid_argument).
    Image(int width, int height, Bands bands, std::vector<std::uint8_t> pixels);

    int width() const { return width_; }
    int height() const { return height_; }
    Bands bands() const { return bands_; }
    int band_count() const { return image::band_count(bands_); }
    bool empty() const { return width_ == 0 || height_ == 0; }

    /// One band of one pixel; (x, y) must lie inside the image (unchecked).
    std::uint8_t at(int x, int y, int band = 0) const { return pixels_[offset(x, y) + index(band)]; }
    std::uint8_t& at(int x, int y, int band = 0) { return pixels_[offset(x, y) + index(band)]; }
    /// The bytes of row y (width × bands).
    std::span<const std::uint8_t> row(int y) const;
    std::span<std::uint8_t> row(int y);
    /// All bytes, row after row.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    std::vector<std::uint8_t>& pixels() { return pixels_; }

  private:
    static std::size_t index(int v) { return static_cast<std::size_t>(v); }
    std::size_t offset(int x, int y) const {
        return (index(y) * index(width_) + index(x)) * index(band_count());
    }
    int width_ = 0, height_ = 0;
    Bands bands_ = Bands::grey;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace tkv::image
