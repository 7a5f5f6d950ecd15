/*
 * Implements the word and region records, which are thin views over JSON objects, together with
 * the box arithmetic the other steps share. Keys this code does not know survive copying, editing
 * and writing back, because the JSON itself is the only state. Most getters replace missing or
 * mistyped values with a default, while box() throws. Setters change one key each, so text, words
 * and box agree only if the caller updates them together, as with_words does.
 */
#include "imageocr/region.hpp"

#include <algorithm>
#include <cmath>

#include "support/base/errors.hpp"
#include "support/base/numbers.hpp"

namespace tkv::imageocr {

namespace {
constexpr const char* kInvalidCoordinates = "Invalid region coordinates.";

// A stored number as a double; booleans count as 0 and 1.
std::optional<double> number_of(const Json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
    if (value.is_number()) return value.get<double>();
    return std::nullopt;
}

// Whole values beyond the range of a 64-bit integer (a stored 2^64 − 1) stay real numbers
// rather than wrapping round to a different value.
constexpr double kWholeLimit = 9.2e18;

// A whole coordinate is written as an integer, so a box read as integers is stored as integers
// again. The cast drops any fraction, so `whole` may be set only when all four values are
// integral.
Json number_json(double value, bool whole) {
    if (whole && std::abs(value) < kWholeLimit) return static_cast<long long>(value);
    return value;
}

// A missing key, a null and a record that is not an object all give nullptr. The pointer is valid
// only until the fields change.
const Json* member(const Json& fields, std::string_view key) {
    if (!fields.is_object()) return nullptr;
    const auto it = fields.find(key);
    if (it == fields.end() || it->is_null()) return nullptr;
    return &*it;
}

// A value of another type gives the fallback as well, so callers that must tell a wrong type from
// a missing value have to look at the field itself.
std::string text_member(const Json& fields, std::string_view key, std::string_view fallback) {
    const Json* value = member(fields, key);
    return value && value->is_string() ? value->get<std::string>() : std::string(fallback);
}

bool bool_member(const Json& fields, std::string_view key) {
    const Json* value = member(fields, key);
    return value && truthy(*value);
}

// A record that is not an object is replaced by an empty one first, since a key can only be stored
// in an object.
void set_member(Json& fields, std::string_view key, Json value) {
    if (!fields.is_object()) fields = Json::object();
    fields[std::string(key)] = std::move(value);
}
}  // namespace

Box whole_box(long long x0, long long y0, long long x1, long long y1) {
    return Box{static_cast<double>(x0), static_cast<double>(y0), static_cast<double>(x1),
               static_cast<double>(y1), true};
}

Json box_to_json(const Box& box) {
    return Json::array({number_json(box.x0, box.whole), number_json(box.y0, box.whole),
                        number_json(box.x1, box.whole), number_json(box.y1, box.whole)});
}

// Checks form only: four finite numbers. Reversed or empty boxes pass and are left to validation.
Box box_from_json(const Json& value) {
    if (!value.is_array() || value.size() != 4) throw UserError(kInvalidCoordinates);
    double v[4];
    bool whole = true;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto number = number_of(value[i]);
        if (!number || !std::isfinite(*number)) throw UserError(kInvalidCoordinates);
        v[i] = *number;
        // One real number makes the whole box real: [1, 2, 3, 4.5] is later written with four real
        // numbers.
        if (!value[i].is_number_integer() && !value[i].is_boolean()) whole = false;
    }
    return Box{v[0], v[1], v[2], v[3], whole};
}

// An empty list throws, as there is no box that could stand for nothing. The result is whole only
// if each box is.
Box box_union(std::span<const Box> boxes) {
    if (boxes.empty()) throw UserError("There is no box to enclose.");
    Box out = boxes.front();
    for (const Box& b : boxes.subspan(1)) {
        out.x0 = std::min(out.x0, b.x0);
        out.y0 = std::min(out.y0, b.y0);
        out.x1 = std::max(out.x1, b.x1);
        out.y1 = std::max(out.y1, b.y1);
        out.whole = out.whole && b.whole;
    }
    return out;
}

