/*
 * Runs save_ocr_archive on images made at run time and checks both the record it returns and the
 * text file it writes. Each test takes a scratch folder and a request from request_for, puts
 * pictures into the image folder, and adjusts the request before the call. header and file_of
 * rebuild the expected file, while section cuts one picture's text out of the real one. Together
 * the tests cover the statuses for no images, a missing engine, success, warning and error, so
 * those that expect text need a working Tesseract.
 */
#include "export/ocr/ocr_archive.hpp"

#include <gtest/gtest.h>

#include "support/base/files.hpp"
#include "support/base/regex.hpp"
#include "support/base/text.hpp"
#include "support/image/magick.hpp"

namespace tkv::ocr {
namespace {

using tkv::testing::magick;
using tkv::testing::render_text;
using tkv::testing::ScratchFolder;
namespace fs = std::filesystem;

// Limits, threads, languages and engine command keep their defaults, and the expectations lean on
// that: the cut at 200 images and the languages eng+ces are not set here. Creating the image
// folder also creates `archive`, where the output goes.
OcrArchiveRequest request_for(const ScratchFolder& folder) {
    OcrArchiveRequest request;
    request.output_path = folder / "archive/Archive_OCR.txt";
    request.image_roots = {folder / "archive/assets/images"};
    request.title = "Test page";
    request.source_url = "https://example.com/start";
    request.final_url = "https://example.com/final";
    request.created_at = "2026-12-29T08:00:00";
    fs::create_directories(folder / "archive/assets/images");
    return request;
}

// Repeats the values of request_for, so both must change together. The empty last entry becomes
// the blank line before whatever a test appends.
std::vector<std::string> header(const std::string& title = "Test page") {
    return {"Kestrune Web Archive - OCR Text Export",
            std::string(48, '='),
            "",
            "Created: 2026-12-29T08:00:00",
            "Archive title: " + title,
            "Source URL: https://example.com/start",
            "Final captured URL: https://example.com/final",
            "Application: Kestrune Web Archive 2.1",
            "OCR languages requested: eng+ces",
            ""};
}

// Taken by value because an empty entry is added, which makes the joined text end in a line break:
// "a" and "b" give "a\nb\n".
std::string file_of(std::vector<std::string> lines) {
    lines.emplace_back();
    return text::join(lines, "\n");
}

// The text of the section labelled `label`, with every blank run folded to one
// blank per line (the layout spreads words by their pixel columns).
std::string section(const std::string& file, const std::string& label) {
    // The line breaks around the label make this match only a complete heading line with a blank
    // line under it.
    const std::string head = "\n--- " + label + " ---\n\n";
    const auto start = file.find(head);
    // A readable marker instead of an empty string, so a failed comparison names the label that
    // was not found.
    if (start == std::string::npos) return "(no section " + label + ")";
    const auto begin = start + head.size();
    // A section ends at the next heading. For the last one there is none, and npos passed on as
    // the length takes the rest of the file.
    const auto end = file.find("\n\n--- ", begin);
    std::vector<std::string> lines;
    for (const auto& line :
         text::split(file.substr(begin, end == std::string::npos ? end : end - begin), "\n"))
        lines.push_back(text::collapse_spaces(line));
    // Trimming comes after the folding and removes the blank lines at either end, such as the one
    // from the file's final line break.
    return text::trim(text::join(lines, "\n"));
}

// The first eight bytes are the real PNG signature, but no valid chunk follows. The file therefore
// looks like a picture by name and first bytes and fails only when it is read.
void damaged(const fs::path& path) {
    write_file_atomic(path, "\x89PNG\r\n\x1a\n damaged");
}

// The engine command names a program that does not exist, yet the status is no_images and not
// engine_missing, so the image list must be examined before the engine.
TEST(SaveOcrArchive, WithoutImagesWritesTheNoImagesFileAndChecksNoEngine) {
    ScratchFolder folder;
    OcrArchiveRequest request = request_for(folder);
    // An empty title is replaced in the file by the application's name, which is what header is
    // given below.
    request.title = "";
    request.tesseract_cmd = "no-such-tesseract-program";
    const OcrArchiveResult result = save_ocr_archive(request);
    EXPECT_EQ(result.status, OcrStatus::no_images);
    EXPECT_FALSE(result.engine_available);
    // The record holds the resolved path, so the expected one is resolved too; a temporary folder
    // reached through a symbolic link would differ otherwise.
    EXPECT_EQ(result.output_path, fs::weakly_canonical(request.output_path).string());
    EXPECT_FALSE(result.tesseract_command);
    auto lines = header("Kestrune Web Archive");
    for (const char* line : {"Status: no images found for OCR.", "",
                             "TKV currently runs OCR on original content images saved in assets/images.",
                             "Screenshot-page OCR can be added later if needed."})
        lines.emplace_back(line);
    EXPECT_EQ(read_file(request.output_path), file_of(lines));
    const Json json = ocr_archive_result_json(result);
    // Guards the shape of the record: a field added or dropped fails here.
    EXPECT_EQ(json.size(), 12u);
    EXPECT_EQ(json["status"], "no_images");
    EXPECT_EQ(json["engine"], "tesseract/" + std::string(kWordTableReaderName));
    // "engine" sorts before "status", so this holds only while the record keeps its fields in the
    // order of insertion.
    EXPECT_EQ(json.begin().key(), "status");
}

// The candidates are counted before the limit is applied, hence 2 with a limit of 1. Both warnings
// go into the record, the limit first, but the file gives only the reason for the missing engine.
TEST(SaveOcrArchive, AMissingEngineIsReportedInTheRecordAndTheFile) {
    ScratchFolder folder;
    OcrArchiveRequest request = request_for(folder);
    request.tesseract_cmd = "no-such-tesseract-program";
    // One below the number of pictures, to produce a limit warning whose absence from the file can
    // be checked.
    request.max_images = 1;
    render_text(folder / "archive/assets/images/a.png", "Some text");
    render_text(folder / "archive/assets/images/b.png", "More text");
    const OcrArchiveResult result = save_ocr_archive(request);
    EXPECT_EQ(result.status, OcrStatus::engine_missing);
    EXPECT_FALSE(result.engine_available);
    EXPECT_EQ(result.image_candidates, 2);
    ASSERT_EQ(result.warnings.size(), 2u);
    EXPECT_EQ(result.warnings[0], "Image list limited from 2 to 1 files.");
    const std::string reason = result.warnings[1];
    EXPECT_NE(reason.find("Tesseract OCR was not found."), std::string::npos);
    // None of the three optional values may be set, because no engine was found and no picture was
    // prepared.
    EXPECT_FALSE(result.tesseract_command || result.tesseract_version || result.preprocessing_used_counts);
    auto lines = header();
    for (const std::string& line : {std::string("Status: OCR engine is not available."), std::string(),
                                    std::string("To enable OCR, install:")})
        lines.push_back(line);
    const std::string file = read_file(request.output_path);
    // Searching backwards from position 0 is a test for the beginning of the file. The final line
    // break of file_of is cut off, so the comparison ends with the words "install:".
    EXPECT_EQ(file.rfind(file_of(lines).substr(0, file_of(lines).size() - 1), 0), 0u);
    EXPECT_TRUE(file.ends_with("\nTechnical reason:\n" + reason + "\n"));
    EXPECT_EQ(file.find("limited"), std::string::npos);
    EXPECT_NE(file.find("\n2. Tesseract OCR application\n3. Optional language data for Czech: ces\n\nAfter "
                        "installation, run the archive again with OCR enabled.\n"),
              std::string::npos);
}

// Each picture brings another difficulty: plain text, a dark ground, transparency, tiny print, two
// columns, Czech accents and a bare number. All seven are processed, but only six count as having
// text.
TEST(SaveOcrArchive, ReadsTheTextOfEveryKindOfStoredImage) {
    ScratchFolder folder;
    OcrArchiveRequest request = request_for(folder);
    const fs::path images = folder / "archive/assets/images";
    render_text(images / "image_0001_light.png", "The quick brown fox jumps over the lazy dog");
    render_text(images / "image_0002_dark.png", "White letters stand on a dark blue ground", 28, "white",
                "#102040");
    // Dark text on a fully transparent ground.
    magick({"-size", "760x90", "xc:rgba(0,0,0,0)", "-fill", "black", "-font", "DejaVu-Sans", "-pointsize",
            "30", "-annotate", "+20+55", "Transparent pictures keep their words",
            (images / "image_0003_clear.png").string()});
    render_text(images / "image_0004_small.png", "Small print needs a larger copy first", 11);
    // The columns start 600 pixels apart, at 20 and 620, on two shared baselines. The words must
    // come out row by row, not column by column.
    magick({"-size",
            "1100x140",
            "xc:white",
            "-fill",
            "black",
            "-font",
            "DejaVu-Sans",
            "-pointsize",
            "26",
            "-annotate",
            "+20+50",
            "Invoice number",
            "-annotate",
            "+620+50",
            "Amount due today",
            "-annotate",
            "+20+110",
            "Customer name",
            "-annotate",
            "+620+110",
            "Payment method card",
            (images / "image_0005_columns.png").string()});
    render_text(images / "image_0006_czech.png",
                "P\u0159\u00EDli\u0161 \u017Elu\u0165ou\u010Dk\u00FD k\u016F\u0148 \u00FAp\u011Bl "
                "\u010F\u00E1belsk\u00E9 \u00F3dy");
    // Two digits are read but do not count as meaningful text, which explains the difference
    // between 7 processed and 6 with text; the picture gets no section either.
    render_text(images / "photo_2024_numbers.jpg", "42");

    const OcrArchiveResult result = save_ocr_archive(request);
    EXPECT_EQ(result.status, OcrStatus::ok);
    EXPECT_TRUE(result.engine_available);
    EXPECT_EQ(result.image_candidates, 7);
    EXPECT_EQ(result.images_processed, 7);
    EXPECT_EQ(result.images_with_text, 6);
    EXPECT_EQ(result.images_skipped, 0);
    EXPECT_TRUE(result.warnings.empty());
    // Must stop the test on failure, since the loop below dereferences the optional value.
    ASSERT_TRUE(result.preprocessing_used_counts);
    // Every processed picture is counted under one preprocessing name, including the one without
    // text, so the counts add up to 7. Which names were used is left open.
    int counted = 0;
    for (const auto& [name, count] : *result.preprocessing_used_counts) counted += count;
    EXPECT_EQ(counted, 7);

    const std::string file = read_file(request.output_path);
    const auto has = [&](const std::string& needle) { return file.find(needle) != std::string::npos; };
    EXPECT_TRUE(
        has("\nStatus: ok\nImages found: 7\nImages processed: 7\nImages with meaningful OCR text: 6\n"
            "Images skipped: 0\nTesseract version: " +
            *result.tesseract_version + "\n\nOCR Results\n-----------\n\n--- image_001 ---\n\n"));
    // The label takes its number from the file name: image_0001_light becomes image_001.
    EXPECT_EQ(section(file, "image_001"), "The quick brown fox jumps over the lazy dog") << file;
    EXPECT_EQ(section(file, "image_002"), "White letters stand on a dark blue ground");
    EXPECT_EQ(section(file, "image_003"), "Transparent pictures keep their words");
    EXPECT_EQ(section(file, "image_004"), "Small print needs a larger copy first");
    // section folds blanks, so this proves only the order of the words. The gap between the
    // columns is checked on the unfolded file below.
    EXPECT_EQ(section(file, "image_005"),
              "Invoice number Amount due today\nCustomer name Payment method card");
    // The second column keeps its distance from the first.
    EXPECT_TRUE(Regex(R"(\nInvoice +number {12,}Amount +due +today\n)").search(file)) << file;
    // Only the three middle words are required, so a misread first or last word does not fail the
    // test.
    EXPECT_NE(section(file, "image_006").find("k\u016F\u0148 \u00FAp\u011Bl \u010F\u00E1belsk\u00E9"),
              std::string::npos)
        << file;
    EXPECT_FALSE(has("--- photo ---"));
    EXPECT_FALSE(has("[No reliable OCR text"));
    EXPECT_TRUE(file.ends_with("\n"));
}

// Two runs share one folder. The first sees only a damaged picture and ends in error; the second
// adds a good one and two more that cannot be read, and a single success lifts the status to
// warning.
TEST(SaveOcrArchive, DamagedImagesAreSkippedWithTheirReason) {
    ScratchFolder folder;
    OcrArchiveRequest request = request_for(folder);
    damaged(folder / "archive/assets/images/broken.png");
    const OcrArchiveResult all_failed = save_ocr_archive(request);
    EXPECT_EQ(all_failed.status, OcrStatus::error);
    EXPECT_EQ(all_failed.images_skipped, 1);
    EXPECT_EQ(all_failed.images_processed, 0);
    ASSERT_EQ(all_failed.warnings.size(), 1u);
    EXPECT_EQ(all_failed.warnings[0].rfind("broken.png: ", 0), 0u) << all_failed.warnings[0];
    const std::string file = read_file(request.output_path);
    EXPECT_NE(file.find("\nStatus: error\n"), std::string::npos);
    // No picture produced a section, so the warnings follow directly on the rule under the results
    // heading.
    EXPECT_NE(file.find("-----------\n\nWarnings\n--------\n- broken.png: "), std::string::npos) << file;
    EXPECT_TRUE(file.ends_with("\n\n[No reliable OCR text detected in the processed images.]\n"));
    // Set but empty: the engine was there, but no picture got as far as being counted. With a
    // missing engine the value is not set at all.
    ASSERT_TRUE(all_failed.preprocessing_used_counts);
    EXPECT_TRUE(all_failed.preprocessing_used_counts->empty());

    render_text(folder / "archive/assets/images/good.png", "A picture with several real words");
    // A header that declares an absurd size is refused before anything is decoded.
    write_file_atomic(folder / "archive/assets/images/huge.png",
                      tkv::testing::png_declaring_size(90000, 90000));
    // A download cut off in its pixels: a part of it would decode, and it must not count as read.
    render_text(folder / "cut.png", "Words that were never fully stored", 40);
    // The complete picture lies outside the image folder, so only the shortened copy is a
    // candidate. Keeping seven tenths of the bytes leaves the header and the first part of the
    // pixels intact.
    const std::string whole = read_file(folder / "cut.png");
    write_file_atomic(folder / "archive/assets/images/cut.png", whole.substr(0, whole.size() * 7 / 10));
    const OcrArchiveResult one_failed = save_ocr_archive(request);
    EXPECT_EQ(one_failed.status, OcrStatus::warning);
    EXPECT_EQ(one_failed.images_processed, 1);
    // broken.png from the first run is still there, next to cut.png and huge.png. The warnings
    // come in the order of the names, which the indexes below depend on.
    EXPECT_EQ(one_failed.images_skipped, 3);
    ASSERT_EQ(one_failed.warnings.size(), 3u);
    EXPECT_EQ(one_failed.warnings[1].rfind("cut.png: ", 0), 0u) << one_failed.warnings[1];
    // Named as the archive names the file, in our words, without the machine's paths.
    EXPECT_EQ(one_failed.warnings[1], "cut.png: could not be read as a picture.");
    // The expected beginning stops just before the permitted number of pixels, so that limit can
    // change without touching this test.
    EXPECT_EQ(
        one_failed.warnings[2].rfind("huge.png: could not be read as a picture: it declares 90000 by 90000 "
                                     "pixels, more than the ",
                                     0),
        0u)
        << one_failed.warnings[2];
    // The folder is converted to UTF-8 text first, so that it is compared in the form in which a
    // path would appear in a warning.
    for (const auto& warning : one_failed.warnings)
        EXPECT_EQ(warning.find(path_to_utf8(folder.path())), std::string::npos) << warning;
    EXPECT_EQ(one_failed.images_with_text, 1);
    EXPECT_EQ(section(read_file(request.output_path), "good"), "A picture with several real words");
}

// The picture is read without failure and nothing is skipped, yet the status must not be ok,
// because the reduction itself may have cost the text. Going from 9000 to 3600 pixels is a factor
// of 0.4, which brings 11-point letters down to 4.4.
TEST(SaveOcrArchive, APictureReducedToBeReadThatGivesNoTextIsAWarningNotOk) {
    ScratchFolder folder;
    OcrArchiveRequest request = request_for(folder);
    // Small text across a very wide picture: reduced to be read, the letters are a few pixels tall.
    std::string line;
    for (int i = 1; i <= 60; ++i) line += "word" + std::to_string(i) + " ";
    tkv::testing::magick({"-size", "9000x400", "xc:white", "-font", "DejaVu-Sans", "-pointsize", "11",
                          "-annotate", "+20+100", line, "-annotate", "+20+200", line,
                          (folder / "archive/assets/images/wide.png").string()});
    const OcrArchiveResult result = save_ocr_archive(request);
    EXPECT_EQ(result.images_processed, 1);
    EXPECT_EQ(result.images_with_text, 0);
    EXPECT_EQ(result.status, OcrStatus::warning);
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_EQ(result.warnings[0],
              "wide.png: the picture is 9000 by 400 pixels and was reduced to 3600 on its longer side to be "
              "read; no text was found, and small text in it may be lost.");
}

// Two separate bounds: 200 pictures are tried, and 50 warnings are shown in the file. The record
// keeps all 201 warnings, one for the limit and one for each picture tried.
TEST(SaveOcrArchive, TheLimitAndTheWarningsShownAreBounded) {
    ScratchFolder folder;
    OcrArchiveRequest request = request_for(folder);
    // Counting from 1000 gives all names the same length, so name order is number order; without
    // it b10 would sort before b2. The limit then keeps b1000 to b1199.
    for (int i = 0; i < 250; ++i)
        damaged(folder / ("archive/assets/images/b" + std::to_string(1000 + i) + ".png"));
    const OcrArchiveResult result = save_ocr_archive(request);
    EXPECT_EQ(result.image_candidates, 250);
    EXPECT_EQ(result.images_skipped, 200);
    ASSERT_EQ(result.warnings.size(), 201u);
    EXPECT_EQ(result.warnings[0], "Image list limited from 250 to 200 files.");
    // Index 0 is the limit warning, so the picture at index n is number 999 + n, and the last one
    // is b1199.
    EXPECT_EQ(result.warnings[200].rfind("b1199.png: ", 0), 0u);
    const std::string file = read_file(request.output_path);
    EXPECT_NE(file.find("\nImages found: 250\n"), std::string::npos);
    // Adds one for each line that begins with a dash and a blank. Section headings and rules begin
    // with several dashes and are not counted.
    std::size_t shown = 0;
    for (const auto& line : text::split(file, "\n")) shown += line.rfind("- ", 0) == 0;
    EXPECT_EQ(shown, 50u);
    // The limit warning takes one of the 50 places, which leaves 49 for pictures: b1000 to b1048
    // are shown and b1049 is the first left out.
    EXPECT_NE(file.find("- b1048.png: "), std::string::npos);
    EXPECT_EQ(file.find("- b1049.png: "), std::string::npos);
}

// image_0002.png is named explicitly and also lies in the searched folder, but it must count once:
// 2 candidates, not 3. Being explicit moves it ahead of image_0001.png.
TEST(SaveOcrArchive, ExplicitFilesComeFirstAndTheFileIsTheSameSideBySide) {
    ScratchFolder folder;
    OcrArchiveRequest request = request_for(folder);
    const fs::path images = folder / "archive/assets/images";
    render_text(images / "image_0002.png", "Second picture in saving order");
    render_text(images / "image_0001.png", "First picture found in the folder");
    request.explicit_files = {images / "image_0002.png"};
    request.threads = 1;
    const OcrArchiveResult one_by_one = save_ocr_archive(request);
    // Both runs write to the same path, so the first text has to be read before the second run
    // replaces it.
    const std::string sequential = read_file(request.output_path);
    request.threads = 8;
    const OcrArchiveResult side_by_side = save_ocr_archive(request);
    EXPECT_EQ(read_file(request.output_path), sequential);
    // Comparing the JSON form covers every recorded field, so neither counts nor the order of
    // warnings may depend on the number of threads.
    EXPECT_EQ(ocr_archive_result_json(one_by_one), ocr_archive_result_json(side_by_side));
    EXPECT_EQ(one_by_one.image_candidates, 2);
    // The labels follow the file names and not the position, so the explicit picture appears first
    // and is still called image_002.
    EXPECT_LT(sequential.find("--- image_002 ---"), sequential.find("--- image_001 ---"));
}

}  // namespace
}  // namespace tkv::ocr
