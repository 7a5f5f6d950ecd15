#pragma once
// Which archive outputs a run writes, and how much of the archive it keeps.
#include <optional>
#include <string_view>

#include "support/base/json.hpp"

namespace tkv {

/// The five output flags; a normalised record has at least one on
/// (see app::normalize_output_options). Defaults: all on but OCR.
struct OutputOptions {
    bool pdf = true;
    bool docx = true;
    bool html = true;
    bool markdown = true;
    bool ocr = false;

    bool any() const { return pdf || docx || html || markdown || ocr; }
    /// True when an output besides the PDF is selected, so content is collected per screen.
    bool needs_content() const { return docx || html || markdown || ocr; }
    bool operator==(const OutputOptions&) const = default;
};

/// {"pdf", "docx", "html", "markdown", "ocr"} in this order, each true or false.
Json to_json(const OutputOptions& options);

/// "customer" keeps only the root files after success; "advanced" keeps `_technical`
/// and adds the basic Markdown and Word documents.
enum class OutputMode { Customer, Advanced };
std::string_view to_text(OutputMode mode);
/// Exactly "customer" or "advanced"; see app::normalize_output_mode for the lenient form.
std::optional<OutputMode> output_mode_from_text(std::string_view word);

}  // namespace tkv
