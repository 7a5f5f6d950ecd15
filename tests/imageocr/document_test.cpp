// Whole pages drawn with known words go through the real Tesseract, the automatic
// layout and the positioned document, and LibreOffice shows where the words landed.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "imageocr/image_document.hpp"
#include "page_fixture.hpp"
#include "support/base/errors.hpp"

namespace tkv::imageocr {
namespace {

namespace fs = std::filesystem;
using testing::draw_page;
using testing::font_file;
using testing::ScratchFolder;

// Where a word of the image lands on paper: a page and points from the page's top left.
struct Expected {
    // Text and page must match exactly when a printed word is looked up; pages count from 0.
    std::string text;
    int page;
    double x0, y_centre;
};

// Repeats the export's scaling from page_layout alone, without looking at the DOCX, so that the
// printed result has something independent to be measured against. Pictures are skipped because
// their content is not printed as words.
std::vector<Expected> expected_words(const image::Image& image, const std::vector<OCRRegion>& regions) {
    const PageLayout layout = page_layout(image.width(), image.height(), regions);
    // Millimetres per pixel become points per pixel, at 72 points to 25.4 mm.
    const double scale = layout.mm_per_pixel * 72 / 25.4;
    // The margin is in points, 6 × 72 / 25.4, and shifts both x and y.
    constexpr double margin = 17.007874015748033;
    std::vector<Expected> out;
    for (const auto& region : regions) {
        if (!region.is(RegionKind::text)) continue;
        for (const auto& word : region.words()) {
            const Box b = word.box();
            for (std::size_t p = 0; p < layout.pages.size(); ++p) {
                const PageBand band = layout.pages[p];
                // The top edge decides the page, and the end of a band is exclusive: a word
                // starting exactly at band.end belongs to the next page. Subtracting band.start
                // below makes each page count from its own top.
                if (b.y0 < band.start || b.y0 >= band.end) continue;
                out.push_back({word.text(), static_cast<int>(p), margin + b.x0 * scale,
                               margin + ((b.y0 + b.y1) / 2 - band.start) * scale});
            }
        }
    }
    return out;
}

// Exports, validates, converts, and checks every word against its scaled place.
// Returns the worst distance found, in points.
double check_placement(const fs::path& folder, const image::Image& image,
                       const std::vector<OCRRegion>& regions, int pages) {
    const fs::path docx = folder / "page.docx";
    const ImageDocxResult result = export_docx(image, regions, docx);
    EXPECT_EQ(result.pages, pages);
    // An empty string means that validation found no errors.
    EXPECT_EQ(testing::ooxml_errors(docx), "");
    const auto printed = testing::pdf_words(testing::docx_to_pdf(docx));
    // A printed word may be claimed once. Without this, a word that occurs twice on a page could
    // match the same printed copy both times and hide a missing one.
    std::vector<bool> used(printed.size());
    double worst = 0;
    std::size_t found = 0;
    const auto expected = expected_words(image, regions);
    for (const auto& e : expected) {
        std::optional<std::size_t> best;
        double best_distance = 0;
        for (std::size_t i = 0; i < printed.size(); ++i) {
            if (used[i] || printed[i].text != e.text || printed[i].page != e.page) continue;
            // The larger of the horizontal and the vertical offset counts, so 3 across and 2 down
            // give 3. Vertically the centres are compared, not the tops.
            const double distance = std::max(std::abs(printed[i].x0 - e.x0),
                                             std::abs((printed[i].y0 + printed[i].y1) / 2 - e.y_centre));
            // The comma joins both assignments into one statement, so both depend on the
            // condition.
            if (!best || distance < best_distance) best = i, best_distance = distance;
        }
        if (!best) {
            std::string near;
            // Lists what was printed within 6 points of the expected height, which shows in the
            // failure message whether the word was misread, split or moved.
            for (const auto& w : printed)
                if (w.page == e.page && std::abs((w.y0 + w.y1) / 2 - e.y_centre) < 6) near += w.text + " ";
            ADD_FAILURE() << "not printed: " << e.text << " on page " << e.page << "; on its line: " << near;
            continue;
        }
        used[*best] = true;
        ++found;
        worst = std::max(worst, best_distance);
        // Each word may be off by at most 4 points in either direction.
        EXPECT_LE(best_distance, 4.0) << e.text << " at " << e.x0 << ", " << e.y_centre << " printed at "
                                      << printed[*best].x0 << ", " << printed[*best].y0;
    }
    // Without regions the loop would check nothing and pass, so at least one match is demanded.
    EXPECT_GT(found, 0u);
    return worst;
}

// Counts pictures by reason; text and rules are left out.
std::map<std::string, int> reasons(const std::vector<OCRRegion>& regions) {
    std::map<std::string, int> out;
    for (const auto& r : regions)
        if (r.is(RegionKind::image)) ++out[r.auto_reason()];
    return out;
}

// Returns the first match in list order, or null. The pointer refers into the caller's vector,
// which must outlive it and stay unchanged.
const OCRRegion* text_starting(const std::vector<OCRRegion>& regions, const std::string& start) {
    for (const auto& r : regions)
        if (r.is(RegionKind::text) && r.text().starts_with(start)) return &r;
    return nullptr;
}

// One drawing holds every kind of content at once, because the parts can disturb each other: table
// lines must stay rules while the lines around the formula become part of a picture.
TEST(ImageDocument, APageOfColumnsStylesATableAPictureAndAFormula) {
    ScratchFolder folder;
    const std::string sans = font_file("Liberation Sans"), bold = font_file("Liberation Sans:style=Bold"),
                      serif_italic = font_file("Liberation Serif:style=Italic");
    // Font, size and colour settings stay in force for the annotations that follow, so the order
    // of the arguments matters. Each later block sets again what it needs.
    std::vector<std::string> drawing = {"-fill",     "black",      "-font",
                                        bold,        "-pointsize", "44",
                                        "-annotate", "+120+170",   "Quarterly Harbour Report",
                                        "-font",     sans,         "-pointsize",
                                        "30"};
    const char* left[] = {"Ships arrived early this", "season and the harbour", "handled more cargo than",
                          "during any earlier year"};
    const char* right[] = {"Warehouse space remained", "scarce while the cranes", "worked through several",
                           "long winter nights"};
    for (int i = 0; i < 4; ++i) {
        // Both columns share the baselines 280, 330, 380 and 430, which the reading order at the
        // end depends on.
        const std::string y = std::to_string(280 + 50 * i);
        drawing.insert(drawing.end(),
                       {"-annotate", "+120+" + y, left[i], "-annotate", "+880+" + y, right[i]});
    }
    drawing.insert(drawing.end(),
                   {"-font", serif_italic, "-pointsize", "34", "-annotate", "+120+560",
                    "Visitors praised the quiet evening promenade", "-font", sans, "-pointsize", "30"});
    // A ruled table of three rows and two columns.
    drawing.insert(drawing.end(), {"-stroke", "black", "-strokewidth", "2"});
    // Four horizontal and three vertical lines bound the three rows and two columns.
    for (const int y : {640, 710, 780, 850})
        drawing.insert(drawing.end(),
                       {"-draw", "line 120," + std::to_string(y) + " 1000," + std::to_string(y)});
    for (const int x : {120, 560, 1000})
        drawing.insert(drawing.end(),
                       {"-draw", "line " + std::to_string(x) + ",640 " + std::to_string(x) + ",850"});
    // The stroke is switched off before the cell texts; left on, it would outline the letters and
    // thicken them.
    drawing.insert(drawing.end(),
                   {"-stroke",   "none",      "-annotate", "+150+688",  "Vessel",    "-annotate", "+590+688",
                    "Tonnage",   "-annotate", "+150+758",  "Northern",  "-annotate", "+590+758",  "Heavy",
                    "-annotate", "+150+828",  "Southern",  "-annotate", "+590+828",  "Light"});
    // A picture: a filled shape with a circle inside.
    drawing.insert(drawing.end(), {"-fill", "#2a6fb0", "-draw", "rectangle 1100,640 1500,980", "-fill",
                                   "#f4c430", "-draw", "circle 1300,810 1300,900", "-fill", "black"});
    // A boxed formula of two lines.
    drawing.insert(drawing.end(), {"-stroke", "black", "-strokewidth", "2", "-draw", "line 120,1000 900,1000",
                                   "-draw", "line 120,1160 900,1160", "-draw", "line 120,1000 120,1160",
                                   "-stroke", "none", "-annotate", "+170+1060", "total = cargo + fees",
                                   "-annotate", "+170+1130", "fees = rate * days"});
    const char* tail[] = {"The harbour office thanks every crew", "for the careful work during repairs"};
    for (int i = 0; i < 2; ++i)
        drawing.insert(drawing.end(), {"-annotate", "+120+" + std::to_string(1300 + 50 * i), tail[i]});
    const fs::path page = folder / "report.png";
    draw_page(page, 1654, 1500, "white", drawing);
    const image::Image image = open_image(page);
    const auto regions = recognize_auto(image, "eng");
    const auto why = reasons(regions);
    bool formula = false;
    // Merged crops join their reasons with "; ", so the wanted one is looked for at the start and
    // not as the whole string.
    for (const auto& [reason, n] : why)
        if (reason.starts_with("Boxed multiline formula")) formula = true;
    EXPECT_TRUE(formula) << dump_json(regions_to_json(regions));
    bool picture = false;
    // The test area lies well inside the drawn shape of 1100..1500 by 640..980, so the picture's
    // exact edges do not matter.
    for (const auto& r : regions)
        if (r.is(RegionKind::image) && overlaps(r.box(), Box{1150, 700, 1450, 900})) picture = true;
    EXPECT_TRUE(picture);
    const auto rules = std::count_if(regions.begin(), regions.end(),
                                     [](const OCRRegion& r) { return r.is(RegionKind::rule); });
    // The table accounts for seven rules, four across and three down. More are allowed.
    EXPECT_GE(rules, 7);
    const OCRRegion* heading = text_starting(regions, "Quarterly");
    // ASSERT leaves the test here; with EXPECT the next line would go through a null pointer.
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->bold());
    const OCRRegion* italic = text_starting(regions, "Visitors");
    ASSERT_NE(italic, nullptr);
    EXPECT_EQ(italic->font(), "Times New Roman");
    EXPECT_TRUE(italic->italic());
    const OCRRegion* column = text_starting(regions, "Warehouse");
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->font(), "Arial");
    EXPECT_FALSE(column->bold());
    // The right column is drawn at x = 880, so a region joined across both columns would start
    // near 120 and fail.
    EXPECT_NEAR(column->box().x0, 880, 5);
    ASSERT_NE(text_starting(regions, "Northern"), nullptr) << testing::describe(regions);
    check_placement(folder.path(), image, regions, 1);
    // The second column is read after the first, row by row.
    std::string order;
    // All texts go into one string in reading order, so comparing positions in it compares the
    // order of the lines.
    for (const auto& r : reading_order(regions))
        if (r.is(RegionKind::text)) order += r.text() + "|";
    EXPECT_LT(order.find("Ships arrived"), order.find("Warehouse space"));
    EXPECT_LT(order.find("Warehouse space"), order.find("season and"));
}

