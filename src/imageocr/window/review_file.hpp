#pragma once
// The review file: the regions and language text of one image, tied to the
// image's decoded pixels by a fingerprint, so it loads only onto the same picture.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "imageocr/region.hpp"
#include "support/image/image.hpp"

namespace tkv::imageocr {

/// The file name suffix and the dialog's file type.
inline constexpr const char* kReviewSuffix = ".tkv-ocr.json";
inline constexpr const char* kReviewTypeName = "TKV OCR review";
/// Larger review files are refused before they are read.
inline constexpr std::uintmax_t kMaxReviewBytes = 20'000'000;

/// Lower-case hexadecimal SHA-256 of the RGB bytes, rows top down, no header.
std::string image_fingerprint(const image::Image& image);

/// The proposed review file name: the image's stem and kReviewSuffix.
std::string review_file_name(const std::filesystem::path& image_path);

/// The file's JSON text: version 1, image_name, image_sha256, size, languages
/// (as typed) and regions as they stand, indent 2, no final line break.
std::string review_file_text(const std::filesystem::path& image_path, const image::Image& image,
                             const std::string& languages, const std::vector<OCRRegion>& regions);

/// Replaces `path` with the review in one step; throws FileError and keeps the old file.
void save_review_file(const std::filesystem::path& path, const std::filesystem::path& image_path,
                      const image::Image& image, const std::string& languages,
                      const std::vector<OCRRegion>& regions);

/// What a review file gives back.
struct LoadedReview {
    std::vector<OCRRegion> regions;
    std::string languages;  // "eng" when the file has none
};

/// Reads a review for `image` and checks every member it knows before returning:
/// the size limit ("Review file is too large."), version and fingerprint ("This
/// review belongs to a different image or an unsupported review version."), the
/// type of each member and of each region's members, and validate_regions for a
/// non-empty list. Throws UserError or FileError with the sentence to show.
LoadedReview load_review_file(const std::filesystem::path& path, const image::Image& image);

}  // namespace tkv::imageocr
