#pragma once
// The screenshot PDF of an archive: Archive.pdf, or Archive_PARTIAL.pdf after a
// failed capture, with the optional cover page.
#include <filesystem>
#include <string>
#include <vector>

namespace tkv::capture {

/// What the cover and the document information show.
struct VisualPdfFacts {
    std::string title;  // the archive title, else the page's title, else its address
    std::string source_url;
    std::string final_url;
    std::string captured_at;  // local ISO time
    int screens = 0;
    bool cover_page = true;
};

/// Writes `images` (reading order) to `output` with the cover first when asked.
/// Throws FileError naming the file.
void build_visual_pdf(const std::filesystem::path& output, const std::vector<std::filesystem::path>& images,
                      const VisualPdfFacts& facts);

}  // namespace tkv::capture
