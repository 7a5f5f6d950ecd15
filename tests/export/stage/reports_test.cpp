// The closing reports of the export stage: file lists, sizes, manifest, summary,
// capture log and the closing block, built from a small archive on disk.
#include <gtest/gtest.h>

#include <fstream>

#include "export/stage/archive_summary.hpp"
#include "export/stage/file_sizes.hpp"
#include "export/stage/output_file_lists.hpp"
#include "export/stage/report_sections.hpp"
#include "export/stage/stage_records.hpp"
#include "support/base/text.hpp"
#include "support/base/value_text.hpp"
#include "support/fixtures/temp_folder.hpp"

namespace tkv::stage {
namespace {
namespace fs = std::filesystem;

// Keeps the order of the list, so comparing the result checks the order of the entries as well as
// their presence.
std::vector<std::string> labels(const OutputFiles& files) {
    std::vector<std::string> out;
    for (const auto& e : files) out.push_back(e.label);
    return out;
}

// Fills in the two paths that the tests need in the technical folder. Nothing is created on disk
// here, so each test decides which files exist.
StagePaths paths_in(const fs::path& dir) {
    StagePaths p = stage_paths(dir, "Kestrune_TKV_host_title_20250131_140509", dir / "Archive.pdf");
    p.effective_settings =
        p.technical_dir / "Kestrune_TKV_host_title_20250131_140509_effective_settings.json";
    p.run_state = p.technical_dir / "run_state.json";
    return p;
}

TEST(OutputFileLists, FormsFollowModeAndSelection) {
    testing::TempFolder temp("tkv-stage");
    const StagePaths p = paths_in(temp.path());
    // Only the image folder counts as produced. The other produced paths stay unset, which is how
    // the tests get entries without a path.
    ProducedPaths produced;
    produced.assets_images_dir = temp.path() / "assets/images";
    using L = std::vector<std::string>;

    // Only the PDF in customer mode.
    const OutputOptions pdf_only{true, false, false, false, false};
    // The five flags stand for pdf, docx, html, markdown and ocr, in that order, as the settings
    // record at the end of these tests spells out. Both analysis files are listed whatever is
    // selected.
    EXPECT_EQ(labels(final_output_files(p, produced, pdf_only, OutputMode::Customer)),
              (L{"visual_pdf", "content_analysis_text", "content_analysis_json"}));
    // Word without HTML keeps the image folder out of the final list but in the analysis input.
    const OutputOptions word{false, true, false, false, false};
    EXPECT_EQ(labels(final_output_files(p, produced, word, OutputMode::Customer)),
              (L{"structured_docx_archive", "content_analysis_text", "content_analysis_json"}));
    // The candidates don't follow the selection: the PDF, Markdown and HTML entries are here
    // although only Word is chosen. An entry without a produced path stays in the list with an
    // empty path, as the OCR one shows.
    const OutputFiles candidates = analysis_candidate_files(p, produced, word);
    EXPECT_EQ(labels(candidates),
              (L{"visual_pdf", "structured_docx_archive", "structured_markdown_archive",
                 "offline_html_content", "ocr_archive", "assets_images_dir", "visual_pages_dir"}));
    EXPECT_FALSE(candidates.find("ocr_archive")->path.has_value());

    // Advanced mode: the basic documents are swept while they do not exist.
    const OutputOptions all{true, true, true, true, true};
    OutputFiles index = output_files_for_index(p, produced, all, OutputMode::Advanced);
    EXPECT_FALSE(index.contains("markdown_archive"));
    EXPECT_FALSE(index.contains("assets_images_dir"));
    EXPECT_EQ(index.size(), 22u);
    EXPECT_EQ(labels(index).front(), "visual_pdf");
    EXPECT_EQ(labels(index)[2], "structured_markdown_archive");
    // The folder must come first, because an ofstream that can't open its file reports nothing by
    // itself and the lists below would then still find no basic documents.
    fs::create_directories(p.technical_dir);
    // Each stream is a temporary that closes at the end of its statement, so both files are on
    // disk before the list is built again. Their two entries raise the count from 22 to 24.
    std::ofstream(p.basic_markdown) << "x";
    std::ofstream(p.basic_docx) << "x";
    index = output_files_for_index(p, produced, all, OutputMode::Advanced);
    EXPECT_EQ(labels(index)[2], "markdown_archive");
    EXPECT_EQ(index.size(), 24u);
    // The final list has an order of its own. Position 2 holds html_diagnostic, where the index
    // has markdown_archive, and the image folder that the index leaves out stands at position 21.
    const OutputFiles final_list = final_output_files(p, produced, all, OutputMode::Advanced);
    EXPECT_EQ(final_list.size(), 25u);
    EXPECT_EQ(labels(final_list)[2], "html_diagnostic");
    EXPECT_EQ(labels(final_list)[21], "assets_images_dir");
    // Markdown off in advanced mode drops the basic Markdown although the file exists.
    const OutputOptions no_md{true, true, true, false, false};
    EXPECT_FALSE(
        final_output_files(p, produced, no_md, OutputMode::Advanced).contains("structured_markdown_archive"));
}

// Builds a run in which only Markdown was selected and only two screenshots exist on disk. Every
// other file is named but missing, so the reports have to cope with zero sizes, skipped steps and
// absent values.
ReportFacts sample(const fs::path& dir) {
    ReportFacts f;
    f.paths = paths_in(dir);
    f.url = "https://example.test/start";
    f.title = "Title";
    f.final_url = "https://example.test/final";
    f.created_at = "2025-01-31T14:05:09";
    f.options = OutputOptions{false, false, false, true, false};
    // The setting for hiding the floating UI is left out on purpose of the tests below, which
    // expect null in the manifest and None in the text. A max_pages of 0 stands for no limit.
    f.capture_settings = {{"image_format", "png"},
                          {"crop_mode", "content"},
                          {"overlap_px", 10},
                          {"max_pages", 0},
                          {"cover_page_enabled", true}};
    f.final_info = {{"scrollTop", 1},      {"scrollHeight", 2}, {"clientHeight", 3},     {"maxScrollTop", 4},
                    {"bodyTextLength", 5}, {"imageCount", 15},  {"loadedImageCount", 12}};
    f.content_inventory = {{"status", "error"}, {"reason", "boom"}};
    f.offline_html_info = {{"status", "skipped"}, {"saved_original_images", 0}};
    f.ocr_info = {{"status", "skipped"}, {"engine_available", false}};
    f.content_blocks = {
        {"status", "ok"}, {"block_count", 2}, {"by_type", {{"document", 2}}}, {"by_role", Json::object()}};
    f.quality_report = {
        {"status", "warning"}, {"warnings", {"The PDF is missing."}}, {"checks", Json::object()}};
    for (int i = 0; i < 2; ++i) {
        const fs::path shot = dir / "visual_pages" / ("page_000" + std::to_string(i + 1) + ".png");
        fs::create_directories(shot.parent_path());
        // 65536 bytes are 0.0625 MB, so the two files together make exactly 0.125 MB, a tie at two
        // decimals that the size test relies on. Changing this length breaks the sizes expected in
        // several tests.
        std::ofstream(shot, std::ios::binary) << std::string(65536, 'x');
        f.image_paths.push_back(shot);
    }
    // This has to come after paths and options are set, since the list is worked out from them
    // once. A test that later changes the options does not change this list.
    f.output_files = final_output_files(f.paths, f.produced, f.options, OutputMode::Advanced);
    return f;
}

TEST(Reports, SizesRoundHalfToEvenAndMissingFilesCountZero) {
    testing::TempFolder temp("tkv-stage");
    const ReportFacts f = sample(temp.path());
    const Json sizes = build_file_sizes(f);
    EXPECT_EQ(sizes.size(), 33u);
    // The sizes keep the order in which they were added. In an alphabetical object the screenshot
    // keys would come before this one.
    EXPECT_EQ(sizes.begin().key(), "visual_pdf_bytes");
    EXPECT_EQ(sizes["screenshots_total_bytes"], 131072);
    // 131072 / 1048576 is exactly 0.125, and the tie goes to the even digit, giving 0.12 where
    // rounding half up would give 0.13.
    EXPECT_EQ(one_line_json(sizes["screenshots_total_mb"]), "0.12");
    // A missing file at a known path gives the decimal 0.0, while an output with no path at all
    // gives the integer 0. The two print differently in the JSON, so the type is checked as well.
    EXPECT_EQ(one_line_json(sizes["visual_pdf_mb"]), "0.0");
    EXPECT_TRUE(sizes["offline_html_content_mb"].is_number_integer());  // no offline copy: the integer 0
    EXPECT_TRUE(sizes["ocr_archive_mb"].is_number_integer());
    // A second tie: 655360 bytes are exactly 0.625 MB, which becomes 0.62.
    EXPECT_EQ(bytes_to_mb(655360), 0.62);
}

TEST(Reports, ManifestKeysAndFileNames) {
    testing::TempFolder temp("tkv-stage");
    const ReportFacts f = sample(temp.path());
    const Json m = build_archive_manifest(f, build_file_sizes(f));
    // The keys are gathered by iteration, so the comparison covers their order too. Adding,
    // dropping or moving a manifest key means changing this list.
    std::vector<std::string> keys;
    for (auto it = m.begin(); it != m.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"app_id",
                                              "app_name",
                                              "app_version",
                                              "app_build_type",
                                              "app_primary_mode",
                                              "source_url",
                                              "final_url",
                                              "title",
                                              "created_at",
                                              "capture_mode",
                                              "archive_metadata",
                                              "capture_settings",
                                              "final_info",
                                              "content_inventory",
                                              "offline_html_archive",
                                              "ocr_archive",
                                              "content_analysis",
                                              "content_blocks_summary",
                                              "toc_summary",
                                              "visual_page_count",
                                              "file_sizes",
                                              "quality_report",
                                              "files",
                                              "notes"}));
    EXPECT_EQ(m["files"].size(), 24u);
    // The manifest stores bare file names, not full paths. The PDF is named although it was never
    // written, while an output without a path keeps its key with null.
    EXPECT_EQ(m["files"]["visual_pdf"], "Archive.pdf");
    EXPECT_TRUE(m["files"]["offline_html_content"].is_null());
    EXPECT_TRUE(m["files"]["ocr_archive"].is_null());
    EXPECT_TRUE(m["files"]["release_notes"].is_null());
    EXPECT_EQ(m["files"]["run_state"], "run_state.json");
    // The metadata has a fixed set of 12 keys, although the sample gives only five settings. A
    // setting that was not recorded is kept as null and not left out.
    EXPECT_EQ(m["archive_metadata"].size(), 12u);
    EXPECT_TRUE(m["archive_metadata"]["hide_floating_ui_enabled"].is_null());
    EXPECT_EQ(m["notes"].size(), 9u);
    EXPECT_EQ(m["content_blocks_summary"], (Json{{"status", "ok"},
                                                 {"block_count", 2},
                                                 {"by_type", {{"document", 2}}},
                                                 {"by_role", Json::object()}}));
}

