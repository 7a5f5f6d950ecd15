#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <optional>

#include "imageocr/recognition.hpp"
#include "imageocr/source_image.hpp"
#include "page_fixture.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/image/geometry.hpp"

namespace tkv::imageocr {
namespace {

using testing::draw_page;
using testing::font_file;
using testing::ScratchFolder;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// A stand-in program: a shell script that answers the language list and then does `recognition`.
std::string fake_tesseract(const ScratchFolder& folder, const std::string& list,
                           const std::string& recognition) {
    const auto path = folder / "fake-tesseract";
    write_file_atomic(
        path, "#!/bin/sh\nif [ \"$1\" = --list-langs ]; then\n" + list + "\nfi\n" + recognition + "\n");
    ::chmod(path.c_str(), 0755);
    return path.string();
}

const OCRRegion* find_text(const std::vector<OCRRegion>& regions, const std::string& text) {
    for (const auto& r : regions)
        if (r.is(RegionKind::text) && r.text() == text) return &r;
    return nullptr;
}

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
    ASSERT_TRUE(left && right && heading) << dump_json(regions_to_json(regions));
    // Ink of 30-pixel text starts near the pen position and rises above the baseline.
    EXPECT_NEAR(left->box().x0, 80, 4);
    EXPECT_NEAR(right->box().x0, 800, 4);
    EXPECT_NEAR(left->box().y1, 120, 8);
    EXPECT_NEAR(left->size(), 30, 3);
    EXPECT_NEAR(heading->size(), 52, 5);
    EXPECT_TRUE(heading->bold());
    EXPECT_FALSE(left->bold());
    EXPECT_EQ(left->font(), "Arial");
    EXPECT_EQ(left->words().size(), 3u);
    EXPECT_EQ(left->fields.begin().key(), "kind");
    const auto rule = std::find_if(regions.begin(), regions.end(),
                                   [](const OCRRegion& r) { return r.is(RegionKind::rule); });
    ASSERT_NE(rule, regions.end());
    EXPECT_NEAR(rule->box().y0, 419, 2);
    for (std::size_t i = 1; i < regions.size(); ++i) {
        const Box a = regions[i - 1].box(), b = regions[i].box();
        EXPECT_TRUE(a.y0 < b.y0 || (a.y0 == b.y0 && a.x0 <= b.x0));
    }
}

TEST(RecognizeImage, RefusesLanguagesThatAreNotInstalled) {
    const image::Image blank(60, 40, image::Bands::rgb, 255);
    const auto installed = installed_languages();
    ASSERT_NE(std::find(installed.begin(), installed.end(), "eng"), installed.end());
    EXPECT_NO_THROW(recognize_image(blank, "eng+"));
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
    EXPECT_TRUE(recognize_image(blank, "eng", false).empty());
}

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
    const ScopedEnv temporary("TMPDIR", folder.path().string());  // where each run puts its folder
    {
        ScopedEnv path("PATH", folder.path().string());
        ScopedEnv command("TESSERACT_CMD", "");
        EXPECT_EQ(engine_error(blank),
                  "Tesseract OCR was not found. Install Tesseract or set TESSERACT_CMD to its executable; "
                  "the bundled "
                  "TKV engine is also supported.");
    }
    {
        ScopedEnv command("TESSERACT_CMD",
                          fake_tesseract(folder, "echo 'List of languages'; echo eng; exit 0",
                                         "echo 'Error opening data file' >&2; exit 1"));
        EXPECT_EQ(engine_error(blank), "Tesseract could not process the image:\nError opening data file");
    }
    {
        ScopedEnv command("TESSERACT_CMD",
                          fake_tesseract(folder, "echo eng; exit 0", "echo 'some plain text'"));
        EXPECT_EQ(engine_error(blank),
                  "Tesseract did not return positional OCR data. Check the installed OCR engine.");
    }
    {
        ScopedEnv command("TESSERACT_CMD", fake_tesseract(folder, "echo osd; exit 0", "exit 0"));
        EXPECT_EQ(
            engine_error(blank),
            "No OCR text languages were found. Install at least the English language data for Tesseract.");
    }
    // No folder of a run outlives it, whatever the outcome.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename(), "fake-tesseract");
}

TEST(RecognizeImage, AHangingTesseractIsKilledAtItsTimeLimit) {
    const image::Image blank(60, 40, image::Bands::rgb, 255);
    ScratchFolder folder;
    ScopedEnv command("TESSERACT_CMD", fake_tesseract(folder, "sleep 600", "sleep 600"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(engine_error(blank), "OCR timed out. Try a smaller image or region.");
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_LT(waited, std::chrono::seconds(40));  // the language list's limit is 20 seconds
    EXPECT_GE(waited, std::chrono::seconds(19));
}

}  // namespace
}  // namespace tkv::imageocr
