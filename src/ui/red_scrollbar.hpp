#pragma once
// A vertical scroll bar drawn on a canvas: a wide, coloured thumb that is easy
// to grab, for the scrolling form.
#include <functional>
#include <optional>
#include <string_view>

#include "support/tk/widget.hpp"

namespace tkv::ui {

/// The thumb's rectangle in bar pixels.
struct ThumbBox {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

/// The smallest thumb, in pixels, so that it stays easy to grab.
inline constexpr double kMinThumbHeight = 40;
/// The gap between the thumb and the bar's sides.
inline constexpr double kThumbInset = 3;

/// The thumb for the visible fractions [first, last] of a bar of this size: at
/// least 40 pixels tall, extended downward but never past the bottom.
ThumbBox thumb_box(double first, double last, int width, int height);

/// Where a dragged thumb's top goes, and the `first` fraction to scroll to, when
/// the pointer moved `dy` pixels since the press on a thumb whose top was at
/// `start_top`. The top follows the pointer and stays within the bar; nullopt
/// when the whole content is visible.
struct DragTarget {
    double top = 0;
    double first = 0;
};
std::optional<DragTarget> drag_target(double start_top, double dy, double first, double last, int height);

class RedScrollbar {
  public:
    /// The controlled view's scroll command: ("scroll", -1 or 1, "pages") or ("moveto", fraction).
    using ScrollCommand = std::function<void(const tk::Args& args)>;

    RedScrollbar(const tk::Widget& parent, ScrollCommand command, int width = 24);

    const tk::Widget& widget() const { return canvas_; }
    /// The scroll-bar half of Tk's protocol: the visible fractions, as texts.
    void set(std::string_view first, std::string_view last);
    double first() const { return first_; }
    double last() const { return last_; }
    /// The thumb as drawn now.
    ThumbBox thumb() const;

    void on_press(int y);
    void on_drag(int y);
    void on_release();
    void redraw();

  private:
    tk::Widget canvas_;
    ScrollCommand command_;
    double first_ = 0.0, last_ = 1.0;
    std::string thumb_item_;
    std::optional<int> drag_start_y_;
    double drag_start_first_ = 0.0;
    double drag_start_top_ = 0.0;
    std::optional<double> drag_top_;  // while dragging, the top follows the pointer
};

}  // namespace tkv::ui
