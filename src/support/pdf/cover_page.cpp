/*
 * Draws one A4 page through Cairo into a string that becomes the bytes of the PDF.
 * render_cover_page_pdf keeps a running y from the top of the page: each draw_text call wraps and
 * paints one text and returns its height, which moves y down for the next one. The footer has a
 * fixed place near the bottom instead. Cairo passes its output to append_bytes, and the last of it
 * arrives when the surface is finished, so the string is complete only after that.
 */
#include "support/pdf/cover_page.hpp"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>

#include "support/base/errors.hpp"
#include "support/base/text.hpp"

namespace tkv::pdf {
namespace {
constexpr double kMargin = 64.0;
constexpr double kTitleGap = 28.0;
constexpr double kFieldGap = 14.0;
constexpr const char* kTitleFont = "Sans Bold 24";
constexpr const char* kLabelFont = "Sans Bold 10";
constexpr const char* kValueFont = "Sans 11";
constexpr const char* kFooterFont = "Sans 9";

// Cairo calls this for each piece of output; closure is the string given when the surface was
// created, and it must outlive the surface.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

struct LayoutDeleter {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;

// Draws `content` at (x, y) wrapped to `width`; returns its height in points.
double draw_text(cairo_t* cr, const std::string& content, const char* font, double x, double y, double width,
                 double grey) {
    LayoutPtr layout(pango_cairo_create_layout(cr));
    PangoFontDescription* description = pango_font_description_from_string(font);
    pango_layout_set_font_description(layout.get(), description);
    pango_font_description_free(description);
    // Pango counts in units of 1/PANGO_SCALE point, so the width is multiplied here and the height
    // divided on return.
    pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    const std::string safe = text::sanitize_utf8(content);
    pango_layout_set_text(layout.get(), safe.c_str(), static_cast<int>(safe.size()));
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout.get());
    int w = 0, h = 0;
    pango_layout_get_size(layout.get(), &w, &h);
    return static_cast<double>(h) / PANGO_SCALE;
}
}  // namespace

std::string render_cover_page_pdf(const CoverPage& cover) {
    std::string bytes;
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(append_bytes, &bytes, kA4WidthPt, kA4HeightPt);
    cairo_t* cr = cairo_create(surface);
    const double width = kA4WidthPt - 2 * kMargin;
    double y = kMargin + 40;
    y += draw_text(cr, cover.title, kTitleFont, kMargin, y, width, 0.1) + kTitleGap;
    cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
    // y already includes the gap, so going back half of it puts the rule 14 points below the
    // title.
    cairo_rectangle(cr, kMargin, y - kTitleGap / 2, width, 0.8);
    cairo_fill(cr);
    for (const auto& field : cover.fields) {
        y += draw_text(cr, field.label, kLabelFont, kMargin, y, width, 0.4) + 2;
        y += draw_text(cr, field.value.empty() ? "-" : field.value, kValueFont, kMargin, y, width, 0.1) +
             kFieldGap;
    }
    if (!cover.footer.empty())
        draw_text(cr, cover.footer, kFooterFont, kMargin, kA4HeightPt - kMargin - 12, width, 0.4);
    cairo_show_page(cr);
    // The status is read while the context still exists, but thrown on only after the cleanup, so
    // a drawing error leaks neither object.
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
        throw EngineError(std::string("The cover page could not be drawn: ") +
                          cairo_status_to_string(status) + ".");
    return bytes;
}

}  // namespace tkv::pdf
