#include "capture/capture_test_support.hpp"

#include <png.h>

#include <algorithm>
#include <stdexcept>

#include "support/base/files.hpp"
#include "support/base/regex.hpp"
#include "support/platform/process.hpp"

namespace tkv::testing {
namespace fs = std::filesystem;

capture::CaptureOptions pdf_only_options(const std::string& url, const fs::path& root) {
    capture::CaptureOptions o;
    o.url = url;
    o.output_root = root / "out";
    o.profile_dir = root / "profile";
    o.headless = true;
    o.output_options = OutputOptions{true, false, false, false, false};
    o.output_mode = "advanced";
    o.cover_page_enabled = false;
    return o;
}

std::vector<fs::path> screenshots_of(const fs::path& session_dir) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(session_dir / "visual_pages"))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

Json technical_record(const fs::path& session_dir, const std::string& suffix) {
    for (const auto& entry : fs::directory_iterator(session_dir / "_technical")) {
        const std::string name = entry.path().filename().string();
        if (name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            return read_json_file(entry.path());
    }
    throw std::runtime_error("no record ending " + suffix);
}

int count_colour(const fs::path& png, int x, int r, int g, int b) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, png.c_str()))
        throw std::runtime_error("cannot read " + png.string());
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    int count = 0;
    for (std::size_t y = 0; y < image.height; ++y) {
        const png_byte* p = &pixels[(y * image.width + static_cast<std::size_t>(x)) * 3];
        if (std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2) ++count;
    }
    return count;
}

bool qpdf_check_passes(const fs::path& pdf) {
    const auto result = platform::run_process({"qpdf", "--check", pdf.string()});
    return result.exit_code == 0;
}

int pdf_page_count(const fs::path& pdf) {
    const auto result = platform::run_process({"pdfinfo", pdf.string()});
    const Regex pages(R"(Pages:\s+(\d+))");
    const auto match = pages.find(result.out);
    if (!match) return -1;
    return std::stoi(match->str(1));
}

}  // namespace tkv::testing
