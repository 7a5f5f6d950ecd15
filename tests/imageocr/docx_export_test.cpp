/*
 * Exports recognised regions to Word documents and checks the result at three depths: the XML
 * inside the package, the words of a PDF converted from it, and the pixels of that PDF rendered
 * again. The expected places follow one chain: source pixels times millimetres per pixel times 72
 * / 25.4 give points, and a page margin of 6 mm, or about 17.008 points, is added. The XML then
 * holds those points as twips (20 to a point), half points for font sizes, eighths of a point for
 * borders and 12700 EMU to a point for pictures. The remaining tests cover limits, blank text, and
 * refusals that must leave the disk untouched.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "imageocr/docx_export.hpp"
#include "imageocr/fonts.hpp"
#include "imageocr/layout.hpp"
#include "imageocr/source_image.hpp"
#include "page_fixture.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/base/regex.hpp"
#include "support/image/convert.hpp"
#include "support/image/decode.hpp"
#include "support/image/filters.hpp"
#include "support/image/geometry.hpp"
#include "support/image/statistics.hpp"

namespace tkv::imageocr {
namespace {

namespace fs = std::filesystem;
using testing::draw_page;
using testing::font_file;
using testing::run_tool;
using testing::ScratchFolder;

// Builds a region through the same JSON reader that the export's callers can use, so keys left out
// of the literal take whatever defaults that reader gives. Box values are x0, y0, x1, y1 in source
// pixels.
OCRRegion region(const char* json) {
    return OCRRegion::from_json(Json::parse(json));
}

// Reads one member out of the .docx, which is a zip archive, so that a test can search its XML as
// plain text.
std::string part(const fs::path& docx, const std::string& name) {
    return testing::zip_member(docx, name);
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
std::size_t count(const std::string& text, const std::string& needle) {
    std::size_t n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

// The green band holds (x + y) % 256 while red and blue stay at 255. A pixel thus tells where it
// came from, which lets a test prove that a crop was cut at the right offset.
image::Image grey_page(int w, int h) {
    image::Image img(w, h, image::Bands::rgb, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.at(x, y, 1) = static_cast<std::uint8_t>((x + y) % 256);
    return img;
}

TEST(ExportDocx, PlacesFramesRunsRulesAndPicturesAtTheirScaledPlaces) {
    // The sample is 1000 pixels wide so that 198 mm of usable width makes exactly 0.198 mm a
    // pixel, the figure from which the expected numbers below are derived.
    ScratchFolder folder;
    const image::Image image = grey_page(1000, 600);
    const std::vector<OCRRegion> regions = {
        region(R"({"kind":"text","box":[100,200,500,240],"text":"Scaled sample","size":30})"),
        region(R"({"kind":"image","box":[600,300,700,400]})"),
        region(R"({"kind":"rule","box":[100,500,900,503],"vertical":false,"color":"ff0000"})"),
    };
    // Nothing here creates the "nested" folder, so the export has to make the missing parent
    // itself.
    const fs::path target = folder / "nested" / "scan_OCR.docx";
    // The umask belongs to the whole process and decides the mode of new files. Fixing it at 022
    // makes 0644 the expected result whatever the caller's setting, and the old value is put back
    // right after the export.
    const mode_t umask_before = ::umask(022);
    const ImageDocxResult result = export_docx(image, regions, target);
    ::umask(umask_before);
    // A document like any other of the user's files, not one only its owner may read.
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0644));
    EXPECT_EQ(result.pages, 1);
    // The rule is counted neither as text nor as an image: three regions go in, and these two
    // counts add up to two.
    EXPECT_EQ(result.text_regions, 1);
    EXPECT_EQ(result.image_regions, 1);
    EXPECT_EQ(result.path, target);
    EXPECT_EQ(testing::ooxml_errors(target), "");
    const std::string body = part(target, "word/document.xml");
    // Points per source pixel, about 0.56126, or 11.2252 twips.
    const double scale = 0.198 * 72 / 25.4;
    // Traced in twips: x is 340.16 + 100 × 11.2252 = 1463, and h is 40 × 11.2252 = 449. The top is
    // raised by 0.18 of the font size, so y is 340.16 + (200 - 0.18 × 30) × 11.2252 = 2525. The
    // frame's 4535 is slightly more than the box's own 4490, which leaves the line some room
    // before it would wrap.
    EXPECT_NE(
        body.find(
            R"(<w:framePr w:w="4535" w:h="449" w:x="1463" w:y="2525" w:hAnchor="page" w:vAnchor="page" w:hRule="atLeast" w:wrap="none"/>)"),
        std::string::npos)
        << body;
    // The line pitch is 1.3 times the box height for a single line: 449 × 1.3 = 584 twips.
    EXPECT_NE(body.find(R"(w:line="584" w:lineRule="exact")"), std::string::npos);
    // Font sizes are written in half points and rounded down: 30 pixels are 16.84 points, or 33.67
    // half points, which becomes 33.
    EXPECT_NE(body.find(R"(<w:sz w:val="33"/>)"), std::string::npos);
    // The region names no font, weight or colour, so this and the next two checks pin the
    // defaults, each written out explicitly rather than left to the document's styles.
    EXPECT_NE(body.find(R"(<w:rFonts w:ascii="Arial" w:hAnsi="Arial"/>)"), std::string::npos);
    EXPECT_NE(body.find(R"(<w:b w:val="0"/>)"), std::string::npos);
    EXPECT_NE(body.find(R"(<w:color w:val="000000"/>)"), std::string::npos);
    // The width is fitted for the 16.5 points written, the box less one pixel, and the
    // run asks for the kerning that the measurement used.
    const double written = 16.5 / scale;
    // The font is measured at measuring_size(written), not at the written size itself, so the
    // advance is scaled back by the ratio of the two before it is compared with the box.
    const double measured =
        measure_font("Scaled sample", written).advance * written / measuring_size(written);
    // The box is 400 pixels wide and one is held back, hence 399. The percentage stretches or
    // squeezes the characters until the text fills that width.
    const int percent = static_cast<int>(std::lround(100 * 399 / measured));
    // In WordprocessingML w:kern gives the smallest size, in half points, at which kerning
    // applies. Setting it to the run's own 33 is just enough to switch kerning on. The search
    // string also pins the order of the three elements.
    EXPECT_NE(body.find("<w:w w:val=\"" + std::to_string(percent) +
                        "\"/><w:kern w:val=\"33\"/><w:sz w:val=\"33\"/></w:rPr>"),
              std::string::npos)
        << body;
    // A horizontal rule is drawn as a paragraph's top border, measured in eighths of a point: 3
    // pixels are 1.68 points, so 13.47 eighths, rounded to 13. The colour is written in upper case
    // although the region gave it in lower case.
    EXPECT_NE(body.find(R"(<w:top w:val="single" w:sz="13" w:space="0" w:color="FF0000"/>)"),
              std::string::npos);
    EXPECT_NE(
        body.find(R"(name="Preserved region 1" descr="Equation, symbol or image preserved from the source")"),
        std::string::npos);
    EXPECT_NE(body.find(R"(distT="0" distB="0" distL="0" distR="0")"), std::string::npos);
    // The picture is the box grown by 3 pixels, framed and shown at the same scale,
    // the frame raised by the 2 points that its line holds above it.
    const auto twips = [&](double points) { return std::to_string(std::lround(points * 20)); };
    // 6 mm in points, 6 × 72 / 25.4. With 198 mm of content between two such margins the page is
    // 210 mm wide, the width of A4.
    const double margin = 17.007874015748033;
    // Growing the box 600,300 to 700,400 by 3 on each side gives 597,297 to 703,403, so both sides
    // are 106 pixels, or 1190 twips. The top is 297 pixels down plus the margin, less 2 points.
    EXPECT_NE(
        body.find("<w:framePr w:w=\"" + twips(106 * scale) + "\" w:h=\"" + twips(106 * scale) + "\" w:x=\"" +
                  twips(margin + 597 * scale) + "\" w:y=\"" + twips(margin + 297 * scale - 2) + "\""),
        std::string::npos);
    // The line is 2 points taller than the picture, matching the 2 points by which the frame was
    // raised. Changing one without the other would move the picture off its place.
    EXPECT_NE(body.find("w:line=\"" + twips(106 * scale + 2) + "\" w:lineRule=\"atLeast\""),
              std::string::npos);
    // Drawing extents are in EMU: 106 pixels × 0.198 mm × 36000 = 755568.
    EXPECT_NE(body.find("cx=\"" + std::to_string(std::lround(106 * scale * 12700)) + "\""),
              std::string::npos);
    write_file_atomic(folder / "crop.png", part(target, "word/media/image1.png"));
    const image::Image crop = open_image(folder / "crop.png");
    EXPECT_EQ(crop.width(), 106);
    EXPECT_EQ(crop.height(), 106);
    // The first and last pixels of the crop must carry the source's values at 597,297 and 702,402,
    // that is 126 and 80. Together with the size this shows that the picture was cut without shift
    // or scaling.
    EXPECT_EQ(crop.at(0, 0, 1), (597 + 297) % 256);
    EXPECT_EQ(crop.at(105, 105, 1), (702 + 402) % 256);
    const std::string core = part(target, "docProps/core.xml");
    EXPECT_NE(core.find("<dc:title>scan_OCR</dc:title>"), std::string::npos) << core;
    EXPECT_NE(core.find("Reviewed OCR text with preserved image regions"), std::string::npos);
    EXPECT_NE(core.find("<dc:creator>Kestrune</dc:creator>"), std::string::npos);
    const std::string styles = part(target, "word/styles.xml");
    EXPECT_NE(styles.find(R"(<w:widowControl w:val="0"/>)"), std::string::npos);
}

TEST(ExportDocx, ATallImageTakesSeveralPagesEachWithItsPieceOfARule) {
    ScratchFolder folder;
    const fs::path target = folder / "report.final.docx";
    const auto result =
        export_docx(grey_page(198, 700),
                    {region(R"({"kind":"rule","box":[10,0,12,700],"vertical":true})"),
                     region(R"({"kind":"text","box":[20,1,60,11],"text":"Top words","size":10})")},
                    target);
    // A width of 198 pixels makes one pixel one millimetre, and a page holds 285 rows, so 700 rows
    // need three pages.
    EXPECT_EQ(result.pages, 3);
    EXPECT_EQ(testing::ooxml_errors(target), "");
    const std::string body = part(target, "word/document.xml");
    EXPECT_EQ(count(body, R"(<w:br w:type="page"/>)"), 2u);
    // A vertical rule is drawn as a left border. The rule spans the full height, so it is cut into
    // one piece a page.
    EXPECT_EQ(count(body, "<w:left "), 3u);
    // Heights of 285, 285 and 130 rows at 1 mm a row, each piece at the top margin.
    const double twips_per_row = 72 / 25.4 * 20;
    for (const int rows : {285, 130})
        EXPECT_NE(body.find("w:h=\"" + std::to_string(std::lround(rows * twips_per_row)) + "\" w:x"),
                  std::string::npos);
    // 340 twips is the top margin. Three of the four frames are pieces of the rule. The fourth is
    // the text: its top at row 1, raised by 0.18 × 10 = 1.8 rows, would start above the content
    // area and is held at the margin.
    EXPECT_EQ(count(body, R"(w:y="340")"), 4u)
        << body;  // the text's top lies within 0.18 × size of the page start
    // Only the last extension is dropped for the title, so the dot inside the name survives.
    EXPECT_NE(part(target, "docProps/core.xml").find("<dc:title>report.final</dc:title>"), std::string::npos);
}

TEST(ExportDocx, LinesOfATextShareItsBoxAndTheWidestSpansIt) {
    ScratchFolder folder;
    const fs::path target = folder / "lines.docx";
    export_docx(
        grey_page(198, 100),
        {region(R"({"kind":"text","box":[10,10,110,50],"text":"short\nthe much longer line","size":12})")},
        target);
    EXPECT_EQ(testing::ooxml_errors(target), "");
    const std::string body = part(target, "word/document.xml");
    const double scale = 72 / 25.4;  // one millimetre a pixel
    // The 40 pixel box is shared by two lines: 40 × 2.8346 × 1.3 / 2 is 73.7 points, or 1474 twips
    // for each.
    EXPECT_NE(body.find("w:line=\"" + std::to_string(std::lround(40 * scale * 1.3 / 2 * 20)) +
                        "\" w:lineRule=\"exact\""),
              std::string::npos)
        << body;
    // Repeats the rounding to half points and converts back to pixels: 12 pixels are 34.016
    // points, written as 34, which is 11.994 pixels. Measuring at 12 instead could move the
    // percentage.
    const double written = std::floor(12 * scale * 2) / 2 / scale;
    const double widest =
        measure_font("the much longer line", written).advance * written / measuring_size(written);
    // One scale serves the whole run, so it is fitted to the longest line; the 99 is the 100 pixel
    // box less one.
    const int percent = static_cast<int>(std::lround(100 * 99 / widest));
    EXPECT_NE(body.find("<w:w w:val=\"" + std::to_string(percent) + "\"/>"), std::string::npos) << percent;
    EXPECT_NE(body.find("<w:t>short</w:t><w:br/><w:t>the much longer line</w:t>"), std::string::npos);
}

TEST(ExportDocx, CharacterScaleStaysBetweenOneAndSixHundredPercent) {
    ScratchFolder folder;
    // A thousand letters in 20 pixels would need well under one percent, and the single "i" in a
    // 190 pixel box far more than 600. WordprocessingML accepts 1 to 600 for w:w, so both must be
    // clamped.
    OCRRegion crowded = region(R"({"kind":"text","box":[0,0,20,10],"size":8})");
    crowded.set_text(std::string(1000, 'm'));
    const std::vector<OCRRegion> regions = {
        crowded, region(R"({"kind":"text","box":[0,20,190,30],"text":"i","size":8})")};
    export_docx(grey_page(198, 100), regions, folder / "scales.docx");
    const std::string body = part(folder / "scales.docx", "word/document.xml");
    EXPECT_EQ(count(body, R"(<w:w w:val="1"/>)"), 1u) << body;
    EXPECT_EQ(count(body, R"(<w:w w:val="600"/>)"), 1u);
}

TEST(ExportDocx, BlankTextIsCountedButNotWritten) {
    ScratchFolder folder;
    const auto result =
        export_docx(grey_page(100, 50), {region(R"({"kind":"text","box":[0,0,10,10],"text":"  \n "})")},
                    folder / "a.docx");
    EXPECT_EQ(result.text_regions, 1);
    EXPECT_EQ(result.pages, 1);
    const std::string body = part(folder / "a.docx", "word/document.xml");
    // Both spellings of the opening tag are counted, with and without attributes, so that longer
    // names such as w:pPr do not match. The one paragraph left is what an otherwise empty page
    // still holds.
    EXPECT_EQ(count(body, "<w:p>") + count(body, "<w:p "), 1u) << body;
}

// One line of a drawn page: its family for the document and fontconfig, its em size
// in pixels, the pen's start, and the words to set from it.
struct DrawnLine {
    // The document asks for family, while fontconfig picks the file that ImageMagick draws with.
    // The Liberation faces have the same character widths as Arial and Times New Roman, so the
    // drawn page stands in for the named font.
    std::string family, fontconfig;
    int size = 0, x = 0, baseline = 0;
    std::string text;
};

// Words of a pangram-like sentence repeated until the line is as wide as it may be.
std::string line_of_width(const DrawnLine& line, double width) {
    static const std::vector<std::string> words = {
        "Typed", "values", "always", "keep",    "their",  "results.", "By",    "default", "every",
        "wide",  "line",   "of",     "flowing", "Avenue", "text",     "waves", "To",      "fit",
        "the",   "quick",  "brown",  "fox",     "jumps",  "over",     "lazy",  "dogs,",   "yet"};
    std::string text;
    for (std::size_t i = 0;; ++i) {
        const std::string next = (text.empty() ? "" : text + " ") + words[i % words.size()];
        // Returns the last text that still fitted, before the word that went over. If even the
        // first word is too wide, the result is empty.
        if (measure_font(next, line.size, line.family).advance > width) return text;
        text = next;
    }
}

// The left ink column of each of `count` words on a band of rows: the widest
// `count - 1` blank gaps between inked columns are the spaces.
std::vector<int> word_starts(const image::Image& page, const Box& band, std::size_t count) {
    // One flag a column, true when some row of the band is darker than 224. This high limit counts
    // faint antialiased edges as ink, so that they do not widen the gaps between letters.
    std::vector<bool> inked;
    for (int x = static_cast<int>(band.x0); x < static_cast<int>(band.x1); ++x) {
        bool any = false;
        for (int y = static_cast<int>(band.y0); y < static_cast<int>(band.y1) && !any; ++y)
            any = page.at(x, y, 0) < 224;
        inked.push_back(any);
    }
    std::vector<std::pair<int, int>> gaps;  // (width, first inked column after it)
    // A gap is recorded only when ink follows it, so blank columns at the right end are ignored.
    // The band is expected to begin at its first ink, since its left edge is taken as the first
    // word's start.
    for (std::size_t x = 1, blank = 0; x < inked.size(); ++x) {
        if (!inked[x]) {
            ++blank;
        } else if (blank > 0) {
            gaps.emplace_back(static_cast<int>(blank), static_cast<int>(x) + static_cast<int>(band.x0));
            blank = 0;
        }
    }
    // Widest first: with gaps of 1, 5, 1 and 6 columns and three words, the 6 and the 5 are taken
    // as spaces. Among equal widths the stable sort keeps the order from left to right.
    std::stable_sort(gaps.begin(), gaps.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<int> starts{static_cast<int>(band.x0)};
    for (std::size_t i = 0; i + 1 < count && i < gaps.size(); ++i) starts.push_back(gaps[i].second);
    // The starts were gathered by gap width, and the caller pairs them with words by index, so
    // they go back into reading order. Too few gaps give fewer starts than count, which the caller
    // checks.
    std::sort(starts.begin(), starts.end());
    return starts;
}

// Long lines at the sizes of screenshots, set from the width the image gives them,
// keep every word on its line and near its place however the reader kerns and
// rounds the character scale.
TEST(ExportDocx, LongLinesKeepEveryWordOnItsLineAndAtItsPlace) {
    ScratchFolder folder;
    std::vector<DrawnLine> lines = {
        {"Arial", "Liberation Sans:style=Regular", 14, 30, 60, ""},
        {"Times New Roman", "Liberation Serif:style=Regular", 16, 30, 110, ""},
        {"Arial", "Liberation Sans:style=Regular", 11, 30, 160, ""},
        {"Times New Roman", "Liberation Serif:style=Regular", 12, 30, 200, ""},
        {"Arial", "Liberation Sans:style=Regular", 8, 30, 240, ""},
    };
    // Drawn four times larger and scaled down: glyphs stand at fractional places, as a
    // browser's screenshot has them, rather than on the whole pixels of small hinted text.
    constexpr int enlarge = 8;
    std::vector<std::string> drawing;
    for (auto& line : lines) {
        // Starting at x = 30, a line of up to 1210 pixels ends by 1240, inside the 1280 pixel
        // page.
        line.text = line_of_width(line, 1210);
        for (const std::string& arg :
             {std::string("-font"), font_file(line.fontconfig), std::string("-pointsize"),
              std::to_string(line.size * enlarge), std::string("-annotate"),
              "+" + std::to_string(line.x * enlarge) + "+" + std::to_string(line.baseline * enlarge),
              line.text})
            drawing.push_back(arg);
    }
    drawing.insert(drawing.end(), {"-resize", std::to_string(100.0 / enlarge) + "%"});
    const fs::path png = folder / "long_lines.png";
    draw_page(png, 1280 * enlarge, 280 * enlarge, "white", drawing);
    const image::Image page = open_image(png);

    // Each line's box is its ink, as recognition would give it.
    std::vector<OCRRegion> regions;
    std::vector<Box> boxes;
    for (const auto& line : lines) {
        // The bounds start inside out, so a line without ink leaves x0 at the page width and x1 at
        // 0, and the assertion after the loop fails. x1 and y1 lie one past the last inked pixel.
        int x0 = page.width(), y0 = page.height(), x1 = 0, y1 = 0;
        // The rows run from one font size above the baseline to half a size below it, for instance
        // 46 to 66 for the first line, so neighbouring lines do not enter the box.
        for (int y = line.baseline - line.size; y < line.baseline + line.size / 2; ++y)
            for (int x = 0; x < page.width(); ++x)
                if (page.at(x, y, 0) < 128)
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1),
                    y1 = std::max(y1, y + 1);
        ASSERT_LT(x0, x1) << line.text;
        boxes.push_back({static_cast<double>(x0), static_cast<double>(y0), static_cast<double>(x1),
                         static_cast<double>(y1)});
        Json object{{"kind", "text"},
                    {"box", {x0, y0, x1, y1}},
                    {"text", line.text},
                    {"font", line.family},
                    {"size", line.size}};
        regions.push_back(OCRRegion::from_json(object));
    }
    const fs::path docx = folder / "long_lines.docx";
    export_docx(page, regions, docx);
    const auto printed = testing::pdf_words(testing::docx_to_pdf(docx));

    // The expected places use the layout computed from the same size and regions as the export, so
    // this test checks the printed positions and not the choice of scale.
    const PageLayout layout = page_layout(page.width(), page.height(), regions);
    const double scale = layout.mm_per_pixel * 72 / 25.4;
    constexpr double margin = 17.007874015748033;
    // Runs on across all lines, so the printed words must come in exactly the drawn order. A
    // missing or split word shows up at once, and the comparison after the loops catches extra
    // words at the end.
    std::size_t next = 0;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const DrawnLine& line = lines[l];
        const double y_centre = margin + (boxes[l].y0 + boxes[l].y1) / 2 * scale;
        std::vector<std::string> words;
        std::istringstream split(line.text);
        for (std::string word; split >> word;) words.push_back(word);
        const std::vector<int> starts = word_starts(page, boxes[l], words.size());
        // Needed before starts is indexed by word: a space narrower than a gap between letters, or
        // a missing gap, must not pair words with wrong places.
        ASSERT_EQ(starts.size(), words.size());
        for (std::size_t i = 0; i < words.size(); ++i) {
            const std::string& word = words[i];
            const double expected_x = margin + starts[i] * scale;
            ASSERT_LT(next, printed.size()) << "missing from " << line.size << " px: " << word;
            const auto& at = printed[next++];
            EXPECT_EQ(at.text, word) << line.size << " px line";
            // A word that wrapped would be printed below its line, so the vertical centre is
            // compared as well as the left edge.
            EXPECT_NEAR((at.y0 + at.y1) / 2, y_centre, 4.0)
                << word << " left the " << line.size << " px line";
            EXPECT_NEAR(at.x0, expected_x, 4.0) << word << " of the " << line.size << " px line";
        }
    }
    EXPECT_EQ(next, printed.size());
}

TEST(ExportDocx, APictureIsPrintedWhereItStoodBesideItsText) {
    ScratchFolder folder;
    // The drawn rectangles include their end pixels while region boxes exclude them: columns 300
    // to 359 become a box from 300 to 360.
    const fs::path png = folder / "underlined.png";
    // A link's underline kept as a picture must stay under its word, not cross it.
    draw_page(
        png, 800, 300, "white",
        {"-fill", "black", "-font", font_file("Liberation Sans"), "-pointsize", "28", "-annotate", "+100+120",
         "Harbour", "-draw", "rectangle 300,100 359,139", "-draw", "rectangle 100,200 219,201"});
    const image::Image page = open_image(png);
    const std::vector<OCRRegion> regions = {
        region(R"({"kind":"image","box":[300,100,360,140]})"),
        region(R"({"kind":"image","box":[100,200,220,202]})"),
    };
    const fs::path docx = folder / "underlined.docx";
    export_docx(page, regions, docx);
    const fs::path pdf = testing::docx_to_pdf(docx);
    constexpr int dpi = 144;
    run_tool({"pdftoppm", "-r", std::to_string(dpi), "-gray", "-png", "-singlefile", pdf.string(),
              (folder / "printed").string()});
    const image::Image printed = image::open_image(folder / "printed.png");
    const double scale = page_layout(page.width(), page.height(), regions).mm_per_pixel * 72 / 25.4;
    constexpr double margin = 17.007874015748033;
    // At 144 dpi a point is two printed pixels. source_x and source_y undo the whole chain, from
    // printed pixels to points, off the margin and back to source pixels, so the tolerances below
    // are in source pixels.
    const double pixels_per_point = dpi / 72.0;
    const auto source_x = [&](int x) { return (x / pixels_per_point - margin) / scale; };
    const auto source_y = [&](int y) { return (y / pixels_per_point - margin) / scale; };
    struct Case {
        image::Box search;  // printed pixels around the drawn mark
        Box drawn;
    };
    // Maps a source box to printed pixels with 10 source pixels to spare on each side, enough to
    // find a picture that has shifted slightly while staying clear of the other mark.
    const auto around = [&](const Box& b) {
        const auto at = [&](double v) { return static_cast<int>((margin + v * scale) * pixels_per_point); };
        return image::Box{at(b.x0 - 10), at(b.y0 - 10), at(b.x1 + 10), at(b.y1 + 10)};
    };
    for (const Case& c : {Case{around({300, 100, 360, 140}), {300, 100, 360, 140}},
                          Case{around({100, 200, 220, 202}), {100, 200, 220, 202}}}) {
        // Inverting turns dark ink into high values, so the bounds enclose what was darker than
        // mid grey. They count from the corner of the crop, which is why the search origin is
        // added back below.
        const auto ink = image::bounds_above(image::invert(image::crop(printed, c.search, 255)), 127);
        ASSERT_TRUE(ink.has_value()) << "nothing printed near " << c.drawn.x0 << "," << c.drawn.y0;
        EXPECT_NEAR(source_x(c.search.x0 + ink->x0), c.drawn.x0, 2.0);
        EXPECT_NEAR(source_y(c.search.y0 + ink->y0), c.drawn.y0, 2.0);
        EXPECT_NEAR(source_y(c.search.y0 + ink->y1), c.drawn.y1, 2.0);
    }
}

// Turns the outcome into text: the exception's message, or an empty string when the export
// succeeded. The page is 100 by 50 pixels, which decides which boxes count as outside.
std::string export_error(const std::vector<OCRRegion>& regions, const fs::path& target) {
    try {
        export_docx(grey_page(100, 50), regions, target);
        return "";
    } catch (const std::exception& e) {
        return e.what();
    }
}

TEST(ExportDocx, RefusalsAndFailuresLeaveTheTargetAsItWas) {
    ScratchFolder folder;
    EXPECT_EQ(export_error({region(R"({"kind":"image","box":[0,0,10,10],"needs_review":true})")},
                           folder / "new" / "x.docx"),
              "Review text touching preserved images: select the orange regions and Apply changes, or delete "
              "unwanted regions.");
    // The regions must be checked before the export creates the target's parent folder, or a
    // refusal would leave an empty folder behind.
    EXPECT_FALSE(fs::exists(folder / "new"));
    // The box reaches x = 200 on a page 100 pixels wide.
    EXPECT_EQ(export_error({region(R"({"kind":"text","box":[0,0,200,10]})")}, folder / "new" / "x.docx"),
              "A region lies outside the source image.");
    EXPECT_FALSE(fs::exists(folder / "new"));

    const fs::path existing = folder / "kept.docx";
    write_file_atomic(existing, "the old document");
    // An empty list is refused before the existing document is opened for writing, so its bytes
    // stay as they were.
    EXPECT_EQ(export_error({}, existing), "There are no regions to export. Run OCR or add a region first.");
    EXPECT_EQ(read_file(existing), "the old document");
    // A target that cannot be replaced (here a folder in its place) fails and leaves no temporary file.
    fs::create_directories(folder / "busy.docx" / "inside");
    // Here the regions are valid, so the failure comes at the last step. A file cannot replace a
    // folder that has something in it, and only a non-empty message is required because the
    // wording may come from the system.
    EXPECT_NE(export_error({region(R"({"kind":"text","box":[0,0,50,10],"text":"x"})")}, folder / "busy.docx"),
              "");
    EXPECT_TRUE(fs::exists(folder / "busy.docx" / "inside"));
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_TRUE(entry.path().filename() == "kept.docx" || entry.path().filename() == "busy.docx")
            << entry.path();
    // The counterpart to the refusals: a valid export does replace the document already at the
    // target.
    export_docx(grey_page(100, 50), {region(R"({"kind":"text","box":[0,0,50,10],"text":"new"})")}, existing);
    EXPECT_NE(read_file(existing), "the old document");
}

}  // namespace
}  // namespace tkv::imageocr
