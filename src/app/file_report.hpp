#pragma once
// File sizes and the created-files list of the archive's reports.
#include <cstdint>
#include <filesystem>
#include <string>

#include "model/output_files.hpp"

namespace tkv::app {

/// The size that the file system reports for the path (a folder's own size too),
/// 0 when nothing exists there. Throws FileError for any other failure.
std::uintmax_t file_size_bytes(const std::filesystem::path& path);

/// file_size_bytes / 1048576 rounded to 2 decimals, an exact half to even
/// (131072 bytes give 0.12); 0.0 for a missing file.
double file_size_mb(const std::filesystem::path& path);

/// One line per entry, joined by "\n" without a final one: "- label: name (X MB)" when
/// something exists at the path, else "- label: not created" (also for no path).
std::string build_text_file_list(const OutputFiles& files);

}  // namespace tkv::app
