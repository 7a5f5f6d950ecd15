#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>

#include "imageocr/docx_export.hpp"
#include "imageocr/fonts.hpp"
#include "imageocr/source_image.hpp"
#include "page_fixture.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/base/regex.hpp"

namespace tkv::imageocr {
namespace {

namespace fs = std::filesystem;
using testing::run_tool;
using testing::ScratchFolder;

OCRRegion region(const char* json) {
    return OCRRegion::from_json(Json::parse(json));
}

std::string part(const fs::path& docx, const std::string& name) {
    return testing::zip_member(docx, name);
}

std::size_t count(const std::string& text, const std::string& needle) {
    std::size_t n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

image::Image grey_page(int w, int h) {
    image::Image img(w, h, image::Bands::rgb, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.at(x, y, 1) = static_cast<std::uint8_t>((x + y) % 256);
    return img;
}

TEST(ExportDocx, PlacesFramesRunsRulesAndPicturesAtTheirScaledPlaces) {
    ScratchFolder folder;
    const image::Image image = grey_page(1000, 600);
    const std::vector<OCRRegion> regions = {
        region(R"({"kind":"text","box":[100,200,500,240],"text":"Scaled sample","size":30})"),
        region(R"({"kind":"image","box":[600,300,700,400]})"),
        region(R"({"kind":"rule","box":[100,500,900,503],"vertical":false,"color":"ff0000"})"),
    };
    const fs::path target = folder / "nested" / "scan_OCR.docx";
    const mode_t umask_before = ::umask(022);
    const ImageDocxResult result = export_docx(image, regions, target);
    ::umask(umask_before);
    // A document like any other of the user's files, not one only its owner may read.
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0644));
    EXPECT_EQ(result.pages, 1);
    EXPECT_EQ(result.text_regions, 1);
    EXPECT_EQ(result.image_regions, 1);
    EXPECT_EQ(result.path, target);
    EXPECT_EQ(testing::ooxml_errors(target), "");
    const std::string body = part(target, "word/document.xml");
    const double scale = 0.198 * 72 / 25.4;
    EXPECT_NE(
        body.find(
            R"(<w:framePr w:w="4535" w:h="449" w:x="1463" w:y="2525" w:hAnchor="page" w:vAnchor="page" w:hRule="atLeast" w:wrap="none"/>)"),
        std::string::npos)
        << body;
    EXPECT_NE(body.find(R"(w:line="584" w:lineRule="exact")"), std::string::npos);
    EXPECT_NE(body.find(R"(<w:sz w:val="33"/>)"), std::string::npos);
    EXPECT_NE(body.find(R"(<w:rFonts w:ascii="Arial" w:hAnsi="Arial"/>)"), std::string::npos);
    EXPECT_NE(body.find(R"(<w:b w:val="0"/>)"), std::string::npos);
    EXPECT_NE(body.find(R"(<w:color w:val="000000"/>)"), std::string::npos);
    // The width is fitted for the 16.5 points written, the box less one pixel.
    const double measured = measure_font("Scaled sample", 16.5 / scale).advance;
    const int percent = static_cast<int>(std::floor(100 * 399 / measured));
    EXPECT_NE(body.find("<w:w w:val=\"" + std::to_string(percent) + "\"/><w:sz w:val=\"33\"/></w:rPr>"),
              std::string::npos)
        << body;
    EXPECT_NE(body.find(R"(<w:top w:val="single" w:sz="13" w:space="0" w:color="FF0000"/>)"),
              std::string::npos);
    EXPECT_NE(
        body.find(R"(name="Preserved region 1" descr="Equation, symbol or image preserved from the source")"),
        std::string::npos);
    EXPECT_NE(body.find(R"(distT="0" distB="0" distL="0" distR="0")"), std::string::npos);
    // The picture is the box grown by 3 pixels, framed and shown at the same scale.
    const auto twips = [&](double points) { return std::to_string(std::lround(points * 20)); };
    const double margin = 17.007874015748033;
    EXPECT_NE(
        body.find("<w:framePr w:w=\"" + twips(106 * scale) + "\" w:h=\"" + twips(106 * scale) + "\" w:x=\"" +
                  twips(margin + 597 * scale) + "\" w:y=\"" + twips(margin + 297 * scale) + "\""),
        std::string::npos);
    EXPECT_NE(body.find("w:line=\"" + twips(106 * scale + 2) + "\" w:lineRule=\"atLeast\""),
              std::string::npos);
    EXPECT_NE(body.find("cx=\"" + std::to_string(std::lround(106 * scale * 12700)) + "\""),
              std::string::npos);
    write_file_atomic(folder / "crop.png", part(target, "word/media/image1.png"));
    const image::Image crop = open_image(folder / "crop.png");
    EXPECT_EQ(crop.width(), 106);
    EXPECT_EQ(crop.height(), 106);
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
    EXPECT_EQ(result.pages, 3);
    EXPECT_EQ(testing::ooxml_errors(target), "");
    const std::string body = part(target, "word/document.xml");
    EXPECT_EQ(count(body, R"(<w:br w:type="page"/>)"), 2u);
    EXPECT_EQ(count(body, "<w:left "), 3u);
    // Heights of 285, 285 and 130 rows at 1 mm a row, each piece at the top margin.
    const double twips_per_row = 72 / 25.4 * 20;
    for (const int rows : {285, 130})
        EXPECT_NE(body.find("w:h=\"" + std::to_string(std::lround(rows * twips_per_row)) + "\" w:x"),
                  std::string::npos);
    EXPECT_EQ(count(body, R"(w:y="340")"), 4u)
        << body;  // the text's top lies within 0.18 × size of the page start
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
    EXPECT_NE(body.find("w:line=\"" + std::to_string(std::lround(40 * scale * 1.3 / 2 * 20)) +
                        "\" w:lineRule=\"exact\""),
              std::string::npos)
        << body;
    const double written = std::floor(12 * scale * 2) / 2 / scale;
    const double widest = measure_font("the much longer line", written).advance;
    const int percent = static_cast<int>(std::floor(100 * 99 / widest));
    EXPECT_NE(body.find("<w:w w:val=\"" + std::to_string(percent) + "\"/>"), std::string::npos) << percent;
    EXPECT_NE(body.find("<w:t>short</w:t><w:br/><w:t>the much longer line</w:t>"), std::string::npos);
}

TEST(ExportDocx, CharacterScaleStaysBetweenOneAndSixHundredPercent) {
    ScratchFolder folder;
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
    EXPECT_EQ(count(body, "<w:p>") + count(body, "<w:p "), 1u) << body;
}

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
    EXPECT_FALSE(fs::exists(folder / "new"));
    EXPECT_EQ(export_error({region(R"({"kind":"text","box":[0,0,200,10]})")}, folder / "new" / "x.docx"),
              "A region lies outside the source image.");
    EXPECT_FALSE(fs::exists(folder / "new"));

    const fs::path existing = folder / "kept.docx";
    write_file_atomic(existing, "the old document");
    EXPECT_EQ(export_error({}, existing), "There are no regions to export. Run OCR or add a region first.");
    EXPECT_EQ(read_file(existing), "the old document");
    // A target that cannot be replaced (here a folder in its place) fails and leaves no temporary file.
    fs::create_directories(folder / "busy.docx" / "inside");
    EXPECT_NE(export_error({region(R"({"kind":"text","box":[0,0,50,10],"text":"x"})")}, folder / "busy.docx"),
              "");
    EXPECT_TRUE(fs::exists(folder / "busy.docx" / "inside"));
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_TRUE(entry.path().filename() == "kept.docx" || entry.path().filename() == "busy.docx")
            << entry.path();
    export_docx(grey_page(100, 50), {region(R"({"kind":"text","box":[0,0,50,10],"text":"new"})")}, existing);
    EXPECT_NE(read_file(existing), "the old document");
}

}  // namespace
}  // namespace tkv::imageocr
