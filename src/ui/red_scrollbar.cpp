/*
 * Draws the thumb as one canvas rectangle and turns pointer movement into scroll commands. The
 * view reports its visible fractions through set(), which redraws; a press outside the thumb pages
 * the view, and a drag sends it a fraction to move to. The two free functions hold the geometry
 * and need no widget. Between press and release, the optional drag fields override the position
 * that the fractions would give.
 */
#include "ui/red_scrollbar.hpp"

#include <algorithm>

#include "support/base/numbers.hpp"
#include "support/tk/palette.hpp"

namespace tkv::ui {

using namespace tk::palette;
namespace {

// Text that is no number counts as 0, and "1.2" becomes 1.
double fraction(std::string_view text) {
    const auto value = numbers::parse_double(text);
    return value ? std::clamp(*value, 0.0, 1.0) : 0.0;
}

// The minimum height yields to the bar: a 30 pixel bar gets a 30 pixel thumb, which leaves
// drag_target() no travel.
double drawn_height(double first, double last, int height) {
    return std::min(static_cast<double>(height), std::max(kMinThumbHeight, (last - first) * height));
}

}  // namespace

ThumbBox thumb_box(double first, double last, int width, int height) {
    const double w = std::max(width, 1), h = std::max(height, 1);
    double top = first * h;
    double bottom = last * h;
    // For 0.9 to 1.0 of a 200 pixel bar, 180 to 200 is too short and grows to 220; that passes the
    // end, so the thumb becomes 160 to 200.
    if (bottom - top < kMinThumbHeight) bottom = top + kMinThumbHeight;
    if (bottom > h) {
        bottom = h;
        top = std::max(0.0, h - kMinThumbHeight);
    }
    return ThumbBox{kThumbInset, top, w - kThumbInset, bottom};
}

std::optional<DragTarget> drag_target(double start_top, double dy, double first, double last, int height) {
    const double share = last - first;
    const double h = std::max(height, 1);
    const double travel = h - drawn_height(first, last, height);
    if (travel <= 0 || share >= 1.0) return std::nullopt;
    const double top = std::clamp(start_top + dy, 0.0, travel);
    // Dividing by the travel, not the height, lets an enlarged thumb still reach the end. With
    // 0.25 to 0.5 of 400 pixels the travel is 300; a top moved from 100 to 150 gives 150 / 300 *
    // 0.75 = 0.375.
    return DragTarget{top, std::clamp(top / travel * (1.0 - share), 0.0, 1.0 - share)};
}

RedScrollbar::RedScrollbar(const tk::Widget& parent, ScrollCommand command, int width)
    : command_(std::move(command)) {
    canvas_ = tk::make_widget(
        parent.app(), "canvas", parent,
        {"-width", width, "-highlightthickness", 0, "-borderwidth", 0, "-background", UI_BORDER});
    thumb_item_ =
        canvas_.call_text({"create", "rectangle", kThumbInset, 0, width - kThumbInset, kMinThumbHeight,
                           "-fill", UI_ACCENT, "-outline", UI_ACCENT_HOVER, "-width", 1});
    // The handlers capture this, so the object has to stay at its address while the canvas can
    // deliver events.
    canvas_.bind("<Configure>", [this](const tk::Event&) { redraw(); });
    canvas_.bind("<Button-1>", [this](const tk::Event& e) { on_press(e.y); });
    canvas_.bind("<B1-Motion>", [this](const tk::Event& e) { on_drag(e.y); });
    canvas_.bind("<ButtonRelease-1>", [this](const tk::Event&) { on_release(); });
}

void RedScrollbar::set(std::string_view first, std::string_view last) {
    first_ = fraction(first);
    // Keeps last_ from falling below first_, so the visible share is never negative.
    last_ = std::max(first_, fraction(last));
    redraw();
}

ThumbBox RedScrollbar::thumb() const {
    const auto items = tk::list_items(canvas_.call({"coords", thumb_item_}));
    ThumbBox box;
    if (items.size() == 4) {
        box.x0 = numbers::parse_double(items[0].text()).value_or(0);
        box.y0 = numbers::parse_double(items[1].text()).value_or(0);
        box.x1 = numbers::parse_double(items[2].text()).value_or(0);
        box.y1 = numbers::parse_double(items[3].text()).value_or(0);
    }
    return box;
}

void RedScrollbar::redraw() {
    const int width = std::max(canvas_.winfo_int("width"), 1);
    const int height = std::max(canvas_.winfo_int("height"), 1);
    ThumbBox box = thumb_box(first_, last_, width, height);
    // Only the top is replaced; the height still comes from the fractions.
    if (drag_top_) {
        const double h = box.y1 - box.y0;
        box.y0 = *drag_top_;
        box.y1 = *drag_top_ + h;
    }
    canvas_.call({"coords", thumb_item_, box.x0, box.y0, box.x1, box.y1});
}

void RedScrollbar::on_press(int y) {
    const ThumbBox box = thumb();
    if (y >= box.y0 && y <= box.y1) {
        drag_start_y_ = y;
        drag_start_first_ = first_;
        drag_start_top_ = box.y0;
        return;
    }
    // No drag start is stored here, so moving the pointer after such a press does nothing.
    if (command_) command_({"scroll", y < box.y0 ? -1 : 1, "pages"});
}

void RedScrollbar::on_drag(int y) {
    if (!drag_start_y_ || !command_) return;
    const int height = std::max(canvas_.winfo_int("height"), 1);
    const auto target = drag_target(drag_start_top_, y - *drag_start_y_, first_, last_, height);
    if (!target) return;
    // Set before the command, because the view may answer it by calling set(), whose redraw would
    // otherwise pull the thumb from the pointer.
    drag_top_ = target->top;
    command_({"moveto", target->first});
    redraw();
}

void RedScrollbar::on_release() {
    drag_start_y_.reset();
    drag_top_.reset();
    redraw();
}

}  // namespace tkv::ui
