#include "imageocr/ink.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "support/base/numbers.hpp"
#include "support/image/convert.hpp"
#include "support/image/geometry.hpp"
#include "support/image/statistics.hpp"

namespace tkv::imageocr {

namespace {
constexpr int kThumbnailSide = 80;
// A pixel is ink when one of its channels departs from the background by more than this.
constexpr int kInkDifference = 38;
// A blurred pixel is coloured when its channels spread by more than this and its
// darkest channel lies below the pale limit.
constexpr int kColourSpread = 55;
constexpr int kPaleLimit = 210;
constexpr long long kMinColouredPixels = 5;
constexpr double kColouredShare = 0.12;
// Ink is one solid colour when this share of its core lies within this many levels
// of the core's middle colour on every channel.
constexpr int kSolidSpread = 40;
constexpr double kSolidShare = 0.85;

image::Image rgb_of(const image::Image& image) {
    return image.bands() == image::Bands::rgb ? image : image::to_rgb(image);
}

// One pass of the 1/8, 1/4, 1/4, 1/4, 1/8 kernel along rows (or columns), edges repeated.
image::Image blur_pass(const image::Image& in, bool along_rows) {
    image::Image out = in;
    const int w = in.width(), h = in.height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int k = -2; k <= 2; ++k) {
                    const int weight = (k == -2 || k == 2) ? 1 : 2;
                    const int xx = along_rows ? std::clamp(x + k, 0, w - 1) : x;
                    const int yy = along_rows ? y : std::clamp(y + k, 0, h - 1);
                    sum += weight * in.at(xx, yy, c);
                }
                // To the nearest level, an exact half to the even one, like every rounding here.
                const int level = sum / 8, rest = sum % 8;
                out.at(x, y, c) =
                    static_cast<std::uint8_t>(rest > 4 || (rest == 4 && level % 2) ? level + 1 : level);
            }
        }
    }
    return out;
}

// A pixel within this many levels of a flat area's first pixel on every channel
// belongs to it (antialiasing and a picture's compression noise included).
constexpr int kFlatTolerance = 12;
// A flat area is a background when it is at least this many typical text heights
// squared, and either holds this share of the picture's edge (the page, or its
// margins around a panel that covers most of it; a photograph's sky that reaches
// one edge is content) or a word stands on it: this share of the ring just outside
// the word's box lies in it.
constexpr double kMinFillHeightsSquared = 1;
constexpr double kPageEdgeShare = 0.5;
constexpr double kMinFillPixels = 64;
constexpr double kStandingShare = 0.5;
// A flat area that only words stand on fills most of its box (a panel, a stripe, a
// button); an irregular one (the sky of a photograph behind a caption) is content.
constexpr double kMinFillShare = 0.5;

const std::uint8_t* pixel_at(const image::Image& rgb, std::size_t i) {
    return &rgb.pixels()[i * 3];
}

int largest_difference(const std::uint8_t* p, const std::uint8_t* q) {
    return std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])});
}

// Calls visit(j) for the pixels left, right, above and below pixel i of a w × h raster.
template <typename Visit>
void for_each_neighbour(std::size_t i, int w, int h, Visit visit) {
    const auto width = static_cast<std::size_t>(w);
    const auto x = static_cast<int>(i % width), y = static_cast<int>(i / width);
    if (x > 0) visit(i - 1);
    if (x + 1 < w) visit(i + 1);
    if (y > 0) visit(i - width);
    if (y + 1 < h) visit(i + width);
}

struct FlatArea {
    std::size_t first;  // its first pixel, whose colour it keeps
    long long count = 0;
    int x0, y0, x1, y1;
    long long edge = 0;  // pixels on the picture's edge
    bool background = false;
};

constexpr int kNoArea = -1;

