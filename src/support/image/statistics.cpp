/*
 * Reduces an image to counts, means, a dominant colour, an ink box or a distance to another image.
 * The means are derived from histograms, and the grey mean is the band mean of a converted copy.
 * Sums and counts stay in 64-bit integers or doubles, so large images do not overflow int.
 */
#include "support/image/statistics.hpp"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <unordered_map>

#include "support/image/convert.hpp"

namespace tkv::image {

Histogram histogram(const Image& image, int band) {
    if (band < 0 || band >= image.band_count())
        throw std::out_of_range("The image has no band " + std::to_string(band) + ".");
    Histogram hist{};
    const std::size_t step = static_cast<std::size_t>(image.band_count());
    const auto& px = image.pixels();
    // Starting at the band's own offset and stepping by whole pixels visits just that band of the
    // interleaved bytes.
    for (std::size_t i = static_cast<std::size_t>(band); i < px.size(); i += step) ++hist[px[i]];
    return hist;
}

std::vector<double> band_means(const Image& image) {
    if (image.empty()) return {};
    std::vector<double> means;
    const double count = static_cast<double>(image.width()) * image.height();
    for (int b = 0; b < image.band_count(); ++b) {
        const Histogram hist = histogram(image, b);
        double sum = 0;
        for (std::size_t v = 0; v < hist.size(); ++v)
            sum += static_cast<double>(v) * static_cast<double>(hist[v]);
        means.push_back(sum / count);
    }
    return means;
}

double mean_grey(const Image& image) {
    if (image.empty()) return 0.0;
    // Empty images have to leave earlier, since they yield no means and front() needs one.
    const auto means = band_means(to_grey(image));
    return means.front();
}

Rgb most_common_colour(const Image& image) {
    if (image.empty()) return {};
    const Image rgb = to_rgb(image);
    std::unordered_map<std::uint32_t, std::pair<std::uint64_t, std::size_t>> counts;  // count, first index
    const auto& px = rgb.pixels();
    for (std::size_t i = 0; i < px.size(); i += 3) {
        const std::uint32_t key = (std::uint32_t{px[i]} << 16) | (std::uint32_t{px[i + 1]} << 8) | px[i + 2];
        // Only the first sight of a colour stores its byte index; later ones find the entry and
        // just raise the count.
        auto [it, fresh] = counts.try_emplace(key, 0, i);
        ++it->second.first;
    }
    std::uint32_t best = 0;
    std::uint64_t best_count = 0;
    std::size_t best_first = 0;
    // The map's iteration order is unspecified, so the stored first index settles ties and keeps
    // the result repeatable.
    for (const auto& [key, entry] : counts)
        if (entry.first > best_count || (entry.first == best_count && entry.second < best_first)) {
            best = key, best_count = entry.first, best_first = entry.second;
        }
    return Rgb{static_cast<std::uint8_t>(best >> 16), static_cast<std::uint8_t>(best >> 8),
               static_cast<std::uint8_t>(best)};
}

// Rows are scanned downwards, so the first hit fixes y0 and each later hit can only lower the
// bottom edge, while x needs both min and max. Hits at (5, 2) and (3, 4) turn {5, 2, 6, 3} into
// {3, 2, 6, 5}.
std::optional<Box> bounds_above(const Image& image, std::uint8_t level) {
    std::optional<Box> box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (image.at(x, y) <= level) continue;
            if (!box) {
                box = Box{x, y, x + 1, y + 1};
                continue;
            }
            box->x0 = std::min(box->x0, x);
            box->x1 = std::max(box->x1, x + 1);
            box->y1 = y + 1;
        }
    return box;
}

double mean_absolute_difference(const Image& a, const Image& b) {
    if (a.width() != b.width() || a.height() != b.height() || a.bands() != b.bands())
        throw std::invalid_argument("Only images of the same size and bands can be compared.");
    if (a.pixels().empty()) return 0.0;
    std::uint64_t sum = 0;
    // Subtracting as int keeps the sign until abs: levels 10 and 250 differ by 240.
    for (std::size_t i = 0; i < a.pixels().size(); ++i)
        sum += static_cast<std::uint64_t>(std::abs(int{a.pixels()[i]} - int{b.pixels()[i]}));
    return static_cast<double>(sum) / static_cast<double>(a.pixels().size());
}

}  // namespace tkv::image
