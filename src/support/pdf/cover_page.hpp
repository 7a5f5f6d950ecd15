#pragma once
// The A4 cover page of a screenshot PDF, laid out with Pango so that any script shows.
#include <string>
#include <vector>

namespace tkv::pdf {

/// One labelled line of the cover, such as "Source URL" and the address.
struct CoverField {
    std::string label;
    std::string value;
};

/// What the cover shows, top to bottom: the title, the fields, then the footer.
struct CoverPage {
    std::string title;
    std::vector<CoverField> fields;
    std::string footer;
};

/// A4 portrait in points.
inline constexpr double kA4WidthPt = 595.2756;
inline constexpr double kA4HeightPt = 841.8898;

/// Renders the cover as a one-page PDF document (its bytes) with extractable text.
/// Long values wrap; text of any script uses the installed fonts through fallback.
/// Throws EngineError when Cairo fails.
std::string render_cover_page_pdf(const CoverPage& cover);

}  // namespace tkv::pdf
