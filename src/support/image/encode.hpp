#pragma once
// Encoding images for files and for programs that read image data.
#include <string>

#include "support/image/image.hpp"

namespace tkv::image {

/// PNG bytes of the image with its bands as they are. `compression` 0 (fastest) to 9.
std::string encode_png(const Image& image, int compression = 6);
/// Baseline JPEG bytes; alpha is dropped (flatten first where it matters).
/// `quality` 1 to 100.
std::string encode_jpeg(const Image& image, int quality = 90);

}  // namespace tkv::image
