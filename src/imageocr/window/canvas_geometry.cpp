/*
 * Does the number work between canvas and image: zoom text becomes a scale, pointer positions
 * become image points, and those points pick a region or form a box. The last two functions work
 * out what preserving such a box would affect. The functions keep no state, so each result depends
 * only on its arguments.
 */
#include "imageocr/window/canvas_geometry.hpp"

#include <algorithm>
#include <cmath>

#include "support/base/errors.hpp"
#include "support/base/numbers.hpp"

namespace tkv::imageocr {

double zoom_factor(std::string_view zoom) {
    while (!zoom.empty() && zoom.front() == '%') zoom.remove_prefix(1);
    while (!zoom.empty() && zoom.back() == '%') zoom.remove_suffix(1);
    const auto value = numbers::parse_double(zoom);
    if (!value || !std::isfinite(*value) || *value <= 0) throw UserError("Choose a zoom level.");
    return *value / 100;
}

long long round_even(double value) {
    return static_cast<long long>(numbers::round_half_even(value, 0));
}

long long mathfloor(double value) {
    return static_cast<long long>(std::floor(value));
}

long long mathceil(double value) {
    return static_cast<long long>(std::ceil(value));
}

ScaledSize scaled_size(int width, int height, double s) {
    return {round_even(width * s), round_even(height * s)};
}

ImagePoint image_point(double canvas_x, double canvas_y, double s, int width, int height) {
    // A pointer beyond the picture lands on its edge; s must not be zero, and zoom_factor refuses
    // such a zoom.
    return {std::clamp(canvas_x / s, 0.0, static_cast<double>(width)),
            std::clamp(canvas_y / s, 0.0, static_cast<double>(height))};
}

std::optional<std::size_t> hit_region(const std::vector<OCRRegion>& regions, ImagePoint p) {
    std::optional<std::size_t> best;
    double best_area = 0;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const Box b = regions[i].box();
        if (p.x < b.x0 - kHitMargin || p.x > b.x1 + kHitMargin || p.y < b.y0 - kHitMargin ||
            p.y > b.y1 + kHitMargin)
            continue;
        const double area = b.width() * b.height();
        // Strictly smaller, so a region nested in a larger one wins and the earlier of two equal
        // ones stays.
        if (!best || area < best_area) {
            best = i;
            best_area = area;
        }
    }
    return best;
}

std::optional<Box> drag_box(ImagePoint a, ImagePoint b, int width, int height) {
    const long long x0 = mathfloor(std::min(a.x, b.x));
    const long long y0 = mathfloor(std::min(a.y, b.y));
    const long long x1 = std::min<long long>(width, mathceil(std::max(a.x, b.x)));
    const long long y1 = std::min<long long>(height, mathceil(std::max(a.y, b.y)));
    // Measured after rounding outwards: a drag from 10.2 to 12.1 becomes 10 to 13 and passes at 3
    // pixels.
    if (static_cast<double>(x1 - x0) < kMinDragSize || static_cast<double>(y1 - y0) < kMinDragSize)
        return std::nullopt;
    return whole_box(x0, y0, x1, y1);
}

int wheel_units(int delta) {
    // Integer division drops a part notch: 100 gives 0 and -180 gives 1.
    return -(delta / kWheelNotch);
}

Box grown_preserve_box(const std::vector<OCRRegion>& regions, Box box) {
    // Another pass is needed because growth can reach a picture already skipped: a box over 0 to
    // 10 misses one at 18 to 30, grows to 20 over one at 8 to 20, and takes the first next time
    // round.
    for (bool changed = true; changed;) {
        changed = false;
        for (const auto& region : regions) {
            if (!region.is(RegionKind::image)) continue;
            const Box b = region.box();
            if (!overlaps(b, box)) continue;
            const Box grown = box_union(std::vector<Box>{box, b});
            if (!(grown == box)) {
                box = grown;
                changed = true;
            }
        }
    }
    return box;
}

std::vector<std::size_t> edited_text_under(const std::vector<OCRRegion>& regions, const Box& box) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const auto& region = regions[i];
        if (region.is(RegionKind::text) && region.words().empty() && overlaps(region.box(), box))
            found.push_back(i);
    }
    return found;
}

}  // namespace tkv::imageocr
