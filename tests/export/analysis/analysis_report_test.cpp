/*
 * Compares the plain-text report made from a content analysis record with literal expected text.
 * The report of an empty record is matched as one string, which fixes the headings, underlines and
 * blank lines. With the layout settled there, the other tests can pick out single lines by their
 * prefix. One test passes on a record straight from build_content_analysis, so the keys the
 * formatter reads have to agree with those the builder writes. The last test covers records whose
 * sections have the wrong shape.
 */
#include "export/analysis/analysis_report.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "export/analysis/content_analysis.hpp"
#include "support/base/text.hpp"

namespace tkv::analysis {
namespace {

// An absent value prints in different ways: nothing after the label for the archive details, None
// for statuses and modes, 0 for counts and {} for the maps. The application line falls back to a
// built-in name and version. There is no "Longest detected blocks" section here, since it appears
// when the record has such blocks.
const char* const kEmptyReport =
    "Kestrune Web Archive - Content Analysis\n"
    "================================================\n"
    "\n"
    "Created: \n"
    "Archive title: \n"
    "Source URL: \n"
    "Final captured URL: \n"
    "Application: Kestrune Web Archive 2.1\n"
    "\n"
    "Capture\n"
    "-------\n"
    "Visual pages captured: 0\n"
    "Scroll strategy used: None\n"
    "Crop mode: None\n"
    "Image format: None\n"
    "Quality status: None\n"
    "\n"
    "Text summary\n"
    "------------\n"
    "Body text length: 0 characters\n"
    "Estimated words: 0\n"
    "Estimated reading time: 0 min\n"
    "Lines: 0\n"
    "Headings: 0\n"
    "Paragraphs: 0\n"
    "Articles: 0\n"
    "Chat message blocks: 0\n"
    "Author roles: {}\n"
    "Links: 0\n"
    "Unique link hosts: 0\n"
    "Tables: 0\n"
    "Code blocks: 0\n"
    "\n"
    "Structured blocks\n"
    "-----------------\n"
    "Status: None\n"
    "Total blocks: 0\n"
    "By type: {}\n"
    "By role: {}\n"
    "Average block text length: 0\n"
    "\n"
    "Images\n"
    "------\n"
    "Page images detected: 0\n"
    "Page images loaded: 0\n"
    "Original image sources discovered: 0\n"
    "Original images saved: 0\n"
    "Original images skipped: 0\n"
    "Remote CSS images saved: 0\n"
    "Remote fonts saved: 0\n"
    "Visual pages total size: 0 MB\n"
    "\n"
    "OCR\n"
    "---\n"
    "Status: None\n"
    "Engine available: None\n"
    "Languages requested: None\n"
    "Image candidates: 0\n"
    "Images processed: 0\n"
    "Images with text: 0\n"
    "Images skipped: 0\n"
    "\n"
    "Completeness checks\n"
    "-------------------\n"
    "No checks available.\n"
    "\n"
    "Output files\n"
    "------------\n"
    "\n"
    "Notes\n"
    "-----\n"
    "This analysis is a practical archive-quality summary, not a semantic interpretation of the content.\n"
    "OCR quality depends on image resolution, contrast, fonts, and the installed OCR language data.\n";

// Full equality is used instead of searches, so a line that is added, dropped or moved fails here
// even if no other test looks at it.
TEST(AnalysisReport, AnEmptyRecordGivesTheWholeFixedLayout) {
    EXPECT_EQ(format_content_analysis_text(Json::object()), kEmptyReport);
}

// Returns the first line that begins with start, so the prefix has to be unique in the report.
// "Status: " would find the structured blocks line and not the OCR one.
std::string line_starting(const std::string& report, const std::string& start) {
    for (const std::string& line : text::split(report, "\n"))
        if (line.rfind(start, 0) == 0) return line;
    // A marker instead of an empty string lets a failed comparison show that the line was absent,
    // not blank.
    return "<none>";
}

TEST(AnalysisReport, PrintsValuesChecksFilesAndLongestBlocks) {
    // Mixes stored nulls, empty strings and odd shapes with normal values, because a key that is
    // present with null is treated differently from a key that is absent.
    const Json record = {
        {"app", {{"name", "Other"}, {"version", nullptr}}},
        {"capture", {{"effective_scroll_strategy", "element"}, {"visual_pages_captured", 3}}},
        {"text_summary", {{"chat_message_author_roles", {{"uživatel", 2}, {"assistant", 1}}}}},
        {"block_summary",
         {{"by_type", nullptr},
          {"average_block_text_length", 12.0},
          {"longest_blocks", Json::array({{{"index", 4},
                                           {"type", "článek"},
                                           {"role", nullptr},
                                           {"text_length", 30},
                                           {"preview", "line one\nline two\r\n"}},
                                          {{"preview", nullptr}}})}}},
        {"image_summary", {{"visual_pages_total_mb", 0.0}}},
        {"ocr_summary", {{"engine_available", false}, {"languages_requested", ""}}},
        {"output_files",
         {{"visual_pdf", {{"exists", true}, {"path", "/a/b.pdf"}, {"size_mb", 1.5}}},
          {"ocr_archive", {{"exists", false}, {"path", nullptr}, {"size_mb", 0}}},
          {"odd", "not an entry"},
          {"bare", Json::object()}}},
        {"completeness_checks", Json::array({{{"name", "images"}, {"status", "ok"}}})},
    };
    const std::string report = format_content_analysis_text(record);
    // A stored null version prints as None. The built-in 2.1 stands in just when the key is
    // absent, as in the empty report.
    EXPECT_EQ(line_starting(report, "Application: "), "Application: Other None");
    EXPECT_EQ(line_starting(report, "Scroll strategy used: "), "Scroll strategy used: element");
    EXPECT_EQ(line_starting(report, "Visual pages captured: "), "Visual pages captured: 3");
    EXPECT_EQ(line_starting(report, "Author roles: "), "Author roles: {\"uživatel\": 2, \"assistant\": 1}");
    // The map lines are written as JSON text, so a stored null reads null here and not None, while
    // an absent map reads {}.
    EXPECT_EQ(line_starting(report, "By type: "), "By type: null");
    EXPECT_EQ(line_starting(report, "Average block text length: "), "Average block text length: 12.0");
    // The stored 0.0 keeps its decimal. The empty report shows 0 MB because its default is an
    // integer.
    EXPECT_EQ(line_starting(report, "Visual pages total size: "), "Visual pages total size: 0.0 MB");
    EXPECT_EQ(line_starting(report, "Engine available: "), "Engine available: False");
    EXPECT_EQ(line_starting(report, "Languages requested:"), "Languages requested: ");
    // One search string runs from the checks to the notes, so it also fixes the order of the
    // sections and proves that the "odd" entry, which is not an object, leaves no line. In the
    // block preview each line feed becomes a space while the carriage return stays, so "line
    // two\r\n" ends as "line two\r ".
    EXPECT_NE(report.find("-------------------\n- images: ok \u2014 None\n\nOutput files\n------------\n"
                          "- visual_pdf: OK, 1.5 MB, /a/b.pdf\n"
                          "- ocr_archive: missing, 0 MB, \n"
                          "- bare: missing, 0 MB, \n"
                          "\nLongest detected blocks\n-----------------------\n"
                          "- #4 článek role=None chars=30: line one line two\r \n"
                          "- #None None role=None chars=None: \n\nNotes\n"),
              std::string::npos)
        << report;
    // The report ends with exactly one line feed after the last sentence.
    EXPECT_EQ(report.substr(report.size() - 2), ".\n");
}

TEST(AnalysisReport, RendersTheRecordOfARealAnalysis) {
    ContentAnalysisInputs in;
    in.title = "Zápisky";
    in.content_blocks = Json{{"blocks", Json::array({{{"block_type", "article"}, {"text_length", 40}}})}};
    const std::string report = format_content_analysis_text(build_content_analysis(in));
    EXPECT_EQ(line_starting(report, "Archive title: "), "Archive title: Zápisky");
    // One block is enough for ok although the page text is empty and the word estimate is 0.
    EXPECT_EQ(line_starting(report, "- structured_text: "),
              "- structured_text: ok \u2014 Estimated words: 0; structured blocks: 1.");
    // The input block has neither an index nor a preview, so the builder passes these on as empty
    // values and the line ends right after the colon and space.
    EXPECT_EQ(line_starting(report, "- #"), "- #None article role=None chars=40: ");
}

// A section that is text, or a check that is a number, throws. This is stricter than for output
// files, where an entry of the wrong shape is passed over.
TEST(AnalysisReport, AMalformedSectionIsRefused) {
    EXPECT_THROW(format_content_analysis_text(Json{{"capture", "text"}}), std::invalid_argument);
    EXPECT_THROW(format_content_analysis_text(Json{{"completeness_checks", Json::array({1})}}),
                 std::invalid_argument);
}

}  // namespace
}  // namespace tkv::analysis
