#pragma once
// The shared vocabulary of the image document: boxes, recognised words and
// positioned regions. A region is a record of named values that travels as a
// JSON object (the review file stores it as it stands), so keys that a reader
// does not know survive every copy and a number keeps its kind, whole or real.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/base/json.hpp"

namespace tkv::imageocr {

/// A rectangle in pixels of the upright source image: x0, y0 inside, x1, y1 one
/// past the last column and row. `whole` marks a box whose four values are whole
/// numbers (rules, drawn boxes, padded crops); it decides how the box is written.
struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool whole = false;
    double width() const { return x1 - x0; }
    double height() const { return y1 - y0; }
    /// Compares the four values only.
    friend bool operator==(const Box& a, const Box& b) {
        return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
    }
};

/// A box of whole numbers.
Box whole_box(long long x0, long long y0, long long x1, long long y1);

/// The box as a JSON list of four numbers (integers when `whole`, as far as 64 bits hold them).
Json box_to_json(const Box& box);
/// The box of a JSON list of exactly four finite numbers (booleans count as 0 and 1).
/// Throws UserError "Invalid region coordinates." otherwise.
Box box_from_json(const Json& value);

/// The smallest box holding every box; each value is taken unchanged from its input.
/// Throws UserError for an empty list.
Box box_union(std::span<const Box> boxes);
/// True when the two boxes share an area of positive size (touching edges do not).
bool overlaps(const Box& a, const Box& b);
/// The box grown by `margin` on every side, near edges floored and far edges
/// ceiled, clipped to 0..width and 0..height; always whole.
Box pad_box(const Box& box, int width, int height, double margin = 2);

/// The three kinds of region.
enum class RegionKind { text, image, rule };
std::string_view to_text(RegionKind kind);
/// nullopt for any other text.
std::optional<RegionKind> region_kind_from_text(std::string_view text);

/// The truth of a stored value: true, a non-zero number, a non-empty text or list.
bool truthy(const Json& value);

/// One token that Tesseract read, inside a text region's `words`.
/// Keys: `text`, `box`, `confidence`, optionally `auto_force_image`, and any other.
struct OCRWord {
    Json fields = Json::object();

    OCRWord() = default;
    /// A word with the three keys in this order.
    OCRWord(std::string text, const Box& box, double confidence);
    /// Wraps a stored object (not checked until a value is read).
    static OCRWord from_json(Json object);

    /// The text; "" when absent or not a text.
    std::string text() const;
    /// The box; throws UserError "Invalid region coordinates." when it is not four numbers.
    Box box() const;
    /// The confidence; `fallback` when absent or not a number.
    double confidence(double fallback = 0) const;
    bool auto_force_image() const;
    /// True when a second, separate reading gave the same text (key `read_twice`).
    bool read_twice() const;

    void set_text(std::string_view text);
    void set_box(const Box& box);
};

/// One positioned region: kind "text", "image" or "rule" with a box, and the keys
/// `text`, `words`, `font`, `size`, `bold`, `italic`, `confidence`, `needs_review`,
/// `auto_reason`, `vertical`, `color`, plus any other key, in the stored order.
/// Readers below return the documented default for a missing key.
struct OCRRegion {
    Json fields = Json::object();

    OCRRegion() = default;
    /// Wraps a stored object (not checked until a value is read; validate_regions checks it).
    static OCRRegion from_json(Json object);
    /// A new region holding just `kind` and `box`, in this order.
    static OCRRegion make(RegionKind kind, const Box& box);

    /// The kind; nullopt when missing or not one of the three words.
    std::optional<RegionKind> kind() const;
    bool is(RegionKind kind) const { return this->kind() == kind; }
    /// The box; throws UserError "Invalid region coordinates." when it is not four numbers.
    Box box() const;
    /// The text; "" when absent or not a text.
    std::string text() const;
    /// True when the key `words` is present (possibly an empty list).
    bool has_words() const;
    /// The words; empty when absent.
    std::vector<OCRWord> words() const;
    /// "Arial" when absent or not a text.
    std::string font() const;
    /// The size as a number (a decimal text is read as its number); 15 when absent;
    /// NaN when it cannot be read as a number.
    double size() const;
    bool bold() const;
    bool italic() const;
    /// The confidence; nullopt when absent or not a number (callers choose their default).
    std::optional<double> confidence() const;
    bool needs_review() const;
    /// "" when absent.
    std::string auto_reason() const;
    bool vertical() const;
    /// "000000" when absent.
    std::string color() const;

    /// Each setter replaces the key in place, or adds it after the others.
    void set(std::string_view key, Json value);
    void set_box(const Box& box);
    void set_text(std::string_view text);
    void set_words(const std::vector<OCRWord>& words);
    /// Removes the key when present.
    void erase(std::string_view key);
};

/// Regions as a JSON list of their objects, and back (each element must be an object;
/// throws UserError "Unknown region type." for an element that is not).
Json regions_to_json(const std::vector<OCRRegion>& regions);
std::vector<OCRRegion> regions_from_json(const Json& list);

/// The words' texts joined by single blanks.
std::string join_word_texts(const std::vector<OCRWord>& words);
/// The boxes of the words, in order.
std::vector<Box> word_boxes(const std::vector<OCRWord>& words);

/// A copy of `region` holding just `words` (not empty): its `words`, `text` (their
/// texts joined) and `box` (their union) replaced, in this order, every other key kept.
OCRRegion with_words(const OCRRegion& region, const std::vector<OCRWord>& words);

/// Sorted stably by (box y0, box x0), ascending.
void sort_by_top_left(std::vector<OCRRegion>& regions);

}  // namespace tkv::imageocr
