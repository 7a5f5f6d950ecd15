/*
 * Writes a row number as a CSS colour in three base-16 digits, red the lowest, and reads such
 * colours back from one pixel column of a PNG. The reader keeps only pixels close to a band
 * centre. The sets it returns can be merged over several screenshots and then checked for gaps.
 */
#include "capture/row_colours.hpp"

#include <png.h>

#include <cstdlib>
#include <stdexcept>

namespace tkv::testing {
namespace {
// Channel values sit in the middle of 16-wide bands, so small colour drift is harmless.
int band(int value) {
    return value * 16 + 8;
}
int unband(int channel) {
    return (channel - 8 + 8) / 16;
}
}  // namespace

std::string row_colour(int n) {
    // Row 291 is 3 + 2*16 + 1*256, so it becomes rgb(56,40,24).
    const int r = band(n % 16), g = band((n / 16) % 16), b = band((n / 256) % 16);
    return "rgb(" + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b) + ")";
}

std::set<int> rows_in_screenshot(const std::filesystem::path& path, int x) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        throw std::runtime_error("cannot read " + path.string());
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        throw std::runtime_error("cannot decode " + path.string());
    std::set<int> rows;
    const auto width = static_cast<std::size_t>(image.width);
    for (std::size_t y = 0; y < image.height; ++y) {
        // The stride of 0 above packs the rows without padding, so this index holds; x must be
        // below the width.
        const png_byte* p = &pixels[(y * width + static_cast<std::size_t>(x)) * 3];
        // Only exact band centres (within 3) count; anti-aliased edges are skipped.
        bool centred = true;
        // A remainder of 13 to 15 is a channel up to 3 below the next centre: 53 gives 13 and
        // passes, while white's 255 gives 7 and fails.
        for (int c = 0; c < 3; ++c)
            if (std::abs((p[c] - 8) % 16) > 3 && std::abs((p[c] - 8) % 16) < 13) centred = false;
        if (!centred) continue;
        const int n = unband(p[0]) + 16 * unband(p[1]) + 256 * unband(p[2]);
        // rgb(8,8,8) decodes to 0, which is no row.
        if (n > 0) rows.insert(n);
    }
    return rows;
}

std::set<int> rows_in_screenshots(const std::vector<std::filesystem::path>& paths, int x) {
    std::set<int> all;
    for (const auto& p : paths) {
        const auto rows = rows_in_screenshot(p, x);
        all.insert(rows.begin(), rows.end());
    }
    return all;
}

std::vector<int> missing_rows(const std::set<int>& seen, int n) {
    std::vector<int> missing;
    for (int i = 1; i <= n; ++i)
        if (!seen.count(i)) missing.push_back(i);
    return missing;
}

}  // namespace tkv::testing
