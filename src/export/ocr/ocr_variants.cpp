/*
 * Derives several recognition inputs from one picture: prepare_image_variants loads and caps a
 * single base image, then hands that same base to each recipe. The grey recipes enlarge first and
 * raise contrast or sharpen afterwards, so those filters work on the final pixel grid. The
 * black-and-white copy is made from the sharpened copy, which ties it to the order in which the
 * variants are added.
 */
#include "export/ocr/ocr_variants.hpp"

#include <algorithm>
#include <cmath>

#include "support/image/convert.hpp"
#include "support/image/decode.hpp"
#include "support/image/filters.hpp"
#include "support/image/geometry.hpp"

namespace tkv::ocr {

namespace {
// Contrast factors of the grey variants.
constexpr double kContrast = 1.8;
constexpr double kStrongContrast = 2.2;
// Smallest largest side each variant aims at, and the most it may be enlarged.
constexpr int kBaselineSide = 900;
constexpr int kContrastSide = 1500;
constexpr int kSharpenSide = 1800;
constexpr int kInvertedSide = 1600;
constexpr int kMaxScale = 3;
// The least enlargement of an image found too small.
constexpr int kMinScale = 2;

image::Image upscale_contrast_sharpen(const image::Image& base) {
    return image::sharpen(
        image::contrast(upscale_if_useful(image::to_grey(base), kSharpenSide, kMaxScale), kStrongContrast));
}
}  // namespace

image::Image open_base_image(const std::filesystem::path& image_path) {
    image::OpenOptions options;
    options.page = 0;
    options.max_side = kMaxBaseSide;
    image::Image image = image::open_image(image_path, options);
    if (image::has_alpha(image.bands())) {
        // Dropping alpha would turn dark text on transparent black into solid black.
        return image::to_rgb(image::flatten(image, image::contrasting_background(image)));
    }
    return image;
}

image::Image limit_image_size(const image::Image& image, int max_dimension) {
    if (image.width() <= 0 || image.height() <= 0) return image;
    const int largest = std::max(image.width(), image.height());
    if (largest <= max_dimension) return image;
    // Both sides share one factor, which keeps the proportions: 7200x1000 with a limit of 3600
    // gives 0.5 and 3600x500. The floor of 1 matters for thin strips, where 36000x5 would
    // otherwise end with a height of 0.
    const double s = static_cast<double>(max_dimension) / largest;
    return image::resize(image, std::max(1, static_cast<int>(std::floor(image.width() * s))),
                         std::max(1, static_cast<int>(std::floor(image.height() * s))));
}

image::Image upscale_if_useful(const image::Image& image, int min_largest_side, int max_scale) {
    if (image.width() <= 0 || image.height() <= 0) return image;
    const int largest = std::max(image.width(), image.height());
    if (largest >= min_largest_side) return image;
    // The quotient is an integer division, so the result can miss or pass the target. A side of
    // 500 aimed at 1800 gives 3 and ends at 1500; a side of 1000 aimed at 1500 gives 1, is raised
    // to 2 and ends at 2000.
    const int scale = std::min(max_scale, std::max(kMinScale, min_largest_side / std::max(1, largest)));
    return image::resize(image, image.width() * scale, image.height() * scale);
}

std::vector<OcrVariant> prepare_image_variants(const std::filesystem::path& image_path) {
    const image::Image base = limit_image_size(open_base_image(image_path));
    std::vector<OcrVariant> variants;
    variants.push_back({"baseline_upscale", upscale_if_useful(base, kBaselineSide, kMaxScale)});
    variants.push_back(
        {"grayscale_contrast",
         image::contrast(upscale_if_useful(image::to_grey(base), kContrastSide, kMaxScale), kContrast)});
    variants.push_back({"upscale_contrast_sharpen", upscale_contrast_sharpen(base)});
    // Reads the variant added just before, so nothing may be inserted between these two lines. The
    // new element is complete before push_back can move the vector's storage, which keeps the
    // reference from back() valid while it is read.
    variants.push_back({"threshold_bw", image::threshold(variants.back().image, kBlackWhiteThreshold)});
    try {
        const image::Image inverted =
            upscale_if_useful(image::invert(image::to_grey(base)), kInvertedSide, kMaxScale);
        variants.push_back(
            {"dark_background_inverted", image::sharpen(image::contrast(inverted, kContrast))});
    } catch (const std::exception&) {
        // The inverted copy only helps light text on dark ground; the others suffice.
    }
    return variants;
}

}  // namespace tkv::ocr
