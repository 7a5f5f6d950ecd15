/*
 * Checks that the capture records keep their meaning when they are turned into text or JSON and
 * read back. Most tests write a record, parse the dumped text and compare the result with the
 * original, so the equality of the record types carries much of the proof. Key order is part of
 * the expected result, which requires a Json type that keeps insertion order. Readers differ in
 * strictness: settings throw on wrong values, while scroll readings and quality reports replace
 * them with defaults.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "model/capture_settings.hpp"
#include "model/capture_words.hpp"
#include "model/output_files.hpp"
#include "model/quality_report.hpp"
#include "model/scroll_info.hpp"

namespace tkv {
namespace {

// Returns the keys in iteration order, so comparing two lists checks the order as well as the
// names.
std::vector<std::string> keys_of(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

TEST(CaptureWords, EveryWordReadsBackAndUnknownWordsAreRefused) {
    // Reading a word and writing it back also catches two words that map to one value, since one
    // of them would come back as the other.
    for (const char* w : {"auto", "chat_container", "normal_webpage", "infinite_lazy_page", "full_document",
                          "manual_fallback"})
        EXPECT_EQ(to_text(*scroll_strategy_from_text(w)), w);
    for (const char* w : {"content", "scroll", "full"}) EXPECT_EQ(to_text(*crop_mode_from_text(w)), w);
    for (const char* w : {"png", "jpeg"}) EXPECT_EQ(to_text(*image_format_from_text(w)), w);
    for (const char* w : {"auto", "up", "down"}) EXPECT_EQ(to_text(*capture_direction_from_text(w)), w);
    for (const char* w :
         {"start_of_content", "end_of_content", "capture_limit", "scroll_stalled", "full_document"})
        EXPECT_EQ(to_text(*stop_reason_from_text(w)), w);
    // Matching is exact: a capital letter, a leading space or the file extension jpg is enough to
    // be refused.
    for (const char* w : {"", "Auto", "jpg", " png", "sideways"}) {
        EXPECT_FALSE(scroll_strategy_from_text(w)) << w;
        EXPECT_FALSE(image_format_from_text(w)) << w;
        EXPECT_FALSE(capture_direction_from_text(w)) << w;
    }
    // The stored word is jpeg but the extension is jpg, so an extension cannot be passed to
    // image_format_from_text.
    EXPECT_EQ(file_extension(ImageFormat::Jpeg), "jpg");
    EXPECT_EQ(file_extension(ImageFormat::Png), "png");
}

// The requested and effective values differ on purpose for both strategy and crop, so a mix-up
// between the two fields shows in the tests. The title has accents and an emoji to carry
// multi-byte UTF-8 through the dump.
CaptureSettings sample_settings() {
    CaptureSettings s;
    s.requested_scroll_strategy = ScrollStrategy::Auto;
    s.effective_scroll_strategy = ScrollStrategy::ChatContainer;
    s.page_profile = Json{{"chat_markers", 12}, {"dominant_scroller", true}, {"title", "Žluťoučký kůň 🐎"}};
    s.requested_crop_mode = CropMode::Content;
    s.effective_crop_mode = CropMode::Scroll;
    s.overlap_px = 40;
    s.image_format = ImageFormat::Jpeg;
    s.jpeg_quality = 70;
    s.hide_floating_ui_enabled = false;
    s.max_pages = 12;
    s.cover_page_enabled = false;
    s.reset_to_top_before_capture = false;
    return s;
}

TEST(CaptureSettingsRecord, HoldsThirteenKeysInOrderAndSurvivesARoundTrip) {
    CaptureSettings s = sample_settings();
    const Json j = to_json(s);
    EXPECT_EQ(keys_of(j), (std::vector<std::string>{
                              "requested_scroll_strategy", "effective_scroll_strategy", "page_profile",
                              "requested_crop_mode", "effective_crop_mode", "crop_mode", "overlap_px",
                              "image_format", "jpeg_quality", "hide_floating_ui_enabled", "max_pages",
                              "cover_page_enabled", "reset_to_top_before_capture"}));
    // The crop_mode key repeats the effective crop, not the requested one: the sample requests
    // Content but uses Scroll.
    EXPECT_EQ(j["crop_mode"], "scroll");
    EXPECT_EQ(capture_settings_from_json(parse_json(dump_json(j))), s);

    // The export stage's copy carries the output options as a 14th key.
    s.output_options =
        OutputOptions{.pdf = false, .docx = true, .html = false, .markdown = true, .ocr = true};
    const Json extended = to_json(s);
    // The key is written only when the options are set, which is why the same record had 13 keys
    // above.
    ASSERT_EQ(extended.size(), 14u);
    EXPECT_EQ(keys_of(extended).back(), "output_options");
    // An indent of -1 gives compact output on one line.
    EXPECT_EQ(dump_json(extended["output_options"], -1),
              R"({"pdf":false,"docx":true,"html":false,"markdown":true,"ocr":true})");
    EXPECT_EQ(capture_settings_from_json(extended), s);
}

TEST(CaptureSettingsRecord, MissingKeysTakeDefaultsAndWrongValuesAreRefused) {
    EXPECT_EQ(capture_settings_from_json(Json::object()), CaptureSettings{});
    // Null reads like an empty object, but the empty array in the list below is refused.
    EXPECT_EQ(capture_settings_from_json(nullptr), CaptureSettings{});
    // A record that only has crop_mode still knows its effective crop.
    EXPECT_EQ(capture_settings_from_json(Json{{"crop_mode", "full"}}).effective_crop_mode, CropMode::Full);

    // Values are not converted to fit: "10" is not taken as a number, 1.5 is not rounded and 1 is
    // not taken as true. The number 1e12 is whole but exceeds a 32-bit integer.
    const std::vector<Json> refused = {
        Json{{"requested_scroll_strategy", "sideways"}},
        Json{{"effective_scroll_strategy", 3}},
        Json{{"image_format", "gif"}},
        Json{{"overlap_px", "10"}},
        Json{{"overlap_px", 1.5}},
        Json{{"max_pages", 1e12}},
        Json{{"cover_page_enabled", "yes"}},
        Json{{"page_profile", "x"}},
        Json{{"output_options", Json{{"pdf", 1}}}},
        Json::array(),
    };
    for (const Json& bad : refused)
        EXPECT_THROW(capture_settings_from_json(bad), std::invalid_argument) << bad;
}

TEST(ScrollInfoRecord, KeepsTheScriptsCamelCaseKeysAndRoundsPixels) {
    const Json script_result = parse_json(R"({"scrollTop": 1234.6, "physicalScrollTop": -1234.6,
        "scrollHeight": 9000, "clientHeight": 1000, "maxScrollTop": 8000, "isReversed": true,
        "flexDirection": "column-reverse", "isTimeline": true, "bodyTextLength": 5321,
        "imageCount": 7, "loadedImageCount": 6, "url": "https://example.org/c", "title": "写作 ✍"})");
    const ScrollInfo info = scroll_info_from_json(script_result);
    // Pixels round to the nearest whole number, away from zero on both sides: 1234.6 gives 1235
    // and -1234.6 gives -1235, where truncation would give -1234.
    EXPECT_EQ(info.scrollTop, 1235);
    EXPECT_EQ(info.physicalScrollTop, -1235);
    EXPECT_TRUE(info.isReversed);
    EXPECT_EQ(info.title, "写作 ✍");
    const Json stored = to_json(info);
    // A new field has to be added to the stored form at the same place as in the script's result,
    // because this compares order too.
    EXPECT_EQ(keys_of(stored), keys_of(script_result));
    EXPECT_EQ(scroll_info_from_json(parse_json(dump_json(stored))), info);
    // A script that returned nothing usable reads as an empty reading.
    EXPECT_EQ(scroll_info_from_json(nullptr), ScrollInfo{});
    // Unlike the settings, a value of the wrong type is not an error here; the field keeps its
    // default, so "12" is not read as 12.
    EXPECT_EQ(scroll_info_from_json(Json{{"scrollTop", "12"}, {"maxScrollTop", nullptr}}), ScrollInfo{});
}

TEST(OutputFilesMap, KeepsInsertionOrderWhenReplacingAndRemoving) {
    OutputFiles files;
    files.set("visual_pdf", std::filesystem::path("/a/Archive.pdf"));
    files.set("html_archive_index", std::filesystem::path("/a/Archive.html"));
    // An entry without a path is still an entry and is written as null, which differs from a label
    // that was never set.
    files.set("ocr_archive", std::nullopt);
    files.set("visual_pdf", std::filesystem::path("/b/Archive.pdf"));  // replaced in its place
    EXPECT_EQ(dump_json(to_json(files), -1),
              R"({"visual_pdf":"/b/Archive.pdf","html_archive_index":"/a/Archive.html","ocr_archive":null})");
    EXPECT_TRUE(files.remove("html_archive_index"));
    // The second call finds nothing to remove and reports that with false.
    EXPECT_FALSE(files.remove("html_archive_index"));
    // After removal the label counts as new and goes to the end, whereas replacing an existing
    // label kept its place.
    files.set("html_archive_index", std::filesystem::path("/a/Archive.html"));
    std::vector<std::string> labels;
    for (const auto& e : files) labels.push_back(e.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"visual_pdf", "ocr_archive", "html_archive_index"}));
    ASSERT_NE(files.find("ocr_archive"), nullptr);
    EXPECT_FALSE(files.find("ocr_archive")->path);
}

TEST(QualityReportRecord, SurvivesARoundTripAndReadsOddRecordsLeniently) {
    QualityReport report;
    report.status = QualityStatus::Warning;
    report.warnings = {"No screenshots were captured."};
    // The checks mix a number, a false and a null, so the null must come back as null and not be
    // dropped.
    report.checks = Json{{"screenshot_count", 0}, {"pdf_exists", false}, {"end_of_content_reached", nullptr}};
    const Json j = to_json(report);
    EXPECT_EQ(keys_of(j), (std::vector<std::string>{"status", "warnings", "checks"}));
    EXPECT_EQ(quality_report_from_json(parse_json(dump_json(j))), report);

    // An unknown status word becomes Unknown, a warnings value that is not a list is dropped, and
    // the missing checks key is accepted.
    const QualityReport odd = quality_report_from_json(Json{{"status", "fine"}, {"warnings", "x"}});
    EXPECT_EQ(odd.status, QualityStatus::Unknown);
    EXPECT_TRUE(odd.warnings.empty());
    EXPECT_EQ(to_text(odd.status), "unknown");
}

}  // namespace
}  // namespace tkv
