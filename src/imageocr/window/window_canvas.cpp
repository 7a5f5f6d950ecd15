// The document preview: drawing the image or the layout preview with region
// outlines, and the four canvas tools.
#include <cmath>

#include "imageocr/preserve.hpp"
#include "imageocr/window/image_ocr_window.hpp"
#include "imageocr/window/region_row.hpp"
#include "support/base/numbers.hpp"
#include "support/image/geometry.hpp"

namespace tkv::imageocr {
namespace {

// Draws the review's regions on the canvas and turns mouse gestures back into review changes.
// Region boxes are kept in image pixels, so drawing multiplies them by the zoom factor, and the
// mouse handlers go the other way through point(). redraw() rebuilds the whole canvas from the
// review, with draw_preview() standing in for the picture while the preview is on. A drag runs
// through press, drag and release and lives in drag_, which press sets and release clears; a click
// in Select or Split text mode is finished within press.
constexpr const char* kDragTag = "selection-drag";
constexpr const char* kDragColour = "#9b26af";

// Both sides are raised to at least one pixel, so a tiny zoom or a thin region still gives a
// picture: a width of 0 becomes 1.
image::Image scaled(const image::Image& source, long long width, long long height) {
    return image::resize(source, static_cast<int>(std::max(1LL, width)),
                         static_cast<int>(std::max(1LL, height)), image::Kernel::cubic);
}

}  // namespace

double ImageOCRWindow::factor() const {
    return zoom_factor(vars_->zoom.get());
}

// Event positions are relative to the visible part of the canvas. canvasx and canvasy add the
// scroll offset, and image_point then takes the zoom out. A reply that does not parse counts as 0.
ImagePoint ImageOCRWindow::point(const tk::Event& event) const {
    const auto cx = numbers::parse_double(canvas_.call_text({"canvasx", event.x}));
    const auto cy = numbers::parse_double(canvas_.call_text({"canvasy", event.y}));
    return image_point(cx.value_or(0), cy.value_or(0), factor(), review_.image().width(),
                       review_.image().height());
}

void ImageOCRWindow::redraw() {
    canvas_.call({"delete", "all"});
    if (!review_.has_image()) return;
    const double s = factor();
    const image::Image& source = review_.image();
    const ScaledSize size = scaled_size(source.width(), source.height(), s);
    canvas_.configure({"-scrollregion", tk::list_obj({tk::int_obj(0), tk::int_obj(0), tk::int_obj(size.width),
                                                      tk::int_obj(size.height)})});
    // The canvas items that showed these pictures were deleted above, so the pictures can go
    // before a new preview fills the list.
    preview_photos_.clear();
    if (!vars_->preview.get()) {
        // The scaled picture is kept until the image or the zoom changes, so that
        // selecting a region of a large image redraws only the outlines.
        if (!photo_ || photo_generation_ != review_.image_generation() || photo_size_.width != size.width ||
            photo_size_.height != size.height) {
            const image::Image picture = scaled(source, size.width, size.height);
            tk::Photo photo(app_);
            photo.set_rgb(picture.width(), picture.height(), picture.pixels());
            photo_ = std::move(photo);
            // The generation and the size are the key tested above; without both stored here the
            // next redraw would scale the picture again.
            photo_generation_ = review_.image_generation();
            photo_size_ = size;
            ++scaled_renders_;
        }
        canvas_.call({"create", "image", 0, 0, "-anchor", "nw", "-image", photo_->name()});
    } else {
        draw_preview(s, size.width, size.height);
    }
    const auto& regions = review_.regions();
    const bool preview = vars_->preview.get();
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const bool selected = review_.selected() == i;
        // The preview already paints the content of the regions, so there only the selected one
        // gets an outline.
        if (preview && !selected) continue;
        const Box b = regions[i].box();
        const Outline outline = region_outline(regions[i], selected);
        // At zoom 0.5 a box from 100 to 300 is drawn from 50 to 150. The line width is not scaled,
        // so outlines look the same at every zoom.
        canvas_.call({"create", "rectangle", b.x0 * s, b.y0 * s, b.x1 * s, b.y1 * s, "-outline",
                      outline.colour, "-width", outline.width});
    }
}