TEST(Reports, SummaryAndCaptureLogLayout) {
    testing::TempFolder temp("tkv-stage");
    ReportFacts f = sample(temp.path());
    // This text is built while max_pages is still 0. It is a copy, so the change to 25 further
    // down does not reach the summary and log that receive it.
    const std::string metadata = metadata_block(f.capture_settings);
    EXPECT_NE(
        metadata.find("Capture safety limit (screen captures, not A4 pages): None \u2014 entire content\n"),
        std::string::npos);
    // Values appear in the text as True and None, unlike the true and null of the JSON reports.
    EXPECT_NE(metadata.find("Cover page enabled: True\nFloating UI hidden: None\n"), std::string::npos);
    f.capture_settings["max_pages"] = 25;
    EXPECT_NE(metadata_block(f.capture_settings).find("not A4 pages): 25\n"), std::string::npos);

    const std::string summary = build_archive_summary_text(f, metadata);
    // The rule under the heading has a fixed length: 48 signs under a title of 38 characters. The
    // capture log likewise has 41 under 34.
    EXPECT_TRUE(summary.starts_with("Kestrune Web Archive - Archive Summary\n" + std::string(48, '=') +
                                    "\n\nArchive Metadata\n----------------\nApp ID: TKV\n"));
    EXPECT_NE(summary.find("Floating UI hidden: None\n\n\nArchive title:\nTitle\n\nSource URL:\n"),
              std::string::npos);
    // The heading is expected twice in a row, so dropping either of the two lines breaks this
    // match.
    EXPECT_NE(summary.find("\n\nQuality report:\nQuality report:\nStatus: warning\n"), std::string::npos);
    EXPECT_NE(summary.find("- manifest: not created\n"), std::string::npos);
    EXPECT_NE(summary.find("\n\nPDF size:\n0.0 MB\n\nScreenshot files total size:\n0.12 MB\n\n"
                           "Visual pages captured:\n2\n\n"),
              std::string::npos);
    // Absent values are not all shown alike: the failed inventory has no text length and prints
    // None, while the missing stylesheet count of the offline copy prints 0.
    EXPECT_NE(summary.find("- status: error\n- body text length: None\n"), std::string::npos);
    EXPECT_NE(summary.find("- file: not created\n"), std::string::npos);
    EXPECT_NE(summary.find("- remote stylesheets saved: 0\n"), std::string::npos);
    EXPECT_NE(summary.find("- by type: {\"document\": 2}\n- by role: {}\n"), std::string::npos);
    // Loaded images come first and the total second: 12 of 15.
    EXPECT_NE(summary.find("- images loaded: 12/15\n"), std::string::npos);
    EXPECT_TRUE(
        summary.ends_with("Important note:\nThe PDF is the main visual archive result.\n"
                          "The HTML archive index is a readable navigation page for the archive folder.\n"
                          "The structured Markdown and structured DOCX archives are generated from detected "
                          "content blocks.\nBasic Markdown and basic DOCX are text-based exports generated "
                          "from visible DOM text.\nHTML and TXT exports are diagnostic only for dynamic chat "
                          "applications.\n"));

    const std::string log = build_capture_log_text(f, metadata);
    EXPECT_TRUE(log.starts_with("Kestrune Web Archive - Capture Log\n" + std::string(41, '=') + "\n\n"));
    // Each file is rounded on its own: 65536 bytes are 0.0625 MB, shown as 0.06.
    EXPECT_NE(
        log.find(
            "\n\nVisual page files:\n- page_0001.png (0.06 MB)\n- page_0002.png (0.06 MB)\n\nOutput files:"),
        std::string::npos);
    EXPECT_NE(log.find("Chapter / TOC export:\n{\n  \"toc_file\": "
                       "\"Kestrune_TKV_host_title_20250131_140509_toc.json\","),
              std::string::npos);
    // Without screenshots the heading stays, and an empty line stands where the entries would be,
    // hence three line breaks in a row.
    f.image_paths.clear();
    EXPECT_NE(build_capture_log_text(f, metadata).find("\n\nVisual page files:\n\n\nOutput files:"),
              std::string::npos);
}

