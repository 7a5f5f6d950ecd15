/*
 * Checks the settings record on its way between file and program. settings_from_json judges each
 * stored key on its own and replaces what it can't use, settings_to_json gives the full record
 * back, and load_settings and save_settings add the file, the log and the handling of failures.
 * Two rules run through the tests: a bad value costs just that key, and a file that can't be read
 * or written is left as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/settings.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/fixtures/file_size_limit.hpp"
#include "support/fixtures/temp_folder.hpp"
#include "support/platform/folders.hpp"

namespace tkv::app {
namespace {
namespace fs = std::filesystem;
using testing::TempFolder;

// Keeps the order in which the object yields its keys. The order checks below rely on Json
// preserving that order and not sorting it.
std::vector<std::string> keys_of(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

// Compares the key order with DEFAULT_SETTINGS_KEYS and the values with a literal written out
// here, so changing a default needs a change in this test as well.
TEST(DefaultSettings, HoldTheTwentyFourKeysInOrderWithTheirValues) {
    const Json j = settings_to_json(DEFAULT_SETTINGS());
    EXPECT_EQ(keys_of(j),
              std::vector<std::string>(DEFAULT_SETTINGS_KEYS.begin(), DEFAULT_SETTINGS_KEYS.end()));
    Json expected = parse_json(R"({"output_dir": "", "profile_dir": "", "scroll_strategy": "auto",
        "output_mode": "customer", "max_pages": 0, "archive_entire_content": true, "capture_safety_limit": 250,
        "capture_direction": "auto", "crop": "content", "overlap_px": 10, "image_format": "png",
        "jpeg_quality": 88, "cover_page": true, "create_pdf": true, "create_docx": true, "create_html": true,
        "create_markdown": true, "create_ocr": false, "input_source": "web_url", "html_file": "",
        "chatgpt_export_zip": "", "chatgpt_conversation": "", "resume_enabled": false, "resume_folder": ""})");
    // The two folders depend on the user and the machine, so they are computed and put in place of
    // the blanks above.
    expected["output_dir"] = (platform::documents_folder() / "Kestrune/TKV/Archives").string();
    expected["profile_dir"] = (platform::local_app_data_folder() / "Kestrune/TKV/browser_profile").string();
    EXPECT_EQ(j, expected);
    EXPECT_EQ(DEFAULT_PROFILE_DIR().find("AppData"), std::string::npos);
}

// The first load finds neither file nor folders, creates both, and says so in one log line. The
// second reads that file and must stay silent.
TEST(LoadSettings, CreatesAMissingFileWithTheDefaultsAndReadsItBack) {
    TempFolder tmp;
    const fs::path path = tmp.path() / "Kestrune" / "TKV" / "tkv_settings.json";
    std::vector<std::string> log;
    EXPECT_EQ(load_settings(path, Log::to_vector(log)), DEFAULT_SETTINGS());
    EXPECT_EQ(log, std::vector<std::string>{"[INFO] Created default settings file: " + path.string()});
    const std::string text = read_file(path);
    EXPECT_EQ(text, dump_json(settings_to_json(DEFAULT_SETTINGS())));
    // The file ends at the closing brace, without a line break.
    EXPECT_NE(text.back(), '\n');
    log.clear();
    EXPECT_EQ(load_settings(path, Log::to_vector(log)), DEFAULT_SETTINGS());
    EXPECT_TRUE(log.empty());
}

TEST(LoadSettings, AnUnreadableFileIsReportedLeftAloneAndTheDefaultsAreUsed) {
    TempFolder tmp;
    // The first text is broken JSON; the other two are valid JSON but not objects. All three must
    // be treated alike.
    for (const std::string content : {"{\"max_pages\": 5,", "[1, 2]", "\"text\""}) {
        const fs::path path = tmp.path() / "tkv_settings.json";
        write_file_atomic(path, content);
        std::vector<std::string> log;
        EXPECT_EQ(load_settings(path, Log::to_vector(log)), DEFAULT_SETTINGS());
        // Asserted, because the two lines below index into the log.
        ASSERT_EQ(log.size(), 2u) << content;
        EXPECT_EQ(log[0].rfind("[WARN] Could not read settings file: ", 0), 0u);
        EXPECT_EQ(log[1], "[WARN] Using built-in default settings.");
        // The defaults are not written over the file, so its content can still be repaired by
        // hand.
        EXPECT_EQ(read_file(path), content);
    }
}

struct OverlayCase {
    const char* stored;
    const char* key;
    const char* expected;  // the key's value after loading, as JSON
};

// Values are neither converted nor clamped: "12" and 12.5 are no whole numbers, and 501 is above
// the range, so overlap_px returns to 10 each time. 99999999999 doesn't fit a 32-bit int and must
// give 250, not a truncated number. Words must match exactly, so "Advanced" falls back here
// although normalize_output_mode accepts it. Likewise 1 is no boolean for create_ocr.
TEST(LoadSettings, WrongTypesAndValuesOutsideTheirListsFallBackPerKey) {
    const OverlayCase cases[] = {
        {R"({"scroll_strategy": "chat_container"})", "scroll_strategy", R"("chat_container")"},
        {R"({"scroll_strategy": "sideways"})", "scroll_strategy", R"("auto")"},
        {R"({"scroll_strategy": 3})", "scroll_strategy", R"("auto")"},
        {R"({"output_mode": "Advanced"})", "output_mode", R"("customer")"},
        {R"({"output_mode": "advanced"})", "output_mode", R"("advanced")"},
        {R"({"crop": "scroll"})", "crop", R"("scroll")"},
        {R"({"crop": null})", "crop", R"("content")"},
        {R"({"image_format": "jpg"})", "image_format", R"("png")"},
        {R"({"capture_direction": "up"})", "capture_direction", R"("up")"},
        {R"({"input_source": "ftp"})", "input_source", R"("web_url")"},
        {R"({"input_source": "chatgpt_zip"})", "input_source", R"("chatgpt_zip")"},
        {R"({"overlap_px": "12"})", "overlap_px", "10"},
        {R"({"overlap_px": 12.5})", "overlap_px", "10"},
        {R"({"overlap_px": 501})", "overlap_px", "10"},
        {R"({"overlap_px": 0})", "overlap_px", "0"},
        {R"({"jpeg_quality": 0})", "jpeg_quality", "88"},
        {R"({"jpeg_quality": 100})", "jpeg_quality", "100"},
        {R"({"max_pages": -3, "archive_entire_content": true})", "max_pages", "0"},
        {R"({"capture_safety_limit": 99999999999})", "capture_safety_limit", "250"},
        {R"({"cover_page": "false"})", "cover_page", "true"},
        {R"({"create_ocr": 1})", "create_ocr", "false"},
        {R"({"create_ocr": true})", "create_ocr", "true"},
        {R"({"html_file": 7})", "html_file", R"("")"},
        {R"({"resume_folder": "/srv/archiv/Přerušený"})", "resume_folder", R"("/srv/archiv/Přerušený")"},
        {R"({"output_dir": "/srv/Archivy 档案"})", "output_dir", R"("/srv/Archivy 档案")"},
        {R"({"unknown_key": 1, "jpeg_quality": 70})", "jpeg_quality", "70"},
    };
    for (const auto& c : cases) {
        // Goes through the Settings record and back, so the value compared is the one the program
        // would use.
        const Json loaded = settings_to_json(settings_from_json(parse_json(c.stored)));
        EXPECT_EQ(loaded[c.key], parse_json(c.expected)) << c.stored;
        // The count stays 24 whatever was stored: missing keys are filled in and unknown ones are
        // dropped.
        EXPECT_EQ(loaded.size(), 24u);
    }
}

TEST(LoadSettings, BlankFoldersBecomeTheDefaultFolders) {
    // Spaces alone count as blank too. The switch is given so that the migration tested below
    // plays no part.
    const Settings s = settings_from_json(parse_json(R"({"output_dir": "", "profile_dir": "   ",
        "archive_entire_content": true})"));
    EXPECT_EQ(s.output_dir, DEFAULT_OUTPUT_DIR());
    EXPECT_EQ(s.profile_dir, DEFAULT_PROFILE_DIR());
}

// Without the switch, a positive max_pages means a limited capture: 40 turns the entire content
// off and also becomes the safety limit, even over a stored 900. With max_pages 0 the entire
// content is on and the 900 stays. The text "40" has already fallen back to 0 when this is
// decided, so it counts as no limit.
TEST(LoadSettings, AFileWithoutTheEntireContentSwitchIsMigratedFromItsLimit) {
    struct Case {
        const char* stored;
        bool entire;
        int safety_limit;
        int max_pages;
    };
    const Case cases[] = {
        {R"({"max_pages": 40})", false, 40, 40},
        {R"({"max_pages": 40, "capture_safety_limit": 900})", false, 40, 40},
        {R"({"max_pages": 0, "capture_safety_limit": 900})", true, 900, 0},
        {R"({})", true, 250, 0},
        {R"({"max_pages": "40"})", true, 250, 0},
        // A file that has the switch is taken as it is.
        {R"({"max_pages": 40, "archive_entire_content": true, "capture_safety_limit": 9})", true, 9, 40},
    };
    for (const auto& c : cases) {
        const Settings s = settings_from_json(parse_json(c.stored));
        EXPECT_EQ(s.archive_entire_content, c.entire) << c.stored;
        EXPECT_EQ(s.capture_safety_limit, c.safety_limit) << c.stored;
        EXPECT_EQ(s.max_pages, c.max_pages) << c.stored;
    }
}

// Changes several kinds of value, then checks the order of the keys in the file and the equality
// of the whole record after loading.
TEST(SaveSettings, WritesTheSavedOrderAndSurvivesARoundTrip) {
    TempFolder tmp;
    const fs::path path = tmp.path() / "tkv_settings.json";
    Settings s = DEFAULT_SETTINGS();
    s.output_dir = "/home/jana/Dokumenty/Archivy žluťoučký";
    s.scroll_strategy = ScrollStrategy::InfiniteLazyPage;
    s.archive_entire_content = false;
    s.max_pages = 37;
    s.capture_safety_limit = 37;
    s.image_format = ImageFormat::Jpeg;
    s.input_source = InputSource::LocalHtml;
    s.html_file = "/tmp/页面.html";
    s.resume_enabled = true;
    save_settings(path, s);
    const std::string text = read_file(path);
    EXPECT_NE(text.find("\"output_dir\": \"/home/jana/Dokumenty/Archivy žluťoučký\""), std::string::npos);
    EXPECT_NE(text.back(), '\n');
    const Json stored = parse_json(text);
    EXPECT_EQ(keys_of(stored),
              std::vector<std::string>(SAVED_SETTINGS_KEYS.begin(), SAVED_SETTINGS_KEYS.end()));
    std::vector<std::string> log;
    // Compares complete records, so a changed field that save_settings left out would come back as
    // its default and fail here.
    EXPECT_EQ(load_settings(path, Log::to_vector(log)), s);
    EXPECT_TRUE(log.empty());
}

// A file as "Save Settings" writes it now, every value away from its default: it must
// load to the same record and be written back byte for byte.
TEST(SaveSettings, AFileOfTodaysShapeLoadsTheSameAndIsWrittenBackUnchanged) {
    // The exact text matters, including the two-space indent, the key order and the missing line
    // break at the end, because it is compared as a whole after saving.
    const std::string today = R"({
  "input_source": "chatgpt_zip",
  "html_file": "/srv/stránka.html",
  "chatgpt_export_zip": "/srv/export.zip",
  "chatgpt_conversation": "003 | Plán | 2024-05-01",
  "output_dir": "/srv/Archivy",
  "profile_dir": "/srv/profil",
  "resume_enabled": true,
  "resume_folder": "/srv/Archivy/old",
  "scroll_strategy": "chat_container",
  "max_pages": 0,
  "archive_entire_content": true,
  "capture_safety_limit": 37,
  "capture_direction": "up",
  "crop": "full",
  "overlap_px": 500,
  "image_format": "jpeg",
  "jpeg_quality": 1,
  "cover_page": false,
  "create_pdf": false,
  "create_docx": false,
  "create_html": false,
  "create_markdown": false,
  "create_ocr": true,
  "output_mode": "advanced"
})";
    TempFolder tmp;
    const fs::path path = tmp.path() / "tkv_settings.json";
    write_file_atomic(path, today);
    std::vector<std::string> log;
    const Settings s = load_settings(path, Log::to_vector(log));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(s.input_source, InputSource::ChatgptZip);
    EXPECT_EQ(s.chatgpt_conversation, "003 | Plán | 2024-05-01");
    EXPECT_EQ(s.scroll_strategy, ScrollStrategy::ChatContainer);
    // Stays 37 because the file holds the switch, so no migration touches the limit.
    EXPECT_EQ(s.capture_safety_limit, 37);
    EXPECT_EQ(s.capture_direction, CaptureDirection::Up);
    EXPECT_EQ(s.crop, CropMode::Full);
    EXPECT_EQ(s.overlap_px, 500);
    EXPECT_EQ(s.image_format, ImageFormat::Jpeg);
    EXPECT_EQ(s.jpeg_quality, 1);
    // One true flag would make the whole expression true, so this proves that each of the five is
    // off.
    EXPECT_FALSE(s.cover_page || s.create_pdf || s.create_docx || s.create_html || s.create_markdown);
    EXPECT_TRUE(s.create_ocr && s.resume_enabled);
    EXPECT_EQ(s.output_mode, OutputMode::Advanced);
    save_settings(path, s);
    // Loading and saving without a change must not alter the file in any byte.
    EXPECT_EQ(read_file(path), today);
}

// Each whole-number key keeps its two ends and falls back one step beyond either.
TEST(LoadSettings, WholeNumbersKeepTheirRangeEnds) {
    // Takes the ranges from kWholeOptions itself, so an option added there is tested without a new
    // case. For jpeg_quality, 1 and 100 are kept while 0 gives 88.
    for (const WholeOption& option : kWholeOptions) {
        const auto loaded = [&](long long value) {
            Json stored = Json::object();
            // Present so that the stored number is taken as it stands and not read as a file to be
            // migrated.
            stored["archive_entire_content"] = true;
            stored[std::string(option.key)] = value;
            return settings_to_json(settings_from_json(stored))[std::string(option.key)].get<long long>();
        };
        EXPECT_EQ(loaded(option.low), option.low) << option.key;
        EXPECT_EQ(loaded(option.high), option.high) << option.key;
        // The 1LL widens the arithmetic to long long, so stepping past an end at the limit of int
        // does not overflow.
        EXPECT_EQ(loaded(option.low - 1LL), option.fallback) << option.key;
        EXPECT_EQ(loaded(option.high + 1LL), option.fallback) << option.key;
    }
}

TEST(SaveSettings, AFailedWriteKeepsTheOldFile) {
    TempFolder tmp;
    const fs::path path = tmp.path() / "tkv_settings.json";
    save_settings(path, DEFAULT_SETTINGS());
    const std::string before = read_file(path);
    Settings changed = DEFAULT_SETTINGS();
    // Makes the new text thousands of bytes longer than the saved one, whose size is the limit, so
    // the write is bound to fail.
    changed.resume_folder = std::string(4000, 'x');
    {
        testing::FileSizeLimit full_disk;
        full_disk.apply(before.size());
        EXPECT_THROW(save_settings(path, changed), FileError);
    }
    EXPECT_EQ(read_file(path), before);
    // Exactly one entry may remain in the folder: a failed save must not leave a temporary file
    // beside the settings.
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace tkv::app
