#pragma once
// The differently prepared copies of one image that recognition reads: enlarged,
// contrast raised and sharpened, reduced to black and white, inverted for light
// text on dark ground. The image file is only read.
#include <filesystem>
#include <string>
#include <vector>

#include "support/image/image.hpp"

namespace tkv::ocr {

/// Largest side of the image that the variants start from.
inline constexpr int kMaxBaseSide = 3600;
/// The grey level above which the black-and-white variant is white.
inline constexpr std::uint8_t kBlackWhiteThreshold = 170;

/// One prepared copy with its fixed name ("baseline_upscale", ...).
struct OcrVariant {
    std::string name;
    image::Image image;
};

/// The file's first frame, upright, as grey or RGB: transparency is composited
/// onto a background that contrasts with the visible pixels, other colour models
/// become RGB, and the larger side is limited to kMaxBaseSide. Throws
/// image::ImageTooLarge for an absurd declared size and FileError for a bad file.
image::Image open_base_image(const std::filesystem::path& image_path);

/// The image itself, or a Lanczos reduction whose larger side is `max_dimension`
/// (each side truncated, at least 1).
image::Image limit_image_size(const image::Image& image, int max_dimension = kMaxBaseSide);

/// The image itself when its larger side reaches `min_largest_side`, else enlarged
/// by an integer factor: the side ratio truncated, at least 2, at most `max_scale`.
image::Image upscale_if_useful(const image::Image& image, int min_largest_side, int max_scale);

/// The four or five variants in their fixed order; the inverted one is left out
/// when it cannot be made. Errors of the file or of the first four are thrown.
std::vector<OcrVariant> prepare_image_variants(const std::filesystem::path& image_path);

}  // namespace tkv::ocr
