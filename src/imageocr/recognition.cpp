#include "imageocr/recognition.hpp"

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <unordered_map>

#include "imageocr/fonts.hpp"
#include "imageocr/rules.hpp"
#include "support/base/errors.hpp"
#include "support/base/numbers.hpp"
#include "support/base/text.hpp"
#include "support/image/encode.hpp"
#include "support/image/geometry.hpp"
#include "support/image/text_font.hpp"
#include "support/tesseract/run.hpp"
#include "support/tesseract/word_table.hpp"

namespace tkv::imageocr {

namespace fs = std::filesystem;

namespace {
// The OCR image is at most this wide and this many pixels, enlarged at most twice
// and reduced to no less than a quarter.
constexpr double kMaxOcrWidth = 2400;
constexpr double kMaxOcrPixels = 12'000'000;
constexpr double kMaxScale = 2.0;
constexpr double kMinScale = 0.25;
// Words on one line further apart than this many typical word heights start a new region.
constexpr double kGapHeights = 2.2;
// Text found by recognition is never smaller than this; a region without a usable
// word is taken as this share of its height.
constexpr double kMinRecognisedSize = 6;
constexpr double kFallbackHeightShare = 0.94;
// A region is bold when its size exceeds the typical size by this factor.
constexpr double kBoldSizeFactor = 1.3;
// Word ink is compared with Arial at this size.
constexpr double kReferenceSize = 100;
constexpr int kReferencePixels = 400;  // the reference size drawn four times larger, as measure_font does

// The prepared image is read once, straight away: speed matters more than its size.
constexpr int kScratchCompression = 1;

constexpr const char* kNoWordTable =
    "Tesseract did not return positional OCR data. Check the installed OCR engine.";

std::vector<std::string> checked_languages(std::string_view languages) {
    const std::vector<std::string> available = tesseract::installed_languages();
    std::vector<std::string> requested;
    for (auto& part : text::split(languages, "+"))
        if (!part.empty()) requested.push_back(part);
    bool usable = !requested.empty();
    for (const auto& code : requested)
        if (std::find(available.begin(), available.end(), code) == available.end()) usable = false;
    if (!usable) throw UserError("Choose installed OCR languages. Available: " + text::join(available, ", "));
    return requested;
}

double ocr_scale(int width, int height) {
    const double w = width, h = height;
    return std::max(kMinScale, std::min({kMaxScale, kMaxOcrWidth / w, std::sqrt(kMaxOcrPixels / (w * h))}));
}

int scaled_side(int side, double scale) {
    return std::max(1, static_cast<int>(numbers::round_half_even(side * scale, 0)));
}

double cell_number(const std::string& cell) {
    const auto value = numbers::parse_double(cell);
    if (!value) throw EngineError("Tesseract returned a word table that cannot be read.");
    return *value;
}

const std::string& cell(const tesseract::WordTable& table, std::string_view name, std::size_t row) {
    static const std::string empty;
    const auto* column = table.column(name);
    return column ? (*column)[row] : empty;
}

bool has_ascii_letter(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// Ink heights of word texts set in Arial regular at the reference size. A page
// repeats its words many times, so each distinct text is drawn once per reading.
class ReferenceInk {
  public:
    double height(const std::string& word_text) {
        const auto known = heights_.find(word_text);
        if (known != heights_.end()) return known->second;
        if (!face_) {
            const std::string path = font_path("Arial", false, false);
            face_.emplace(path.empty() ? image::fallback_font_file() : fs::path(path), kReferencePixels);
        }
        const image::TextExtent extent = face_->measure(word_text);
        const double ink =
            static_cast<double>(extent.bottom - extent.top) / (kReferencePixels / kReferenceSize);
        heights_.emplace(word_text, ink);
        return ink;
    }

  private:
    std::optional<image::FontFace> face_;
    std::unordered_map<std::string, double> heights_;
};

OCRRegion text_region(const std::vector<OCRWord>& words, ReferenceInk& reference) {
    const std::vector<Box> boxes = word_boxes(words);
    const Box box = box_union(boxes);
    std::vector<double> estimates;
    double lowest = words.front().confidence();
    for (std::size_t i = 0; i < words.size(); ++i) {
        lowest = std::min(lowest, words[i].confidence());
        const std::string word_text = words[i].text();
        if (text::length(word_text) < 3 || !has_ascii_letter(word_text)) continue;
        const double ink = reference.height(word_text);
        if (ink != 0) estimates.push_back(boxes[i].height() * kReferenceSize / ink);
    }
    const double estimated =
        estimates.empty() ? box.height() / kFallbackHeightShare : numbers::median(estimates);
    const double rounded = numbers::round_half_even(estimated, 1);
    OCRRegion region = OCRRegion::make(RegionKind::text, box);
    region.set_text(join_word_texts(words));
    region.set_words(words);
    region.set("font", "Arial");
    region.set("size", rounded <= kMinRecognisedSize ? Json(6) : Json(rounded));
    region.set("bold", false);
    region.set("italic", false);
    region.set("confidence", lowest);
    return region;
}

}  // namespace

std::vector<std::vector<OCRWord>> read_word_lines(const image::Image& image, std::string_view languages,
                                                  int psm) {
    std::vector<std::string> codes;
    for (auto& part : text::split(languages, "+"))
        if (!part.empty()) codes.push_back(part);
    const int w = image.width(), h = image.height();
    const double scale = ocr_scale(w, h);
    // At scale 1 the image is sent as it stands, which is what the resize would give;
    // otherwise it is resized as it is encoded.
    const int ow = scaled_side(w, scale), oh = scaled_side(h, scale);
    const std::string png = ow == w && oh == h ? image::encode_png(image, kScratchCompression)
                                               : image::resize_to_png(image, ow, oh, image::Kernel::lanczos3,
                                                                      kScratchCompression);

    // The image goes to the program through its standard input: no file is written.
    const tesseract::WordTable table =
        tesseract::read_word_table(png, text::join(codes, "+"), "--psm " + std::to_string(psm));
    if (table.names.size() < 2 || table.names[0] != "level" || table.names[1] != "page_num")
        throw EngineError(kNoWordTable);

    // Words by Tesseract line, the lines in the order they first appear.
    std::vector<std::vector<OCRWord>> lines;
    std::map<std::string, std::size_t> line_index;
    for (std::size_t r = 0; r < table.rows(); ++r) {
        const std::string word_text = text::trim(cell(table, "text", r));
        if (cell(table, "level", r) != "5" || word_text.empty()) continue;
        const double x = cell_number(cell(table, "left", r)) / scale;
        const double y = cell_number(cell(table, "top", r)) / scale;
        const double ww = cell_number(cell(table, "width", r)) / scale;
        const double wh = cell_number(cell(table, "height", r)) / scale;
        OCRWord word(word_text, Box{x, y, x + ww, y + wh}, cell_number(cell(table, "conf", r)));
        const std::string key = cell(table, "page_num", r) + '\t' + cell(table, "block_num", r) + '\t' +
                                cell(table, "par_num", r) + '\t' + cell(table, "line_num", r);
        const auto [it, added] = line_index.emplace(key, lines.size());
        if (added) lines.emplace_back();
        lines[it->second].push_back(std::move(word));
    }
    return lines;
}

std::vector<OCRRegion> recognize_image(const image::Image& image, std::string_view languages,
                                       bool include_rules, int psm) {
    const std::vector<std::string> codes = checked_languages(languages);
    const std::vector<OCRRegion> rules = include_rules ? detect_rules(image) : std::vector<OCRRegion>{};
    // The source is copied only to paint its rules white.
    std::optional<image::Image> painted;
    if (!rules.empty()) painted.emplace(image);
    for (const auto& rule : rules) {
        const Box b = rule.box();
        image::fill_box(*painted,
                        image::Box{static_cast<int>(b.x0), static_cast<int>(b.y0), static_cast<int>(b.x1),
                                   static_cast<int>(b.y1)},
                        image::Rgb{255, 255, 255});
    }
    const auto lines = read_word_lines(painted ? *painted : image, text::join(codes, "+"), psm);

    std::vector<OCRRegion> regions;
    ReferenceInk reference;
    for (const auto& line : lines) {
        std::vector<double> heights;
        for (const auto& word : line) heights.push_back(word.box().height());
        const double typical = numbers::median(heights);
        std::vector<std::vector<OCRWord>> groups;
        for (const auto& word : line) {
            if (!groups.empty() && word.box().x0 - groups.back().back().box().x1 > kGapHeights * typical)
                groups.emplace_back();
            if (groups.empty()) groups.emplace_back();
            groups.back().push_back(word);
        }
        for (const auto& group : groups) regions.push_back(text_region(group, reference));
    }
    if (!regions.empty()) {
        std::vector<double> sizes;
        for (const auto& region : regions) sizes.push_back(region.size());
        const double typical = numbers::median(sizes);
        for (auto& region : regions) region.set("bold", region.size() > kBoldSizeFactor * typical);
    }
    regions.insert(regions.end(), rules.begin(), rules.end());
    sort_by_top_left(regions);
    return regions;
}

}  // namespace tkv::imageocr