TEST(Reports, ClosingBlockListsPathsAndWarnings) {
    testing::TempFolder temp("tkv-stage");
    ReportFacts f = sample(temp.path());
    std::vector<std::string> lines;
    print_closing_block(f, Log::to_vector(lines));
    // The count includes one line for the sample's single quality warning, which closes the block.
    // A second warning in the sample would change it.
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "[DONE] Archive saved:");
    EXPECT_EQ(lines[2], "  VISUAL PDF:      " + (temp.path() / "Archive.pdf").string());
    EXPECT_EQ(lines[7], "  ANALYSIS:         " + (temp.path() / "Archive_Analysis.txt").string());
    EXPECT_EQ(lines[11], "  PDF SIZE:        0.0 MB");
    EXPECT_EQ(lines[12], "  QUALITY STATUS:  warning");
    EXPECT_EQ(lines[13], "  WARNING:         The PDF is missing.");

    // The file list made by sample is not rebuilt after these two changes, so the new lines can
    // only come from the produced paths and the options themselves.
    f.produced.offline_html_content = temp.path() / "Archived_Content.html";
    f.options.ocr = true;
    // The vector is emptied first so that the positions checked next belong to the second block
    // and not to the first.
    lines.clear();
    print_closing_block(f, Log::to_vector(lines));
    EXPECT_EQ(lines[7], "  OFFLINE HTML:     " + (temp.path() / "Archived_Content.html").string());
    // The sample's offline record has a saved count but no skipped count, and the missing one is
    // shown as 0.
    EXPECT_EQ(lines[8], "  ORIGINAL IMAGES:  0 saved / 0 skipped");
    // Selecting OCR is enough for its line to appear. The status in brackets comes from the OCR
    // record, which still says skipped, and no such file exists.
    EXPECT_EQ(lines[9], "  OCR TEXT:         " + (temp.path() / "Archive_OCR.txt").string() + " (skipped)");
}

