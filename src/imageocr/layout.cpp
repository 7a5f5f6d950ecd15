/*
 * Checks a region list before export, puts it in reading order and cuts the image into page bands.
 * Validation comes first, because the other functions read each box without checking it against
 * the image and the layout divides by the region heights. Rules are set apart throughout: they
 * follow all other regions in reading order, and neither the scale nor the page cuts take account
 * of them. Nothing is kept between calls, and the region list passed in is not changed.
 */
#include "imageocr/layout.hpp"

#include <algorithm>
#include <cmath>

#include "support/base/errors.hpp"
#include "support/base/regex.hpp"
#include "support/base/text.hpp"

namespace tkv::imageocr {

namespace {
// Paper of the positioned document, in millimetres.
constexpr double kPrintableWidthMm = 198;   // A4 width less two 6 mm margins
constexpr double kTallestRegionMm = 280;    // the most any text or picture region may take
// The 5 mm over the tallest region guarantee that a page band can hold any single text or picture
// region at the chosen scale.
constexpr double kPrintableHeightMm = 285;  // A4 height less two 6 mm margins
// A region joins a reading row when it overlaps it by more than this share of the smaller height.
constexpr double kRowOverlapShare = 0.35;

constexpr double kMinTextSize = 3;
constexpr double kMaxTextSize = 300;

// Tab (0x09), line feed (0x0A) and carriage return (0x0D) pass; the rest of the range up to 0x1F
// does not.
bool is_forbidden_control(char32_t cp) {
    return cp <= 0x08 || cp == 0x0B || cp == 0x0C || (cp >= 0x0E && cp <= 0x1F);
}

// A missing key and a stored null both give nullptr. The pointer leads into the region's own
// fields, so it must not outlive a change to them.
const Json* raw(const OCRRegion& region, std::string_view key) {
    const auto it = region.fields.find(key);
    return it == region.fields.end() || it->is_null() ? nullptr : &*it;
}

// Looks at the stored values because the getters hide wrong types: text() turns a number into an
// empty string. The order of the checks decides which message a region with several problems
// gives.
void validate_region(int width, int height, const OCRRegion& region) {
    const Json* kind_value = raw(region, "kind");
    if (!kind_value || !kind_value->is_string() || !region_kind_from_text(kind_value->get<std::string>()))
        throw UserError("Unknown region type.");
    const RegionKind kind = *region.kind();
    const Json* text_value = raw(region, "text");
    if (text_value && !text_value->is_string()) throw UserError("Region text must be a string.");
    if (kind == RegionKind::rule) {
        static const Regex hex6("[0-9A-Fa-f]{6}");
        const Json* colour = raw(region, "color");
        if (colour && (!colour->is_string() || !hex6.full_match(colour->get<std::string>())))
            throw UserError("Invalid rule color.");
    }
    const Json* box_value = raw(region, "box");
    // A missing box is passed on as an empty array, which box_from_json refuses, so it gives the
    // same message as a malformed one.
    const Box box = box_from_json(box_value ? *box_value : Json::array());
    // The strict comparisons refuse boxes without width or height, while the far edges may lie
    // exactly on the image border.
    if (!(0 <= box.x0 && box.x0 < box.x1 && box.x1 <= width && 0 <= box.y0 && box.y0 < box.y1 &&
          box.y1 <= height))
        throw UserError("A region lies outside the source image.");
    if (kind != RegionKind::text) return;
    const double size = region.size();
    // size() gives NaN for a value it cannot read, and NaN passes both range comparisons, so it
    // needs its own test. A missing size reads as 15 and is accepted.
    if (std::isnan(size) || size < kMinTextSize || size > kMaxTextSize)
        throw UserError("Text size must be between 3 and 300 image pixels.");
    for (const char32_t cp : text::to_u32(region.text()))
        if (is_forbidden_control(cp)) throw UserError("Text contains an unsupported control character.");
}

bool is_rule(const OCRRegion& region) {
    return region.is(RegionKind::rule);
}
}  // namespace

void validate_regions(int width, int height, const std::vector<OCRRegion>& regions) {
    if (regions.empty()) throw UserError("There are no regions to export. Run OCR or add a region first.");
    for (const auto& region : regions) validate_region(width, height, region);
}

void validate_regions(const image::Image& image, const std::vector<OCRRegion>& regions) {
    validate_regions(image.width(), image.height(), regions);
}

// Rows are built from the regions sorted by top edge, then each row is sorted by left edge.
// Indices are returned so that callers can relate the order to their own list.
std::vector<std::size_t> reading_order_indices(const std::vector<OCRRegion>& regions) {
    struct Placed {
        std::size_t index;
        Box box;
    };
    std::vector<Placed> order;
    for (std::size_t i = 0; i < regions.size(); ++i)
        if (!is_rule(regions[i])) order.push_back({i, regions[i].box()});
    std::stable_sort(order.begin(), order.end(), [](const Placed& a, const Placed& b) {
        if (a.box.y0 != b.box.y0) return a.box.y0 < b.box.y0;
        return a.box.x0 < b.box.x0;
    });
    struct Row {
        double top, bottom;
        std::vector<Placed> members;
    };
    std::vector<Row> rows;
    for (const Placed& item : order) {
        Row* joined = nullptr;
        // Newest row first: if a region overlaps several rows enough, it joins the one created
        // last.
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            const double overlap = std::min(row->bottom, item.box.y1) - std::max(row->top, item.box.y0);
            const double smaller = std::min(row->bottom - row->top, item.box.height());
            // A row keeps the top and bottom of its first member. With a row at 100 to 120 and a
            // region at 110 to 140, the overlap is 10 and the threshold 0.35 * 20 = 7, so the
            // region joins, but the row still ends at 120.
            if (overlap > kRowOverlapShare * smaller) {
                joined = &*row;
                break;
            }
        }
        if (joined)
            joined->members.push_back(item);
        else
            rows.push_back({item.box.y0, item.box.y1, {item}});
    }
    std::vector<std::size_t> out;
    for (auto& row : rows) {
        std::stable_sort(row.members.begin(), row.members.end(),
                         [](const Placed& a, const Placed& b) { return a.box.x0 < b.box.x0; });
        for (const auto& member : row.members) out.push_back(member.index);
    }
    for (std::size_t i = 0; i < regions.size(); ++i)
        if (is_rule(regions[i])) out.push_back(i);
    return out;
}

