/*
 * Prints what the OCR steps make of the image named by the environment variable IMG and asserts
 * nothing, so its output is meant to be read by a person. Each test opens the image itself and
 * recognises it as English before going on to regions, typography or timings. Without IMG the
 * tests are skipped.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include "imageocr/image_document.hpp"
namespace tkv::imageocr {
TEST(Scratch, Dump) {
    const char* p = std::getenv("IMG");
    // GTEST_SKIP returns from the test body, so p is not null below.
    if (!p) GTEST_SKIP();
    const auto img = open_image(p);
    const auto plain = recognize_image(img, "eng");
    std::printf("PLAIN %s\n", dump_json(regions_to_json(plain), -1).c_str());
    const auto a = classify_regions(img, plain);
    // Each region is taken by value: dropping its word list shortens the printout and leaves the
    // classified regions whole.
    for (auto r : a) {
        r.erase("words");
        std::printf("%s\n", dump_json(r.fields, -1).c_str());
    }
}
}  // namespace tkv::imageocr
#include "imageocr/typography.hpp"
namespace tkv::imageocr {
TEST(Scratch, Typo) {
    const char* p = std::getenv("IMG");
    if (!p) GTEST_SKIP();
    const auto img = open_image(p);
    for (const auto& r : recognize_image(img, "eng"))
        for (const auto& w : r.words()) {
            const auto s = suggest_typography(img, w);
            std::printf("%s -> %s %d %d\n", w.text().c_str(), s.family.c_str(), s.bold, s.italic);
        }
}
}  // namespace tkv::imageocr
#include <chrono>
#include "imageocr/ink.hpp"
#include "imageocr/prefix_split.hpp"
namespace tkv::imageocr {
static double secs(const std::function<void()>& f) {
    auto s = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - s).count();
}
TEST(Scratch, Phases) {
    const char* p = std::getenv("IMG");
    if (!p) GTEST_SKIP();
    // Declared outside the timed lambdas, which fill them by reference; later phases need both, so
    // opening and recognising must come first.
    image::Image img;
    std::vector<OCRRegion> plain;
    std::printf("open %.3f\n", secs([&] { img = open_image(p); }));
    std::printf("recognize %.3f\n", secs([&] { plain = recognize_image(img, "eng"); }));
    std::printf("rules %.3f\n", secs([&] { detect_rules(img); }));
    // Words are gathered outside any timing, so the per-word phases don't pay for walking the
    // regions.
    std::vector<OCRWord> words;
    for (auto& r : plain)
        for (auto& w : r.words()) words.push_back(w);
    std::printf("words %zu\n", words.size());
    // One set of fonts serves every word; building it is not part of the measured time.
    TypographyFonts fonts;
    std::printf("typography %.3f\n", secs([&] {
                    for (auto& w : words) suggest_typography(img, w, fonts);
                }));
    std::printf("colored %.3f\n", secs([&] {
                    for (auto& w : words) is_colored(img, w.box());
                }));
    std::printf("measure %.3f\n", secs([&] {
                    for (auto& w : words) measure_font(w.text(), 100);
                }));
    std::printf("split %.3f\n", secs([&] {
                    for (auto& w : words) split_variable_prefix(img, w);
                }));
    std::printf("classify %.3f\n", secs([&] { classify_regions(img, plain); }));
}
}  // namespace tkv::imageocr
