#pragma once
// Opening image files: the header is read and checked before any pixel is
// decoded, so a file that declares an absurd size costs nothing.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "support/base/errors.hpp"
#include "support/image/image.hpp"

namespace tkv::image {

/// Most pixels (width × height, as the header declares them) that we agree to decode.
inline constexpr std::int64_t kDefaultMaxPixels = 200'000'000;

/// What a file's header declares, read without decoding pixels.
struct ImageHeader {
    int width = 0, height = 0;  // as stored, before the orientation is applied
    int bands = 0;              // colour bands plus alpha, as stored
    int pages = 1;              // frames or pages; 1 for a single picture
    int orientation = 1;        // EXIF orientation 1..8; 1 when absent
    bool has_alpha = false;
    std::string format;  // the decoder's short name, e.g. "png", "jpeg", "gif", "svg"
    /// Width and height as a viewer shows them (exchanged for orientations 5 to 8).
    int upright_width() const { return orientation >= 5 ? height : width; }
    int upright_height() const { return orientation >= 5 ? width : height; }
};

/// Thrown before decoding when the header declares more pixels than allowed.
class ImageTooLarge : public FileError {
  public:
    using FileError::FileError;
};

/// How to open an image.
struct OpenOptions {
    std::int64_t max_pixels = kDefaultMaxPixels;  // header check; 0 disables it
    int page = 0;                                 // frame of a multi-frame file
    bool apply_orientation = true;                // turn the picture upright per its EXIF tag
    /// When above 0, a picture whose larger side exceeds this is reduced (Lanczos,
    /// aspect kept, each side truncated, at least 1) while it is decoded.
    int max_side = 0;
};

/// Reads the header of a file (PNG, JPEG, WebP, GIF, AVIF, SVG, TIFF, BMP).
/// Throws FileError naming the file when it is missing or not an image.
ImageHeader read_image_header(const std::filesystem::path& path);
ImageHeader read_image_header_from_bytes(std::string_view bytes);

/// Decodes one frame as 8-bit pixels: grey, grey with alpha, RGB or RGBA as the
/// file holds them (palettes expanded, 16-bit and CMYK converted to 8-bit sRGB).
/// Throws ImageTooLarge after the header check and FileError for a damaged or
/// truncated file: a picture is decoded whole or not at all.
Image open_image(const std::filesystem::path& path, const OpenOptions& options = {});
/// Rows first_row..first_row + rows (clamped to the picture) of a file as stored,
/// without its orientation, decoded only as far down as they reach: the top of a
/// tall picture costs little. The same checks and failures as open_image.
Image open_image_rows(const std::filesystem::path& path, int first_row, int rows,
                      std::int64_t max_pixels = kDefaultMaxPixels);
Image decode_image(std::string_view bytes, const OpenOptions& options = {});

}  // namespace tkv::image
