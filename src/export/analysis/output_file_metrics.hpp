#pragma once
// The output-file section of the analysis: whether each output exists, its kind
// and its size (a folder's size is that of every file below it).
#include <cstdint>
#include <filesystem>

#include "model/output_files.hpp"
#include "support/base/json.hpp"

namespace tkv::analysis {

/// Bytes per megabyte in the reports.
inline constexpr double kBytesPerMegabyte = 1048576.0;

/// The size of a regular file (links followed); 0 for an empty path, a missing
/// path, a folder or anything else, and on any error.
std::uintmax_t regular_file_size(const std::filesystem::path& path);

/// One entry per label in order: no path → {exists false, path null, size_bytes 0,
/// size_mb 0}; examined → {exists, type "directory"/"file"/"missing", path,
/// size_bytes, size_mb}; an error while examining → {exists false, path,
/// size_bytes 0, size_mb 0, error}. Never throws for a path it cannot examine.
Json output_file_metrics(const OutputFiles& files);

}  // namespace tkv::analysis
