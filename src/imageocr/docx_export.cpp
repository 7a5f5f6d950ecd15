#include "imageocr/docx_export.hpp"

#include <cmath>
#include <cstring>

#include "imageocr/fonts.hpp"
#include "imageocr/layout.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/base/numbers.hpp"
#include "support/base/regex.hpp"
#include "support/base/text.hpp"
#include "support/docx/document.hpp"
#include "support/image/encode.hpp"
#include "support/image/geometry.hpp"

namespace tkv::imageocr {

namespace fs = std::filesystem;

namespace {
constexpr double kMarginMm = 6;
constexpr double kMarginPoints = 17.007874015748033;  // 6 mm
constexpr double kPointsPerMm = 72 / 25.4;
// Text frames are this many pixels wider than their box, so the last letter never wraps.
constexpr double kTextFrameExtraPixels = 4;
// Of those, what a reader's own rounding of glyph places may take.
constexpr double kFrameSafetyPixels = 1;
// Text frames are raised by this share of the size: the box starts at the ink, the line above it.
constexpr double kBaselineShare = 0.18;
constexpr double kTextLineFactor = 1.3;
// Picture crops take this many pixels of the source around their box.
constexpr double kPictureMargin = 3;
constexpr double kPictureLineExtraPoints = 2;
constexpr int kMinScalePercent = 1;
constexpr int kMaxScalePercent = 600;

constexpr const char* kNeedsReview =
    "Review text touching preserved images: select the orange regions and Apply changes, or delete unwanted "
    "regions.";

std::int64_t nearest(double v) {
    return static_cast<std::int64_t>(numbers::round_half_even(v, 0));
}

// Splits at every line feed and carriage return, as the run writes each as a break.
std::vector<std::string> text_lines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (const char c : text) {
        if (c == '\n' || c == '\r')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

struct Placement {
    double scale;  // points per image pixel
    PageBand band;
    Box clipped;     // the box with y clipped to the band
    Box export_box;  // what the frame covers, clipped to the band
};

void write_frame(docx::Paragraph& paragraph, const Placement& at, double frame_width_extra, double baseline) {
    const Box& e = at.export_box;
    docx::Frame frame;
    frame.width_twips = nearest(std::max(1.0, e.x1 - e.x0 + frame_width_extra) * at.scale * 20);
    frame.height_twips = nearest(std::max(1.0, e.y1 - e.y0) * at.scale * 20);
    frame.x_twips = nearest((kMarginPoints + e.x0 * at.scale) * 20);
    frame.y_twips = nearest((kMarginPoints + std::max(0.0, e.y0 - at.band.start - baseline) * at.scale) * 20);
    frame.horizontal_anchor = docx::FrameAnchor::page;
    frame.vertical_anchor = docx::FrameAnchor::page;
    frame.height_rule = docx::LineRule::at_least;
    frame.wrap = docx::FrameWrap::none;
    auto format = paragraph.format();
    format.set_space_before(docx::Length::pt(0));
    format.set_space_after(docx::Length::pt(0));
    format.set_frame(frame);
}

void write_text(docx::Paragraph& paragraph, const OCRRegion& region, const Placement& at) {
    const std::string content = region.text();
    const double size = region.size();
    write_frame(paragraph, at, kTextFrameExtraPixels, kBaselineShare * size);
    // Several lines share the box's height; the widest of them spans its width.
    const std::vector<std::string> lines = text_lines(content);
    const double line_count = static_cast<double>(lines.size());
    const double line_points =
        std::max(1.0, (at.export_box.y1 - at.export_box.y0) * at.scale * kTextLineFactor / line_count);
    paragraph.format().set_line_spacing(docx::Length::pt(line_points), docx::LineRule::exact);
    docx::Run run = paragraph.add_run(content);
    auto format = run.format();
    format.set_font(region.font());
    // The run size is stored in whole half-points, the fraction dropped; the width
    // is fitted for the size actually written, or a small text falls up to 6 % short.
    const double half_points = std::max(2.0, std::floor(std::max(1.0, size * at.scale) * 2));
    const double written_size = half_points / 2 / at.scale;
    format.set_size_half_points(static_cast<int>(half_points));
    // The width is measured with the font's pair kerning, and readers kern only a run
    // that asks for it: unkerned, a long line outgrows its frame and its last word wraps.
    format.set_kerning(static_cast<int>(half_points));
    format.set_bold(region.bold());
    format.set_italic(region.italic());
    // Text keeps the one colour it was found in; a stored value that is not a colour is ignored.
    static const Regex hex6("[0-9A-Fa-f]{6}");
    const std::string colour = region.color();
    format.set_color(hex6.full_match(colour) ? text::to_upper(colour) : std::string("000000"));
    double measured = 0;
    // The measurement is made at a whole number of quarter pixels; an unhinted line's
    // advance grows in proportion to the size, so it is brought to the size written,
    // or a small text would be fitted up to 1 % off.
    const double to_written = written_size / measuring_size(written_size);
    for (const auto& line : lines)
        measured =
            std::max(measured,
                     measure_font(line, written_size, region.font(), region.bold(), region.italic()).advance *
                         to_written);
    // The scale is a whole percent. Dropping the fraction leaves a long line up to 1 %
    // short, several points at its end; the nearest percent is taken instead whenever the
    // line set at it still ends inside its frame, whose extra pixels keep it from wrapping.
    const double target = std::max(1.0, at.clipped.x1 - at.clipped.x0 - 1);
    const double room = at.clipped.x1 - at.clipped.x0 + kTextFrameExtraPixels - kFrameSafetyPixels;
    const double fitted = 100 * target / std::max(1.0, measured);
    double whole = std::round(fitted);
    if (whole > fitted && measured * whole / 100 > room) whole = std::floor(fitted);
    const int percent = static_cast<int>(
        std::clamp(whole, static_cast<double>(kMinScalePercent), static_cast<double>(kMaxScalePercent)));
    format.set_character_scale(percent);
}

void write_rule(docx::Paragraph& paragraph, const OCRRegion& region, const Placement& at) {
    write_frame(paragraph, at, 0, 0);
    const Box& c = at.clipped;
    const bool vertical = region.vertical();
    const double thickness = vertical ? c.x1 - c.x0 : c.y1 - c.y0;
    docx::Border border;
    border.style = "single";
    border.size_eighths =
        static_cast<int>(std::clamp<std::int64_t>(nearest(thickness * at.scale * 8), 2, 96));
    border.space_points = 0;
    border.color = region.color();
    paragraph.format().set_border(vertical ? docx::BorderSide::left : docx::BorderSide::top, border);
    paragraph.format().set_line_spacing(docx::Length::pt(std::max(1.0, (c.y1 - c.y0) * at.scale)),
                                        docx::LineRule::exact);
}

void write_picture(docx::Paragraph& paragraph, const image::Image& source, const Box& grown,
                   const Placement& at) {
    // The line is a little taller than the picture, and readers put that extra
    // above the picture: the frame is raised by as much, so the picture stands
    // where it stood.
    write_frame(paragraph, at, 0, kPictureLineExtraPoints / at.scale);
    const image::Box crop{static_cast<int>(grown.x0), static_cast<int>(grown.y0), static_cast<int>(grown.x1),
                          static_cast<int>(grown.y1)};
    const docx::Picture picture = docx::picture_from_bytes(image::encode_png(image::crop(source, crop)));
    const Box& e = at.export_box;
    docx::Run run = paragraph.add_run();
    run.format().set_size(1);
    docx::Drawing drawing = run.add_picture(picture, docx::Length::pt((e.x1 - e.x0) * at.scale),
                                            docx::Length::pt((e.y1 - e.y0) * at.scale));
    drawing.set_name("Preserved region " + std::to_string(drawing.id()));
    drawing.set_description("Equation, symbol or image preserved from the source");
    paragraph.format().set_line_spacing(docx::Length::pt((e.y1 - e.y0) * at.scale + kPictureLineExtraPoints),
                                        docx::LineRule::at_least);
}

void set_up_document(docx::Document& document, const fs::path& output_path) {
    auto& page = document.page_setup();
    page.width = docx::Length::mm(210);
    page.height = docx::Length::mm(297);
    page.orientation = docx::Orientation::portrait;
    page.top = page.bottom = page.left = page.right = docx::Length::mm(kMarginMm);
    auto normal_run = document.style_run("Normal");
    normal_run.set_font("Arial");
    normal_run.set_size(1);
    auto normal = document.style_paragraph("Normal");
    normal.set_space_before(docx::Length::pt(0));
    normal.set_space_after(docx::Length::pt(0));
    normal.set_widow_control(false);
    auto& core = document.core_properties();
    core.title = path_to_utf8(output_path.filename().replace_extension());
    core.subject = "Reviewed OCR text with preserved image regions";
    core.creator = "Kestrune";
}

}  // namespace

ImageDocxResult export_docx(const image::Image& image, const std::vector<OCRRegion>& regions,
                            const fs::path& output_path) {
    validate_regions(image, regions);
    for (const auto& region : regions)
        if (region.needs_review()) throw UserError(kNeedsReview);
    const int w = image.width(), h = image.height();
    const PageLayout layout = page_layout(w, h, regions);
    const double scale = layout.mm_per_pixel * kPointsPerMm;
    const std::vector<OCRRegion> ordered = reading_order(regions);

    docx::Document document;
    set_up_document(document, output_path);
    for (std::size_t i = 0; i < layout.pages.size(); ++i) {
        const PageBand band = layout.pages[i];
        if (i > 0) document.add_page_break();
        document.add_paragraph().format().set_line_spacing(docx::Length::pt(1), docx::LineRule::exact);
        for (const auto& region : ordered) {
            const Box box = region.box();
            if (box.y0 >= band.end || box.y1 <= band.start) continue;
            const RegionKind kind = *region.kind();
            if (kind == RegionKind::text && text::trim(region.text()).empty()) continue;
            Placement at{scale, band, box, box};
            at.clipped.y0 = std::max(box.y0, band.start);
            at.clipped.y1 = std::min(box.y1, band.end);
            const Box grown = kind == RegionKind::image ? pad_box(box, w, h, kPictureMargin) : at.clipped;
            at.export_box = grown;
            at.export_box.y0 = std::max(grown.y0, band.start);
            at.export_box.y1 = std::min(grown.y1, band.end);
            docx::Paragraph paragraph = document.add_paragraph();
            switch (kind) {
                case RegionKind::text:
                    write_text(paragraph, region, at);
                    break;
                case RegionKind::rule:
                    write_rule(paragraph, region, at);
                    break;
                case RegionKind::image:
                    write_picture(paragraph, image, grown, at);
                    break;
            }
        }
    }
    const std::string bytes = document.to_bytes();
    write_file_atomic(output_path, bytes);

    ImageDocxResult result;
    result.pages = static_cast<int>(layout.pages.size());
    for (const auto& region : regions) {
        if (region.is(RegionKind::text)) ++result.text_regions;
        if (region.is(RegionKind::image)) ++result.image_regions;
    }
    result.path = output_path;
    return result;
}

}  // namespace tkv::imageocr
