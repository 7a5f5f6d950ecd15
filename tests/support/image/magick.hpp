#pragma once
// Test images made at test time with ImageMagick's `convert`, in a temporary
// folder that disappears with the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/fixtures/temp_folder.hpp"
#include "support/image/encode.hpp"
#include "support/platform/process.hpp"

namespace tkv::testing {

/// A fresh folder under the system's temporary folder, removed with its content;
/// `folder / "name"` is a path inside it.
class ScratchFolder : public TempFolder {
  public:
    std::filesystem::path operator/(const std::string& name) const { return path() / name; }
};

/// Runs `convert` with `args` (the last one is the output file) and fails the
/// test when it does not succeed.
inline void magick(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"convert"};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto result = platform::run_process(argv);
    ASSERT_EQ(result.exit_code, 0) << result.err;
}

/// A picture of `text` (lines separated by "\n") in a clear sans font at
/// `point_size`, `ink` on `background`, with a margin around it.
inline void render_text(const std::filesystem::path& out, const std::string& text, int point_size = 28,
                        const std::string& ink = "black", const std::string& background = "white") {
    magick({"-background", background, "-fill", ink, "-font", "DejaVu-Sans", "-pointsize",
            std::to_string(point_size), "label:" + text, "-bordercolor", background, "-border", "20",
            out.string()});
}

/// A real, small PNG whose header claims `width` × `height` pixels (with a valid
/// checksum, so only the size is wrong).
inline std::string png_declaring_size(std::uint32_t width, std::uint32_t height) {
    std::string png = image::encode_png(image::Image(4, 4, image::Bands::grey, 200));
    const auto put = [&](std::size_t at, std::uint32_t v) {
        for (std::size_t i = 0; i < 4; ++i) png[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
    };
    put(16, width);
    put(20, height);
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 12; i < 29; ++i) {  // chunk type and data of IHDR
        crc ^= static_cast<unsigned char>(png[i]);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    put(29, ~crc);
    return png;
}

}  // namespace tkv::testing
