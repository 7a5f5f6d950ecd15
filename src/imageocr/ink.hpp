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

/// The ink mask judged against the background each part of the picture stands
/// on, not the picture's one most frequent colour: a flat area (4-connected pixels
/// within a few levels of one colour) of at least `text_height` squared pixels is
/// a background when it holds half of the picture's edge (the page, its margins) or when a
/// word stands on it (most of the ring around a word box, in mask pixels, lies in it)
/// and it fills at least half its box: a panel, a table's stripe, a button. Its
/// pixels are no ink; every other connected piece is ink where it departs by more
/// than the ink threshold from the background it borders most. So the words on a
/// panel of any fill, and light words on a dark one, are ink and the fill is not,
/// while a solid icon or a photograph is ink as before. Without any background
/// area this is ink_mask.
image::Image local_ink_mask(const image::Image& image, const std::vector<Box>& word_boxes,
                            double text_height);

/// True when the box (rounded, outside parts black) holds more chromatic, not
/// pale pixels after a 1.5-radius box blur than max(5, 12 % of its area).
bool is_colored(const image::Image& image, const Box& box);

/// The colour of a word's ink as six upper-case hex digits when the box (rounded)
/// holds ink in one solid colour: the pixels that stand furthest from the box's
/// most common colour (the core of the strokes, not their antialiased edges) agree
/// within a small spread. nullopt for mixed colours, a picture or no ink.
std::optional<std::string> solid_ink_colour(const image::Image& image, const Box& box);

}  // namespace tkv::imageocr
