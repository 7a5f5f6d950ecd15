/*
 * Spells the output flags as a JSON record and converts the output mode to and from its word.
 */
#include "model/output_options.hpp"

namespace tkv {

Json to_json(const OutputOptions& options) {
    Json out = Json::object();
    out["pdf"] = options.pdf;
    out["docx"] = options.docx;
    out["html"] = options.html;
    out["markdown"] = options.markdown;
    out["ocr"] = options.ocr;
    return out;
}

// A value other than Advanced reads as "customer".
std::string_view to_text(OutputMode mode) {
    return mode == OutputMode::Advanced ? "advanced" : "customer";
}

// Case and spaces count: "Advanced" gives no mode.
std::optional<OutputMode> output_mode_from_text(std::string_view word) {
    if (word == "customer") return OutputMode::Customer;
    if (word == "advanced") return OutputMode::Advanced;
    return std::nullopt;
}

}  // namespace tkv
