#include <gtest/gtest.h>

#include <tuple>

#include "imageocr/auto_layout.hpp"
#include "imageocr/recognition.hpp"
#include "imageocr/source_image.hpp"
#include "imageocr/typography.hpp"
#include "page_fixture.hpp"

namespace tkv::imageocr {
namespace {

using testing::draw_page;
using testing::font_file;
using testing::ScratchFolder;

// One word drawn in a face on a background, with the box of its ink.
struct DrawnWord {
    image::Image image;
    OCRWord word;
};

DrawnWord drawn(const std::string& text, const std::string& face, const std::string& background,
                const std::string& ink) {
    ScratchFolder folder;
    const auto path = folder / "word.png";
    draw_page(path, 420, 120, background,
              {"-fill", ink, "-font", font_file(face), "-pointsize", "48", "-annotate", "+20+80", text});
    DrawnWord out{open_image(path), {}};
    const auto regions = recognize_image(out.image, "eng", false, 7);
    EXPECT_EQ(regions.size(), 1u);
    out.word = regions.empty() ? OCRWord(text, Box{0, 0, 1, 1}, 0) : regions[0].words().front();
    return out;
}

TEST(Typography, SuggestsTheFamilyAndStyleTheWordWasDrawnIn) {
    struct Case {
        const char* face;
        TypeStyle style;
    };
    const Case cases[] = {
        {"Liberation Sans", {"Arial", false, false}},
        {"Liberation Sans:style=Bold", {"Arial", true, false}},
        {"Liberation Serif", {"Times New Roman", false, false}},
        {"Liberation Serif:style=Italic", {"Times New Roman", false, true}},
    };
    // One set of faces kept over every word, as a classification keeps it, answers as a fresh one.
    TypographyFonts kept;
    for (const auto& c : cases) {
        const DrawnWord w = drawn("Harbourmaster", c.face, "white", "black");
        EXPECT_EQ(suggest_typography(w.image, w.word), c.style) << c.face;
        EXPECT_EQ(suggest_typography(w.image, w.word, kept), c.style) << c.face;
    }
    // Light letters on a dark screen are compared as they stand.
    const DrawnWord dark = drawn("Harbourmaster", "Liberation Serif", "#202124", "#e8eaed");
    EXPECT_EQ(suggest_typography(dark.image, dark.word), (TypeStyle{"Times New Roman", false, false}));
    const image::Image blank(100, 40, image::Bands::rgb, 255);
    EXPECT_EQ(suggest_typography(blank, OCRWord("pale", Box{0, 0, 100, 40}, 90)), TypeStyle{});
}

TEST(Typography, KeptFacesRememberEachExtentByFileSizeAndText) {
    const std::string sans = font_file("Liberation Sans"), serif = font_file("Liberation Serif");
    struct Case {
        const std::string& path;
        int size;
        const char* text;
    };
    // Texts of different heights and widths, sizes and files, each asked twice.
    const Case cases[] = {{sans, 60, "Harbour"},  {sans, 60, "jumpy"},   {sans, 17, "Harbour"},
                          {serif, 60, "Harbour"}, {sans, 60, "Harbour"}, {sans, 17, "Harbour"},
                          {serif, 60, "jumpy"},   {sans, 60, "jumpy"}};
    TypographyFonts kept;
    for (const auto& c : cases) {
        const image::TextExtent fresh = image::FontFace(c.path, c.size).measure(c.text);
        const image::TextExtent remembered = kept.extent(c.path, c.size, c.text);
        EXPECT_EQ(remembered.advance, fresh.advance) << c.text << " " << c.size;
        EXPECT_EQ(std::tuple(remembered.left, remembered.top, remembered.right, remembered.bottom),
                  std::tuple(fresh.left, fresh.top, fresh.right, fresh.bottom))
            << c.text << " " << c.size;
    }
}

TEST(VariablePrefix, CutsTheLetterAtTheBlankColumnOrMarksTheWord) {
    ScratchFolder folder;
    const auto path = folder / "prefix.png";
    // "N" and "-body" drawn apart, as letters of a variable stand in print.
    draw_page(path, 300, 80, "white",
              {"-fill", "black", "-font", font_file("Liberation Sans"), "-pointsize", "40", "-annotate",
               "+20+55", "N", "-annotate", "+52+55", "-body"});
    const image::Image image = open_image(path);
    const OCRWord word("N-body", Box{20.5, 20, 150, 56}, 91);
    const auto pieces = split_variable_prefix(image, word);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].text(), "N");
    EXPECT_EQ(pieces[1].text(), "-body");
    EXPECT_EQ(pieces[0].box().x0, 20.5);
    EXPECT_EQ(pieces[0].box().x1, pieces[1].box().x0);
    EXPECT_GT(pieces[0].box().x1, 45);
    EXPECT_LT(pieces[0].box().x1, 55);
    EXPECT_EQ(pieces[1].confidence(), 91);
    // Letters joined by ink leave no blank column: the whole word is to be kept as a picture.
    image::Image solid(200, 60, image::Bands::rgb, 255);
    for (int y = 27; y < 33; ++y)  // a stroke through every column of the word
        for (int x = 10; x < 190; ++x) solid.at(x, y, 0) = solid.at(x, y, 1) = solid.at(x, y, 2) = 0;
    const auto marked = split_variable_prefix(solid, OCRWord("X\u2010ray", Box{10, 10, 190, 50}, 80));
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_TRUE(marked[0].auto_force_image());
    EXPECT_EQ(marked[0].text(), "X\u2010ray");
    for (const char* plain : {"A-level", "I-beam", "n-body", "NN-body", "N-bo", "N-b_dy", "N-3ab",
                              "N\u2013body", "X-ray.", "plain"}) {
        const auto same = split_variable_prefix(solid, OCRWord(plain, Box{10, 10, 190, 50}, 80));
        ASSERT_EQ(same.size(), 1u);
        EXPECT_FALSE(same[0].auto_force_image()) << plain;
    }
}

