/*
 * Converts images between grey, RGB and RGBA and composites transparent ones onto a solid colour.
 * The conversions share one pixel loop, per_pixel, which allocates the result and hands a small
 * lambda the matching source and destination pixels. is_colour decides whether a pixel holds three
 * colour levels or one grey level to repeat. contrasting_background only reads pixels, and its
 * result can serve as the background for flatten.
 */
#include "support/image/convert.hpp"

#include <cmath>

namespace tkv::image {

namespace {
// Calls fn(pixel bytes) for every pixel, with the pixel's first byte.
template <typename Fn>
Image per_pixel(const Image& image, Bands out_bands, Fn fn) {
    Image out(image.width(), image.height(), out_bands);
    const std::size_t in_step = static_cast<std::size_t>(image.band_count());
    const std::size_t out_step = static_cast<std::size_t>(out.band_count());
    const std::uint8_t* in = image.pixels().data();
    std::uint8_t* dst = out.pixels().data();
    const std::size_t count =
        static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height());
    // Both buffers are walked as tightly packed pixels with no row padding, each at its own step:
    // from RGBA to grey, pixel 10 is read at byte 40 and written at byte 10.
    for (std::size_t i = 0; i < count; ++i) fn(in + i * in_step, dst + i * out_step);
    return out;
}

bool is_colour(Bands bands) {
    return bands == Bands::rgb || bands == Bands::rgba;
}
std::uint8_t alpha_of(const Image& image, const std::uint8_t* p) {
    // Alpha is the last band: index 1 for grey with alpha, 3 for RGBA.
    return has_alpha(image.bands()) ? p[image.band_count() - 1] : 255;
}
}  // namespace

std::uint8_t luma(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // The weights add up to 1000 and the 500 rounds to nearest. White gives 255500 / 1000 = 255,
    // so the cast cannot overflow; pure red gives 76745 / 1000 = 76.
    return static_cast<std::uint8_t>((299u * r + 587u * g + 114u * b + 500u) / 1000u);
}

Image to_grey(const Image& image) {
    if (is_colour(image.bands()))
        return per_pixel(image, Bands::grey,
                         [](const std::uint8_t* p, std::uint8_t* q) { q[0] = luma(p[0], p[1], p[2]); });
    return per_pixel(image, Bands::grey, [](const std::uint8_t* p, std::uint8_t* q) { q[0] = p[0]; });
}

Image to_rgb(const Image& image) {
    if (is_colour(image.bands()))
        return per_pixel(image, Bands::rgb, [](const std::uint8_t* p, std::uint8_t* q) {
            q[0] = p[0], q[1] = p[1], q[2] = p[2];
        });
    return per_pixel(image, Bands::rgb,
                     [](const std::uint8_t* p, std::uint8_t* q) { q[0] = q[1] = q[2] = p[0]; });
}

Image to_rgba(const Image& image) {
    const bool colour = is_colour(image.bands());
    const int alpha_band = has_alpha(image.bands()) ? image.band_count() - 1 : -1;
    return per_pixel(image, Bands::rgba, [&](const std::uint8_t* p, std::uint8_t* q) {
        q[0] = p[0];
        q[1] = colour ? p[1] : p[0];
        q[2] = colour ? p[2] : p[0];
        q[3] = alpha_band >= 0 ? p[alpha_band] : 255;
    });
}

Image flatten(const Image& image, Rgb background) {
    if (!has_alpha(image.bands())) return image;
    // One output band is enough only for a neutral background; a tinted one needs three even under
    // a grey image.
    const bool grey_out =
        !is_colour(image.bands()) && background.r == background.g && background.g == background.b;
    const bool colour = is_colour(image.bands());
    const int alpha_band = image.band_count() - 1;
    const std::uint8_t bg[3] = {background.r, background.g, background.b};
    return per_pixel(image, grey_out ? Bands::grey : Bands::rgb, [&](const std::uint8_t* p, std::uint8_t* q) {
        const unsigned a = p[alpha_band];
        for (int c = 0; c < (grey_out ? 1 : 3); ++c) {
            const unsigned v = colour ? p[c] : p[0];
            // Integer source-over with rounding: level 100 at alpha 51 over background 200 gives
            // (5100 + 40800 + 127) / 255 = 180.
            q[c] = static_cast<std::uint8_t>((v * a + bg[c] * (255u - a) + 127u) / 255u);
        }
    });
}

Rgb contrasting_background(const Image& image) {
    constexpr Rgb white{255, 255, 255};
    // Mean luma at or above this is light ink, which needs a dark background.
    constexpr double kLightInk = 128.0;
    if (!has_alpha(image.bands())) return white;
    const bool colour = is_colour(image.bands());
    double weighted = 0, weight = 0;
    const std::size_t step = static_cast<std::size_t>(image.band_count());
    const std::size_t count = image.pixels().size() / step;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = image.pixels().data() + i * step;
        const double a = alpha_of(image, p);
        if (a == 0) continue;
        // Opaque pixels count most: level 200 at alpha 255 and level 0 at alpha 51 average 51000 /
        // 306, about 167, which selects black.
        weighted += a * (colour ? luma(p[0], p[1], p[2]) : p[0]);
        weight += a;
    }
    // Every pixel was fully transparent, so there is no mean to divide out.
    if (weight == 0) return white;
    return weighted / weight >= kLightInk ? Rgb{0, 0, 0} : white;
}

}  // namespace tkv::image
