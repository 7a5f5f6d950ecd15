#include "imageocr/fonts.hpp"

#include <cmath>
#include <filesystem>
#include <optional>

#include "imageocr/font_memo.hpp"
#include "support/base/numbers.hpp"
#include "support/image/text_font.hpp"
#include "support/platform/folders.hpp"

namespace tkv::imageocr {

namespace fs = std::filesystem;

namespace {
constexpr std::size_t kFontMemoEntries = 64;
// How deep the font folders are searched for a file: vendors nest them a few levels.
constexpr int kFontFolderDepth = 8;
// Text is measured at four times its size so that small sizes keep their precision.
constexpr double kMeasureOversampling = 4;

struct Family {
    std::string_view name;
    std::string_view stem;
    bool b_z_suffixes;  // Calibri and Cambria name their bold files "b" and bold italic "z"
};

constexpr Family kFamilies[] = {
    {"Arial", "arial", false},    {"Times New Roman", "times", false}, {"Calibri", "calibri", true},
    {"Cambria", "cambria", true}, {"Courier New", "cour", false},
};

const Family& family_of(std::string_view name) {
    for (const auto& family : kFamilies)
        if (family.name == name) return family;
    return kFamilies[0];
}

std::string style_suffix(const Family& family, bool bold, bool italic) {
    if (bold && italic) return family.b_z_suffixes ? "z" : "bi";
    if (bold) return family.b_z_suffixes ? "b" : "bd";
    if (italic) return "i";
    return "";
}

bool existing_file(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The first file called `name` below `root` (in path order, so the answer does not
// depend on the order the folder lists its entries), at most kFontFolderDepth deep.
std::optional<fs::path> file_below(const fs::path& root, const std::string& name) {
    std::optional<fs::path> found;
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it.depth() >= kFontFolderDepth) it.disable_recursion_pending();
        if (it->path().filename() == name && existing_file(it->path()) && (!found || it->path() < *found))
            found = it->path();
    }
    return found;
}

// The file under its Windows name in the folder that holds such files: $WINDIR/Fonts
// where a Windows folder is named, else this system's font folders. There is no
// Windows folder to assume here: "C:/Windows" would be a folder below the working one.
std::optional<fs::path> windows_font_file(const std::string& file) {
    if (const auto windows_fonts = platform::windows_fonts_folder()) {
        const fs::path path = *windows_fonts / file;
        if (existing_file(path)) return path;
        return std::nullopt;
    }
    for (const fs::path& folder : platform::font_folders())
        if (auto found = file_below(folder, file)) return found;
    return std::nullopt;
}

std::string look_up_font(std::string_view name, bool bold, bool italic) {
    const Family& family = family_of(name);
    const std::string file = std::string(family.stem) + style_suffix(family, bold, italic) + ".ttf";
    if (const auto windows_file = windows_font_file(file)) return windows_file->string();
    const char* style = bold && italic ? "Bold Italic" : bold ? "Bold" : italic ? "Italic" : "Regular";
    const fs::path found = image::matching_font_file(std::string(family.name) + ":style=" + style);
    return !found.empty() && existing_file(found) ? found.string() : std::string();
}

FontMemo& font_memo() {
    static FontMemo memo(look_up_font, kFontMemoEntries);
    return memo;
}
}  // namespace

std::string font_path(std::string_view name, bool bold, bool italic) {
    return font_memo().get(name, bold, italic);
}

double measuring_size(double size) {
    return std::max(1.0, numbers::round_half_even(size * kMeasureOversampling, 0)) / kMeasureOversampling;
}

TextSize measure_font(std::string_view text, double size, std::string_view name, bool bold, bool italic) {
    const std::string path = font_path(name, bold, italic);
    const int pixels = static_cast<int>(measuring_size(size) * kMeasureOversampling);
    const image::FontFace face(path.empty() ? image::fallback_font_file() : fs::path(path), pixels);
    const image::TextExtent extent = face.measure(text.empty() ? std::string_view("A") : text);
    return TextSize{extent.advance / kMeasureOversampling,
                    static_cast<double>(extent.bottom - extent.top) / kMeasureOversampling};
}

}  // namespace tkv::imageocr
