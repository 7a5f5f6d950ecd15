#pragma once
// Writing reviewed regions as a positioned A4 Word document.
#include <filesystem>
#include <string>
#include <vector>

#include "imageocr/region.hpp"
#include "support/image/image.hpp"

namespace tkv::imageocr {

/// What an export wrote. `text_path` and `warning` are left empty here; the review
/// window fills one of them for the text file it writes beside the document.
struct ImageDocxResult {
    int pages = 0;          // page bands, which is the document's pages
    int text_regions = 0;   // regions of kind "text" in the input, blank ones included
    int image_regions = 0;  // regions of kind "image" in the input
    std::filesystem::path path;
    std::string text_path;
    std::string warning;
};

/// The document: every text region an editable framed paragraph where it stood,
/// each picture region a crop of the source, each rule a paragraph border; a tall
/// image spread over pages. Throws UserError from validate_regions, UserError
/// "Review text touching preserved images: ..." while a region needs review, and
/// the errors of the Word writer, the imaging layer or the file system. The target
/// is replaced in one step or left as it was; nothing is written before the whole
/// document is assembled.
ImageDocxResult export_docx(const image::Image& image, const std::vector<OCRRegion>& regions,
                            const std::filesystem::path& output_path);

}  // namespace tkv::imageocr
