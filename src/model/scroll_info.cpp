/*
 * Converts one reading of the scroll state between its struct and JSON. Numbers pass through one
 * helper that tolerates missing, mistyped and fractional values, so the writer and the rest of the
 * program deal in whole pixels.
 */
#include "model/scroll_info.hpp"
#include "support/base/checked_number.hpp"

#include <cmath>

namespace tkv {
namespace {

// Far inside the range of long long, so the cast after rounding cannot overflow.
constexpr double kMaxMeasurePx = 1e15;

// Page scripts may report fractional pixels on zoomed displays; records hold whole ones.
long long whole(const Json& object, std::string_view key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return 0;
    // Whole numbers return here unchanged, without a detour through double and before the limit
    // below applies.
    if (const auto exact = numbers::json_whole(*it)) return *exact;
    // Beyond any page's size a measure is no measure; rounding it would be undefined.
    const auto v = numbers::json_finite(*it, -kMaxMeasurePx, kMaxMeasurePx);
    // In the default rounding mode halves go to the even neighbour: 600.5 gives 600 and 601.5
    // gives 602.
    return v ? static_cast<long long>(std::nearbyint(*v)) : 0;
}

}  // namespace

Json to_json(const ScrollInfo& info) {
    Json out = Json::object();
    out["scrollTop"] = info.scrollTop;
    out["physicalScrollTop"] = info.physicalScrollTop;
    out["scrollHeight"] = info.scrollHeight;
    out["clientHeight"] = info.clientHeight;
    out["maxScrollTop"] = info.maxScrollTop;
    out["isReversed"] = info.isReversed;
    out["flexDirection"] = info.flexDirection;
    out["isTimeline"] = info.isTimeline;
    out["bodyTextLength"] = info.bodyTextLength;
    out["imageCount"] = info.imageCount;
    out["loadedImageCount"] = info.loadedImageCount;
    out["url"] = info.url;
    out["title"] = info.title;
    return out;
}

// The fields are read independently, so one bad value does not spoil the others. Nothing is
// recomputed: maxScrollTop is taken as stored, even if it disagrees with the two heights. A key
// added here needs its twin in to_json.
ScrollInfo scroll_info_from_json(const Json& value) {
    ScrollInfo info;
    if (!value.is_object()) return info;
    info.scrollTop = whole(value, "scrollTop");
    info.physicalScrollTop = whole(value, "physicalScrollTop");
    info.scrollHeight = whole(value, "scrollHeight");
    info.clientHeight = whole(value, "clientHeight");
    info.maxScrollTop = whole(value, "maxScrollTop");
    info.isReversed = json_bool(value, "isReversed");
    info.flexDirection = json_string(value, "flexDirection");
    info.isTimeline = json_bool(value, "isTimeline");
    info.bodyTextLength = whole(value, "bodyTextLength");
    info.imageCount = whole(value, "imageCount");
    info.loadedImageCount = whole(value, "loadedImageCount");
    info.url = json_string(value, "url");
    info.title = json_string(value, "title");
    return info;
}

}  // namespace tkv