TEST(VariablePrefix, TheBlankColumnNearestTheLetterWidthWinsTheLeftmostOnATie) {
    // A 20-pixel-high word expects its letter 16 columns wide. Every mask column holds
    // two ink pixels except the ones a case leaves with fewer.
    struct Case {
        std::vector<std::pair<int, int>> columns;  // mask column, its ink pixels
        double cut;
    };
    const Case cases[] = {
        {{{15, 0}, {17, 1}}, 27},  // equally near: the left one; the mask starts at round(12.5) = 12
        {{{15, 2}, {17, 1}}, 29},  // one ink pixel still counts as blank
        {{{2, 0}, {29, 0}}, -1},   // outside columns 3 to 28: the word is to be kept whole
    };
    for (const auto& c : cases) {
        image::Image page(120, 40, image::Bands::rgb, 255);
        for (int x = 12; x < 80; ++x) {
            int ink = 2;
            for (const auto& [column, pixels] : c.columns)
                if (x - 12 == column) ink = pixels;
            for (int y = 10; y < 10 + ink; ++y) page.at(x, y, 0) = page.at(x, y, 1) = page.at(x, y, 2) = 0;
        }
        const auto pieces = split_variable_prefix(page, OCRWord("N-body", Box{12.5, 10, 80, 30}, 88));
        if (c.cut < 0) {
            ASSERT_EQ(pieces.size(), 1u);
            EXPECT_TRUE(pieces[0].auto_force_image());
            continue;
        }
        ASSERT_EQ(pieces.size(), 2u);
        EXPECT_EQ(pieces[0].box(), (Box{12.5, 10, c.cut, 30}));
        EXPECT_EQ(pieces[1].box(), (Box{c.cut, 10, 80, 30}));
    }
}

}  // namespace
}  // namespace tkv::imageocr