// Paints a white page of the scaled image's size and then the regions in list order, so a later
// region covers an earlier one where they overlap.
void ImageOCRWindow::draw_preview(double s, long long width, long long height) {
    canvas_.call({"create", "rectangle", 0, 0, width, height, "-fill", "white", "-outline", "white"});
    const image::Image& source = review_.image();
    for (const auto& region : review_.regions()) {
        const Box b = region.box();
        const double X0 = b.x0 * s, Y0 = b.y0 * s, X1 = b.x1 * s, Y1 = b.y1 * s;
        if (region.is(RegionKind::image)) {
            // The crop takes whole pixels, so the edges are rounded first: 10.2 to 10.9 becomes 10
            // to 11, one pixel wide, while 10.1 to 10.4 becomes 10 to 10 and is skipped below.
            const image::Box crop_box{static_cast<int>(round_even(b.x0)), static_cast<int>(round_even(b.y0)),
                                      static_cast<int>(round_even(b.x1)), static_cast<int>(round_even(b.y1))};
            // A sliver under a pixel rounds to nothing and has nothing to show.
            if (crop_box.width() <= 0 || crop_box.height() <= 0) continue;
            // The target size comes from the unrounded box, so the piece fits its region's place
            // on the page: 40.4 wide at zoom 0.5 is 20.2, drawn as 20 pixels.
            const image::Image piece =
                scaled(image::crop(source, crop_box), round_even(X1 - X0), round_even(Y1 - Y0));
            tk::Photo photo(app_);
            photo.set_rgb(piece.width(), piece.height(), piece.pixels());
            canvas_.call({"create", "image", X0, Y0, "-anchor", "nw", "-image", photo.name()});
            // The canvas item refers to the photo by name only. Moving it into this list keeps it
            // past the end of the loop body, until the next redraw clears the list.
            preview_photos_.push_back(std::move(photo));
        } else if (region.is(RegionKind::rule)) {
            canvas_.call(
                {"create", "rectangle", X0, Y0, X1, Y1, "-fill", "#" + region.color(), "-outline", ""});
        } else {
            // Tk reads a negative font size as pixels and a positive one as points, so the
            // negative value lets text follow the zoom as the boxes do: size 12 at zoom 0.5 gives
            // -6. The lower limit of 1 matters because Tk takes 0 as its default size.
            const long long pixels = std::max(1LL, round_even(region.size() * s));
            const tk::Obj font = tk::list_obj({tk::string_obj(region.font()), tk::int_obj(-pixels),
                                               tk::string_obj(region.bold() ? "bold" : "normal"),
                                               tk::string_obj(region.italic() ? "italic" : "roman")});
            canvas_.call({"create", "text", X0, Y0, "-anchor", "nw", "-text", region.text(), "-font", font});
        }
    }
}

void ImageOCRWindow::press(const tk::Event& event) {
    if (!available() || !review_.has_image()) return;
    const ImagePoint p = point(event);
    const std::string mode = vars_->mode.get();
    if (mode == "Select" || mode == "Split text") {
        const auto hit = hit_region(review_.regions(), p);
        if (!hit) return;
        // A click on the region already selected keeps what was typed for it.
        if (!select(*hit, review_.selected() != hit)) return;
        // The clicked region is selected by now, which split_text() depends on.
        if (mode == "Split text") split_text(p.x);
        return;
    }
    // Edits still in the editor are applied before a new box is started. If they are refused, no
    // drag begins and the typed values stay for correction.
    if (review_.selected() && !apply(false)) return;
    drag_ = p;
}

void ImageOCRWindow::drag(const tk::Event& event) {
    if (!drag_ || !review_.has_image()) return;
    // Only the item with this tag goes, so the rectangle can follow the pointer without a full
    // redraw of the picture and outlines.
    canvas_.call({"delete", kDragTag});
    const ImagePoint p = point(event);
    const double s = factor();
    canvas_.call({"create", "rectangle", drag_->x * s, drag_->y * s, p.x * s, p.y * s, "-outline",
                  kDragColour, "-width", 2, "-tags", kDragTag});
}

void ImageOCRWindow::release(const tk::Event& event) {
    if (!drag_ || !review_.has_image()) return;
    const ImagePoint p = point(event);
    const ImagePoint start = *drag_;
    // Cleared before the returns below, so a box that drag_box refuses does not leave a drag open.
    drag_.reset();
    canvas_.call({"delete", kDragTag});
    const auto box = drag_box(start, p, review_.image().width(), review_.image().height());
    if (!box) return;
    const std::string mode = vars_->mode.get();
    if (mode == "Preserve image") {
        preserve(*box);
        return;
    }
    review_.add_text_region(*box);
    refresh();
    if (mode == "Add text") text_.focus();
}

void ImageOCRWindow::preserve(const Box& box) {
    // Ask about the box that preserving will really cover: it grows over every
    // picture region it reaches.
    const Box covered = grown_preserve_box(review_.regions(), box);
    if (!edited_text_under(review_.regions(), covered).empty() &&
        !message(tk::BoxKind::question, "Replace edited text",
                 "The selection intersects manually edited text. Those whole edited text regions will be "
                 "replaced. "
                 "Continue?"))
        return;
    const std::vector<OCRRegion> regions = review_.regions();
    const auto image = review_.shared_image();
    const std::string languages = languages_text();
    set_status("Preserving the image region and recovering text at its edges...");
    // The job gets the box as drawn; the grown one serves only the question above. The work uses
    // copies and a share of the image, and review_ is changed only in the second function, once
    // there is a result.
    start_job<std::vector<OCRRegion>>(
        [regions, box, image, languages] { return preserve_region(regions, box, image.get(), languages); },
        [this, box](std::vector<OCRRegion> result) {
            const std::size_t flagged = review_.adopt_preserved(std::move(result), box);
            refresh();
            std::string status = "Image region preserved.";
            if (flagged > 0)
                status += " Review " + std::to_string(flagged) +
                          " orange text fragments touching image boundaries before export.";
            set_status(status);
        });
}

void ImageOCRWindow::split_text(double x) {
    if (!review_.selected() || !review_.selected_region().is(RegionKind::text)) return;
    // Applied first, so that the split works on the text as it now stands in the editor.
    if (!apply(false)) return;
    if (!review_.split_selected(x)) return;
    refresh();
    set_status("Text split. You can now apply bold, italic or a different font to each part.");
}

}  // namespace tkv::imageocr