// Boxes that merely share an edge do not overlap: 0 to 10 and 10 to 20 are apart. A piece cut
// flush with a rectangle is therefore clear of it.
bool overlaps(const Box& a, const Box& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Rounds outwards so that no part of the padded area is lost, then clamps. With margin 2 and width
// 21, the span 10.4 to 20.2 becomes 8 to 21.
Box pad_box(const Box& box, int width, int height, double margin) {
    const auto lo = [](double v) { return static_cast<long long>(std::max(0.0, std::floor(v))); };
    return whole_box(
        lo(box.x0 - margin), lo(box.y0 - margin),
        static_cast<long long>(std::min(static_cast<double>(width), std::ceil(box.x1 + margin))),
        static_cast<long long>(std::min(static_cast<double>(height), std::ceil(box.y1 + margin))));
}

std::string_view to_text(RegionKind kind) {
    switch (kind) {
        case RegionKind::text:
            return "text";
        case RegionKind::image:
            return "image";
        case RegionKind::rule:
            return "rule";
    }
    return "text";
}

std::optional<RegionKind> region_kind_from_text(std::string_view text) {
    if (text == "text") return RegionKind::text;
    if (text == "image") return RegionKind::image;
    if (text == "rule") return RegionKind::rule;
    return std::nullopt;
}

// Strings count by length, not meaning, so "false" and "0" are true. Null is false, as are empty
// arrays and objects.
bool truthy(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value.get<double>() != 0;
    if (value.is_string()) return !value.get_ref<const std::string&>().empty();
    if (value.is_array() || value.is_object()) return !value.empty();
    return false;
}

OCRWord::OCRWord(std::string text, const Box& box, double confidence) {
    fields["text"] = std::move(text);
    fields["box"] = box_to_json(box);
    fields["confidence"] = confidence;
}

// Anything but an object becomes an empty record, whose text reads as "" and whose box() throws.
OCRWord OCRWord::from_json(Json object) {
    OCRWord word;
    word.fields = object.is_object() ? std::move(object) : Json::object();
    return word;
}

std::string OCRWord::text() const {
    return text_member(fields, "text", "");
}
Box OCRWord::box() const {
    const Json* value = member(fields, "box");
    if (!value) throw UserError(kInvalidCoordinates);
    return box_from_json(*value);
}
// The fallback also covers values that are not numbers, including numeric strings.
double OCRWord::confidence(double fallback) const {
    const Json* value = member(fields, "confidence");
    const auto number = value ? number_of(*value) : std::nullopt;
    return number ? *number : fallback;
}
bool OCRWord::auto_force_image() const {
    return bool_member(fields, "auto_force_image");
}

bool OCRWord::read_twice() const {
    return bool_member(fields, "read_twice");
}
void OCRWord::set_text(std::string_view text) {
    set_member(fields, "text", std::string(text));
}
void OCRWord::set_box(const Box& box) {
    set_member(fields, "box", box_to_json(box));
}

OCRRegion OCRRegion::from_json(Json object) {
    OCRRegion region;
    region.fields = object.is_object() ? std::move(object) : Json::object();
    return region;
}

// Sets only kind and box; other properties read as their defaults until they are set.
OCRRegion OCRRegion::make(RegionKind kind, const Box& box) {
    OCRRegion region;
    region.fields["kind"] = std::string(to_text(kind));
    region.fields["box"] = box_to_json(box);
    return region;
}

// Empty for a missing, mistyped or unknown kind, so test the result before dereferencing it.
std::optional<RegionKind> OCRRegion::kind() const {
    const Json* value = member(fields, "kind");
    if (!value || !value->is_string()) return std::nullopt;
    return region_kind_from_text(value->get<std::string>());
}
Box OCRRegion::box() const {
    const Json* value = member(fields, "box");
    if (!value) throw UserError(kInvalidCoordinates);
    return box_from_json(*value);
}
std::string OCRRegion::text() const {
    return text_member(fields, "text", "");
}
// True for an empty list too, which distinguishes a region whose words were cleared from one that
// never had any.
bool OCRRegion::has_words() const {
    return member(fields, "words") != nullptr;
}
// Returns copies, so a changed word reaches the region only through set_words.
std::vector<OCRWord> OCRRegion::words() const {
    std::vector<OCRWord> out;
    const Json* value = member(fields, "words");
    if (!value || !value->is_array()) return out;
    out.reserve(value->size());
    for (const auto& word : *value) out.push_back(OCRWord::from_json(word));
    return out;
}
std::string OCRRegion::font() const {
    return text_member(fields, "font", "Arial");
}
// A missing size is 15 and a numeric string is parsed, but an unreadable value gives NaN rather
// than the default, so that validation can refuse it.
double OCRRegion::size() const {
    const Json* value = member(fields, "size");
    if (!value) return 15;
    if (const auto number = number_of(*value)) return *number;
    if (value->is_string()) {
        if (const auto parsed = numbers::parse_double(value->get<std::string>())) return *parsed;
    }
    return std::nan("");
}
bool OCRRegion::bold() const {
    return bool_member(fields, "bold");
}
bool OCRRegion::italic() const {
    return bool_member(fields, "italic");
}
// Keeps an absent confidence apart from a stored 0.
std::optional<double> OCRRegion::confidence() const {
    const Json* value = member(fields, "confidence");
    return value ? number_of(*value) : std::nullopt;
}
bool OCRRegion::needs_review() const {
    return bool_member(fields, "needs_review");
}
std::string OCRRegion::auto_reason() const {
    return text_member(fields, "auto_reason", "");
}
bool OCRRegion::vertical() const {
    return bool_member(fields, "vertical");
}
std::string OCRRegion::color() const {
    return text_member(fields, "color", "000000");
}

void OCRRegion::set(std::string_view key, Json value) {
    set_member(fields, key, std::move(value));
}
void OCRRegion::set_box(const Box& box) {
    set("box", box_to_json(box));
}
void OCRRegion::set_text(std::string_view text) {
    set("text", std::string(text));
}
// Stores each word's complete record, extra keys included. The region's text and box stay as they
// were.
void OCRRegion::set_words(const std::vector<OCRWord>& words) {
    Json list = Json::array();
    for (const auto& word : words) list.push_back(word.fields);
    set("words", std::move(list));
}
void OCRRegion::erase(std::string_view key) {
    if (fields.is_object()) fields.erase(std::string(key));
}

Json regions_to_json(const std::vector<OCRRegion>& regions) {
    Json list = Json::array();
    for (const auto& region : regions) list.push_back(region.fields);
    return list;
}

// A value that is not an array gives an empty list, but one bad element rejects the whole list.
// The fields inside each record are not checked here.
std::vector<OCRRegion> regions_from_json(const Json& list) {
    std::vector<OCRRegion> out;
    if (!list.is_array()) return out;
    for (const auto& item : list) {
        if (!item.is_object()) throw UserError("Unknown region type.");
        out.push_back(OCRRegion::from_json(item));
    }
    return out;
}

// Words with empty text still get their separator, so "a", "" and "b" give two spaces between the
// letters.
std::string join_word_texts(const std::vector<OCRWord>& words) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i) out += ' ';
        out += words[i].text();
    }
    return out;
}

