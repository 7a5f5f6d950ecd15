#include "capture/overlap_check.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "support/image/convert.hpp"
#include "support/image/decode.hpp"
#include "support/image/geometry.hpp"

namespace tkv::capture {
namespace {
// Rows of the earlier screen's edge that are looked for in the later one.
constexpr int kEdgeStripRows = 12;
// Every this many pixels across a row is compared: enough for any real layout.
constexpr int kColumnStride = 3;
// A pixel differs when a channel differs by more than the tolerance, and two rows
// are the same when no more than the share of their pixels differ (a caret, a
// spinner). JPEG moves the edges of text by its blocks: it gets more of both.
struct Tolerance {
    int channel;
    double share;
};
constexpr Tolerance kLossless{10, 0.05};
constexpr Tolerance kLossy{40, 0.2};

bool same_row(const image::Image& a, int row_a, const image::Image& b, int row_b, Tolerance tolerance) {
    const int width = std::min(a.width(), b.width());
    const auto ra = a.row(row_a);
    const auto rb = b.row(row_b);
    int differing = 0, samples = 0;
    for (int x = 0; x < width; x += kColumnStride) {
        const auto i = static_cast<std::size_t>(x) * 3;
        for (std::size_t c = 0; c < 3; ++c) {
            if (std::abs(static_cast<int>(ra[i + c]) - static_cast<int>(rb[i + c])) > tolerance.channel) {
                ++differing;
                break;
            }
        }
        ++samples;
    }
    return differing <= static_cast<int>(tolerance.share * samples);
}

bool same_rows(const image::Image& a, int from_a, const image::Image& b, int from_b, int count,
               Tolerance tolerance) {
    for (int i = 0; i < count; ++i)
        if (!same_row(a, from_a + i, b, from_b + i, tolerance)) return false;
    return true;
}
// A strip of one colour matches anywhere and tells nothing.
bool uniform(const image::Image& image, int from, int count, Tolerance tolerance) {
    for (int y = from; y < from + count; ++y)
        for (int x = 0; x < image.width(); x += kColumnStride)
            for (int c = 0; c < 3; ++c)
                if (std::abs(static_cast<int>(image.at(x, y, c)) - static_cast<int>(image.at(0, from, c))) >
                    tolerance.channel)
                    return false;
    return true;
}

std::optional<int> find_strip(const image::Image& strip_image, int from, int count,
                              const image::Image& search, Tolerance tolerance) {
    std::optional<int> best;
    for (int at = 0; at + count <= search.height(); ++at)
        if (same_rows(strip_image, from, search, at, count, tolerance) &&
            (!best || std::abs(at - from) < std::abs(*best - from)))
            best = at;
    return best;
}
}  // namespace

namespace {
// The image rows of `frame`'s shown rows in a picture `height` rows tall.
std::pair<int, int> shown_image_rows(const ScreenFrame& frame, int height, double scale) {
    const int top = std::clamp(static_cast<int>(std::lround(frame.shown_top_in_clip() * scale)), 0, height);
    const int bottom =
        std::clamp(static_cast<int>(std::lround((frame.shown_top_in_clip() + frame.shown_height()) * scale)),
                   top, height);
    return {top, bottom};
}

ShownRows described(image::Image pixels, const std::filesystem::path& shot, const ScreenFrame& frame,
                    double scale) {
    ShownRows rows;
    rows.pixels = std::move(pixels);
    rows.scale = scale;
    rows.lossy = shot.extension() == ".jpg" || shot.extension() == ".jpeg";
    rows.first_row = frame.first_row();
    rows.end_row = frame.end_row();
    return rows;
}
}  // namespace

ShownRows read_shown_rows(const std::filesystem::path& shot, const ScreenFrame& frame) {
    const image::Image full = image::to_rgb(image::open_image(shot));
    const double scale = frame.clip.height > 0 ? full.height() / frame.clip.height : 1.0;
    const auto [top, bottom] = shown_image_rows(frame, full.height(), scale);
    return described(image::crop(full, {0, top, full.width(), bottom}), shot, frame, scale);
}

ShownRows read_shown_top(const std::filesystem::path& shot, const ScreenFrame& frame, long long css_rows) {
    const image::ImageHeader header = image::read_image_header(shot);
    const double scale = frame.clip.height > 0 ? header.height / frame.clip.height : 1.0;
    const auto [top, bottom] = shown_image_rows(frame, header.height, scale);
    const int wanted =
        std::clamp(static_cast<int>(std::ceil(static_cast<double>(css_rows) * scale)), 0, bottom - top);
    ShownRows rows = described(image::to_rgb(image::open_image_rows(shot, top, wanted)), shot, frame, scale);
    rows.whole = wanted >= bottom - top;
    return rows;
}

OverlapVerdict check_overlap(const ShownRows& earlier, const ShownRows& later, bool down) {
    const ShownRows& upper = down ? earlier : later;
    const ShownRows& lower = down ? later : earlier;
    const double scale = earlier.scale;
    const int shared =
        static_cast<int>(std::floor(static_cast<double>(upper.end_row - lower.first_row) * scale));
    const int upper_height = upper.pixels.height();
    const int lower_height = lower.pixels.height();
    const int strip = std::min({shared, kEdgeStripRows, upper_height, lower_height});
    if (strip < 2 || earlier.pixels.width() != later.pixels.width()) return OverlapVerdict::Unchecked;
    // Where the arithmetic puts the shared rows: the upper screen's last `shared` rows
    // are the lower screen's first.
    const int upper_from = upper_height - std::min(shared, upper_height);
    const int count = std::min({shared, upper_height, lower_height});
    const Tolerance tolerance = earlier.lossy || later.lossy ? kLossy : kLossless;
    if (same_rows(upper.pixels, upper_from, lower.pixels, 0, count, tolerance))
        return OverlapVerdict::Matches;
    // The earlier screen's edge toward the later one, looked for anywhere in the later.
    const int edge_from = down ? upper_height - strip : 0;
    return find_strip(earlier.pixels, edge_from, strip, later.pixels, tolerance) ? OverlapVerdict::Shifted
                                                                                 : OverlapVerdict::Lost;
}

std::optional<double> find_saved_rows(const ShownRows& saved, const ShownRows& now) {
    const int height = saved.pixels.height();
    if (saved.pixels.width() != now.pixels.width() || height != now.pixels.height() ||
        height < 4 * kEdgeStripRows)
        return 0.0;
    const Tolerance tolerance = saved.lossy || now.lossy ? kLossy : kLossless;
    bool told = false;
    // Strips across the screen: a banner or an animation in one of them leaves the others.
    for (const double share : {0.5, 0.25, 0.75, 0.1, 0.9}) {
        const int from =
            std::clamp(static_cast<int>(height * share) - kEdgeStripRows / 2, 0, height - kEdgeStripRows);
        if (uniform(saved.pixels, from, kEdgeStripRows, tolerance)) continue;
        told = true;
        if (const auto at = find_strip(saved.pixels, from, kEdgeStripRows, now.pixels, tolerance))
            return static_cast<double>(*at - from) / saved.scale;
    }
    if (!told) return 0.0;
    return std::nullopt;
}

}  // namespace tkv::capture