std::vector<OCRRegion> reading_order(const std::vector<OCRRegion>& regions) {
    std::vector<OCRRegion> out;
    for (const std::size_t i : reading_order_indices(regions)) out.push_back(regions[i]);
    return out;
}

PageLayout page_layout(int width, int height, const std::vector<OCRRegion>& regions) {
    std::vector<Box> blocks;  // text and picture regions: the ones a cut must not pass through
    for (const auto& region : regions)
        if (!is_rule(region)) blocks.push_back(region.box());
    double tallest = 0;
    for (const Box& b : blocks) tallest = std::max(tallest, b.height());
    // Without blocks this avoids a division by zero and leaves the scale to the width.
    if (blocks.empty()) tallest = 1;
    PageLayout layout;
    // The stricter limit wins: an image 1980 pixels wide allows 0.1 mm per pixel, but a region
    // 4000 pixels tall allows only 0.07, so a page then holds 285 / 0.07, about 4071 rows.
    layout.mm_per_pixel = std::min(kPrintableWidthMm / width, kTallestRegionMm / tallest);
    const double capacity = kPrintableHeightMm / layout.mm_per_pixel;
    double start = 0;
    while (start < height) {
        double end = std::min(static_cast<double>(height), start + capacity);
        // Moving the cut up can bring it into another block, so the search repeats until no block
        // is crossed. With a cut at 1000 and blocks at 900 to 1100 and 850 to 950, it goes to 900,
        // then to 850. Only tops below the page start count, so the band never becomes empty.
        for (;;) {
            double least = end;
            bool crossing = false;
            for (const Box& b : blocks) {
                if (b.y0 > start && b.y0 < end && end < b.y1) {
                    least = crossing ? std::min(least, b.y0) : b.y0;
                    crossing = true;
                }
            }
            if (!crossing) break;
            end = least;
        }
        // A region that begins at or above the page start and reaches past the cut
        // would be printed on two pages; no cut of this page can avoid it.
        const bool splits_region =
            std::any_of(blocks.begin(), blocks.end(), [&](const Box& b) { return b.y0 < end && end < b.y1; });
        if (end <= start || splits_region)
            throw UserError("Unable to paginate this layout. Split the oversized region.");
        layout.pages.push_back({start, end});
        // The next band starts exactly at this cut, so the bands cover the image without gap or
        // overlap.
        start = end;
    }
    return layout;
}

}  // namespace tkv::imageocr
