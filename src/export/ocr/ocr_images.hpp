#pragma once
// Which stored images an OCR export reads, and the short label of each section.
#include <filesystem>
#include <string>
#include <vector>

namespace tkv::ocr {

/// True when the lower-cased last suffix of the file name is one of ".png",
/// ".jpg", ".jpeg", ".webp", ".bmp", ".gif", ".tif", ".tiff".
bool has_supported_image_suffix(const std::filesystem::path& path);

/// The images to read, each once, in order: the explicit files that exist, are
/// regular files and have a supported suffix; then for each existing root, the
/// root itself when it is a file (whatever its suffix) or every supported file
/// below it at any depth, sorted by path (components compared in lower case).
/// Two paths are the same image when they resolve to the same file; names that
/// differ only in letter case are different files. Paths come back as built from
/// the arguments, not resolved.
std::vector<std::filesystem::path> collect_image_paths(
    const std::vector<std::filesystem::path>& image_roots,
    const std::vector<std::filesystem::path>& explicit_files = {});

/// The section label of an image: "image_" and its number (at least three digits)
/// when the stem holds "image" with "_" or "-" and digits (any letter case), else
/// the stem up to its first "_", else the stem.
std::string display_image_name(const std::filesystem::path& image_path);

}  // namespace tkv::ocr