// The text is light on a dark ground. text_starting looks at text regions alone, so a line that
// had been turned into a picture would come back as null and fail.
TEST(ImageDocument, ADarkScreenshotKeepsItsTextEditable) {
    ScratchFolder folder;
    const fs::path page = folder / "dark.png";
    draw_page(page, 1200, 420, "#1e1f22",
              {"-fill", "#e6e6e6", "-font", font_file("Liberation Sans"), "-pointsize", "30", "-annotate",
               "+60+100", "Settings saved for every window", "-annotate", "+60+160",
               "Restart the program to apply them", "-font", font_file("Liberation Serif"), "-annotate",
               "+60+260", "Written notes appear in serif letters"});
    const image::Image image = open_image(page);
    const auto regions = recognize_auto(image, "eng");
    const OCRRegion* first = text_starting(regions, "Settings");
    const OCRRegion* serif = text_starting(regions, "Written");
    // Both pointers are checked before either is used, and the dump shows what was recognized
    // instead.
    ASSERT_TRUE(first && serif) << dump_json(regions_to_json(regions));
    EXPECT_EQ(first->font(), "Arial");
    EXPECT_FALSE(first->bold());
    EXPECT_EQ(serif->font(), "Times New Roman");
    check_placement(folder.path(), image, regions, 1);
}

