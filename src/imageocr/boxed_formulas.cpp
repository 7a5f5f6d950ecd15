#include "imageocr/boxed_formulas.hpp"

#include <algorithm>

#include <cmath>

#include "support/base/regex.hpp"

namespace tkv::imageocr {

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
