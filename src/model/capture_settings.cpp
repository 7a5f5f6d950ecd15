/*
 * Turns the capture facts of one run into a JSON record and back. Reading starts from a default
 * record and hands the keys to small typed readers, which leave the field alone when the key is
 * absent and throw through bad_key when the value does not fit. Enum fields are written with
 * to_text and read with the matching *_from_text, so both directions share one set of words.
 */
#include "model/capture_settings.hpp"
#include "support/base/checked_number.hpp"

#include <limits>
#include <stdexcept>
#include <string>

namespace tkv {
namespace {

// Gives messages such as: The capture setting "overlap_px" is not a whole number. Because it never
// returns, the readers can use a value straight after its check without an else.
[[noreturn]] void bad_key(std::string_view key, std::string_view expected) {
    throw std::invalid_argument("The capture setting \"" + std::string(key) + "\" is not " +
                                std::string(expected) + ".");
}

// The pointer refers into `object` and holds only while that record lives unchanged. Null means
// the key is absent, which differs from a key that stores a JSON null.
const Json* member(const Json& object, std::string_view key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

template <class E, class Parse>
void read_word(const Json& object, std::string_view key, E& target, Parse parse) {
    const Json* v = member(object, key);
    if (!v) return;
    // A stored null is present but not a string, so it is refused here; read_int and read_bool
    // refuse it in the same way.
    if (!v->is_string()) bad_key(key, "a known word");
    const auto parsed = parse(v->get<std::string>());
    if (!parsed) bad_key(key, "a known word");
    target = *parsed;
}

void read_int(const Json& object, std::string_view key, int& target) {
    const Json* v = member(object, key);
    if (!v) return;
    if (!v->is_number_integer()) bad_key(key, "a whole number");
    // The bounds are those of int, which the cast below needs. The narrower table ranges, such as
    // 0 to 500 for overlap_px, are not applied here.
    const auto n = numbers::json_whole(*v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (!n) bad_key(key, "in range");
    target = static_cast<int>(*n);
}

void read_bool(const Json& object, std::string_view key, bool& target) {
    const Json* v = member(object, key);
    if (!v) return;
    if (!v->is_boolean()) bad_key(key, "true or false");
    target = v->get<bool>();
}

}  // namespace

Json to_json(const CaptureSettings& s) {
    Json out = Json::object();
    out["requested_scroll_strategy"] = to_text(s.requested_scroll_strategy);
    out["effective_scroll_strategy"] = to_text(s.effective_scroll_strategy);
    out["page_profile"] = s.page_profile;
    out["requested_crop_mode"] = to_text(s.requested_crop_mode);
    out["effective_crop_mode"] = to_text(s.effective_crop_mode);
    out["crop_mode"] = to_text(s.effective_crop_mode);
    out["overlap_px"] = s.overlap_px;
    out["image_format"] = to_text(s.image_format);
    out["jpeg_quality"] = s.jpeg_quality;
    out["hide_floating_ui_enabled"] = s.hide_floating_ui_enabled;
    out["max_pages"] = s.max_pages;
    out["cover_page_enabled"] = s.cover_page_enabled;
    out["reset_to_top_before_capture"] = s.reset_to_top_before_capture;
    if (s.output_options) out["output_options"] = to_json(*s.output_options);
    return out;
}

CaptureSettings capture_settings_from_json(const Json& value) {
    CaptureSettings s;
    // Null counts as no record and gives the defaults, while another non-object such as an array
    // throws.
    if (value.is_null()) return s;
    if (!value.is_object()) throw std::invalid_argument("The capture settings are not a record.");
    read_word(value, "requested_scroll_strategy", s.requested_scroll_strategy, scroll_strategy_from_text);
    read_word(value, "effective_scroll_strategy", s.effective_scroll_strategy, scroll_strategy_from_text);
    if (const Json* profile = member(value, "page_profile")) {
        if (!profile->is_object() && !profile->is_null()) bad_key("page_profile", "a record");
        s.page_profile = *profile;
    }
    read_word(value, "requested_crop_mode", s.requested_crop_mode, crop_mode_from_text);
    // The test is for presence, not validity: an unknown word under effective_crop_mode throws and
    // does not fall back to crop_mode. With neither key the default stays; the requested crop is
    // not copied over.
    if (member(value, "effective_crop_mode"))
        read_word(value, "effective_crop_mode", s.effective_crop_mode, crop_mode_from_text);
    else
        read_word(value, "crop_mode", s.effective_crop_mode, crop_mode_from_text);
    read_int(value, "overlap_px", s.overlap_px);
    read_word(value, "image_format", s.image_format, image_format_from_text);
    read_int(value, "jpeg_quality", s.jpeg_quality);
    read_bool(value, "hide_floating_ui_enabled", s.hide_floating_ui_enabled);
    read_int(value, "max_pages", s.max_pages);
    read_bool(value, "cover_page_enabled", s.cover_page_enabled);
    read_bool(value, "reset_to_top_before_capture", s.reset_to_top_before_capture);
    // Null is treated like a missing key and leaves the options unset, while an empty object sets
    // them with the defaults of OutputOptions.
    if (const Json* options = member(value, "output_options"); options && !options->is_null()) {
        if (!options->is_object()) bad_key("output_options", "a record");
        OutputOptions o;
        read_bool(*options, "pdf", o.pdf);
        read_bool(*options, "docx", o.docx);
        read_bool(*options, "html", o.html);
        read_bool(*options, "markdown", o.markdown);
        read_bool(*options, "ocr", o.ocr);
        s.output_options = o;
    }
    return s;
}

}  // namespace tkv
