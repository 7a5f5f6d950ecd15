/*
 * Checks how a finished capture is judged and how its output files are listed for the user. The
 * quality tests hand evaluate_capture_quality real files in a temporary folder, a scroll position,
 * settings and, in some tests, a coverage record, then compare the status, the warnings and the
 * measured checks. format_quality_report_text turns the same report into text, so exact wording
 * and order are part of what is held fixed. The FileReport tests work on files of known length and
 * cover the rounding to MB and the listing of outputs that do not exist.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/capture_quality.hpp"
#include "app/file_report.hpp"
#include "support/base/files.hpp"
#include "support/base/text.hpp"
#include "support/fixtures/temp_folder.hpp"

namespace tkv::app {
namespace {
namespace fs = std::filesystem;

// Starts from a capture with nothing wrong; a test then spoils one or more parts of it. GoogleTest
// builds a new fixture object for each test, so files removed or emptied by one test do not reach
// the next.
class QualityFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // The eight characters written here are the pdf_size_bytes of 8 that the first test
        // expects.
        pdf = tmp.path() / "Archive.pdf";
        write_file_atomic(pdf, "%PDF-1.7");
        for (int i = 1; i <= 3; ++i) {
            // The number is appended to a fixed "page_000", so the four-digit names hold for i up
            // to 9. The warnings quote these names.
            images.push_back(tmp.path() / "visual_pages" / ("page_000" + std::to_string(i) + ".png"));
            // Nothing here creates visual_pages, so write_file_atomic has to make the missing
            // parent folder.
            write_file_atomic(images.back(), "png");
        }
        // Stands exactly at the bottom: 10000 high less 1000 visible gives 9000, which is both the
        // largest and the current scrollTop. The distance to the end is therefore 0.
        at_end = ScrollInfo{.scrollTop = 9000,
                            .scrollHeight = 10000,
                            .clientHeight = 1000,
                            .maxScrollTop = 9000,
                            .bodyTextLength = 4000,
                            .imageCount = 5,
                            .loadedImageCount = 5};
    }
    testing::TempFolder tmp;
    fs::path pdf;
    std::vector<fs::path> images;
    ScrollInfo at_end;
    // Left at its defaults, which expect a PDF and the entire content, as the checks of the first
    // test show.
    CaptureSettings settings;
};

TEST_F(QualityFixture, ACompleteCaptureIsOkAndRecordsWhatWasMeasured) {
    const QualityReport report = evaluate_capture_quality(pdf, images, at_end, settings);
    EXPECT_EQ(report.status, QualityStatus::Ok);
    EXPECT_TRUE(report.warnings.empty());
    // Comparing the whole JSON text also fixes the order of the keys and the absence of others. No
    // coverage is passed here, and neither grew_after_capture_px nor coverage_gap_count appears.
    EXPECT_EQ(dump_json(report.checks, -1),
              R"({"pdf_expected":true,"pdf_exists":true,"pdf_size_bytes":8,"screenshot_count":3,)"
              R"("missing_screenshot_count":0,"entire_content":true,"scroll_top":9000,"max_scroll_top":9000,)"
              R"("distance_to_end_px":0,"end_of_content_reached":true,"page_load_finished":true,)"
              R"("image_count":5,"loaded_image_count":5,)"
              R"("images_not_loaded":0,"body_text_length":4000})");
    // The text form writes True where the JSON has true, and puts one OK line where the warnings
    // would stand. It ends without a line break.
    EXPECT_EQ(
        format_quality_report_text(report),
        "Quality report:\nStatus: ok\nWarnings:\n- OK: No quality warnings detected.\nChecks:\n"
        "- pdf_expected: True\n- pdf_exists: True\n- pdf_size_bytes: 8\n- screenshot_count: 3\n"
        "- missing_screenshot_count: 0\n- entire_content: True\n- scroll_top: 9000\n- max_scroll_top: 9000\n"
        "- distance_to_end_px: 0\n- end_of_content_reached: True\n- page_load_finished: True\n"
        "- image_count: 5\n"
        "- loaded_image_count: 5\n- images_not_loaded: 0\n- body_text_length: 4000");
}

TEST_F(QualityFixture, APageThatHadNotFinishedLoadingIsAWarning) {
    // A default coverage counts the page as loaded, so this one flag is the sole difference from a
    // good capture.
    CaptureCoverage unfinished;
    unfinished.page_loaded = false;
    const QualityReport report =
        evaluate_capture_quality(pdf, images, at_end, settings, CaptureDirection::Down, unfinished);
    EXPECT_EQ(report.status, QualityStatus::Warning);
    // Takes the expected sentence from describe_unfinished_load(), so rewording it there does not
    // break this test.
    EXPECT_EQ(report.warnings, std::vector<std::string>{describe_unfinished_load()});
    EXPECT_EQ(report.checks["page_load_finished"], false);
}

TEST_F(QualityFixture, RowsKnownMissingAndLateGrowthAreWarningsThatSayWhere) {
    CaptureCoverage whole;
    // Equal to the scrollHeight of at_end, so the growth is 10000 - 10000 = 0 and the status stays
    // Ok. Passing a captured height makes the growth check appear in the report.
    whole.captured_height = 10000;
    const QualityReport ok =
        evaluate_capture_quality(pdf, images, at_end, settings, CaptureDirection::Down, whole);
    EXPECT_EQ(ok.status, QualityStatus::Ok);
    EXPECT_EQ(ok.checks["grew_after_capture_px"], 0);
    EXPECT_EQ(ok.checks["coverage_gap_count"], 0);

    CaptureCoverage lossy;
    // The page ends at 10000 but was captured to 9500, which gives the growth of 500 px and the
    // row from which content may be lost.
    lossy.captured_height = 9500;
    // The fields are cause, first row, last row and the screenshot before the gap. Screenshot 12
    // is just quoted in the warning; it is not held against the three images of the fixture.
    lossy.gaps = {{GapCause::CoveredAtEdge, 9410, 9500, 12}};
    const QualityReport report =
        evaluate_capture_quality(pdf, images, at_end, settings, CaptureDirection::Down, lossy);
    EXPECT_EQ(report.status, QualityStatus::Warning);
    // Order matters in this comparison: growth comes before the gaps.
    EXPECT_EQ(
        report.warnings,
        (std::vector<std::string>{"The page grew by 500 px after the capture had ended; rows from 9500 px "
                                  "on may be in no screenshot.",
                                  "Rows 9410 to 9500 px of the content after screenshot 12 may be missing: a "
                                  "bar that stays in place covers them at the edge of the content."}));
    EXPECT_EQ(report.checks["grew_after_capture_px"], 500);
    // The cause is stored as a word and not as a number, so the JSON stays readable without the
    // enum.
    EXPECT_EQ(dump_json(report.checks["coverage_gaps"], -1),
              R"([{"cause":"covered_at_edge","from_px":9410,"to_px":9500,"after_screen":12}])");
}

TEST_F(QualityFixture, APageNotFinishedAndWhatNoScreenReachedAreOneWarningEach) {
    CaptureCoverage coverage;
    // Matches the final page height, which keeps a growth warning out of the expected list.
    coverage.captured_height = 10000;
    coverage.page_drawn = false;
    // Filled by position, so the order of the fields counts: 34 passages, 1500 characters, 1 tab
    // panel, a page 2600 px wide of which 1385 px are shown, and 2 buttons. The lost width is 2600
    // - 1385 = 1215 px.
    coverage.out_of_reach = {34, 1500, 1, 2600, 1385, 2};
    const QualityReport report =
        evaluate_capture_quality(pdf, images, at_end, settings, CaptureDirection::Down, coverage);
    EXPECT_EQ(report.status, QualityStatus::Warning);
    // The single tab panel also checks the singular wording. The drawing warning comes last, after
    // what lies out of reach.
    EXPECT_EQ(
        report.warnings,
        (std::vector<std::string>{
            "34 passages of text (1500 characters) lie outside every screenshot, where scrolling does "
            "not bring them.",
            "1 tab panel with text is not shown on the page: its text is in the Word, HTML and Markdown "
            "files but in no screenshot.",
            "The page is 2600 px wide: its right 1215 px are in no screenshot.",
            "2 buttons at the end of the content would load more of it; what they would load is not in "
            "the archive (nothing was clicked).",
            "The page may not have finished drawing when the capture began: it still showed a "
            "placeholder or changed its height."}));
    EXPECT_EQ(report.checks["page_drawn"], false);
    // A page a few pixels wider than its screenshots is no lost column.
    coverage = {};
    // The reset above restores page_drawn and clears the counts, so width alone is tested. Here
    // 1390 - 1385 = 5 px are cut off and tolerated, while the 1215 px above were not.
    coverage.captured_height = 10000;
    coverage.out_of_reach.page_width = 1390;
    coverage.out_of_reach.shown_width = 1385;
    EXPECT_EQ(
        evaluate_capture_quality(pdf, images, at_end, settings, CaptureDirection::Down, coverage).status,
        QualityStatus::Ok);
}

// Runs one table of changes against the good capture. An empty warnings list means the change must
// be tolerated and the status must stay Ok.
TEST_F(QualityFixture, EachShortcomingBecomesAWarning) {
    struct Case {
        const char* name;
        // Receives the copies made in the loop by reference and may also change the files on disk.
        std::function<void(fs::path&, std::vector<fs::path>&, ScrollInfo&, CaptureSettings&)> change;
        std::vector<std::string> warnings;
    };
    // The position cases measure from 9000: scrollTop 7000 leaves 2000 px and warns, 8998 leaves 2
    // px and does not. For images, 5 found less 2 loaded gives the 3 in the message.
    const std::vector<Case> cases = {
        {"missing pdf",
         [](fs::path& p, auto&, auto&, auto&) { p = p.parent_path() / "None.pdf"; },
         {"The visual PDF was selected but is missing: None.pdf."}},
        {"empty pdf",
         [](fs::path& p, auto&, auto&, auto&) { write_file_atomic(p, ""); },
         {"The visual PDF is empty: Archive.pdf."}},
        {"pdf not selected",
         [](fs::path& p, auto&, auto&, CaptureSettings& s) {
             // The path names a file that does not exist, so this proves that an unselected PDF is
             // not looked for. The first case uses the same path with the PDF selected and gets a
             // warning.
             p = p.parent_path() / "None.pdf";
             s.output_options = OutputOptions{.pdf = false};
         },
         {}},
        {"no screenshots",
         [](auto&, std::vector<fs::path>& i, auto&, auto&) { i.clear(); },
         {"No screenshots were captured."}},
        {"one missing",
         [](auto&, std::vector<fs::path>& i, auto&, auto&) { fs::remove(i[1]); },
         {"A screenshot file is missing: page_0002.png."}},
        {"two missing",
         [](auto&, std::vector<fs::path>& i, auto&, auto&) {
             // Removes the first and the third, so the message must use the plural and name the
             // files in list order, leaving out the one still there.
             fs::remove(i[0]);
             fs::remove(i[2]);
         },
         {"2 screenshot files are missing: page_0001.png, page_0003.png."}},
        {"short of the end",
         [](auto&, auto&, ScrollInfo& f, auto&) { f.scrollTop = 7000; },
         {"The capture of the entire content stopped 2000 px before the end of the page."}},
        {"within tolerance", [](auto&, auto&, ScrollInfo& f, auto&) { f.scrollTop = 8998; }, {}},
        {"limited capture may stop early",
         [](auto&, auto&, ScrollInfo& f, CaptureSettings& s) {
             // This is 9000 px short of the end, yet with a limit of 3 pages stopping early is
             // what was asked for.
             f.scrollTop = 0;
             s.max_pages = 3;
         },
         {}},
        {"full document ignores position",
         [](auto&, auto&, ScrollInfo& f, CaptureSettings& s) {
             // The same position as in the limited case, but excused by the strategy: FullDocument
             // is not judged by where the page was scrolled to.
             f.scrollTop = 0;
             s.effective_scroll_strategy = ScrollStrategy::FullDocument;
         },
         {}},
        {"images not loaded",
         [](auto&, auto&, ScrollInfo& f, auto&) { f.loadedImageCount = 2; },
         {"3 of 5 images had not finished loading when the capture ended."}},
    };
    for (const auto& c : cases) {
        fs::path p = pdf;
        std::vector<fs::path> i = images;
        ScrollInfo f = at_end;
        CaptureSettings s = settings;
        // Fresh copies of the variables are not enough, because some cases delete or empty the
        // files themselves. Writing them again keeps the cases independent of their order.
        write_file_atomic(pdf, "%PDF-1.7");
        for (const auto& image : images) write_file_atomic(image, "png");
        c.change(p, i, f, s);
        const QualityReport report = evaluate_capture_quality(p, i, f, s);
        EXPECT_EQ(report.warnings, c.warnings) << c.name;
        // Ties the status to the list: one warning is enough for Warning, and none means Ok.
        EXPECT_EQ(report.status, c.warnings.empty() ? QualityStatus::Ok : QualityStatus::Warning) << c.name;
    }
}

TEST_F(QualityFixture, WarningsAreListedInTheReportText) {
    // Two faults at once, a deleted PDF and an empty image list, show that both are reported, with
    // the PDF first.
    fs::remove(pdf);
    const QualityReport report = evaluate_capture_quality(pdf, {}, at_end, settings);
    const std::string text = format_quality_report_text(report);
    EXPECT_TRUE(
        text.starts_with("Quality report:\nStatus: warning\nWarnings:\n"
                         "- WARNING: The visual PDF was selected but is missing: Archive.pdf.\n"
                         "- WARNING: No screenshots were captured.\nChecks:\n"))
        << text;
    // The first 32 characters are exactly the two lines compared, 16 each with their line breaks.
    // A report that was never evaluated reads as unknown and not as ok.
    EXPECT_EQ(format_quality_report_text(QualityReport{}).substr(0, 32),
              "Quality report:\nStatus: unknown\n");
}

// 131072 bytes are exactly 0.125 MiB and 655360 are 0.625, both true ties in binary. They go to
// the even digit, 0.12 and 0.62, where rounding half up would give 0.13 and 0.63. The pair 5242
// and 5243 lies on either side of 0.005.
TEST(FileReport, SizesRoundHalfToEvenInMiB) {
    testing::TempFolder tmp;
    const struct {
        std::size_t bytes;
        double mib;
    } cases[] = {{0, 0.0}, {131072, 0.12}, {655360, 0.62}, {1048576, 1.0}, {5242, 0.0}, {5243, 0.01}};
    for (const auto& c : cases) {
        const fs::path file = tmp.path() / ("f" + std::to_string(c.bytes));
        write_file_atomic(file, std::string(c.bytes, 'x'));
        EXPECT_EQ(file_size_bytes(file), c.bytes);
        // Compares doubles exactly, so the result must be the very double that the literal
        // denotes.
        EXPECT_EQ(file_size_mb(file), c.mib) << c.bytes;
    }
    // A missing file, even one in a missing folder, counts as size zero and does not throw.
    // Callers therefore can't tell it from an empty file by size alone.
    EXPECT_EQ(file_size_bytes(tmp.path() / "missing"), 0u);
    EXPECT_EQ(file_size_mb(tmp.path() / "missing" / "deeper"), 0.0);
}

// Three ways of having no output must read the same: a path whose file was not written, no value,
// and an empty path.
TEST(FileReport, ListsEachOutputWithItsSizeOrAsNotCreated) {
    testing::TempFolder tmp;
    write_file_atomic(tmp.path() / "Archive.pdf", std::string(131072, 'p'));
    fs::create_directories(tmp.path() / "visual_pages");
    OutputFiles files;
    files.set("visual_pdf", tmp.path() / "Archive.pdf");
    files.set("html_archive_index", tmp.path() / "Archive.html");
    files.set("ocr_archive", std::nullopt);
    files.set("manifest", fs::path());
    // The trailing separator leaves the path without a file name of its own in std::filesystem,
    // yet the list must still show visual_pages. A folder is listed with 0.0 MB.
    files.set("visual_pages_dir", tmp.path() / "visual_pages" / "");
    EXPECT_EQ(
        build_text_file_list(files),
        "- visual_pdf: Archive.pdf (0.12 MB)\n- html_archive_index: not created\n"
        "- ocr_archive: not created\n- manifest: not created\n- visual_pages_dir: visual_pages (0.0 MB)");
    EXPECT_EQ(build_text_file_list(OutputFiles{}), "");
}

}  // namespace
}  // namespace tkv::app
