#include "imageocr/rules.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <cmath>
#include "support/base/regex.hpp"
#include "support/image/convert.hpp"

namespace tkv::imageocr {

namespace {
// A pixel is ink below this grey level.
constexpr std::uint8_t kInkBelow = 245;
// A line of ink is a rule when it is at most this many pixels thick.
constexpr int kMaxRuleThickness = 5;
// Consecutive lines continue one rule when their runs start and end within this distance.
constexpr int kRunDrift = 2;
constexpr int kMinHorizontalRun = 45;
constexpr double kHorizontalRunShare = 0.05;
constexpr int kMinVerticalRun = 30;
constexpr double kVerticalRunShare = 0.025;
// A rule stands on background: beside it, on the line before its first and the
// line after its last, more than this share of its span is not ink. Otherwise the
// rows of a filled shape (a logo) and, on a dark page where every line is ink, the
// stretches between light letters pass as hundreds of thin rules, which recognition
// then paints white, erasing the letters.
constexpr double kMinBackgroundBeside = 0.5;
// A panel's light fill or a table's stripe is ink by the threshold above, and the
// border drawn on it touches it. Runs of one record keep to one grey level within
// this many levels, so the border is a record of its own and the fill another; and
// beside a rule, a pixel at least this much lighter than the rule is its background.
constexpr int kLevelTolerance = 16;

struct Record {
    int start, end;    // the run on the record's first line
    int first, after;  // first line and the line after the last
    int level;         // the median grey of the record's first run
};

// A rule is drawn in one grey along its length: at least this share of a run's
// pixels lie within the level tolerance of its median. A run across letters on a
// fill (a striped table's row) is not one.
constexpr double kUniformShare = 0.9;

// The median grey of a run: the letters a run crosses do not pull it down.
int median_level(const std::uint8_t* from, const std::uint8_t* to) {
    std::array<long, 256> counts{};
    for (const std::uint8_t* p = from; p < to; ++p) ++counts[*p];
    long seen = 0;
    const long half = (to - from) / 2;
    for (std::size_t v = 0; v < counts.size(); ++v)
        if ((seen += counts[v]) > half) return static_cast<int>(v);
    return 255;
}

bool uniform(const std::uint8_t* from, const std::uint8_t* to, int level) {
    const auto close =
        std::count_if(from, to, [level](std::uint8_t v) { return std::abs(v - level) <= kLevelTolerance; });
    return static_cast<double>(close) >= kUniformShare * static_cast<double>(to - from);
}

// One pass over `lines` lines of `length` pixels each, stored line after line.
std::vector<Record> scan(const std::vector<std::uint8_t>& grey, int lines, int length, int min_run) {
    std::vector<Record> finished;
    std::vector<std::pair<std::pair<int, int>, Record>> active, current;
    const auto background_beside = [&](const Record& r, int line) {
        if (line < 0 || line >= lines) return true;
        const std::uint8_t* row =
            grey.data() + static_cast<std::size_t>(line) * static_cast<std::size_t>(length);
        const auto light = std::count_if(row + r.start, row + r.end, [&](std::uint8_t v) {
            return v >= kInkBelow || v >= r.level + kLevelTolerance;
        });
        return static_cast<double>(light) > kMinBackgroundBeside * (r.end - r.start);
    };
    const auto line_level = [&](const Record& r, int line) {
        if (line < 0 || line >= lines) return 255;
        const std::uint8_t* row =
            grey.data() + static_cast<std::size_t>(line) * static_cast<std::size_t>(length);
        return median_level(row + r.start, row + r.end);
    };
    // An antialiased line has lighter edges on either side of its core: an edge
    // darker than the background beyond it belongs to the rule, so that clearing the
    // rule clears all of its ink. A panel's fill beside its border is not darker than
    // the fill beyond and stays out.
    const auto grow_edges = [&](Record r) {
        while (r.after - r.first < kMaxRuleThickness) {
            const int edge = line_level(r, r.first - 1);
            if (r.first == 0 || edge >= kInkBelow || edge + kLevelTolerance > line_level(r, r.first - 2))
                break;
            --r.first;
        }
        while (r.after - r.first < kMaxRuleThickness) {
            const int edge = line_level(r, r.after);
            if (r.after >= lines || edge >= kInkBelow || edge + kLevelTolerance > line_level(r, r.after + 1))
                break;
            ++r.after;
        }
        return r;
    };
    const auto finish = [&](const std::vector<std::pair<std::pair<int, int>, Record>>& left) {
        for (const auto& entry : left) {
            const Record& r = entry.second;
            if (r.after - r.first <= kMaxRuleThickness && background_beside(r, r.first - 1) &&
                background_beside(r, r.after))
                finished.push_back(grow_edges(r));
        }
    };
    for (int line = 0; line < lines; ++line) {
        const std::uint8_t* row =
            grey.data() + static_cast<std::size_t>(line) * static_cast<std::size_t>(length);
        current.clear();
        int x = 0;
        while (x < length) {
            if (row[x] >= kInkBelow) {
                ++x;
                continue;
            }
            const int s = x;
            while (x < length && row[x] < kInkBelow) ++x;
            const int e = x;
            if (e - s < min_run) continue;
            const int level = median_level(row + s, row + e);
            if (!uniform(row + s, row + e, level)) continue;
            Record record{s, e, line, line + 1, level};
            const auto match = std::find_if(active.begin(), active.end(), [&](const auto& entry) {
                return std::abs(entry.first.first - s) <= kRunDrift &&
                       std::abs(entry.first.second - e) <= kRunDrift &&
                       std::abs(entry.second.level - level) <= kLevelTolerance;
            });
            if (match != active.end()) {
                record = match->second;
                active.erase(match);
            }
            record.after = line + 1;
            current.push_back({{s, e}, record});
        }
        finish(active);
        std::swap(active, current);
    }
    finish(active);
    return finished;
}

std::string colour_at(const image::Image& image, int x, int y) {
    char hex[7];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", image.at(x, y, 0), image.at(x, y, 1), image.at(x, y, 2));
    return hex;
}

OCRRegion rule_region(const image::Image& rgb, const Box& box, bool vertical) {
    OCRRegion region = OCRRegion::make(RegionKind::rule, box);
    region.set("vertical", vertical);
    const int cx = static_cast<int>((box.x0 + box.x1 - 1) / 2);
    const int cy = static_cast<int>((box.y0 + box.y1 - 1) / 2);
    region.set("color", colour_at(rgb, cx, cy));
    region.set("text", "");
    return region;
}
}  // namespace

std::vector<OCRRegion> detect_rules(const image::Image& image) {
    std::vector<OCRRegion> out;
    if (image.empty()) return out;
    // A source image is RGB already; only another kind is converted (never copied).
    std::optional<image::Image> converted;
    if (image.band_count() != 3) converted = image::to_rgb(image);
    const image::Image& rgb = converted ? *converted : image;
    const image::Image grey = image::to_grey(rgb);
    const int w = grey.width(), h = grey.height();
    std::vector<std::uint8_t> columns(grey.pixels().size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            columns[static_cast<std::size_t>(x) * static_cast<std::size_t>(h) + static_cast<std::size_t>(y)] =
                grey.at(x, y);
    const int min_h = std::max(kMinHorizontalRun, static_cast<int>(w * kHorizontalRunShare));
    const int min_v = std::max(kMinVerticalRun, static_cast<int>(h * kVerticalRunShare));
    for (const Record& r : scan(grey.pixels(), h, w, min_h))
        out.push_back(rule_region(rgb, whole_box(r.start, r.first, r.end, r.after), false));
    for (const Record& r : scan(columns, w, h, min_v))
        out.push_back(rule_region(rgb, whole_box(r.first, r.start, r.after, r.end), true));
    return out;
}

namespace {
// Top edges of a frame's two rules lie further apart than the first and closer than the second.
constexpr double kMinFrameHeight = 15;
constexpr double kMaxFrameHeight = 600;
// Rule ends that differ by less than this count as the same place.
constexpr double kEndTolerance = 4;
// The side rule may start or stop this far from the frame's rules.
constexpr double kSideReach = 3;
}  // namespace

std::vector<Box> boxed_formulas(const std::vector<OCRRegion>& regions) {
    static const Regex formula_character(R"([=<>+{}\\]|[\x{2190}-\x{22ff}])");
    std::vector<Box> horizontal, vertical;
    for (const auto& region : regions) {
        if (!region.is(RegionKind::rule)) continue;
        (region.vertical() ? vertical : horizontal).push_back(region.box());
    }
    std::vector<Box> out;
    for (const Box& top : horizontal) {
        for (const Box& bottom : horizontal) {
            const double distance = bottom.y0 - top.y0;
            if (!(distance > kMinFrameHeight && distance < kMaxFrameHeight)) continue;
            if (!(std::abs(top.x0 - bottom.x0) < kEndTolerance &&
                  std::abs(top.x1 - bottom.x1) < kEndTolerance))
                continue;
            bool side = false;
            for (const Box& v : vertical)
                if (std::abs(v.x0 - top.x0) < kEndTolerance && v.y0 <= top.y1 + kSideReach &&
                    v.y1 >= bottom.y0 - kSideReach)
                    side = true;
            if (!side) continue;
            const Box pair[] = {top, bottom};
            const Box frame = box_union(pair);
            std::size_t lines = 0;
            std::string joined;
            for (const auto& region : regions) {
                if (!region.is(RegionKind::text) || !overlaps(region.box(), frame)) continue;
                if (lines++) joined += ' ';
                joined += region.text();
            }
            if (lines > 1 && formula_character.search(joined)) out.push_back(frame);
        }
    }
    return out;
}

}  // namespace tkv::imageocr
