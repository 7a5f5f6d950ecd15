#pragma once
// The arithmetic of the review canvas: zoom scale, scaled size, pointer to
// image coordinates, hits, dragged boxes and wheel steps. No widgets.
#include <optional>
#include <string_view>
#include <vector>

#include "imageocr/region.hpp"

namespace tkv::imageocr {

/// The zoom choices of the selector, in order; the window starts at "75%".
inline constexpr std::string_view kZoomChoices[] = {"25%", "50%", "75%", "100%", "150%"};
/// How far outside its box a click still hits a region, in image pixels.
inline constexpr double kHitMargin = 2;
/// A dragged box narrower or lower than this (image pixels) is dropped.
inline constexpr double kMinDragSize = 3;
/// Wheel delta of one notch.
inline constexpr int kWheelNotch = 120;

/// The zoom text as a scale: every "%" at either end removed, read as a decimal
/// number and divided by 100 ("75%" gives 0.75). Throws UserError when no number remains.
double zoom_factor(std::string_view zoom);

/// The nearest integer, an exact half going to the even one (250.5 → 250, 251.5 → 252).
long long round_even(double value);
long long mathfloor(double value);
long long mathceil(double value);

/// A point in image coordinates.
struct ImagePoint {
    double x = 0, y = 0;
};

/// The canvas size of an image of `width` × `height` pixels at scale `s`, each rounded to even.
struct ScaledSize {
    long long width = 0, height = 0;
};
ScaledSize scaled_size(int width, int height, double s);

/// A canvas position (already converted for the scrolled view) in image
/// coordinates: divided by `s` and clamped to 0..width, 0..height; not rounded.
ImagePoint image_point(double canvas_x, double canvas_y, double s, int width, int height);

/// The index of the region under `p`: of those whose box widened by kHitMargin
/// holds p (edges included), the one of smallest area, the earliest among equals.
std::optional<std::size_t> hit_region(const std::vector<OCRRegion>& regions, ImagePoint p);

/// The whole-pixel box of a drag from `a` to `b`, rounded outwards and cut at the
/// image's far edges; nullopt when it is under kMinDragSize in either direction.
std::optional<Box> drag_box(ImagePoint a, ImagePoint b, int width, int height);

/// Units to scroll for a wheel delta: delta / 120 toward zero, negated (120 → −1).
int wheel_units(int delta);

/// The box that preserving `box` ends up covering: grown over every picture region
/// it overlaps until it no longer changes.
Box grown_preserve_box(const std::vector<OCRRegion>& regions, Box box);

/// Text regions without recognised words whose box overlaps `box`: preserving
/// that box removes them whole.
std::vector<std::size_t> edited_text_under(const std::vector<OCRRegion>& regions, const Box& box);

}  // namespace tkv::imageocr
