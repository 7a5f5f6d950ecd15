/*
 * Resizes the first band of an image with a separable bicubic filter. The weights for each axis
 * are worked out once per pair of lengths and kept in a map, then applied across every source row
 * into a buffer of doubles and down that buffer into bytes. Rounding happens only at the very end,
 * so the two passes add no rounding to whole levels between them. Because a call may add to the
 * map, even resizing changes the object.
 */
#include "support/image/resample.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tkv::image {

namespace {
// The kernel is 1 at distance 0 and falls to 0 at distances 1 and 2, with a negative lobe between
// those. Halfway between two pixels the four taps weigh -0.0625, 0.5625, 0.5625 and -0.0625, which
// sum to 1.
double cubic(double x) {
    constexpr double a = -0.5;
    x = std::abs(x);
    if (x < 1) return ((a + 2) * x - (a + 3)) * x * x + 1;
    if (x < 2) return ((a * x - 5 * a) * x + 8 * a) * x - 4 * a;
    return 0;
}

// A level rounded to the nearest whole value, halves away from zero, after
// clamping to 0..255. Equal to lround of the clamped value: the fraction
// v - trunc(v) of a value in this range is exact.
std::uint8_t clamp_level(double v) {
    // Clamping comes first because the negative lobes can push a sum outside the byte range; 255.0
    // has no fraction, so adding 1 can never wrap to 0.
    v = std::clamp(v, 0.0, 255.0);
    const int whole = static_cast<int>(v);
    return static_cast<std::uint8_t>(whole + (v - whole >= 0.5 ? 1 : 0));
}
}  // namespace

// Returns the stored filter or builds it on first use. The reference outlives later insertions,
// since a std::map never moves its entries. Both lengths must be at least 1, which the caller
// checks.
const BicubicResampler::Axis& BicubicResampler::axis(int in_size, int out_size) {
    const auto [it, added] = axes_.try_emplace({in_size, out_size});
    Axis& axis = it->second;
    if (!added) return axis;
    const double scale = static_cast<double>(in_size) / out_size;
    const double support = 2.0 * std::max(1.0, scale);
    const double stretch = std::max(1.0, scale);
    axis.starts.reserve(static_cast<std::size_t>(out_size) + 1);
    for (int i = 0; i < out_size; ++i) {
        // Pixel centres sit at half positions. From 4 pixels to 2 the scale is 2 and the support
        // 4, so target 0 has its centre at 1.0 and takes taps -3 to 5.
        const double centre = (i + 0.5) * scale;
        const int first = static_cast<int>(std::floor(centre - support));
        const int last = static_cast<int>(std::ceil(centre + support));
        const std::size_t start = axis.weights.size();
        axis.starts.push_back(start);
        double total = 0;
        for (int k = first; k <= last; ++k) {
            const double w = cubic((k + 0.5 - centre) / stretch);
            // Taps beyond the border read the edge pixel but keep the weight of their unclamped
            // position, so one source may appear several times in a row.
            axis.sources.push_back(std::clamp(k, 0, in_size - 1));
            axis.weights.push_back(w);
            total += w;
        }
        // Dividing by the sum makes the weights add up to 1, so a flat area keeps its level.
        if (total != 0)
            for (std::size_t k = start; k < axis.weights.size(); ++k) axis.weights[k] /= total;
    }
    // The closing entry lets the last target position find its end through starts[i + 1] like the
    // others.
    axis.starts.push_back(axis.weights.size());
    return axis;
}

// Two passes, across then down. Each target level is the same sum, term for term
// and in the same order, whatever the loop order, so the result never depends on
// it; four rows (across) or four columns (down) share one walk over the taps.
Image BicubicResampler::resize(const Image& grey, int width, int height) {
    if (width < 1 || height < 1) throw std::invalid_argument("A resized image needs at least one pixel.");
    if (grey.empty()) throw std::invalid_argument("An empty image cannot be resized.");
    const auto iw = static_cast<std::size_t>(grey.width()), ih = static_cast<std::size_t>(grey.height());
    const auto ow = static_cast<std::size_t>(width), oh = static_cast<std::size_t>(height);
    const auto bands = static_cast<std::size_t>(grey.band_count());
    // Both references are held together, although the second call may insert a new entry.
    const Axis& across = axis(grey.width(), width);
    const Axis& down = axis(grey.height(), height);

    // The first band as numbers, each level converted once rather than once per tap.
    std::vector<double> levels(iw * ih);
    const std::uint8_t* pixels = grey.pixels().data();
    for (std::size_t i = 0; i < iw * ih; ++i) levels[i] = pixels[i * bands];

    // Target width by source height, left unclamped so that overshoot from the first pass can
    // still cancel out in the second.
    std::vector<double> middle(ow * ih);
    std::size_t y = 0;
    for (; y + 4 <= ih; y += 4) {
        const double* r0 = levels.data() + y * iw;
        const double *r1 = r0 + iw, *r2 = r1 + iw, *r3 = r2 + iw;
        double* target = middle.data() + y * ow;
        for (std::size_t x = 0; x < ow; ++x) {
            double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
            for (std::size_t k = across.starts[x]; k < across.starts[x + 1]; ++k) {
                const double w = across.weights[k];
                const auto from = static_cast<std::size_t>(across.sources[k]);
                s0 += w * r0[from];
                s1 += w * r1[from];
                s2 += w * r2[from];
                s3 += w * r3[from];
            }
            target[x] = s0;
            target[x + ow] = s1;
            target[x + 2 * ow] = s2;
            target[x + 3 * ow] = s3;
        }
    }
    // Handles the up to three rows left over from the blocks of four; with 10 source rows these
    // are rows 8 and 9.
    for (; y < ih; ++y) {
        const double* row = levels.data() + y * iw;
        double* target = middle.data() + y * ow;
        for (std::size_t x = 0; x < ow; ++x) {
            double sum = 0;
            for (std::size_t k = across.starts[x]; k < across.starts[x + 1]; ++k)
                sum += across.weights[k] * row[static_cast<std::size_t>(across.sources[k])];
            target[x] = sum;
        }
    }

    Image out(width, height, Bands::grey, 0);
    std::uint8_t* result = out.pixels().data();
    for (y = 0; y < oh; ++y) {
        const std::size_t first = down.starts[y], last = down.starts[y + 1];
        std::uint8_t* target = result + y * ow;
        std::size_t x = 0;
        for (; x + 4 <= ow; x += 4) {
            double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
            for (std::size_t k = first; k < last; ++k) {
                const double w = down.weights[k];
                const double* source = middle.data() + static_cast<std::size_t>(down.sources[k]) * ow + x;
                s0 += w * source[0];
                s1 += w * source[1];
                s2 += w * source[2];
                s3 += w * source[3];
            }
            target[x] = clamp_level(s0);
            target[x + 1] = clamp_level(s1);
            target[x + 2] = clamp_level(s2);
            target[x + 3] = clamp_level(s3);
        }
        for (; x < ow; ++x) {
            double sum = 0;
            for (std::size_t k = first; k < last; ++k)
                sum += down.weights[k] * middle[static_cast<std::size_t>(down.sources[k]) * ow + x];
            target[x] = clamp_level(sum);
        }
    }
    return out;
}

// The temporary resampler rebuilds its filters on each call, so repeated sizes gain nothing here.
Image resize_grey_bicubic(const Image& grey, int width, int height) {
    return BicubicResampler().resize(grey, width, height);
}

}  // namespace tkv::image