// Labels each pixel with its flat area (4-connected pixels close to the area's first
// pixel), keeping only areas of at least `min_pixels`; other pixels get kNoArea.
std::vector<FlatArea> flat_areas(const image::Image& rgb, long long min_pixels, std::vector<int>& label) {
    const int w = rgb.width(), h = rgb.height();
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    label.assign(n, kNoArea);
    std::vector<std::uint8_t> seen(n, 0);
    std::vector<FlatArea> areas;
    std::vector<std::size_t> members;
    for (std::size_t start = 0; start < n; ++start) {
        if (seen[start]) continue;
        const std::uint8_t* seed = pixel_at(rgb, start);
        members.clear();
        members.push_back(start);
        seen[start] = 1;
        for (std::size_t k = 0; k < members.size(); ++k) {
            for_each_neighbour(members[k], w, h, [&](std::size_t j) {
                if (!seen[j] && largest_difference(pixel_at(rgb, j), seed) <= kFlatTolerance) {
                    seen[j] = 1;
                    members.push_back(j);
                }
            });
        }
        if (static_cast<long long>(members.size()) < min_pixels) continue;
        FlatArea area{start, static_cast<long long>(members.size()), w, h, 0, 0};
        for (const std::size_t i : members) {
            const int x = static_cast<int>(i % static_cast<std::size_t>(w));
            const int y = static_cast<int>(i / static_cast<std::size_t>(w));
            area.x0 = std::min(area.x0, x), area.y0 = std::min(area.y0, y);
            area.x1 = std::max(area.x1, x + 1), area.y1 = std::max(area.y1, y + 1);
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) ++area.edge;
            label[i] = static_cast<int>(areas.size());
        }
        areas.push_back(area);
    }
    return areas;
}

// Marks the flat areas that a word stands on: most of the ring just outside its box.
void mark_areas_under_words(std::vector<FlatArea>& areas, const std::vector<int>& label, int w, int h,
                            const std::vector<Box>& word_boxes) {
    for (const Box& word : word_boxes) {
        const int x0 = std::max(0, static_cast<int>(std::floor(word.x0)) - 1);
        const int y0 = std::max(0, static_cast<int>(std::floor(word.y0)) - 1);
        const int x1 = std::min(w - 1, static_cast<int>(std::ceil(word.x1)));
        const int y1 = std::min(h - 1, static_cast<int>(std::ceil(word.y1)));
        if (x1 <= x0 || y1 <= y0) continue;
        std::unordered_map<int, long long> votes;
        long long ring = 0;
        const auto vote = [&](int x, int y) {
            ++ring;
            const int l = label[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                static_cast<std::size_t>(x)];
            if (l != kNoArea) ++votes[l];
        };
        for (int x = x0; x <= x1; ++x) vote(x, y0), vote(x, y1);
        for (int y = y0 + 1; y < y1; ++y) vote(x0, y), vote(x1, y);
        for (const auto& [l, count] : votes) {
            FlatArea& area = areas[static_cast<std::size_t>(l)];
            const double box = static_cast<double>(area.x1 - area.x0) * (area.y1 - area.y0);
            if (static_cast<double>(count) >= kStandingShare * static_cast<double>(ring) &&
                static_cast<double>(area.count) >= kMinFillShare * box)
                area.background = true;
        }
    }
}
}  // namespace

image::Image ink_mask(const image::Image& image) {
    const image::Image rgb = rgb_of(image);
    const int w = rgb.width(), h = rgb.height();
    image::Image mask(w, h, image::Bands::grey, 0);
    if (rgb.empty()) return mask;
    const int tw = std::min(w, kThumbnailSide), th = std::min(h, kThumbnailSide);
    const image::Image thumbnail =
        (tw == w && th == h) ? rgb : image::resize(rgb, tw, th, image::Kernel::cubic);
    const image::Rgb background = image::most_common_colour(thumbnail);
    const int bg[3] = {background.r, background.g, background.b};
    const auto& src = rgb.pixels();
    auto& dst = mask.pixels();
    for (std::size_t i = 0; i < dst.size(); ++i) {
        int largest = 0;
        for (std::size_t c = 0; c < 3; ++c)
            largest = std::max(largest, std::abs(static_cast<int>(src[i * 3 + c]) - bg[c]));
        dst[i] = largest > kInkDifference ? 255 : 0;
    }
    return mask;
}

