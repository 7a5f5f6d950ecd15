#pragma once
// Test helpers for Word documents: the OOXML validator, package parts and a
// rendered page, shared by every test that writes a document.
#include <filesystem>
#include <string>
#include <vector>

#include "support/fixtures/temp_folder.hpp"

namespace tkv::testing {

/// A fresh folder under the system's temporary folder, removed with the object.
class DocxTempFolder : public TempFolder {
  public:
    DocxTempFolder() : TempFolder("tkv-docx") {}
};

/// Runs ImageMagick's convert with the arguments (to make test pictures); throws when it fails.
void make_image(const std::vector<std::string>& convert_arguments);

/// The validator's error descriptions for the file, empty when it is valid, checked
/// against `office_version` ("Microsoft365", "Office2007", ...). Throws
/// std::runtime_error when the validator cannot be run at all.
std::vector<std::string> ooxml_errors(const std::filesystem::path& docx,
                                      const std::string& office_version = "Microsoft365");

/// One part of a package ("word/document.xml"); empty when missing.
std::string docx_part(const std::string& package_bytes, const std::string& part_name);
std::vector<std::string> docx_part_names(const std::string& package_bytes);
/// Text of every w:t of word/document.xml in a .docx, one paragraph per line.
std::string docx_text(const std::filesystem::path& docx);

/// Converts the document with LibreOffice into `format` ("pdf", "html", ...) in
/// `out_folder` and returns the new file's path.
std::filesystem::path docx_convert(const std::filesystem::path& docx, const std::filesystem::path& out_folder,
                                   const std::string& format);
/// docx_convert to "pdf".
std::filesystem::path docx_to_pdf(const std::filesystem::path& docx, const std::filesystem::path& out_folder);
/// The text of the PDF (pdftotext, layout kept).
std::string pdf_text(const std::filesystem::path& pdf);
/// The names of the fonts that the PDF embeds (pdffonts), subset prefixes kept.
std::vector<std::string> pdf_fonts(const std::filesystem::path& pdf);

}  // namespace tkv::testing

/// Fails the current test with the validator's messages when the file is not valid.
#define EXPECT_VALID_DOCX(path)                                                    \
    do {                                                                           \
        const auto tkv_errors_ = ::tkv::testing::ooxml_errors(path);               \
        EXPECT_TRUE(tkv_errors_.empty()) << ::testing::PrintToString(tkv_errors_); \
    } while (0)
