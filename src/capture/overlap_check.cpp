#include "capture/overlap_check.hpp"

#include <algorithm>
#include <array>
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

// Columns of a row that a still box covers, as half-open ranges.
using Spans = std::vector<std::pair<int, int>>;
void add_still(const ShownRows& rows, int row, Spans& spans) {
    for (const auto& area : rows.still)
        if (row >= area.y0 && row < area.y1) spans.emplace_back(area.x0, area.x1);
}
bool in_spans(const Spans& spans, int x) {
    return std::any_of(spans.begin(), spans.end(),
                       [x](const auto& s) { return x >= s.first && x < s.second; });
}

// Compares the columns that neither row has under a still box; none when fewer than
// this share of the row is left to compare.
constexpr double kMinComparedShare = 0.2;
std::optional<bool> row_match(const ShownRows& a, int row_a, const ShownRows& b, int row_b,
                              Tolerance tolerance) {
    const int width = std::min(a.pixels.width(), b.pixels.width());
    Spans spans;
    add_still(a, row_a, spans);
    add_still(b, row_b, spans);
    const auto ra = a.pixels.row(row_a);
    const auto rb = b.pixels.row(row_b);
    int differing = 0, samples = 0, all = 0;
    for (int x = 0; x < width; x += kColumnStride) {
        ++all;
        if (!spans.empty() && in_spans(spans, x)) continue;
        const auto i = static_cast<std::size_t>(x) * 3;
        for (std::size_t c = 0; c < 3; ++c) {
            if (std::abs(static_cast<int>(ra[i + c]) - static_cast<int>(rb[i + c])) > tolerance.channel) {
                ++differing;
                break;
            }
        }
        ++samples;
    }
    if (samples < std::max(1, static_cast<int>(kMinComparedShare * all))) return std::nullopt;
    return differing <= static_cast<int>(tolerance.share * samples);
}

// Whether `count` rows match from the given rows on: rows left wholly under still
// boxes tell nothing; none when no row tells anything.
std::optional<bool> rows_match(const ShownRows& a, int from_a, const ShownRows& b, int from_b, int count,
                               Tolerance tolerance) {
    bool told = false;
    for (int i = 0; i < count; ++i) {
        const std::optional<bool> same = row_match(a, from_a + i, b, from_b + i, tolerance);
        if (!same) continue;
        if (!*same) return false;
        told = true;
    }
    if (!told) return std::nullopt;
    return true;
}
bool same_rows(const ShownRows& a, int from_a, const ShownRows& b, int from_b, int count,
               Tolerance tolerance) {
    return rows_match(a, from_a, b, from_b, count, tolerance).value_or(false);
}
// A strip of one colour matches anywhere and tells nothing.
bool uniform(const ShownRows& rows, int from, int count, Tolerance tolerance) {
    const image::Image& image = rows.pixels;
    std::optional<std::array<int, 3>> first;
    for (int y = from; y < from + count; ++y) {
        Spans spans;
        add_still(rows, y, spans);
        for (int x = 0; x < image.width(); x += kColumnStride) {
            if (!spans.empty() && in_spans(spans, x)) continue;
            const std::array<int, 3> pixel{image.at(x, y, 0), image.at(x, y, 1), image.at(x, y, 2)};
            if (!first) first = pixel;
            for (int c = 0; c < 3; ++c)
                if (std::abs(pixel[static_cast<std::size_t>(c)] - (*first)[static_cast<std::size_t>(c)]) >
                    tolerance.channel)
                    return false;
        }
    }
    return true;
}

std::optional<int> find_strip(const ShownRows& strip_rows, int from, int count, const ShownRows& search,
                              Tolerance tolerance) {
    std::optional<int> best;
    for (int at = 0; at + count <= search.pixels.height(); ++at)
        if (same_rows(strip_rows, from, search, at, count, tolerance) &&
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
    for (const content::StillBox& still : frame.still) {
        const auto at = [scale](double css) { return static_cast<int>(std::lround(css * scale)); };
        const double top = frame.shown_top;
        rows.still.push_back({at(still.box.x - frame.clip.x), at(still.box.y - top),
                              at(still.box.x + still.box.width - frame.clip.x),
                              at(still.box.y + still.box.height - top)});
    }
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
    const std::optional<bool> matches = rows_match(upper, upper_from, lower, 0, count, tolerance);
    if (!matches) return OverlapVerdict::Unchecked;
    if (*matches) return OverlapVerdict::Matches;
    // The earlier screen's edge toward the later one, looked for anywhere in the later.
    const int edge_from = down ? upper_height - strip : 0;
    return find_strip(earlier, edge_from, strip, later, tolerance) ? OverlapVerdict::Shifted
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
        if (uniform(saved, from, kEdgeStripRows, tolerance)) continue;
        told = true;
        if (const auto at = find_strip(saved, from, kEdgeStripRows, now, tolerance))
            return static_cast<double>(*at - from) / saved.scale;
    }
    if (!told) return 0.0;
    return std::nullopt;
}

}  // namespace tkv::capture
