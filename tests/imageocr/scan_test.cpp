// Scans and screenshots as people bring them: a page scanned sideways or slanted,
// a bordered settings panel, a striped table, prose with links and codes. Each is
// drawn with numbered words, read by the real Tesseract, and compared word by word
// with what was drawn.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "imageocr/image_document.hpp"
#include "page_fixture.hpp"
#include "support/image/convert.hpp"
#include "support/image/geometry.hpp"

namespace tkv::imageocr {
namespace {

namespace fs = std::filesystem;
using testing::describe;
using testing::draw_page;
using testing::font_file;
using testing::run_tool;
using testing::ScratchFolder;

// Lines of numbered words: word k of the page ends in the number k.
std::vector<std::string> numbered_lines(int lines, int per_line) {
    static const char* const stems[] = {"harbour", "lantern", "archive", "meadow", "signal", "copper"};
    std::vector<std::string> out;
    int k = 1;
    for (int l = 0; l < lines; ++l) {
        std::string line;
        for (int i = 0; i < per_line; ++i, ++k)
            line += (i ? " " : "") + std::string(stems[k % 6]) + std::to_string(k);
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> split_words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The words of the text regions in reading order.
std::vector<std::string> text_words(const std::vector<OCRRegion>& regions) {
    std::vector<std::string> words;
    for (const auto& region : reading_order(regions))
        if (region.is(RegionKind::text))
            for (const auto& w : split_words(region.text())) words.push_back(w);
    return words;
}

// How many of the expected words come out in order: the longest common subsequence.
std::size_t in_order(const std::vector<std::string>& expected, const std::vector<std::string>& found) {
    std::vector<std::size_t> row(found.size() + 1, 0);
    for (const auto& e : expected) {
        std::size_t diagonal = 0;
        for (std::size_t j = 1; j <= found.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = e == found[j - 1] ? diagonal + 1 : std::max(row[j], row[j - 1]);
            diagonal = up;
        }
    }
    return row.back();
}

// Draws the numbered lines as a page of prose and returns them.
std::vector<std::string> draw_prose(const fs::path& path, int lines) {
    const auto text = numbered_lines(lines, 7);
    std::vector<std::string> drawing{"-fill",      "black", "-font", font_file("Liberation Sans"),
                                     "-pointsize", "30"};
    for (int l = 0; l < lines; ++l)
        for (const std::string& a : {std::string("-annotate"), "+70+" + std::to_string(110 + 56 * l),
                                     text[static_cast<std::size_t>(l)]})
            drawing.push_back(a);
    draw_page(path, 1400, 150 + 56 * lines, "white", drawing);
    return text;
}

std::vector<std::string> all_words(const std::vector<std::string>& lines) {
    std::vector<std::string> words;
    for (const auto& line : lines)
        for (const auto& w : split_words(line)) words.push_back(w);
    return words;
}

std::size_t overlapping_text_pairs(const std::vector<OCRRegion>& regions) {
    std::size_t pairs = 0;
    for (std::size_t i = 0; i < regions.size(); ++i)
        for (std::size_t j = i + 1; j < regions.size(); ++j)
            if (regions[i].is(RegionKind::text) && regions[j].is(RegionKind::text) &&
                overlaps(regions[i].box(), regions[j].box()))
                ++pairs;
    return pairs;
}

TEST(ScannedPage, ASidewaysOrSlantedPageIsStoodUprightAndReadInOrder) {
    ScratchFolder folder;
    const fs::path flat = folder / "flat.png";
    const auto words = all_words(draw_prose(flat, 40));
    struct Case {
        const char* name;
        std::vector<std::string> turn;  // ImageMagick arguments that spoil the page
        int quarter_turns;
        bool slanted;
    };
    const Case cases[] = {
        {"sideways", {"-rotate", "90"}, 3, false},
        {"slanted", {"-background", "white", "-rotate", "3", "+repage"}, 0, true},
        {"sideways and slanted",
         {"-rotate", "-90", "-background", "white", "-rotate", "-3", "+repage"},
         1,
         true},
    };
    for (const Case& c : cases) {
        const fs::path scan = folder / (std::string(c.name) + ".png");
        std::vector<std::string> argv{"convert", flat.string()};
        argv.insert(argv.end(), c.turn.begin(), c.turn.end());
        argv.push_back(scan.string());
        run_tool(argv);
        const UprightImage upright = open_upright_image(scan);
        EXPECT_EQ(upright.quarter_turns, c.quarter_turns) << c.name << ": " << upright.note;
        EXPECT_EQ(upright.skew_degrees != 0, c.slanted) << c.name << ": " << upright.skew_degrees;
        EXPECT_FALSE(upright.warning) << c.name << ": " << upright.note;
        EXPECT_FALSE(upright.note.empty()) << c.name;
        const auto regions = recognize_auto(upright.image, "eng");
        // As many words as one Tesseract run reads on the upright page, in their order,
        // in the layout and in the Word document as a reader lays it out.
        const std::size_t plain = in_order(words, text_words(recognize_image(upright.image, "eng")));
        EXPECT_GE(plain, words.size() * 95 / 100) << c.name;
        EXPECT_GE(in_order(words, text_words(regions)), plain) << c.name << ": " << describe(regions);
        const fs::path docx = folder / (std::string(c.name) + ".docx");
        export_docx(upright.image, regions, docx);
        std::vector<std::string> written;
        for (const auto& word : testing::pdf_words(testing::docx_to_pdf(docx))) written.push_back(word.text);
        EXPECT_GE(in_order(words, written), plain) << c.name;
        EXPECT_EQ(overlapping_text_pairs(regions), 0u) << c.name << ": " << describe(regions);
    }
    // A level page is left exactly as it was drawn, and says nothing.
    const UprightImage level = open_upright_image(flat);
    EXPECT_EQ(level.quarter_turns, 0);
    EXPECT_EQ(level.skew_degrees, 0);
    EXPECT_EQ(level.note, "");
    EXPECT_EQ(level.image.width(), 1400);
}

TEST(ScannedPage, TheSlantIsMeasuredBothWaysAndALevelPageHasNone) {
    ScratchFolder folder;
    const fs::path flat = folder / "flat.png";
    draw_prose(flat, 10);
    const image::Image page = open_image(flat);
    EXPECT_EQ(estimate_skew_degrees(page), 0);
    for (const double degrees : {-4.0, -1.5, 2.0, 5.0}) {
        const image::Image turned = image::rotate_degrees(page, degrees, {255, 255, 255});
        EXPECT_NEAR(estimate_skew_degrees(turned), degrees, 0.15) << degrees;
    }
    EXPECT_EQ(estimate_skew_degrees(image::Image(300, 200, image::Bands::rgb, 255)), 0);
}

// Settings drawn inside a panel with a one-pixel border, on fills from barely grey
// to darker than the ink threshold, coloured, and dark with light text; or a table
// whose rows alternate white and grey between ruled lines. A small icon that holds
// no word stands in each panel: it is ink and must be kept.
TEST(ScreenshotPanels, FilledPanelsAndAStripedTableKeepTheirWordsAsText) {
    ScratchFolder folder;
    const std::string sans = font_file("Liberation Sans");
    const auto lines = numbered_lines(6, 5);
    struct Panel {
        const char* name;
        const char* fill;
        const char* border;
        const char* ink;
    };
    const Panel panels[] = {
        {"light panel", "rgb(244,244,244)", "rgb(190,190,190)", "black"},
        {"grey panel", "rgb(200,200,200)", "rgb(120,120,120)", "black"},
        {"tinted panel", "rgb(198,219,247)", "rgb(90,120,170)", "rgb(20,20,60)"},
        {"dark panel", "rgb(52,56,64)", "rgb(20,20,20)", "white"},
    };
    std::vector<std::pair<std::string, std::vector<std::string>>> pages;
    for (const Panel& p : panels) {
        std::vector<std::string> panel{"-fill",      p.fill,
                                       "-stroke",    p.border,
                                       "-draw",      "rectangle 40,40 1060,440",
                                       "-stroke",    "none",
                                       "-fill",      "rgb(90,90,90)",
                                       "-draw",      "circle 1010,70 1018,70",
                                       "-fill",      p.ink,
                                       "-font",      sans,
                                       "-pointsize", "26"};
        for (int l = 0; l < 6; ++l)
            for (const std::string& a : {std::string("-annotate"), "+80+" + std::to_string(94 + 62 * l),
                                         lines[static_cast<std::size_t>(l)]})
                panel.push_back(a);
        pages.emplace_back(p.name, panel);
    }
    std::vector<std::string> table{"-font", sans, "-pointsize", "26"};
    for (int l = 0; l < 6; ++l) {
        const int top = 50 + 62 * l;
        if (l % 2)
            for (const std::string& a :
                 {std::string("-fill"), std::string("rgb(242,242,242)"), std::string("-draw"),
                  "rectangle 40," + std::to_string(top) + " 1060," + std::to_string(top + 61)})
                table.push_back(a);
        for (const std::string& a :
             {std::string("-fill"), std::string("rgb(200,200,200)"), std::string("-draw"),
              "rectangle 40," + std::to_string(top + 61) + " 1060," + std::to_string(top + 61),
              std::string("-fill"), std::string("black"), std::string("-annotate"),
              "+80+" + std::to_string(top + 44), lines[static_cast<std::size_t>(l)]})
            table.push_back(a);
    }
    pages.emplace_back("table", table);
    const auto words = all_words(lines);
    for (const auto& [name, drawing] : pages) {
        const fs::path path = folder / (name + ".png");
        draw_page(path, 1100, 480, "white", drawing);
        const image::Image page = open_image(path);
        const auto regions = recognize_auto(page, "eng");
        // As many words as plain recognition reads right, in order; a word kept as a
        // picture is one of its own, never the panel or the table around it.
        const std::size_t plain = in_order(words, text_words(recognize_image(page, "eng")));
        EXPECT_GE(in_order(words, text_words(regions)), plain) << name << ": " << describe(regions);
        EXPECT_GE(plain, words.size() * 9 / 10) << name;
        for (const auto& region : regions) {
            if (!region.is(RegionKind::image)) continue;
            EXPECT_LT(region.box().height(), 40) << name << ": " << describe(regions);
        }
        // The border and the lines between the rows are rules.
        EXPECT_GE(std::count_if(regions.begin(), regions.end(),
                                [](const OCRRegion& r) { return r.is(RegionKind::rule); }),
                  3)
            << name << ": " << describe(regions);
        if (name == "table") continue;
        // The icon is kept as a picture of its own.
        EXPECT_TRUE(std::any_of(regions.begin(), regions.end(),
                                [](const OCRRegion& r) {
                                    const Box b = r.box();
                                    return r.is(RegionKind::image) && b.x0 <= 1002 && b.x1 >= 1018 &&
                                           b.y0 <= 62 && b.y1 >= 78;
                                }))
            << name << ": " << describe(regions);
    }
}

TEST(ScreenshotProse, CodesAndLinkColouredWordsAreEditableText) {
    ScratchFolder folder;
    const std::string sans = font_file("Liberation Sans");
    const fs::path path = folder / "prose.png";
    draw_page(path, 1300, 300, "white",
              {"-font",
               sans,
               "-pointsize",
               "26",
               "-fill",
               "black",
               "-annotate",
               "+40+70",
               "Order W00015Q ships with IPv6 support and version v1.2.3 today.",
               "-annotate",
               "+40+130",
               "Water is H2O and the manual explains",
               "-fill",
               "rgb(26,13,171)",
               "-annotate",
               "+520+130",
               "every setting",
               "-fill",
               "black",
               "-annotate",
               "+720+130",
               "in detail.",
               "-fill",
               "rgb(0,102,204)",
               "-annotate",
               "+40+190",
               "Read the release notes online"});
    const image::Image page = open_image(path);
    const auto regions = recognize_auto(page, "eng");
    const auto found = text_words(regions);
    for (const std::string word : {"IPv6", "v1.2.3", "H2O", "every", "setting", "release", "online"})
        EXPECT_NE(std::find(found.begin(), found.end(), word), found.end())
            << word << ": " << describe(regions);
    // Tesseract may misread the code's zeros, and then with little confidence: it is
    // then kept as a picture, and is never text that says something else.
    for (const auto& word : found) EXPECT_TRUE(!word.starts_with("W0") || word == "W00015Q") << word;
    std::map<std::string, std::string> colour_of;
    for (const auto& region : regions)
        if (region.is(RegionKind::text))
            for (const auto& w : split_words(region.text())) colour_of[w] = region.color();
    EXPECT_EQ(colour_of["Water"], "000000");
    // The link colour as drawn, within the antialiasing of the strokes' core.
    for (const std::string word : {"setting", "online"}) {
        const std::string c = colour_of[word];
        ASSERT_EQ(c.size(), 6u) << word;
        EXPECT_GT(std::stoi(c.substr(4, 2), nullptr, 16), 150) << word << " " << c;
        EXPECT_LT(std::stoi(c.substr(0, 2), nullptr, 16), 60) << word << " " << c;
    }
}

TEST(ScreenshotProse, CodeInAMonospaceFaceIsSetInOneAndProseIsNot) {
    ScratchFolder folder;
    const fs::path path = folder / "code.png";
    draw_page(path, 1200, 260, "white",
              {"-fill", "black", "-font", font_file("Liberation Mono"), "-pointsize", "26", "-annotate",
               "+40+80", "make archive install clean", "-font", font_file("Liberation Sans"), "-annotate",
               "+40+180", "The archive opens every stored page again"});
    const auto regions = recognize_auto(open_image(path), "eng");
    std::map<std::string, std::string> font_of;
    for (const auto& region : regions)
        if (region.is(RegionKind::text)) font_of[split_words(region.text()).front()] = region.font();
    EXPECT_EQ(font_of["make"], "Courier New") << describe(regions);
    EXPECT_EQ(font_of["The"], "Arial") << describe(regions);
}

}  // namespace
}  // namespace tkv::imageocr
