#include "imageocr/upright.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "support/base/numbers.hpp"
#include "support/image/convert.hpp"
#include "support/image/encode.hpp"
#include "support/image/geometry.hpp"
#include "support/image/statistics.hpp"
#include "support/tesseract/orientation.hpp"

namespace tkv::imageocr {

namespace {
// Below this orientation confidence Tesseract's answer is a guess: on a clear page
// of text it reports 10 to 30, on one it cannot read well under 1.
constexpr double kMinOrientationConfidence = 2;
// The prepared copy for the detection is read once: speed matters more than size.
constexpr int kScratchCompression = 1;

// The slant is sought on a copy at most this many pixels on its long side, among
// this many degrees either way, first in coarse steps and then around the best.
constexpr double kSkewAnalysisSide = 1400;
constexpr double kMaxSkewDegrees = 6;
constexpr double kCoarseStep = 0.1;
constexpr double kFineStep = 0.02;
// Straightening resamples the page, so it is done only for a slant that is real:
// at least this large, and whose row profile is this much sharper than the level one.
constexpr double kMinSkewDegrees = 0.25;
constexpr double kMinProfileGain = 1.1;
// A pixel is ink when it is this much darker (or lighter) than the common grey.
constexpr int kInkContrast = 60;
// Enough ink points for a steady profile; more are thinned evenly.
constexpr std::size_t kMaxInkPoints = 250'000;

struct Point {
    float x, y;
};

// The sharpness of the row profile with the page turned back by `degrees`: the
// sum of squared counts of ink points per row. Level text lines give tall, narrow
// peaks and so the largest sum.
double profile_sharpness(const std::vector<Point>& points, double degrees, int height, int width) {
    const double t = std::tan(degrees * std::numbers::pi / 180);
    const int offset = static_cast<int>(std::ceil(std::abs(t) * width)) + 1;
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(height + 2 * offset + 2), 0);
    for (const Point& p : points) {
        const auto row = static_cast<long>(std::lround(p.y - p.x * t)) + offset;
        if (row >= 0 && static_cast<std::size_t>(row) < rows.size()) ++rows[static_cast<std::size_t>(row)];
    }
    double sum = 0;
    for (const auto count : rows) sum += static_cast<double>(count) * count;
    return sum;
}

std::string turned_note(int quarter_turns) {
    return "The page was turned " + std::to_string(quarter_turns * 90) +
           " degrees clockwise to stand upright.";
}
}  // namespace

double estimate_skew_degrees(const image::Image& image) {
    if (image.empty()) return 0;
    const double factor = std::min(1.0, kSkewAnalysisSide / std::max(image.width(), image.height()));
    const int w = std::max(1, static_cast<int>(std::lround(image.width() * factor)));
    const int h = std::max(1, static_cast<int>(std::lround(image.height() * factor)));
    const image::Image grey = image::to_grey(factor == 1.0 ? image : image::resize(image, w, h));
    const int background = image::most_common_colour(grey).r;
    std::vector<Point> points;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (std::abs(static_cast<int>(grey.at(x, y)) - background) > kInkContrast)
                points.push_back({static_cast<float>(x), static_cast<float>(y)});
    if (points.size() > kMaxInkPoints) {
        const std::size_t step = points.size() / kMaxInkPoints + 1;
        std::vector<Point> thinned;
        for (std::size_t i = 0; i < points.size(); i += step) thinned.push_back(points[i]);
        points = std::move(thinned);
    }
    if (points.empty()) return 0;
    const double level = profile_sharpness(points, 0, h, w);
    double best = 0, best_score = level;
    const auto search = [&](double from, double to, double step) {
        for (double a = from; a <= to + step / 2; a += step) {
            const double score = profile_sharpness(points, a, h, w);
            if (score > best_score) best = a, best_score = score;
        }
    };
    search(-kMaxSkewDegrees, kMaxSkewDegrees, kCoarseStep);
    search(best - kCoarseStep, best + kCoarseStep, kFineStep);
    if (std::abs(best) < kMinSkewDegrees || best_score < kMinProfileGain * level) return 0;
    return numbers::round_half_even(best, 2);
}

UprightImage make_upright(image::Image image) {
    UprightImage out;
    try {
        const auto found = tesseract::detect_orientation(image::encode_png(image, kScratchCompression));
        if (found && found->quarter_turns != 0) {
            if (found->confidence >= kMinOrientationConfidence) {
                out.quarter_turns = found->quarter_turns;
                out.note = turned_note(found->quarter_turns);
            } else {
                out.note = "The page may need turning " + std::to_string(found->quarter_turns * 90) +
                           " degrees clockwise, but its orientation could not be decided; it is read as it "
                           "stands.";
                out.warning = true;
            }
        }
    } catch (const std::exception& error) {
        out.note = std::string("The page's orientation could not be checked; it is read as it stands: ") +
                   error.what();
        out.warning = true;
    }
    if (out.quarter_turns != 0) image = image::rotate_quarters(image, out.quarter_turns);
    out.skew_degrees = estimate_skew_degrees(image);
    if (out.skew_degrees != 0) {
        image = image::rotate_degrees(image, -out.skew_degrees, image::most_common_colour(image));
        if (!out.note.empty()) out.note += ' ';
        out.note += "Its lines sloped " + numbers::fixed(std::abs(out.skew_degrees), 2) +
                    " degrees and were straightened.";
    }
    out.image = std::move(image);
    return out;
}

}  // namespace tkv::imageocr
