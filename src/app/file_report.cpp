/*
 * Measures output files and lists them as text, each entry's size going from bytes through rounded
 * MB into its line.
 */
#include "app/file_report.hpp"

#include "support/base/numbers.hpp"
#include "support/platform/file_system.hpp"

namespace tkv::app {
namespace fs = std::filesystem;

namespace {
constexpr double kBytesPerMiB = 1048576.0;

// "visual_pages" for "…/visual_pages/" as well as for "…/visual_pages".
std::string display_name(const fs::path& path) {
    // A path that ends in a separator has an empty filename; its parent_path is the same path
    // without the separator.
    const fs::path name = path.filename();
    return name.empty() ? path.parent_path().filename().string() : name.string();
}
}  // namespace

std::uintmax_t file_size_bytes(const fs::path& path) {
    return platform::reported_size(path).value_or(0);
}

double file_size_mb(const fs::path& path) {
    // 393216 bytes are exactly 0.375 and give 0.38, the even neighbour; 5000 bytes round down to
    // 0.
    return numbers::round_half_even(static_cast<double>(file_size_bytes(path)) / kBytesPerMiB, 2);
}

std::string build_text_file_list(const OutputFiles& files) {
    std::string out;
    for (const auto& entry : files) {
        if (!out.empty()) out += '\n';
        std::error_code ec;
        // The error code keeps exists from throwing, so a path that cannot be checked is listed as
        // not created.
        const bool exists = entry.path && !entry.path->empty() && fs::exists(*entry.path, ec);
        if (exists)
            out += "- " + entry.label + ": " + display_name(*entry.path) + " (" +
                   numbers::float_text(file_size_mb(*entry.path)) + " MB)";
        else
            out += "- " + entry.label + ": not created";
    }
    return out;
}

}  // namespace tkv::app
