/*
 * Derives the text file's path from the document's and joins the text regions into its content.
 */
#include "imageocr/window/text_file.hpp"

#include "imageocr/layout.hpp"

namespace tkv::imageocr {

std::filesystem::path text_path_for(const std::filesystem::path& document) {
    std::filesystem::path text = document;
    text.replace_extension(".txt");
    if (text == document) text += ".txt";
    return text;
}

std::string reading_text(const std::vector<OCRRegion>& regions) {
    std::string out;
    // A flag instead of out.empty(), so an empty first region still gets its line: "" and "b" give
    // "\nb".
    bool first = true;
    for (const auto& region : reading_order(regions)) {
        if (!region.is(RegionKind::text)) continue;
        if (!first) out += '\n';
        out += region.text();
        first = false;
    }
    return out;
}

}  // namespace tkv::imageocr
