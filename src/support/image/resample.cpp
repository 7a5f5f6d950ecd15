#include "support/image/resample.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace tkv::image {

namespace {
double cubic(double x) {
    constexpr double a = -0.5;
    x = std::abs(x);
    if (x < 1) return ((a + 2) * x - (a + 3)) * x * x + 1;
    if (x < 2) return ((a * x - 5 * a) * x + 8 * a) * x - 4 * a;
    return 0;
}

// The taps of one output position along an axis: first input index and weights.
struct Taps {
    int first = 0;
    std::vector<double> weights;
};

std::vector<Taps> taps_for(int in_size, int out_size) {
    const double scale = static_cast<double>(in_size) / out_size;
    const double support = 2.0 * std::max(1.0, scale);
    const double stretch = std::max(1.0, scale);
    std::vector<Taps> out(static_cast<std::size_t>(out_size));
    for (int i = 0; i < out_size; ++i) {
        const double centre = (i + 0.5) * scale;
        const int first = static_cast<int>(std::floor(centre - support));
        const int last = static_cast<int>(std::ceil(centre + support));
        Taps& t = out[static_cast<std::size_t>(i)];
        t.first = first;
        double total = 0;
        for (int k = first; k <= last; ++k) {
            const double w = cubic((k + 0.5 - centre) / stretch);
            t.weights.push_back(w);
            total += w;
        }
        if (total != 0)
            for (double& w : t.weights) w /= total;
    }
    return out;
}

std::uint8_t clamp_level(double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
}
}  // namespace

Image resize_grey_bicubic(const Image& grey, int width, int height) {
    if (width < 1 || height < 1) throw std::invalid_argument("A resized image needs at least one pixel.");
    if (grey.empty()) throw std::invalid_argument("An empty image cannot be resized.");
    const int iw = grey.width(), ih = grey.height();
    const auto across = taps_for(iw, width), down = taps_for(ih, height);
    std::vector<double> middle(static_cast<std::size_t>(width) * static_cast<std::size_t>(ih));
    for (int y = 0; y < ih; ++y)
        for (int x = 0; x < width; ++x) {
            const Taps& t = across[static_cast<std::size_t>(x)];
            double sum = 0;
            for (std::size_t k = 0; k < t.weights.size(); ++k)
                sum += t.weights[k] * grey.at(std::clamp(t.first + static_cast<int>(k), 0, iw - 1), y, 0);
            middle[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)] = sum;
        }
    Image out(width, height, Bands::grey, 0);
    for (int y = 0; y < height; ++y) {
        const Taps& t = down[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            double sum = 0;
            for (std::size_t k = 0; k < t.weights.size(); ++k) {
                const int yy = std::clamp(t.first + static_cast<int>(k), 0, ih - 1);
                sum += t.weights[k] * middle[static_cast<std::size_t>(yy) * static_cast<std::size_t>(width) +
                                             static_cast<std::size_t>(x)];
            }
            out.at(x, y) = clamp_level(sum);
        }
    }
    return out;
}

}  // namespace tkv::image