std::vector<Box> word_boxes(const std::vector<OCRWord>& words) {
    std::vector<Box> out;
    out.reserve(words.size());
    for (const auto& word : words) out.push_back(word.box());
    return out;
}

// Needs at least one word, because box_union throws on an empty list.
OCRRegion with_words(const OCRRegion& region, const std::vector<OCRWord>& words) {
    OCRRegion copy = region;
    copy.set_words(words);
    copy.set_text(join_word_texts(words));
    copy.set_box(box_union(word_boxes(words)));
    return copy;
}

void sort_by_top_left(std::vector<OCRRegion>& regions) {
    std::vector<std::pair<Box, std::size_t>> keys;
    keys.reserve(regions.size());
    // Each box is parsed from JSON once here instead of at every comparison. Since box() can
    // throw, this also happens before anything is moved, so a bad record leaves the list as it
    // was.
    for (std::size_t i = 0; i < regions.size(); ++i) keys.emplace_back(regions[i].box(), i);
    // Stable, so regions with the same top left corner keep their relative order.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
        if (a.first.y0 != b.first.y0) return a.first.y0 < b.first.y0;
        return a.first.x0 < b.first.x0;
    });
    std::vector<OCRRegion> sorted;
    sorted.reserve(regions.size());
    // Each index occurs once among the keys, so no region is moved from twice.
    for (const auto& key : keys) sorted.push_back(std::move(regions[key.second]));
    regions = std::move(sorted);
}

}  // namespace tkv::imageocr
