#pragma once
// Test pages drawn at test time with ImageMagick and the Liberation fonts, so the
// words, their fonts and their places are known.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "imageocr/region.hpp"
#include "support/fixtures/temp_folder.hpp"

namespace tkv::imageocr::testing {

/// The file of a font family and style as fontconfig names it ("Liberation Sans:style=Bold").
std::string font_file(const std::string& fontconfig_pattern);

/// A fresh folder under the system's temporary folder, removed with its content;
/// TKV_KEEP_TEST_FILES keeps the pages and documents for looking at them side by side.
class ScratchFolder : public ::tkv::testing::TempFolder {
  public:
    ScratchFolder() : TempFolder("tkv-imageocr-test", "TKV_KEEP_TEST_FILES") {}
    std::filesystem::path operator/(const std::string& name) const { return path() / name; }
};

/// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

/// A stand-in Tesseract in `folder`: a shell script that runs `list` (which must exit)
/// for the language list and `recognition` for any other call. Returns its path.
std::string fake_tesseract(const ScratchFolder& folder, const std::string& list,
                           const std::string& recognition);

/// Draws a page: `width` × `height` of `background`, then the ImageMagick drawing
/// arguments in order (e.g. "-font", file, "-pointsize", "28", "-annotate", "+100+150", "text").
/// Throws when convert fails.
void draw_page(const std::filesystem::path& output, int width, int height, const std::string& background,
               const std::vector<std::string>& drawing);

/// Runs a program and returns its standard output; throws with its error text when it fails.
std::string run_tool(const std::vector<std::string>& argv, int timeout_seconds = 120);

/// One word of pdftotext -bbox output, in points from the top left of its page.
struct PdfWord {
    std::string text;
    int page = 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
/// The words of a PDF, page by page.
std::vector<PdfWord> pdf_words(const std::filesystem::path& pdf);

/// The document converted to PDF by LibreOffice, in the same folder.
std::filesystem::path docx_to_pdf(const std::filesystem::path& docx);

/// One member of a ZIP package (a part of a Word document). Throws when it is missing.
std::string zip_member(const std::filesystem::path& package, const std::string& name);

/// The validator's verdict: empty when the document is valid, else its report.
std::string ooxml_errors(const std::filesystem::path& docx);

/// One line naming each region's kind and box, a text region's text in quotes and
/// a picture's reason in brackets, for comparing whole layouts in one expectation.
std::string describe(const std::vector<OCRRegion>& regions);

}  // namespace tkv::imageocr::testing
