/*
 * Turns the regions of one image into JSON text and back, and accepts a review only for the pixels
 * it was made from. Saving builds the text with the fingerprint beside the regions and hands it to
 * one atomic write. Loading goes through size on disk, encoding, syntax, version and fingerprint,
 * and member types before it converts the regions and validates them. Later steps rely on the
 * earlier ones, and a failure leaves by exception, so no half-checked review is returned.
 */
#include "imageocr/window/review_file.hpp"

#include <cmath>

#include "imageocr/layout.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/base/hash.hpp"
#include "support/base/json.hpp"
#include "support/base/text.hpp"

namespace tkv::imageocr {
namespace {

constexpr const char* kOtherImage =
    "This review belongs to a different image or an unsupported review version.";

[[noreturn]] void bad_member(const std::string& where) {
    throw UserError("The review file has an invalid " + where + ".");
}

// Finite as well as numeric: an infinite or NaN size or confidence is refused like a string would
// be.
bool is_number(const Json& value) {
    return value.is_number() && std::isfinite(value.get<double>());
}

// Every member the review knows must have its type; others are kept as they are.
void check_word(const Json& word, std::size_t region, std::size_t index) {
    // Messages count from 1 while the indexes count from 0: region 0, index 2 reads "word 3 of
    // region 1".
    const std::string where =
        "word " + std::to_string(index + 1) + " of region " + std::to_string(region + 1);
    if (!word.is_object()) bad_member(where);
    if (const auto it = word.find("text"); it != word.end() && !it->is_string()) bad_member(where + " text");
    if (const auto it = word.find("confidence"); it != word.end() && !is_number(*it))
        bad_member(where + " confidence");
    if (const auto it = word.find("box"); it != word.end()) {
        // The converted box is dropped; the call serves as the check. Its UserError is replaced by
        // one that names the word and the region.
        try {
            box_from_json(*it);
        } catch (const UserError&) {
            bad_member(where + " box");
        }
    }
    if (const auto it = word.find("auto_force_image"); it != word.end() && !it->is_boolean())
        bad_member(where + " auto_force_image value");
}

// Members are checked in groups by type, and a missing one passes. Running this before
// regions_from_json lets the message say which region is wrong.
void check_region(const Json& region, std::size_t index) {
    const std::string where = "region " + std::to_string(index + 1);
    if (!region.is_object()) throw UserError("Unknown region type.");
    for (const char* key : {"font", "auto_reason", "color", "text", "kind"})
        if (const auto it = region.find(key); it != region.end() && !it->is_string())
            bad_member(std::string("\"") + key + "\" value in " + where);
    for (const char* key : {"bold", "italic", "needs_review", "vertical"})
        if (const auto it = region.find(key); it != region.end() && !it->is_boolean())
            bad_member(std::string("\"") + key + "\" value in " + where);
    for (const char* key : {"size", "confidence"})
        if (const auto it = region.find(key); it != region.end() && !is_number(*it))
            bad_member(std::string("\"") + key + "\" value in " + where);
    if (const auto it = region.find("words"); it != region.end()) {
        if (!it->is_array()) bad_member("\"words\" value in " + where);
        for (std::size_t w = 0; w < it->size(); ++w) check_word((*it)[w], index, w);
    }
}

}  // namespace

std::string image_fingerprint(const image::Image& image) {
    const auto& pixels = image.pixels();
    // The view covers the pixel buffer itself without a copy. Since decoded pixels are hashed and
    // not the image file, a lossless re-encoding to the same pixels keeps the fingerprint.
    return sha256_hex(std::string_view(reinterpret_cast<const char*>(pixels.data()), pixels.size()));
}

std::string review_file_name(const std::filesystem::path& image_path) {
    // stem() drops the last extension only: "scan.p1.png" gives "scan.p1.tkv-ocr.json".
    return path_to_utf8(image_path.stem()) + kReviewSuffix;
}

std::string review_file_text(const std::filesystem::path& image_path, const image::Image& image,
                             const std::string& languages, const std::vector<OCRRegion>& regions) {
    Json file = Json::object();
    // load_review_file compares with this same number, so raising it here alone makes new files
    // unreadable.
    file["version"] = 1;
    file["image_name"] = path_to_utf8(image_path.filename());
    file["image_sha256"] = image_fingerprint(image);
    file["size"] = Json::array({image.width(), image.height()});
    file["languages"] = languages;
    file["regions"] = regions_to_json(regions);
    return dump_json(file, 2);
}

void save_review_file(const std::filesystem::path& path, const std::filesystem::path& image_path,
                      const image::Image& image, const std::string& languages,
                      const std::vector<OCRRegion>& regions) {
    write_file_atomic(path, review_file_text(image_path, image, languages, regions));
}

LoadedReview load_review_file(const std::filesystem::path& path, const image::Image& image) {
    // With an error code file_size does not throw; if the size cannot be read, the failure is left
    // to read_file. A file of exactly kMaxReviewBytes still passes.
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (!error && size > kMaxReviewBytes) throw UserError("Review file is too large.");
    const std::string bytes = read_file(path);
    if (!text::is_valid_utf8(bytes)) throw UserError("The review file is not UTF-8 text.");
    Json file;
    try {
        file = parse_json(bytes);
    } catch (const std::invalid_argument& failure) {
        throw UserError(failure.what());
    }
    if (!file.is_object()) throw UserError("The review file does not hold a JSON object.");
    const auto version = file.find("version");
    const auto sha = file.find("image_sha256");
    // The order matters: the tests for end() come before each iterator is used, and the image is
    // hashed only when the rest has passed. Comparing as double lets 1.0 count as version 1.
    if (version == file.end() || !version->is_number() || version->get<double>() != 1 ||
        version->is_boolean() || sha == file.end() || !sha->is_string() ||
        sha->get<std::string>() != image_fingerprint(image))
        throw UserError(kOtherImage);
    if (const auto it = file.find("image_name"); it != file.end() && !it->is_string())
        bad_member("\"image_name\" value");
    if (const auto it = file.find("size"); it != file.end()) {
        // The element count is tested before the two elements are indexed.
        if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number_integer() ||
            !(*it)[1].is_number_integer())
            bad_member("\"size\" value");
    }
    const auto languages = file.find("languages");
    if (languages != file.end() && !languages->is_string()) bad_member("\"languages\" value");
    const auto regions = file.find("regions");
    // Unlike image_name, size and languages, this member is required.
    if (regions == file.end()) throw UserError("The review file has no \"regions\" member.");
    if (!regions->is_array()) bad_member("\"regions\" value");
    for (std::size_t i = 0; i < regions->size(); ++i) check_region((*regions)[i], i);
    LoadedReview loaded;
    loaded.regions = regions_from_json(*regions);
    // A review saved before any region was made is still a review of this image.
    if (!loaded.regions.empty()) validate_regions(image, loaded.regions);
    // The default stands in for a missing member only; an empty string in the file stays empty.
    loaded.languages = languages == file.end() ? std::string("eng") : languages->get<std::string>();
    return loaded;
}

}  // namespace tkv::imageocr