std::vector<InkComponent> ink_components(const image::Image& mask) {
    struct Node {
        std::size_t parent;
        int x0, y0, x1, y1;
        long long count;
    };
    struct Run {
        int start, end;
        std::size_t node;
    };
    std::vector<Node> nodes;
    const auto root = [&](std::size_t i) {
        while (nodes[i].parent != i) {
            nodes[i].parent = nodes[nodes[i].parent].parent;
            i = nodes[i].parent;
        }
        return i;
    };
    const int w = mask.width(), h = mask.height();
    const int stride = mask.band_count();
    std::vector<Run> previous, current;
    for (int y = 0; y < h; ++y) {
        current.clear();
        const auto row = mask.row(y);
        std::size_t cursor = 0;
        int x = 0;
        while (x < w) {
            if (row[static_cast<std::size_t>(x * stride)] == 0) {
                ++x;
                continue;
            }
            const int a = x;
            while (x < w && row[static_cast<std::size_t>(x * stride)] != 0) ++x;
            const int b = x;
            const std::size_t i = nodes.size();
            nodes.push_back({i, a, y, b, y + 1, b - a});
            while (cursor < previous.size() && previous[cursor].end < a) ++cursor;
            for (std::size_t k = cursor; k < previous.size() && previous[k].start <= b; ++k) {
                const std::size_t mine = root(i), theirs = root(previous[k].node);
                if (mine == theirs) continue;
                nodes[theirs].parent = mine;
                Node& m = nodes[mine];
                const Node& t = nodes[theirs];
                m.x0 = std::min(m.x0, t.x0), m.y0 = std::min(m.y0, t.y0);
                m.x1 = std::max(m.x1, t.x1), m.y1 = std::max(m.y1, t.y1);
                m.count += t.count;
            }
            current.push_back({a, b, i});
        }
        std::swap(previous, current);
    }
    std::vector<InkComponent> out;
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].parent == i)
            out.push_back({whole_box(nodes[i].x0, nodes[i].y0, nodes[i].x1, nodes[i].y1), nodes[i].count});
    return out;
}

image::Image local_ink_mask(const image::Image& image, const std::vector<Box>& word_boxes,
                            double text_height) {
    const image::Image rgb = rgb_of(image);
    const int w = rgb.width(), h = rgb.height();
    if (rgb.empty()) return image::Image(w, h, image::Bands::grey, 0);
    const auto min_pixels =
        static_cast<long long>(std::max(kMinFillPixels, kMinFillHeightsSquared * text_height * text_height));
    std::vector<int> label;
    std::vector<FlatArea> areas = flat_areas(rgb, min_pixels, label);
    const double edge_pixels = std::max(1.0, 2.0 * w + 2.0 * h - 4);
    for (FlatArea& area : areas)
        area.background = static_cast<double>(area.edge) >= kPageEdgeShare * edge_pixels;
    mark_areas_under_words(areas, label, w, h, word_boxes);
    if (std::none_of(areas.begin(), areas.end(), [](const FlatArea& a) { return a.background; }))
        return ink_mask(rgb);
    const auto on_background = [&](std::size_t i) {
        return label[i] != kNoArea && areas[static_cast<std::size_t>(label[i])].background;
    };
    // Everything else is judged, one 4-connected piece at a time, against the
    // background it borders most.
    const std::size_t n = label.size();
    image::Image mask(w, h, image::Bands::grey, 0);
    auto& out = mask.pixels();
    std::vector<std::uint8_t> seen(n, 0);
    std::vector<std::size_t> piece;
    const image::Rgb page = image::most_common_colour(rgb);
    const std::uint8_t page_colour[3] = {page.r, page.g, page.b};
    for (std::size_t start = 0; start < n; ++start) {
        if (seen[start] || on_background(start)) continue;
        piece.clear();
        piece.push_back(start);
        seen[start] = 1;
        std::unordered_map<int, long long> borders;
        for (std::size_t k = 0; k < piece.size(); ++k) {
            for_each_neighbour(piece[k], w, h, [&](std::size_t j) {
                if (on_background(j)) {
                    ++borders[label[j]];
                } else if (!seen[j]) {
                    seen[j] = 1;
                    piece.push_back(j);
                }
            });
        }
        const std::uint8_t* against = page_colour;
        long long most = 0;
        for (const auto& [l, count] : borders)
            if (count > most || (count == most && l < label[start]))
                most = count, against = pixel_at(rgb, areas[static_cast<std::size_t>(l)].first);
        for (const std::size_t i : piece)
            out[i] = largest_difference(pixel_at(rgb, i), against) > kInkDifference ? 255 : 0;
    }
    return mask;
}

