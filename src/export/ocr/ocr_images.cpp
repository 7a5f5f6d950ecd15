/*
 * Builds the ordered, duplicate-free list of images to read and shortens file names into section
 * labels. collect_image_paths sends explicit files and then the roots' images through one filter
 * that keeps the first path for each resolved file. Folder contents are sorted, so their order
 * does not depend on how the file system lists them. display_image_name works on the path's text
 * alone.
 */
#include "export/ocr/ocr_images.hpp"

#include <algorithm>
#include <set>
#include <system_error>

#include "support/base/files.hpp"
#include "support/base/regex.hpp"
#include "support/base/text.hpp"

namespace tkv::ocr {

namespace fs = std::filesystem;

namespace {
// Kept in lower case with the dot, because they are compared with a lower-cased extension.
constexpr std::string_view kSupportedSuffixes[] = {".png", ".jpg", ".jpeg", ".webp",
                                                   ".bmp", ".gif", ".tif",  ".tiff"};
// The least number of digits in an image label's number.
constexpr std::size_t kLabelDigits = 3;

// The identity of a file for de-duplication: its resolved absolute path.
std::string key_of(const fs::path& path) {
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(fs::absolute(path), ec);
    if (ec) resolved = fs::absolute(path).lexically_normal();
    return path_to_utf8(resolved);
}

bool is_file(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Path order with each component compared in lower case; the exact text breaks ties.
bool path_before(const fs::path& a, const fs::path& b) {
    // Comparing by component puts "a/x.png" before "a-b/x.png"; as plain text "-" would sort
    // before "/". Digits compare as text, so "image_10" precedes "image_2".
    auto ia = a.begin(), ib = b.begin();
    for (; ia != a.end() && ib != b.end(); ++ia, ++ib) {
        const std::string ca = text::to_lower(path_to_utf8(*ia)), cb = text::to_lower(path_to_utf8(*ib));
        if (ca != cb) return ca < cb;
    }
    if ((ia == a.end()) != (ib == b.end())) return ia == a.end();
    // Gives names such as "A.png" and "a.png" a fixed order.
    return a.native() < b.native();
}

std::vector<fs::path> images_below(const fs::path& root) {
    std::vector<fs::path> found;
    // Folders without read permission are passed over; other errors while walking are thrown.
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied);
         it != fs::recursive_directory_iterator(); ++it) {
        if (it->is_regular_file() && has_supported_image_suffix(it->path())) {
            found.push_back(it->path());
        }
    }
    std::sort(found.begin(), found.end(), path_before);
    return found;
}
}  // namespace

bool has_supported_image_suffix(const fs::path& path) {
    const std::string suffix = text::to_lower(path_to_utf8(path.extension()));
    return std::find(std::begin(kSupportedSuffixes), std::end(kSupportedSuffixes), suffix) !=
           std::end(kSupportedSuffixes);
}

std::vector<fs::path> collect_image_paths(const std::vector<fs::path>& image_roots,
                                          const std::vector<fs::path>& explicit_files) {
    std::vector<fs::path> result;
    std::set<std::string> seen;
    auto add = [&](const fs::path& path) {
        if (seen.insert(key_of(path)).second) result.push_back(path);
    };
    for (const auto& file : explicit_files)
        if (is_file(file) && has_supported_image_suffix(file)) add(file);
    for (const auto& root : image_roots) {
        std::error_code ec;
        if (!fs::exists(root, ec)) continue;
        if (is_file(root)) {
            add(root);
        } else if (fs::is_directory(root, ec)) {
            for (const auto& path : images_below(root)) add(path);
        }
    }
    return result;
}

std::string display_image_name(const fs::path& image_path) {
    std::string stem = path_to_utf8(image_path.stem());
    static const Regex numbered(R"(image[_-]([0-9]+))", true);
    if (const auto match = numbered.find(stem)) {
        std::string digits = match->str(1);
        // "0007" becomes "7" and is padded to "007" below. For "000" no other digit is found, and
        // the minimum keeps one zero.
        digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
        if (digits.size() < kLabelDigits) digits.insert(0, kLabelDigits - digits.size(), '0');
        return "image_" + digits;
    }
    if (const auto cut = stem.find('_'); cut != std::string::npos) return stem.substr(0, cut);
    return stem;
}

}  // namespace tkv::ocr
