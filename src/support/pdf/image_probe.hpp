#pragma once
// What a PDF needs to know about a PNG or JPEG file, read from its headers alone.
#include <filesystem>
#include <string>

namespace tkv::pdf {

enum class ImageKind { png, jpeg };

/// The header facts of one image file. `passthrough` is true when its compressed
/// data can go into the PDF as it is (JPEG; PNG without alpha, transparency or
/// interlacing); otherwise the pixels must be decoded and compressed again.
struct ImageProbe {
    ImageKind kind = ImageKind::png;
    int width = 0;
    int height = 0;
    int bits_per_component = 8;
    int components = 3;       // 1 gray, 3 RGB, 4 CMYK (JPEG)
    bool palette = false;     // PNG colour type 3
    std::string palette_rgb;  // PLTE bytes for a palette image
    bool passthrough = true;
    bool adobe_inverted = false;  // a CMYK JPEG written by Adobe software stores inverted values
};

/// Reads the headers of `path`. Throws FileError naming the file when it cannot be
/// read or is neither a well-formed PNG nor a JPEG.
ImageProbe probe_image(const std::filesystem::path& path);

}  // namespace tkv::pdf