TEST(StageRecords, SettingsRecordAndSkippedShapes) {
    RichContent scroll = RichContent::empty();
    // These two values must travel from the scroll record into the settings record. The second
    // call below passes an empty record to see the defaults.
    scroll.set("capture_direction", "up");
    scroll.set("stop_reason", "capture_limit");
    const OutputOptions options{true, false, false, true, false};
    const Json limited = archive_settings_record(options,
                                                 {{"max_pages", 40},
                                                  {"requested_scroll_strategy", "auto"},
                                                  {"effective_scroll_strategy", "chat_container"}},
                                                 3, scroll);
    // Comparing the whole text fixes the order of the keys as well as the values. The limit is the
    // max_pages value, 40, while screen_captures is the count passed in, 3.
    EXPECT_EQ(one_line_json(limited),
              "{\"output_options\": {\"pdf\": true, \"docx\": false, \"html\": false, \"markdown\": true, "
              "\"ocr\": false}, "
              "\"capture_limit\": 40, \"capture_scope\": \"current_position\", \"screen_captures\": 3, "
              "\"capture_direction\": \"up\", \"stop_reason\": \"capture_limit\", "
              "\"requested_scroll_strategy\": \"auto\", \"effective_scroll_strategy\": \"chat_container\"}");
    // With no settings and no scroll record, the limit becomes 0 and the scope the entire content,
    // with fixed texts for direction and stop reason. The strategies have no such default and stay
    // null.
    const Json entire = archive_settings_record(options, Json::object(), 1, RichContent::empty());
    EXPECT_EQ(entire["capture_limit"], 0);
    EXPECT_EQ(entire["capture_scope"], "entire_content");
    EXPECT_EQ(entire["capture_direction"], "down");
    EXPECT_EQ(entire["stop_reason"], "full_document");
    EXPECT_TRUE(entire["requested_scroll_strategy"].is_null());

    // Images stored for the Word document: the skipped offline record carries their counts.
    Json images = skipped_image_assets();
    EXPECT_EQ(images.size(), 9u);
    // The image record is changed to look like a successful run, so its "created" differs from the
    // status that the offline record must keep.
    images["status"] = "created";
    images["assets_images_dir"] = "/a/assets/images";
    images["saved_original_images"] = 2;
    images["saved_files"] = {"image_0001_aaaaaaaaaa.png", "image_0002_bbbbbbbbbb.png"};
    const Json offline = skipped_offline_html_info(images);
    EXPECT_EQ(offline.size(), 11u);
    // Only the counts and file names are taken over. The status must stay "skipped", or the images
    // saved for Word would make it look as if an HTML copy existed.
    EXPECT_EQ(offline["status"], "skipped");
    EXPECT_EQ(offline["reason"], "HTML output not selected.");
    EXPECT_TRUE(offline["output_path"].is_null());
    EXPECT_EQ(offline["saved_original_images"], 2);
    EXPECT_EQ(offline["saved_files"].size(), 2u);
    const Json ocr = skipped_ocr_info("/a/Archive_OCR.txt");
    EXPECT_EQ(ocr.size(), 10u);
    // The skipped record still names the engine and the languages, so those two fields alone don't
    // show that any text was read.
    EXPECT_EQ(ocr["engine"], "tesseract/tkv-tsv-reader");
    EXPECT_EQ(ocr["languages_requested"], "eng+ces");
}

}  // namespace
}  // namespace tkv::stage
