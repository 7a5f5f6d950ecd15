/*
 * Turns a stored record or typed options into the options of a run, and a word into its output
 * mode. Both overloads for options end in checked(), so neither returns a set with no format
 * selected.
 */
#include "app/output_normalize.hpp"

#include "support/base/errors.hpp"
#include "support/base/text.hpp"

namespace tkv::app {
namespace {

// The truth of a stored value as the form's records mean it: empty and zero are off.
bool truth(const Json& value) {
    if (value.is_null()) return false;
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value.get<double>() != 0;
    // Only the length counts: the strings "false" and "0" are on.
    if (value.is_string()) return !value.get_ref<const std::string&>().empty();
    if (value.is_array() || value.is_object()) return !value.empty();
    return true;
}

bool flag(const Json& record, std::string_view key, bool fallback) {
    if (!record.is_object()) return fallback;
    const auto it = record.find(key);
    // A key that is present with null is off; only a missing key takes the fallback.
    return it == record.end() ? fallback : truth(*it);
}

OutputOptions checked(const OutputOptions& options) {
    if (!options.any()) throw UserError("Select at least one archive output format.");
    return options;
}

}  // namespace

// A record of {"pdf": false} keeps docx, html and markdown on by default and passes; turning those
// off too throws, since ocr is off by default.
OutputOptions normalize_output_options(const Json& record) {
    const OutputOptions defaults;
    OutputOptions out;
    out.pdf = flag(record, "pdf", defaults.pdf);
    out.docx = flag(record, "docx", defaults.docx);
    out.html = flag(record, "html", defaults.html);
    out.markdown = flag(record, "markdown", defaults.markdown);
    out.ocr = flag(record, "ocr", defaults.ocr);
    return checked(out);
}

OutputOptions normalize_output_options(const std::optional<OutputOptions>& options) {
    return checked(options.value_or(OutputOptions{}));
}

OutputMode normalize_output_mode(std::string_view value) {
    const std::string word = text::to_lower(text::trim(value));
    // " Advanced " gives Advanced; an unknown or empty word gives Customer without an error.
    return word == "advanced" ? OutputMode::Advanced : OutputMode::Customer;
}

}  // namespace tkv::app
