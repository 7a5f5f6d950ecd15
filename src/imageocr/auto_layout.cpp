#include "imageocr/auto_layout.hpp"

#include <algorithm>
#include <cmath>

#include <cstdlib>
#include "imageocr/crops.hpp"
#include "imageocr/fonts.hpp"
#include "imageocr/ink.hpp"
#include "imageocr/layout.hpp"
#include "imageocr/recognition.hpp"
#include "imageocr/rules.hpp"
#include "imageocr/second_reading.hpp"
#include "imageocr/token_tests.hpp"
#include "imageocr/typography.hpp"
#include "support/base/errors.hpp"
#include "support/base/numbers.hpp"
#include "support/base/parallel.hpp"
#include "support/base/regex.hpp"
#include "support/base/text.hpp"
#include "support/image/geometry.hpp"
#include "support/image/statistics.hpp"

namespace tkv::imageocr {

namespace {
// The typical text height when nothing was read.
constexpr double kDefaultHeight = 15;
// A region is a display equation when it holds notation, few long words and sits
// between these shares of the width.
constexpr std::size_t kMaxDisplayLongWords = 3;
constexpr std::size_t kLongWordCharacters = 4;
constexpr double kCentredLeft = 0.18;
constexpr double kCentredRight = 0.88;
// Pixel analysis runs on a raster of at most this size.
constexpr double kAnalysisWidth = 1200;
constexpr double kAnalysisHeight = 1600;
// Ink components wider and taller than this many typical heights are graphics.
constexpr double kGraphicHeights = 3;
// Residual ink components at least this large (analysis pixels) are kept as pictures.
constexpr long long kResidualArea = 8;
constexpr double kResidualSide = 3;
constexpr double kResidualMargin = 2;
// Shares of a region's evidence (in characters) needed to call it serif, bold, italic.
constexpr double kSerifShare = 0.75;
constexpr double kMonospaceShare = 0.75;
constexpr double kBoldShare = 0.55;
constexpr double kItalicShare = 0.8;
constexpr std::size_t kMinEvidenceWords = 2;
constexpr std::size_t kMinStyledCharacters = 3;
constexpr double kReferenceSize = 100;
constexpr double kMinSize = 3;
constexpr double kMaxSize = 300;
// Text without a colour of its own is written black.
constexpr const char* kBlack = "000000";

// Every pixel takes the largest value of its 3 × 3 neighbourhood.
image::Image max_filter3(const image::Image& mask) {
    const int w = mask.width(), h = mask.height();
    image::Image across(w, h, image::Bands::grey, 0), out(w, h, image::Bands::grey, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t v = mask.at(x, y);
            if (x > 0) v = std::max(v, mask.at(x - 1, y));
            if (x + 1 < w) v = std::max(v, mask.at(x + 1, y));
            across.at(x, y) = v;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t v = across.at(x, y);
            if (y > 0) v = std::max(v, across.at(x, y - 1));
            if (y + 1 < h) v = std::max(v, across.at(x, y + 1));
            out.at(x, y) = v;
        }
    return out;
}

// Zeroes columns trunc(x0)..trunc(x1) and rows trunc(y0)..trunc(y1), both edges included.
void clear_rectangle(image::Image& mask, double x0, double y0, double x1, double y1) {
    const int c0 = std::max(0, static_cast<int>(x0)), r0 = std::max(0, static_cast<int>(y0));
    const int c1 = std::min(mask.width() - 1, static_cast<int>(x1));
    const int r1 = std::min(mask.height() - 1, static_cast<int>(y1));
    for (int y = r0; y <= r1; ++y)
        for (int x = c0; x <= c1; ++x) mask.at(x, y) = 0;
}

Box source_box(const Box& mask_box, double factor) {
    return Box{mask_box.x0 / factor, mask_box.y0 / factor, mask_box.x1 / factor, mask_box.y1 / factor,
               factor == 1.0};
}

bool any_ink(const image::Image& mask) {
    return std::any_of(mask.pixels().begin(), mask.pixels().end(), [](std::uint8_t v) { return v != 0; });
}

std::size_t letters_digits(std::string_view text) {
    std::size_t count = 0;
    for (const char32_t cp : text::to_u32(text))
        if (text::is_word(cp)) ++count;
    return count;
}

// The crops that one text region asks for; its words are replaced by their split form.
void test_text_region(const image::Image& image, OCRRegion& region, std::vector<Crop>& crops) {
    std::vector<OCRWord> words;
    for (const auto& word : region.words())
        for (auto& piece : split_variable_prefix(image, word)) words.push_back(std::move(piece));
    if (words.empty()) words.emplace_back(region.text(), region.box(), region.confidence().value_or(0));
    region.set_words(words);

    const Box rb = region.box();
    const double w = image.width();
    std::size_t expression = 0, long_words = 0;
    for (const auto& word : words) {
        if (is_math_text(word.text())) ++expression;
        if (letters_digits(word.text()) >= kLongWordCharacters) ++long_words;
    }
    const bool centred = rb.x0 > kCentredLeft * w && rb.x1 < kCentredRight * w;
    if (expression >= 1 && long_words <= kMaxDisplayLongWords && centred) {
        crops.push_back({rb, "Display equation"});
        return;
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        const OCRWord& word = words[i];
        if (is_suspicious_inline_symbol(words, i))
            crops.push_back({word.box(), "Preserved relation-like symbol"});
        else if (is_math_text(word.text()) || word.auto_force_image())
            crops.push_back({word.box(), "Mathematical symbol"});
        else if (!is_reliable_reading(word))
            crops.push_back({word.box(), "Uncertain OCR"});
        else if (is_colored(image, word.box())) {
            // A word read with good confidence in one solid colour (a link, a
            // highlighted term) is text in that colour; only mixed colour is a picture.
            if (const auto colour = solid_ink_colour(image, word.box()))
                words[i].fields["color"] = *colour;
            else
                crops.push_back({word.box(), "Colored symbol or content"});
        }
    }
    region.set_words(words);
}

// Each run of words in one colour becomes a region of its own, in that colour,
// since a text frame is written in one colour.
std::vector<OCRRegion> split_by_colour(const std::vector<OCRRegion>& regions) {
    std::vector<OCRRegion> out;
    for (const auto& region : regions) {
        if (!region.is(RegionKind::text) || region.words().empty()) {
            out.push_back(region);
            continue;
        }
        const auto colour_of = [](const OCRWord& word) {
            const auto it = word.fields.find("color");
            return it != word.fields.end() && it->is_string() ? it->get<std::string>() : std::string(kBlack);
        };
        std::vector<OCRWord> run;
        const auto flush = [&] {
            if (run.empty()) return;
            OCRRegion piece = with_words(region, run);
            if (const std::string colour = colour_of(run.front()); colour != kBlack)
                piece.set("color", colour);
            out.push_back(std::move(piece));
            run.clear();
        };
        for (const auto& word : region.words()) {
            if (!run.empty() && colour_of(run.back()) != colour_of(word)) flush();
            run.push_back(word);
        }
        flush();
    }
    return out;
}

OCRRegion styled_region(const image::Image& image, const OCRRegion& region, TypographyFonts& fonts) {
    const std::vector<OCRWord> words = region.words();
    std::vector<std::pair<std::size_t, TypeStyle>> evidence;
    for (const auto& word : words) {
        const std::size_t n = text::length(word.text());
        if (n >= kMinStyledCharacters) evidence.emplace_back(n, suggest_typography(image, word, fonts));
    }
    std::size_t total = 0;
    double serif = 0, monospace = 0, bold_chars = 0, italic_chars = 0;
    for (const auto& [n, style] : evidence) {
        total += n;
        if (style.family == "Times New Roman") serif += static_cast<double>(n);
        if (style.family == "Courier New") monospace += static_cast<double>(n);
        if (style.bold) bold_chars += static_cast<double>(n);
        if (style.italic) italic_chars += static_cast<double>(n);
    }
    const double denominator = total == 0 ? 1.0 : static_cast<double>(total);
    const bool enough = evidence.size() >= kMinEvidenceWords;
    const std::string family = enough && serif / denominator > kSerifShare           ? "Times New Roman"
                               : enough && monospace / denominator > kMonospaceShare ? "Courier New"
                                                                                     : "Arial";
    const bool bold = region.bold() || bold_chars / denominator > kBoldShare;
    const bool italic = italic_chars / denominator > kItalicShare;
    std::vector<double> estimates;
    for (const auto& word : words) {
        const double reference = measure_font(word.text(), kReferenceSize, family, bold, italic).ink_height;
        if (reference != 0) estimates.push_back(word.box().height() * kReferenceSize / reference);
    }
    double size = estimates.empty() ? region.size() : numbers::median(estimates);
    if (std::isnan(size)) size = kDefaultHeight;
    OCRRegion out = with_words(region, words);
    out.set("font", family);
    out.set("bold", bold);
    out.set("italic", italic);
    out.set("size", std::max(kMinSize, std::min(kMaxSize, size)));
    return out;
}
}  // namespace

std::vector<OCRRegion> recognize_auto(const image::Image& image, std::string_view languages) {
    return classify_regions(image,
                            read_uncertain_words_again(image, recognize_image(image, languages), languages));
}

std::vector<OCRRegion> classify_regions(const image::Image& image, const std::vector<OCRRegion>& regions) {
    const int W = image.width(), H = image.height();
    std::vector<OCRRegion> copy = regions;
    if (copy.empty()) {
        if (!any_ink(ink_mask(image))) return {};
        OCRRegion whole = OCRRegion::make(RegionKind::image, whole_box(0, 0, W, H));
        whole.set_text("");
        whole.set("auto_reason", "No reliable text");
        return {whole};
    }
    std::vector<double> heights;
    for (const auto& region : copy)
        if (region.is(RegionKind::text)) heights.push_back(region.box().height());
    const double height = heights.empty() ? kDefaultHeight : numbers::median(heights);

    std::vector<Crop> crops;
    for (const Box& b : boxed_formulas(copy)) crops.push_back({b, "Boxed multiline formula"});
    for (auto& region : copy)
        if (region.is(RegionKind::text)) test_text_region(image, region, crops);

    const double factor = std::min({1.0, kAnalysisWidth / W, kAnalysisHeight / H});
    const int aw = std::max(1, static_cast<int>(numbers::round_half_even(W * factor, 0)));
    const int ah = std::max(1, static_cast<int>(numbers::round_half_even(H * factor, 0)));
    std::optional<image::Image> reduced;
    if (aw != W || ah != H) reduced = image::resize(image, aw, ah, image::Kernel::cubic);
    const image::Image& analysis = reduced ? *reduced : image;
    // Ink is judged against what it stands on: a panel's or a stripe's fill is the
    // background of the words on it.
    std::vector<Box> words_at_scale;
    for (const auto& region : copy)
        if (region.is(RegionKind::text))
            for (const Box& b : word_boxes(region.words()))
                words_at_scale.push_back(Box{b.x0 * factor, b.y0 * factor, b.x1 * factor, b.y1 * factor});
    image::Image mask = local_ink_mask(analysis, words_at_scale, height * factor);
    for (const auto& region : copy) {
        if (!region.is(RegionKind::rule)) continue;
        const Box b = region.box();
        clear_rectangle(mask, b.x0 * factor, b.y0 * factor, b.x1 * factor, b.y1 * factor);
    }
    for (const auto& component : ink_components(max_filter3(mask))) {
        const Box b = source_box(component.box, factor);
        if (b.width() > kGraphicHeights * height && b.height() > kGraphicHeights * height)
            crops.push_back({b, "Graphic or complex layout"});
    }
    std::vector<OCRRegion> result = apply_crops(copy, crops, W, H);

    image::Image remaining = mask;
    for (const auto& region : result) {
        std::vector<Box> boxes;
        if (region.is(RegionKind::text))
            boxes = word_boxes(region.words());
        else
            boxes.push_back(region.box());
        for (const Box& b : boxes) {
            const Box p = pad_box(b, W, H, kResidualMargin);
            clear_rectangle(remaining, p.x0 * factor, p.y0 * factor, p.x1 * factor, p.y1 * factor);
        }
    }
    std::vector<Crop> residual;
    for (const auto& component : ink_components(max_filter3(remaining))) {
        const Box& b = component.box;
        if (component.area >= kResidualArea && b.width() >= kResidualSide && b.height() >= kResidualSide)
            residual.push_back({source_box(b, factor), "Unrecognized visual content"});
    }
    result = split_by_colour(apply_crops(result, residual, W, H));

    // Each text region is styled on its own (the word renderings dominate the
    // classification), so the regions are spread over the cores, each worker with
    // its own faces; the results keep their order.
    const auto restyled = parallel_map(result, [&](const OCRRegion& region) -> std::optional<OCRRegion> {
        if (!region.is(RegionKind::text)) return region;
        if (region.words().empty()) return std::nullopt;
        TypographyFonts fonts;
        return styled_region(image, region, fonts);
    });
    std::vector<OCRRegion> styled;
    for (const auto& region : restyled)
        if (region) styled.push_back(*region);
    if (!styled.empty()) validate_regions(image, styled);
    sort_by_top_left(styled);
    return styled;
}

namespace {

// Tesseract reads nothing from a formula or a line cut tight to its ink; a few
// pixels of the picture's own background around the crop let it read them.
constexpr int kRecognitionBorder = 5;

// `crop` in the middle of a frame `border` pixels wide of its most common colour.
image::Image on_border(const image::Image& crop, int border) {
    const image::Rgb background = image::most_common_colour(crop);
    const int w = crop.width(), h = crop.height(), outer_w = w + 2 * border, outer_h = h + 2 * border;
    image::Image framed = image::crop(crop, image::Box{-border, -border, w + border, h + border});
    image::fill_box(framed, {0, 0, outer_w, border}, background);
    image::fill_box(framed, {0, h + border, outer_w, outer_h}, background);
    image::fill_box(framed, {0, border, border, h + border}, background);
    image::fill_box(framed, {w + border, border, outer_w, h + border}, background);
    return framed;
}

}  // namespace

std::vector<OCRRegion> image_region_to_text(const image::Image& image, const OCRRegion& region,
                                            std::string_view languages) {
    const Box c = pad_box(region.box(), image.width(), image.height(), 0);
    const auto cx = static_cast<int>(c.x0), cy = static_cast<int>(c.y0);
    const image::Image crop =
        image::crop(image, image::Box{cx, cy, static_cast<int>(c.x1), static_cast<int>(c.y1)});
    std::vector<OCRRegion> found = recognize_image(on_border(crop, kRecognitionBorder), languages);
    if (std::none_of(found.begin(), found.end(), [](const OCRRegion& r) { return r.is(RegionKind::text); }))
        throw UserError("No text was recognized in this image region. The image has been retained.");
    // Back into whole-image pixels, and never out into the frame: what comes back
    // stays inside the region it replaces.
    const double dx = cx - kRecognitionBorder, dy = cy - kRecognitionBorder;
    const auto shifted = [&](const Box& b) {
        return Box{std::clamp(b.x0 + dx, c.x0, c.x1), std::clamp(b.y0 + dy, c.y0, c.y1),
                   std::clamp(b.x1 + dx, c.x0, c.x1), std::clamp(b.y1 + dy, c.y0, c.y1), b.whole};
    };
    for (auto& r : found) {
        r.set_box(shifted(r.box()));
        if (!r.has_words()) continue;
        std::vector<OCRWord> words = r.words();
        for (auto& word : words) word.set_box(shifted(word.box()));
        r.set_words(words);
    }
    return found;
}

namespace {
// A capital letter is expected to be this share of the word's height wide, and the
// cut is sought up to this multiple of that width.
constexpr double kLetterWidthShare = 0.8;
constexpr double kSearchWidthFactor = 1.8;
constexpr int kFirstSearchColumn = 3;
constexpr int kRightMargin = 2;
// A column with at most this many ink pixels is blank.
constexpr int kBlankColumnInk = 1;

}  // namespace

std::vector<OCRWord> split_variable_prefix(const image::Image& image, const OCRWord& word) {
    static const Regex prefixed(R"(([B-HJ-Z])([-\x{2010}\x{2011}][^\W\d_]{3,}))");
    const std::string text = word.text();
    const auto match = prefixed.find(text);
    if (!match || match->begin != 0 || match->end != text.size() || !prefixed.full_match(text)) return {word};
    const Box b = word.box();
    const image::Box cut{numbers::round_to_int(b.x0), numbers::round_to_int(b.y0),
                         numbers::round_to_int(b.x1), numbers::round_to_int(b.y1)};
    const image::Image mask =
        cut.width() > 0 && cut.height() > 0 ? ink_mask(image::crop(image, cut)) : image::Image{};
    const double expected = b.height() * kLetterWidthShare;
    const int limit =
        std::min(mask.width() - kRightMargin, static_cast<int>(std::ceil(expected * kSearchWidthFactor)));
    int chosen = -1;
    for (int x = kFirstSearchColumn; x < limit; ++x) {
        int ink = 0;
        for (int y = 0; y < mask.height(); ++y)
            if (mask.at(x, y) != 0) ++ink;
        if (ink > kBlankColumnInk) continue;
        if (chosen < 0 || std::abs(x - expected) < std::abs(chosen - expected)) chosen = x;
    }
    if (chosen < 0) {
        OCRWord marked = word;
        marked.fields["auto_force_image"] = true;
        return {marked};
    }
    const int column = chosen + numbers::round_to_int(b.x0);
    OCRWord letter = word, rest = word;
    letter.set_text(match->str(1));
    letter.set_box(Box{b.x0, b.y0, static_cast<double>(column), b.y1});
    rest.set_text(match->str(2));
    rest.set_box(Box{static_cast<double>(column), b.y0, b.x1, b.y1});
    return {letter, rest};
}

}  // namespace tkv::imageocr
