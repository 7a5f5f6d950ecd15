#pragma once
// Pixel primitives of the automatic layout: ink against the dominant colour,
// 8-connected ink components, and the test for coloured marks.
#include <optional>
#include <string>
#include <vector>

#include "imageocr/region.hpp"
#include "support/image/image.hpp"

namespace tkv::imageocr {

/// A grey mask of the image's size: 255 where a pixel's largest channel difference
/// from the image's most frequent colour (found on an 80 × 80 thumbnail) exceeds 38.
image::Image ink_mask(const image::Image& image);

/// One 8-connected group of non-zero mask pixels: its whole box and its pixel count.
struct InkComponent {
    Box box;
    long long area = 0;
};

/// The components of a single-band mask, ordered by their last run (lowest row
/// first, then left to right), found by run-length union-find without recursion.
std::vector<InkComponent> ink_components(const image::Image& mask);

/// True when the box (rounded, outside parts black) holds more chromatic, not
/// pale pixels after a 1.5-radius box blur than max(5, 12 % of its area).
bool is_colored(const image::Image& image, const Box& box);

/// The colour of a word's ink as six upper-case hex digits when the box (rounded)
/// holds ink in one solid colour: the pixels that stand furthest from the box's
/// most common colour (the core of the strokes, not their antialiased edges) agree
/// within a small spread. nullopt for mixed colours, a picture or no ink.
std::optional<std::string> solid_ink_colour(const image::Image& image, const Box& box);

}  // namespace tkv::imageocr
