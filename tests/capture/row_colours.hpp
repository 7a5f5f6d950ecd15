#pragma once
// Rows coloured by their number, and the reading of those numbers back out of
// screenshots, so that one comparison finds a row that was lost.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace tkv::testing {

/// The CSS colour of row `n` (1..4095): each channel holds part of the number.
std::string row_colour(int n);
/// The row numbers whose colour appears in column `x` of the PNG `path`.
std::set<int> rows_in_screenshot(const std::filesystem::path& path, int x = 8);
/// The union over several screenshots.
std::set<int> rows_in_screenshots(const std::vector<std::filesystem::path>& paths, int x = 8);
/// The numbers 1..n missing from `seen`.
std::vector<int> missing_rows(const std::set<int>& seen, int n);

}  // namespace tkv::testing
