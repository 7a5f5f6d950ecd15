/*
 * Feeds hand-made inputs to build_content_analysis and its helpers and checks the record they
 * return. The page text, inventory, block list, offline HTML facts, OCR facts and image paths
 * become summaries, and the completeness checks are judged from the same figures. Block and output
 * file metrics are also called directly, where their fallbacks are easier to see. Tests that
 * measure files share a fixture with a temporary folder. The last test saves the record as JSON
 * and text and compares both files with a fresh build from the same inputs.
 */
#include "export/analysis/content_analysis.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "export/analysis/analysis_report.hpp"
#include "export/analysis/output_file_metrics.hpp"
#include "support/base/files.hpp"
#include "support/fixtures/temp_folder.hpp"

namespace tkv::analysis {
namespace {
namespace fs = std::filesystem;

// GoogleTest makes a new fixture object for each test, so each one starts with its own folder. The
// aliases further down reuse this class under other suite names, which keeps the test names
// specific.
class ScratchFolder : public ::testing::Test {
  protected:
    // Writes a file of exactly the given number of bytes, as the size is what the metrics measure,
    // and returns its path.
    fs::path file(const std::string& name, std::size_t bytes) {
        return temp_.file(name, std::string(bytes, 'x'));
    }
    tkv::testing::TempFolder temp_{"tkv-analysis"};
    // Must stay below temp_: members are initialised in the order of declaration, and this one
    // reads the folder's path.
    const fs::path dir_ = temp_.path();
};

// Keys the checks by name so that a test can look one up without relying on its place in the list.
// Two checks with the same name would leave just the later one.
Json checks_by_name(const Json& record) {
    Json out = Json::object();
    for (const Json& check : record["completeness_checks"]) out[check["name"].get<std::string>()] = check;
    return out;
}

TEST(ContentAnalysis, EmptyInputsGiveFallbacksAndChecks) {
    const Json record = build_content_analysis({});
    // Collects the keys by iteration because their order is part of the expected result: it is
    // also the order in the saved file.
    std::vector<std::string> sections;
    for (auto it = record.begin(); it != record.end(); ++it) sections.push_back(it.key());
    EXPECT_EQ(sections, (std::vector<std::string>{"app", "archive", "capture", "text_summary",
                                                  "block_summary", "image_summary", "ocr_summary",
                                                  "output_files", "completeness_checks"}));
    EXPECT_EQ(record["app"], (Json{{"id", "TKV"},
                                   {"name", "Kestrune Web Archive"},
                                   {"version", "2.1"},
                                   {"build_type", ""},
                                   {"primary_mode", "Professional Web Archive"}}));
    // Without a title the archive takes the application's name.
    EXPECT_EQ(record["archive"]["title"], "Kestrune Web Archive");
    // Settings that were not given stay null, so they can be told from a chosen value, while the
    // page count is 0 and the warnings are an empty list.
    EXPECT_EQ(record["capture"], (Json{{"requested_scroll_strategy", nullptr},
                                       {"effective_scroll_strategy", nullptr},
                                       {"crop_mode", nullptr},
                                       {"image_format", nullptr},
                                       {"visual_pages_captured", 0},
                                       {"quality_status", nullptr},
                                       {"quality_warnings", Json::array()}}));
    const Json& text = record["text_summary"];
    EXPECT_EQ(text.size(), 18u);
    EXPECT_EQ(text["status"], "unknown");
    EXPECT_EQ(text["body_text_length"], 0);
    EXPECT_EQ(text["chat_message_author_roles"], Json::object());
    const Json& blocks = record["block_summary"];
    EXPECT_EQ(blocks["status"], "unknown");
    // The number's type is checked as well as its value, because the text report prints an integer
    // 0 as "0" and a floating 0 as "0.0". The average is an integer when there are no blocks; the
    // total size in MB is floating even when nothing was captured.
    EXPECT_TRUE(blocks["average_block_text_length"].is_number_integer());
    EXPECT_EQ(blocks["longest_blocks"], Json::array());
    EXPECT_TRUE(record["image_summary"]["visual_pages_total_mb"].is_number_float());
    // A missing OCR record counts as skipped, while the text and block summaries above start as
    // unknown.
    EXPECT_EQ(record["ocr_summary"], (Json{{"status", "skipped"},
                                           {"engine_available", false},
                                           {"languages_requested", ""},
                                           {"image_candidates", 0},
                                           {"images_processed", 0},
                                           {"images_with_text", 0},
                                           {"images_skipped", 0},
                                           {"warnings", Json::array()}}));
    EXPECT_EQ(record["output_files"], Json::object());
    // With no data, the visual and text checks warn, but the image check is ok because no images
    // were detected that could have been left unsaved. The order of the list is compared too.
    EXPECT_EQ(
        record["completeness_checks"],
        (Json::array(
            {{{"name", "visual_capture"}, {"status", "warning"}, {"detail", "0 visual page(s) captured."}},
             {{"name", "structured_text"},
              {"status", "warning"},
              {"detail", "Estimated words: 0; structured blocks: 0."}},
             {{"name", "images"},
              {"status", "ok"},
              {"detail", "Detected page images: 0; original images saved: 0."}},
             {{"name", "offline_html"}, {"status", "skipped"}, {"detail", "Offline HTML status: unknown."}},
             {{"name", "ocr"},
              {"status", "skipped"},
              {"detail", "OCR status: skipped; images with text: 0."}}})));
}

TEST(ContentAnalysis, TextSummaryPrefersInventoryAndFallsBackToTheText) {
    ContentAnalysisInputs in;
    in.text_content = "Hello world,\n\n  snake_case 3.14\r\nžluť";
    // Holds counts in mixed forms on purpose: the text "900" is read as a number and 2.7 is cut to
    // 2. The hosts are a list where a map is expected, so they give an empty map.
    in.content_inventory = Json{{"status", "ok"},
                                {"body_text_length", "900"},
                                {"line_count", 0},
                                {"heading_count", 2.7},
                                {"unique_link_hosts", Json::array()}};
    Json text = build_content_analysis(in)["text_summary"];
    EXPECT_EQ(text["body_text_length"], 900);
    EXPECT_EQ(text["line_count"], 0);  // a stored 0 is a value
    EXPECT_EQ(text["heading_count"], 2);
    EXPECT_EQ(text["unique_link_hosts"], Json::object());
    // The word estimate comes from the page text: Hello, world, snake, case, 3, 14 and žluť.
    EXPECT_EQ(text["estimated_words"], 7);
    EXPECT_EQ(text["estimated_reading_time_minutes"], 1);

    // A failed inventory carries no counts: the page text stands in.
    in.content_inventory = Json{{"status", "error"}, {"reason", "boom"}};
    text = build_content_analysis(in)["text_summary"];
    EXPECT_EQ(text["status"], "error");
    // Counts characters, not bytes, and line breaks are included: 12 + 2 + 17 + 2 + 4 = 37, where
    // the carriage return and line feed count as two.
    EXPECT_EQ(text["body_text_length"], 37);
    // The empty second line is not counted, so three lines remain.
    EXPECT_EQ(text["line_count"], 3);
}

// Returns its argument. The parameter type turns a brace list into a single Json value before it
// goes into the surrounding array.
Json block(Json fields) {
    return fields;
}

TEST(BlockMetrics, LengthsCountsAndFallbacks) {
    // Each entry takes a different path to its length: a stored 0 with a full text, a number as
    // text, an entry that is no object, an unusable length with a preview, and a plain number.
    const Json record = {
        {"status", "ok"},
        {"blocks",
         Json::array({
             block({{"block_type", "heading"}, {"role", nullptr}, {"text_length", 0}, {"full_text", "abc"}}),
             block({{"block_type", "chat_message"}, {"role", " user "}, {"text_length", "20"}}),
             "not a block",
             block({{"role", "   "}, {"text_length", "2.5"}, {"text_preview", "previewed"}}),
             block({{"block_type", "chat_message"}, {"role", "user"}, {"text_length", 17}}),
         })},
    };
    const Json m = collect_block_metrics(record);
    // The string entry is counted here, but it adds nothing to the types, roles, lengths or the
    // average.
    EXPECT_EQ(m["block_count"], 5);
    EXPECT_EQ(m["detected_blocks"], 5);
    EXPECT_EQ(m["by_type"], (Json{{"heading", 1}, {"chat_message", 2}, {"unknown", 1}}));
    // Roles are trimmed before counting, so " user " joins "user", and a null or blank role counts
    // as "none".
    EXPECT_EQ(m["by_role"], (Json{{"none", 2}, {"user", 2}}));
    // The heading adds 3 from its full text because its stored length is 0, although the list of
    // longest blocks still shows that 0.
    EXPECT_EQ(m["total_block_text_length"], 3 + 20 + 9 + 17);
    // The divisor is the 4 objects, not the 5 entries counted. 49 / 4 is 12.25, and rounding to
    // one decimal gives 12.2, the even neighbour.
    EXPECT_EQ(m["average_block_text_length"], 12.2);  // 49 / 4
    const Json& longest = m["longest_blocks"];
    ASSERT_EQ(longest.size(), 4u);
    EXPECT_EQ(longest[0]["text_length"], 20);
    EXPECT_EQ(longest[1]["text_length"], 17);
    EXPECT_EQ(longest[2]["text_length"], 9);  // the preview stands in for an unusable length
    EXPECT_EQ(longest[2]["type"], nullptr);   // stored type, no "unknown"
    EXPECT_EQ(longest[3]["text_length"], 0);  // a stored 0 sorts as 0 and is shown as 0
    EXPECT_EQ(longest[3]["preview"], "");
}

TEST(BlockMetrics, StoredCountsWinOnlyWhenPresent) {
    // The stored count and type map contradict the two blocks on purpose, which shows where each
    // result comes from. The empty role map does not count as stored, so the roles are counted
    // from the blocks.
    Json record = {{"block_count", 99},
                   {"by_type", Json{{"article", 7}}},
                   {"by_role", Json::object()},
                   {"blocks", Json::array({block({{"block_type", "heading"}, {"text_length", 20}}),
                                           block({{"block_type", "heading"}, {"text_length", 29}})})}};
    Json m = collect_block_metrics(record);
    EXPECT_EQ(m["block_count"], 99);
    EXPECT_EQ(m["by_type"], (Json{{"article", 7}}));  // copied even when it disagrees
    EXPECT_EQ(m["by_role"], (Json{{"none", 2}}));
    // The average uses the blocks in the list, (20 + 29) / 2, and not the stored count of 99.
    EXPECT_EQ(m["average_block_text_length"], 24.5);
    // Without a usable list nothing is detected and the average goes back to an integer 0, which
    // avoids a division by zero.
    record["blocks"] = "not a list";
    m = collect_block_metrics(record);
    EXPECT_EQ(m["detected_blocks"], 0);
    EXPECT_EQ(m["average_block_text_length"], 0);
    EXPECT_TRUE(m["average_block_text_length"].is_number_integer());
}

// The indexes count from 1. The three blocks of length 9 come first as 2, 5, 9, then 12 with
// length 8 and 6 with 7, then the four of length 5 in list order, then 8 with length 3. Blocks 10
// and 4, with lengths 2 and 1, fall outside the ten. An unstable sort could change the order among
// equals.
TEST(BlockMetrics, KeepsTheTenLongestInListOrderAmongEquals) {
    Json blocks = Json::array();
    const int lengths[] = {5, 9, 5, 1, 9, 7, 5, 3, 9, 2, 5, 8};
    for (int i = 0; i < 12; ++i) blocks.push_back({{"index", i + 1}, {"text_length", lengths[i]}});
    const Json longest = collect_block_metrics(Json{{"blocks", blocks}})["longest_blocks"];
    std::vector<int> order;
    for (const Json& entry : longest) order.push_back(entry["index"].get<int>());
    EXPECT_EQ(order, (std::vector<int>{2, 5, 9, 12, 6, 1, 3, 7, 11, 8}));
}

TEST(BlockMetrics, PreviewOfLongestBlocksIsCutAt220CodePoints) {
    const std::string preview(300, 'a');
    // The leading "ž" takes two bytes in UTF-8, so a cut by bytes would keep one "a" fewer than
    // the 219 expected. With no stored length, the full preview is measured before the cut: 1 +
    // 300 = 301.
    const Json m = collect_block_metrics(Json{{"blocks", Json::array({{{"text_preview", "ž" + preview}}})}});
    EXPECT_EQ(m["longest_blocks"][0]["preview"], "ž" + preview.substr(0, 219));
    EXPECT_EQ(m["longest_blocks"][0]["text_length"], 301);
}

using OutputFileMetrics = ScratchFolder;

TEST_F(OutputFileMetrics, DescribesEachFormInLabelOrder) {
    // Covers a label without a path, one with an empty path, an empty file, an empty folder, a
    // folder with nested files and a path where nothing exists.
    OutputFiles files;
    files.set("none", std::nullopt);
    files.set("empty_path", fs::path());
    files.set("empty_file", file("empty.txt", 0));
    fs::create_directories(dir_ / "empty_dir");
    files.set("empty_dir", dir_ / "empty_dir");
    // Two halves of a mebibyte at different depths, so the folder's size comes out right only if
    // subfolders are walked too: 2 * 524288 = 1048576 bytes, which is 1.0 MB.
    file("tree/a.bin", 524288);
    file("tree/sub/deeper/b.bin", 524288);
    files.set("tree", dir_ / "tree");
    files.set("gone", dir_ / "gone.pdf");
    const Json m = output_file_metrics(files);

    std::vector<std::string> labels;
    for (auto it = m.begin(); it != m.end(); ++it) labels.push_back(it.key());
    EXPECT_EQ(labels,
              (std::vector<std::string>{"none", "empty_path", "empty_file", "empty_dir", "tree", "gone"}));
    // A label with no path has no type key and an integer size in MB. A path that was looked up
    // has a type and a floating size, even when nothing is found there.
    const Json no_path = {{"exists", false}, {"path", nullptr}, {"size_bytes", 0}, {"size_mb", 0}};
    EXPECT_EQ(m["none"], no_path);
    EXPECT_TRUE(m["none"]["size_mb"].is_number_integer());
    EXPECT_EQ(m["empty_path"], no_path);
    EXPECT_EQ(m["empty_file"]["type"], "file");
    EXPECT_EQ(m["empty_file"]["size_bytes"], 0);
    EXPECT_TRUE(m["empty_file"]["size_mb"].is_number_float());
    EXPECT_EQ(m["empty_dir"]["type"], "directory");
    EXPECT_EQ(m["empty_dir"]["exists"], true);
    EXPECT_EQ(m["tree"]["size_bytes"], 1048576);
    EXPECT_EQ(m["tree"]["size_mb"], 1.0);
    EXPECT_EQ(m["tree"]["path"], path_to_utf8(dir_ / "tree"));
    // A missing file keeps its path in the record, so a reader can see which output was expected.
    EXPECT_EQ(m["gone"], (Json{{"exists", false},
                               {"type", "missing"},
                               {"path", path_to_utf8(dir_ / "gone.pdf")},
                               {"size_bytes", 0},
                               {"size_mb", 0.0}}));
}

TEST_F(OutputFileMetrics, APathThatCannotBeExaminedGivesTheFailedFormAndTheRestGoOn) {
    OutputFiles files;
    const fs::path too_long = dir_ / std::string(300, 'n');  // longer than any file name may be
    files.set("unusable", too_long);
    files.set("after", file("after.txt", 3));
    // An entry that fails must not throw out of the loop, or the file listed after it would go
    // unmeasured.
    const Json m = output_file_metrics(files);
    EXPECT_EQ(m["unusable"]["exists"], false);
    EXPECT_EQ(m["unusable"]["path"], path_to_utf8(too_long));
    EXPECT_EQ(m["unusable"]["size_mb"], 0);
    // The wording of the message depends on the platform, so it just has to be present.
    EXPECT_FALSE(m["unusable"]["error"].get<std::string>().empty());
    EXPECT_EQ(m["after"]["size_bytes"], 3);
}

using ContentAnalysisFiles = ScratchFolder;

TEST_F(ContentAnalysisFiles, ScreenshotsCountEvenWhenMissingAndAddTheirSizes) {
    ContentAnalysisInputs in;
    // One file is listed twice, one path does not exist and one is a folder. Each path counts as a
    // page, but sizes come from regular files alone and the repeated file is added twice: 2 *
    // 131072 = 262144 bytes, or 0.25 MB. The folder adds nothing although it holds that same file.
    in.image_paths = {file("page_001.png", 131072), dir_ / "missing.png", file("page_001.png", 131072), dir_};
    const Json record = build_content_analysis(in);
    EXPECT_EQ(record["capture"]["visual_pages_captured"], 4);
    EXPECT_EQ(record["image_summary"]["visual_pages_captured"], 4);
    EXPECT_EQ(record["image_summary"]["visual_pages_total_bytes"], 262144);
    EXPECT_EQ(record["image_summary"]["visual_pages_total_mb"], 0.25);
    EXPECT_EQ(checks_by_name(record)["visual_capture"]["status"], "ok");
}

TEST(ContentAnalysisChecks, OfflineAndOcrStatusesDecideTheirChecks) {
    struct Case {
        Json offline, ocr;
        const char *offline_status, *offline_detail, *ocr_status, *ocr_detail;
    };
    // Offline HTML passes with created or warning; an error or a null status gives skipped. For
    // OCR, images with text decide first, so 3 of them give ok even with engine_missing. Without
    // text that status gives info, and a missing status or a value that is no record gives
    // skipped. A null offline status is spelled None in the detail, while an absent one reads
    // unknown.
    const Case cases[] = {
        {{{"status", "warning"}},
         {{"status", "engine_missing"}, {"images_with_text", 3}},
         "ok",
         "Offline HTML status: warning.",
         "ok",
         "OCR status: engine_missing; images with text: 3."},
        {{{"status", "error"}},
         {{"status", "engine_missing"}},
         "skipped",
         "Offline HTML status: error.",
         "info",
         "OCR status: engine_missing; images with text: 0."},
        {{{"status", "created"}},
         {{"images_with_text", 0}},
         "ok",
         "Offline HTML status: created.",
         "skipped",
         "OCR status: skipped; images with text: 0."},
        {{{"status", nullptr}},
         "not a record",
         "skipped",
         "Offline HTML status: None.",
         "skipped",
         "OCR status: skipped; images with text: 0."},
    };
    for (const Case& c : cases) {
        ContentAnalysisInputs in;
        in.offline_html_info = c.offline;
        in.ocr_info = c.ocr;
        const Json checks = checks_by_name(build_content_analysis(in));
        EXPECT_EQ(checks["offline_html"]["status"], c.offline_status) << c.offline.dump();
        EXPECT_EQ(checks["offline_html"]["detail"], c.offline_detail);
        EXPECT_EQ(checks["ocr"]["status"], c.ocr_status) << c.ocr.dump();
        EXPECT_EQ(checks["ocr"]["detail"], c.ocr_detail);
    }
}

TEST(ContentAnalysisChecks, ImagesAndStructuredText) {
    ContentAnalysisInputs in;
    in.content_inventory = Json{{"image_count", 4}};
    in.offline_html_info = Json{{"saved_original_images", 0}};
    // There is no block list and no page text, so the stored count alone makes the structured text
    // check pass.
    in.content_blocks = Json{{"block_count", 2}};
    Json checks = checks_by_name(build_content_analysis(in));
    EXPECT_EQ(checks["images"]["status"], "warning");
    EXPECT_EQ(checks["images"]["detail"], "Detected page images: 4; original images saved: 0.");
    EXPECT_EQ(checks["structured_text"]["status"], "ok");
    // Three saved images out of four detected are enough for ok: the warning is for images
    // detected and none saved. The count may be stored as text.
    in.offline_html_info = Json{{"saved_original_images", "3"}};
    checks = checks_by_name(build_content_analysis(in));
    EXPECT_EQ(checks["images"]["status"], "ok");
}

TEST(ContentAnalysis, CopiesCaptureAndQualityValuesUnchanged) {
    ContentAnalysisInputs in;
    // The crop mode is a number here to show that capture settings are copied without being
    // checked or converted.
    in.capture_settings = Json{{"requested_scroll_strategy", "auto"},
                               {"effective_scroll_strategy", "window"},
                               {"crop_mode", 3},
                               {"image_format", "jpeg"}};
    in.quality_report = Json{{"status", "warning"}, {"warnings", Json::array({"Few words."})}};
    in.ocr_info = Json{{"status", "created"},
                       {"engine_available", "yes"},
                       {"languages_requested", "eng+ces"},
                       {"warnings", "not a list"}};
    const Json record = build_content_analysis(in);
    EXPECT_EQ(record["capture"]["effective_scroll_strategy"], "window");
    EXPECT_EQ(record["capture"]["crop_mode"], 3);
    EXPECT_EQ(record["capture"]["quality_status"], "warning");
    EXPECT_EQ(record["capture"]["quality_warnings"], Json::array({"Few words."}));
    // Unlike the capture settings, this field is turned into a boolean, so the text "yes" becomes
    // true. Warnings that are not a list become an empty one.
    EXPECT_EQ(record["ocr_summary"]["engine_available"], true);
    EXPECT_EQ(record["ocr_summary"]["warnings"], Json::array());
}

TEST_F(ContentAnalysisFiles, SaveWritesBothFilesAndReturnsResolvedPaths) {
    const fs::path previous = fs::current_path();
    // The output paths below are relative, so the working folder is moved into the temporary one
    // for the call. It is process-wide state, and it is put back before the checks so that a later
    // test does not run inside a removed folder.
    fs::current_path(dir_);
    ContentAnalysisInputs in;
    in.title = "Page";
    in.text_content = "one two three";
    in.content_blocks = Json{{"blocks", Json::array({{{"text_length", 5}}})}};
    in.ocr_info = Json{{"images_with_text", 2}};
    in.offline_html_info = Json{{"saved_original_images", 4}};
    // This image is never created. It still counts as one visual page, and its absolute path keeps
    // later builds independent of the working folder.
    in.image_paths = {dir_ / "a.png"};
    const ContentAnalysisInfo info =
        save_content_analysis("out/Archive_Analysis.json", "out/Archive_Analysis.txt", in);
    fs::current_path(previous);

    // The temporary folder may be reached through a symbolic link, so the expected path is made
    // canonical before it is compared with the resolved one.
    EXPECT_EQ(info.json_path, fs::canonical(dir_) / "out" / "Archive_Analysis.json");
    EXPECT_TRUE(info.text_path.is_absolute());
    const std::string json = read_file(info.json_path);
    EXPECT_EQ(json.back(), '}');
    // Fixes the two-space indentation and that app, with its id first, opens the file.
    EXPECT_NE(json.find("\n  \"app\": {\n    \"id\": \"TKV\","), std::string::npos);
    // A single block of length 5 gives a floating average, and the decimal must survive in the
    // file.
    EXPECT_NE(json.find("\"average_block_text_length\": 5.0"), std::string::npos);
    // Reading the file back must give the same record as a new build, so nothing is lost or
    // changed by writing it.
    EXPECT_EQ(parse_json(json), build_content_analysis(in));
    EXPECT_EQ(read_file(info.text_path), format_content_analysis_text(build_content_analysis(in)));
    // The short record returned to the caller repeats figures from the full one: three words take
    // one minute, and the image counts come from the offline HTML and OCR inputs.
    EXPECT_EQ(to_json(info), (Json{{"status", "created"},
                                   {"json_path", path_to_utf8(info.json_path)},
                                   {"text_path", path_to_utf8(info.text_path)},
                                   {"estimated_words", 3},
                                   {"reading_time_minutes", 1},
                                   {"block_count", 1},
                                   {"visual_pages", 1},
                                   {"original_images_saved", 4},
                                   {"ocr_images_with_text", 2}}));
}

}  // namespace
}  // namespace tkv::analysis
