#pragma once
// Opening the source image of an image document.
#include <cstdint>
#include <filesystem>

#include "imageocr/upright.hpp"
#include "support/image/image.hpp"

namespace tkv::imageocr {

/// The most pixels (width × height, upright) that an image document accepts.
inline constexpr std::int64_t kMaxSourcePixels = 30'000'000;

/// The upright 8-bit RGB image of a single-frame file: EXIF orientation applied,
/// transparency composited onto white, and then stood upright by make_upright (a
/// page scanned sideways turned, a slanted one straightened). The size is checked from the header before
/// any pixel is decoded. Throws UserError "Select a single-page image. ..." for a
/// file of several frames and "This image exceeds 30 megapixels. ..." above the
/// limit; the imaging layer's FileError for a missing or damaged file.
image::Image open_image(const std::filesystem::path& path);

/// The same, with what make_upright did to the page and its note for the log.
UprightImage open_upright_image(const std::filesystem::path& path);

}  // namespace tkv::imageocr