TEST(ImageDocument, ATallPageIsSpreadOverThreeSheets) {
    ScratchFolder folder;
    std::vector<std::string> drawing = {"-fill",      "black", "-font", font_file("Liberation Sans"),
                                        "-pointsize", "28"};
    // The baselines run from 150 to 150 + 350 × 11 = 4000 on a page 4300 pixels high, which puts
    // lines on each of the three sheets.
    for (int i = 0; i < 12; ++i)
        drawing.insert(drawing.end(), {"-annotate", "+80+" + std::to_string(150 + 350 * i),
                                       "Paragraph " + std::to_string(i + 1) + " keeps its place on paper"});
    const fs::path page = folder / "tall.png";
    draw_page(page, 1000, 4300, "white", drawing);
    const image::Image image = open_image(page);
    // Plain recognition is used here instead of the automatic layout, so the placement check
    // covers its regions too.
    auto regions = recognize_image(image, "eng");
    ASSERT_GE(regions.size(), 12u);
    check_placement(folder.path(), image, regions, 3);
    // A picture region converted back to text comes back in whole-image pixels.
    OCRRegion picture = OCRRegion::make(RegionKind::image, Box{60.4, 1150.6, 700.2, 1210});
    // Paragraph 4 has its baseline at 150 + 350 × 3 = 1200, between the picture's edges 1150.6 and
    // 1210, and no other line falls inside.
    const auto converted = image_region_to_text(image, picture, "eng");
    ASSERT_EQ(converted.size(), 1u);
    EXPECT_EQ(converted[0].text(), "Paragraph 4 keeps its place on paper");
    EXPECT_NEAR(converted[0].box().x0, 80, 4);
    EXPECT_NEAR(converted[0].words().front().box().y0, 1180, 6);  // the cap height above the baseline at 1200
    EXPECT_FALSE(converted[0].fields.contains("auto_reason"));
    try {
        // The area ends at y = 100, above the first line with its baseline at 150, so there is no
        // ink to read. The call must then throw instead of returning an empty list.
        image_region_to_text(image, OCRRegion::make(RegionKind::image, whole_box(700, 10, 990, 100)), "eng");
        ADD_FAILURE() << "an empty area gave text";
    } catch (const UserError& e) {
        EXPECT_STREQ(e.what(), "No text was recognized in this image region. The image has been retained.");
    }
}

// A white page without regions yields nothing at all, not an empty picture.
TEST(ImageDocument, NothingReadableBecomesOnePictureOrNothing) {
    const image::Image blank(300, 200, image::Bands::rgb, 255);
    EXPECT_TRUE(classify_regions(blank, {}).empty());
    image::Image inked = blank;
    // One band of one pixel is enough to count as ink. With no text on the page the result is a
    // picture of the full 300 × 200 image, not a small box around the pixel.
    inked.at(150, 100, 0) = 0;
    const auto whole = classify_regions(inked, {});
    ASSERT_EQ(whole.size(), 1u);
    // Comparing the dumped fields as a string checks their order as well, and shows that no
    // further field was added.
    EXPECT_EQ(dump_json(whole[0].fields, -1),
              R"({"kind":"image","box":[0,0,300,200],"text":"","auto_reason":"No reliable text"})");
}

}  // namespace
}  // namespace tkv::imageocr
