/*
 * Runs recognize_image on drawn pages and on images built in memory, and checks the regions it
 * returns, the messages it throws and what it exchanges with the Tesseract process. Some tests use
 * the installed Tesseract; others point TESSERACT_CMD at a script from fake_tesseract, whose first
 * command text answers the language listing and whose second answers the reading. Such a script
 * can save its arguments and standard input in the scratch folder, where the test inspects them
 * after the call. Word tables hold pixels of the scaled image that was sent, while expected boxes
 * hold source pixels, so both sides of the scaling are covered.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "imageocr/fonts.hpp"
#include "imageocr/recognition.hpp"
#include "imageocr/source_image.hpp"
#include "page_fixture.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/base/numbers.hpp"
#include "support/base/regex.hpp"
#include "support/base/text.hpp"
#include "support/image/geometry.hpp"
#include "support/tesseract/run.hpp"

namespace tkv::imageocr {
namespace {

using testing::draw_page;
using testing::fake_tesseract;
using testing::font_file;
using testing::ScopedEnv;
using testing::ScratchFolder;

// Gives the first text region whose whole text equals the argument, or null when none does. The
// pointer leads into the caller's vector, so that vector must be a named object that outlives it.
const OCRRegion* find_text(const std::vector<OCRRegion>& regions, const std::string& text) {
    for (const auto& r : regions)
        if (r.is(RegionKind::text) && r.text() == text) return &r;
    return nullptr;
}

// Real fonts and the installed Tesseract are at work here, so positions and sizes have tolerances.
// The columns share their baselines at y = 120 and 180: if a line were joined across the gap
// between them, the exact-text lookups of both top lines would fail.
TEST(RecognizeImage, TwoColumnsBecomeOneRegionPerRunOfWordsWithSizeAndWeight) {
    ScratchFolder folder;
    const auto page = folder / "columns.png";
    draw_page(page, 1400, 600, "white",
              {"-fill",
               "black",
               "-font",
               font_file("Liberation Sans"),
               "-pointsize",
               "30",
               "-annotate",
               "+80+120",
               "Left column words",
               "-annotate",
               "+80+180",
               "second left line",
               "-annotate",
               "+800+120",
               "Right column text",
               "-annotate",
               "+800+180",
               "another right line",
               "-font",
               font_file("Liberation Sans:style=Bold"),
               "-pointsize",
               "52",
               "-annotate",
               "+80+320",
               "Heading here",
               "-stroke",
               "black",
               "-strokewidth",
               "2",
               "-draw",
               "line 80,420 1300,420"});
    const auto regions = recognize_image(open_image(page), "eng");
    const OCRRegion* left = find_text(regions, "Left column words");
    const OCRRegion* right = find_text(regions, "Right column text");
    const OCRRegion* heading = find_text(regions, "Heading here");
    // The lines below dereference all three pointers, so a failed lookup has to end the test here.
    ASSERT_TRUE(left && right && heading) << dump_json(regions_to_json(regions));
    // Ink of 30-pixel text starts near the pen position and rises above the baseline.
    EXPECT_NEAR(left->box().x0, 80, 4);
    EXPECT_NEAR(right->box().x0, 800, 4);
    // No letter of this line descends below the baseline, so the bottom of its box lies near y =
    // 120.
    EXPECT_NEAR(left->box().y1, 120, 8);
    EXPECT_NEAR(left->size(), 30, 3);
    EXPECT_NEAR(heading->size(), 52, 5);
    EXPECT_TRUE(heading->bold());
    EXPECT_FALSE(left->bold());
    EXPECT_EQ(left->font(), "Arial");
    EXPECT_EQ(left->words().size(), 3u);
    // Key order counts: in an object sorted by key, "bold" would come before "kind".
    EXPECT_EQ(left->fields.begin().key(), "kind");
    const auto rule = std::find_if(regions.begin(), regions.end(),
                                   [](const OCRRegion& r) { return r.is(RegionKind::rule); });
    ASSERT_NE(rule, regions.end());
    // A stroke 2 pixels wide centred on y = 420 begins about one pixel higher, at 419.
    EXPECT_NEAR(rule->box().y0, 419, 2);
    // Regions come sorted by top edge and then by left edge; comparing neighbours is enough to
    // prove the whole order.
    for (std::size_t i = 1; i < regions.size(); ++i) {
        const Box a = regions[i - 1].box(), b = regions[i].box();
        EXPECT_TRUE(a.y0 < b.y0 || (a.y0 == b.y0 && a.x0 <= b.x0));
    }
}

// Tesseract's word table for a 400 × 200 reading: its cells are twice the source pixels.
constexpr const char* kWordTable =
    "level\tpage_num\tblock_num\tpar_num\tline_num\tword_num\tleft\ttop\twidth\theight\tconf\ttext\n"
    "1\t1\t0\t0\t0\t0\t0\t0\t400\t200\t-1\t\n"
    "4\t1\t1\t1\t1\t0\t100\t40\t200\t20\t-1\tghost\n"
    "5\t1\t1\t1\t1\t1\t100\t40\t50\t20\t91\t12\n"
    "5\t1\t1\t1\t1\t2\t194\t40\t10\t20\t85\t%\n"  // 22 pixels after "12": exactly 2.2 heights
    "5\t1\t1\t1\t1\t3\t204\t40\t10\t20\t90\t   \n"
    "\n"
    "5\t1\t1\t1\t1\t4\t249\t40\t20\t20\t88\t77\n"  // 22.5 pixels after "%"
    "5\t1\t1\t1\t2\t1\t100\t100\t40\t24\t70\t12\n"
    "5\t1\t1\t1\t2\t2\t150\t100\t20\t24\t95\t%\n"
    "5\t1\t2\t1\t1\t1\t300\t160\t10\t10\t60\t4\n"
    "5\t1\t3\t1\t1\t1\t20\t0\t30\t30\t99\t99\n"
    "5\t1\t3\t1\t2\t1\t20\t150\t100\t40\t80\tHello\n";

// The scale is 2, so cell 100 becomes 50.0. On the first line "12" ends at 150 and "%" starts at
// 194: 44 / 2 = 22 pixels, not more than 2.2 times the height of 10, so they stay together. "77"
// starts 45 / 2 = 22.5 pixels after "%" and becomes its own region. The blank word from 204 to 214
// must not count when gaps are measured: it would shrink this one to 17.5 pixels and join them.
TEST(RecognizeImage, WordTableBecomesRegionsInSourcePixels) {
    ScratchFolder folder;
    const ScopedEnv temporary("TMPDIR", folder.path().string());
    write_file_atomic(folder / "words.tsv", kWordTable);
    const std::string seen = (folder / "seen").string();
    const ScopedEnv command(
        "TESSERACT_CMD",
        fake_tesseract(folder, "echo 'List of available languages (2):'; echo eng; echo osd; exit 0",
                       "echo \"$@\" > " + seen + ".txt; cat > " + seen + ".png; cat " +
                           (folder / "words.tsv").string()));
    // A 200 × 100 page is read at twice its size, with its rule painted white first.
    image::Image page(200, 100, image::Bands::rgb, 255);
    image::fill_box(page, image::Box{0, 95, 200, 96}, image::Rgb{0, 0, 0});
    const auto regions = recognize_image(page, "eng+");

    // The trailing plus of "eng+" does not reach the command line. The pattern is anchored at both
    // ends, so an additional argument fails too.
    EXPECT_TRUE(Regex(R"(^stdin stdout -l eng --psm 3 tsv$)").search(text::trim(read_file(seen + ".txt"))))
        << read_file(seen + ".txt");
    const image::Image sent = open_image(seen + ".png");
    EXPECT_EQ(sent.width(), 400);
    EXPECT_EQ(sent.height(), 200);
    // Source row 95 becomes rows 190 and 191 of the image sent, so this pixel lies on the rule;
    // white proves that it was painted over before the reading.
    EXPECT_EQ(sent.at(100, 190, 0), 255);
    // Hello is 40 cells high, thus 20 source pixels. Its size is scaled from the ink height at
    // size 100: an ink height of 80 would give 20 * 100 / 80 = 25.0.
    const double hello = numbers::round_half_even(20 * 100 / measure_font("Hello", 100).ink_height, 1);
    // Sorting by top edge puts '99' first, though its block comes late in the table, and the rule
    // last. A region takes the lowest confidence of its words: 91 and 85 give 85.0, not their mean
    // of 88.0. The "ghost" row is of level 4, a line, and only rows of level 5 are words.
    const std::string expected =
        "text[10.0,0.0,25.0,15.0] '99' 16.0 bold 99.0\n"
        "text[50.0,20.0,102.0,30.0] '12 %' 10.6 85.0\n"
        "text[124.5,20.0,134.5,30.0] '77' 10.6 88.0\n"
        "text[50.0,50.0,85.0,62.0] '12 %' 12.8 70.0\n"
        "text[10.0,75.0,60.0,95.0] 'Hello' " +
        Json(hello).dump() +
        " bold 80.0\n"
        "text[150.0,80.0,155.0,85.0] '4' 6 60.0\n"
        "rule[0,95,200,96]\n";
    std::string described;
    for (const auto& r : regions) {
        described += r.fields["kind"].get<std::string>() + r.fields["box"].dump();
        if (r.is(RegionKind::text))
            described += " '" + r.text() + "' " + r.fields["size"].dump() + (r.bold() ? " bold " : " ") +
                         r.fields["confidence"].dump();
        described += "\n";
    }
    EXPECT_EQ(described, expected);
    ASSERT_EQ(regions[1].words().size(), 2u);
    // Each word keeps its own confidence, 91.0 here, beside the region's 85.0.
    EXPECT_EQ(regions[1].words()[0].fields.dump(),
              R"({"text":"12","box":[50.0,20.0,75.0,30.0],"confidence":91.0})");
    std::vector<std::string> keys;
    for (const auto& [key, value] : regions[1].fields.items()) keys.push_back(key);
    EXPECT_EQ(text::join(keys, " "), "kind box text words font size bold italic confidence");

    // One text line without rules; the page reaches the program through its
    // standard input, so nothing is written to the temporary folder.
    const auto line = recognize_image(page, "eng", false, 7);
    // The second run has overwritten seen.txt with its own arguments. The space after 7 keeps a
    // longer number from matching.
    EXPECT_NE(read_file(seen + ".txt").find("--psm 7 "), std::string::npos);
    // A rule at y = 95 would sort last, so looking at the last region is enough.
    EXPECT_FALSE(line.back().is(RegionKind::rule));
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("tkv-image-ocr-")) << entry.path();
}

// The width sets the scale in these cases: 2400 / 4000 = 0.6 and 2400 / 3000 = 0.8, while a page
// already 2400 wide is sent as it is. Boxes are divided by the same scale: at 0.6 the left edge
// 240 becomes 400, and the bottom edge 120 + 30 = 150 becomes 250.
TEST(RecognizeImage, LargeImagesAreReadAtMost2400WideAndTwelveMegapixels) {
    ScratchFolder folder;
    write_file_atomic(
        folder / "words.tsv",
        "level\tpage_num\tblock_num\tpar_num\tline_num\tword_num\tleft\ttop\twidth\theight\tconf\ttext\n"
        "5\t1\t1\t1\t1\t1\t240\t120\t60\t30\t90\t123\n");
    const std::string seen = (folder / "seen.png").string();
    const ScopedEnv command("TESSERACT_CMD",
                            fake_tesseract(folder, "echo eng; exit 0",
                                           "cat > " + seen + "; cat " + (folder / "words.tsv").string()));
    struct Case {
        int width, height, read_width, read_height;
        double scale;
    };
    for (const Case c : {Case{2400, 1000, 2400, 1000, 1.0}, Case{4000, 3000, 2400, 1800, 0.6},
                         Case{3000, 4000, 2400, 3200, 0.8}}) {
        const auto regions = recognize_image(image::Image(c.width, c.height, image::Bands::rgb, 255), "eng");
        // Must be read before the next case, whose run overwrites the same file.
        const image::Image sent = open_image(seen);
        EXPECT_EQ(sent.width(), c.read_width) << c.width;
        EXPECT_EQ(sent.height(), c.read_height) << c.width;
        ASSERT_EQ(regions.size(), 1u);
        const Box box = regions[0].box();
        EXPECT_DOUBLE_EQ(box.x0, 240 / c.scale);
        EXPECT_DOUBLE_EQ(box.y1, 150 / c.scale);
    }
}

TEST(RecognizeImage, RefusesLanguagesThatAreNotInstalled) {
    const image::Image blank(60, 40, image::Bands::rgb, 255);
    const auto installed = tesseract::installed_languages();
    ASSERT_NE(std::find(installed.begin(), installed.end(), "eng"), installed.end());
    EXPECT_NO_THROW(recognize_image(blank, "eng+"));
    // Empty parts are dropped, which lets "eng+" pass above but leaves "" and "+" without a
    // language. Codes are compared exactly: "ENG" differs in case, and " ces" has a leading space,
    // so it is refused even where ces is installed.
    for (const char* bad : {"", "+", "eng+ ces", "klingon", "ENG"}) {
        try {
            recognize_image(blank, bad);
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const UserError& e) {
            std::string listed;
            for (const auto& code : installed) listed += (listed.empty() ? "" : ", ") + code;
            EXPECT_EQ(std::string(e.what()), "Choose installed OCR languages. Available: " + listed);
        }
    }
    // A blank page is a valid reading with no regions, not an error.
    EXPECT_TRUE(recognize_image(blank, "eng", false).empty());
}

// Returns the message of an EngineError, or an empty string when recognition succeeds, so an
// unexpected success fails the caller's comparison. Exceptions of unrelated types pass through and
// fail the test.
std::string engine_error(const image::Image& image) {
    try {
        recognize_image(image, "eng");
        return "";
    } catch (const EngineError& e) {
        return e.what();
    }
}

TEST(RecognizeImage, MissingFailingAndSilentTesseractGiveTheirMessages) {
    const image::Image blank(60, 40, image::Bands::rgb, 255);
    ScratchFolder folder;
    const ScopedEnv temporary("TMPDIR", folder.path().string());  // where a run would put a file
    {
        // With TESSERACT_CMD empty the program is looked for on PATH, so PATH must name a folder
        // without it; otherwise an installed Tesseract could be found.
        ScopedEnv path("PATH", folder.path().string());
        ScopedEnv command("TESSERACT_CMD", "");
        EXPECT_EQ(engine_error(blank),
                  "Tesseract OCR was not found. Install Tesseract or set TESSERACT_CMD to its executable; "
                  "the bundled "
                  "TKV engine is also supported.");
    }
    {
        // The listing has to succeed so that the failure comes from the reading, whose standard
        // error ends up in the message.
        ScopedEnv command("TESSERACT_CMD",
                          fake_tesseract(folder, "echo 'List of languages'; echo eng; exit 0",
                                         "echo 'Error opening data file' >&2; exit 1"));
        EXPECT_EQ(engine_error(blank), "Tesseract could not process the image:\nError opening data file");
    }
    {
        // The reading exits with 0, so only its output, which is no word table, reveals the
        // failure.
        ScopedEnv command("TESSERACT_CMD",
                          fake_tesseract(folder, "echo eng; exit 0", "echo 'some plain text'"));
        EXPECT_EQ(engine_error(blank),
                  "Tesseract did not return positional OCR data. Check the installed OCR engine.");
    }
    {
        // osd is data for orientation and script detection, so a list holding nothing else has no
        // language to read text in.
        ScopedEnv command("TESSERACT_CMD", fake_tesseract(folder, "echo osd; exit 0", "exit 0"));
        EXPECT_EQ(
            engine_error(blank),
            "No OCR text languages were found. Install at least the English language data for Tesseract.");
    }
    // No run writes a file, whatever the outcome.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename(), "fake-tesseract");
}

TEST(RecognizeImage, AHangingTesseractIsKilledAtItsTimeLimit) {
    const image::Image blank(60, 40, image::Bands::rgb, 255);
    ScratchFolder folder;
    // Both commands sleep, and the listing comes first, so its limit is the one that expires.
    ScopedEnv command("TESSERACT_CMD", fake_tesseract(folder, "sleep 600", "sleep 600"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(engine_error(blank), "OCR timed out. Try a smaller image or region.");
    const auto waited = std::chrono::steady_clock::now() - start;
    // Less than 40 seconds rules out waiting through a second limit of 20; at least 19 shows that
    // the message came from the timeout and not from an early failure.
    EXPECT_LT(waited, std::chrono::seconds(40));  // the language list's limit is 20 seconds
    EXPECT_GE(waited, std::chrono::seconds(19));
}

}  // namespace
}  // namespace tkv::imageocr