bool is_colored(const image::Image& image, const Box& box) {
    const image::Box b{numbers::round_to_int(box.x0), numbers::round_to_int(box.y0),
                       numbers::round_to_int(box.x1), numbers::round_to_int(box.y1)};
    if (b.width() <= 0 || b.height() <= 0) return false;
    const image::Image crop = rgb_of(image::crop(image, b, 0));
    const image::Image blurred = blur_pass(blur_pass(crop, true), false);
    long long count = 0;
    const auto& p = blurred.pixels();
    for (std::size_t i = 0; i + 2 < p.size(); i += 3) {
        const int lo = std::min({p[i], p[i + 1], p[i + 2]}), hi = std::max({p[i], p[i + 1], p[i + 2]});
        if (hi - lo > kColourSpread && lo < kPaleLimit) ++count;
    }
    const double bound =
        std::max(static_cast<double>(kMinColouredPixels), kColouredShare * b.width() * b.height());
    return static_cast<double>(count) > bound;
}

std::optional<std::string> solid_ink_colour(const image::Image& image, const Box& box) {
    const image::Box b{numbers::round_to_int(box.x0), numbers::round_to_int(box.y0),
                       numbers::round_to_int(box.x1), numbers::round_to_int(box.y1)};
    if (b.width() <= 0 || b.height() <= 0) return std::nullopt;
    const image::Image crop = rgb_of(image::crop(image, b, 255));
    const image::Rgb bg = image::most_common_colour(crop);
    const auto& p = crop.pixels();
    struct Inked {
        int distance;
        std::size_t at;
    };
    std::vector<Inked> ink;
    for (std::size_t i = 0; i + 2 < p.size(); i += 3) {
        const int d = std::max({std::abs(p[i] - bg.r), std::abs(p[i + 1] - bg.g), std::abs(p[i + 2] - bg.b)});
        if (d > kInkDifference) ink.push_back({d, i});
    }
    if (ink.size() < static_cast<std::size_t>(kMinColouredPixels)) return std::nullopt;
    // The core of the strokes: the half of the ink furthest from the background.
    std::sort(ink.begin(), ink.end(), [](const Inked& a, const Inked& c) { return a.distance > c.distance; });
    ink.resize((ink.size() + 1) / 2);
    std::array<std::vector<int>, 3> channels;
    for (const Inked& i : ink)
        for (std::size_t c = 0; c < 3; ++c) channels[c].push_back(p[i.at + c]);
    std::array<int, 3> middle{};
    for (std::size_t c = 0; c < 3; ++c) {
        auto& v = channels[c];
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        middle[c] = v[v.size() / 2];
    }
    // Solid when nearly all of the core lies close to its middle colour.
    std::size_t close = 0;
    for (const Inked& i : ink) {
        int d = 0;
        for (std::size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(p[i.at + c] - middle[c]));
        if (d <= kSolidSpread) ++close;
    }
    if (static_cast<double>(close) < kSolidShare * static_cast<double>(ink.size())) return std::nullopt;
    char hex[7];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", middle[0], middle[1], middle[2]);
    return std::string(hex);
}

}  // namespace tkv::imageocr
