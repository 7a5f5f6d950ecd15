// Font lookups are memoised for the life of the process, so this program sets its
// Windows font folder before the first lookup and runs apart from the others.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "imageocr/font_memo.hpp"
#include "imageocr/fonts.hpp"
#include "page_fixture.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/fixtures/temp_folder.hpp"

namespace tkv::imageocr {
namespace {

namespace fs = std::filesystem;

// A Windows font folder holding a few of the five families' files (copies of Liberation
// faces), named by WINDIR for the whole program.
struct WindowsFolder : tkv::testing::TempFolder {
    WindowsFolder() : TempFolder("tkv-imageocr-windir") {
        fs::create_directories(path() / "Fonts");
        const std::string sans = testing::font_file("Liberation Sans:style=Bold Italic");
        for (const char* name : {"arialbi.ttf", "cambriab.ttf", "couri.ttf", "calibriz.ttf", "timesbd.ttf"})
            fs::copy_file(sans, path() / "Fonts" / name, fs::copy_options::overwrite_existing);
        ::setenv("WINDIR", path().c_str(), 1);
    }
};

const fs::path& windows_folder() {
    static const WindowsFolder folder;
    return folder.path();
}

class FontFiles : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { windows_folder(); }
};

TEST_F(FontFiles, TheWindowsFolderComesFirstWithEachFamilysFileNames) {
    const fs::path fonts = windows_folder() / "Fonts";
    EXPECT_EQ(font_path("Arial", true, true), (fonts / "arialbi.ttf").string());
    EXPECT_EQ(font_path("Cambria", true, false), (fonts / "cambriab.ttf").string());
    EXPECT_EQ(font_path("Courier New", false, true), (fonts / "couri.ttf").string());
    EXPECT_EQ(font_path("Calibri", true, true), (fonts / "calibriz.ttf").string());
    EXPECT_EQ(font_path("Times New Roman", true, false), (fonts / "timesbd.ttf").string());
    EXPECT_EQ(font_path("Helvetica", true, true), font_path("Arial", true, true));
}

TEST_F(FontFiles, FontconfigFindsTheMetricCompatibleFamiliesOtherwise) {
    EXPECT_EQ(font_path("Times New Roman", false, true), testing::font_file("Times New Roman:style=Italic"));
    EXPECT_NE(font_path("Times New Roman", false, true).find("Serif"), std::string::npos);
    EXPECT_NE(font_path("Calibri").find("Carlito"), std::string::npos);
    EXPECT_NE(font_path("Cambria", false, true).find("Caladea"), std::string::npos);
    EXPECT_EQ(font_path("Helvetica"), font_path("Arial"));
}

TEST_F(FontFiles, MeasuringUsesFourTimesTheSizeAndTheLetterAForNothing) {
    const TextSize empty = measure_font("", 10);
    const TextSize a = measure_font("A", 10);
    EXPECT_DOUBLE_EQ(empty.advance, a.advance);
    EXPECT_DOUBLE_EQ(empty.ink_height, a.ink_height);
    // Arial's capital A is about two thirds of an em wide and 0.72 em tall.
    EXPECT_NEAR(a.advance, 6.67, 0.1);
    EXPECT_NEAR(a.ink_height, 7.2, 0.3);
    const TextSize tiny = measure_font("A", 0.1);
    EXPECT_GT(tiny.advance, 0);
    const TextSize line = measure_font("Harbour office", 20, "Times New Roman");
    EXPECT_GT(line.advance, measure_font("Harbour", 20, "Times New Roman").advance);
    EXPECT_NEAR(measure_font("Harbour office", 40, "Times New Roman").advance, 2 * line.advance, 0.5);
}

// The memo runs a lookup of ours in place of the font search, so each lookup is counted.
TEST(FontMemoLookups, TheMemoKeepsTheMostRecentLookups) {
    std::vector<std::string> asked;
    FontMemo memo(
        [&](std::string_view name, bool bold, bool) {
            asked.emplace_back(name);
            return std::string(name) + (bold ? "-bold.ttf" : ".ttf");
        },
        64);
    for (int i = 1; i <= 65; ++i)
        EXPECT_EQ(memo.get("Family " + std::to_string(i), false, false),
                  "Family " + std::to_string(i) + ".ttf");
    EXPECT_EQ(asked.size(), 65u);
    memo.get("Family 65", false, false);  // still held
    memo.get("Family 2", false, false);   // held, and now the most recent
    EXPECT_EQ(asked.size(), 65u);
    memo.get("Family 1", false, false);  // pushed out by the 65th
    EXPECT_EQ(asked.size(), 66u);
    EXPECT_EQ(memo.get("Family 65", true, false), "Family 65-bold.ttf");  // a style is a key of its own
    EXPECT_EQ(asked.size(), 67u);
    memo.get("Family 2", false, false);  // the two lookups since pushed out 3 and 4, not 2
    EXPECT_EQ(asked.size(), 67u);
}

TEST(FontMemoLookups, ConcurrentCallersOfOneFontShareItsLookupWhileOtherFontsGoAhead) {
    std::mutex mutex;
    std::vector<std::string> asked;
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    FontMemo memo(
        [&](std::string_view name, bool, bool) {
            {
                const std::lock_guard lock(mutex);
                asked.emplace_back(name);
            }
            if (name == "Slow") released.wait();
            return std::string(name) + ".ttf";
        },
        64);
    std::vector<std::future<std::string>> slow;
    for (int i = 0; i < 12; ++i)
        slow.push_back(std::async(std::launch::async, [&] { return memo.get("Slow", false, false); }));
    // Another font is served while the slow lookup waits.
    EXPECT_EQ(memo.get("Quick", false, false), "Quick.ttf");
    EXPECT_EQ(slow.front().wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    release.set_value();
    for (auto& answer : slow) EXPECT_EQ(answer.get(), "Slow.ttf");
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "Slow"), 1);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "Quick"), 1);
}

TEST(FontMemoLookups, ALookupThatFailsIsTriedAgainByTheNextCaller) {
    int calls = 0;
    FontMemo memo(
        [&](std::string_view, bool, bool) -> std::string {
            if (++calls == 1) throw std::runtime_error("font folder unreadable");
            return "found.ttf";
        },
        64);
    EXPECT_THROW(memo.get("Arial", false, false), std::runtime_error);
    EXPECT_EQ(memo.get("Arial", false, false), "found.ttf");
    EXPECT_EQ(memo.get("Arial", false, false), "found.ttf");
    EXPECT_EQ(calls, 2);
}

// With no font installed at all (fontconfig given a configuration without folders,
// read in a fresh process), no family has a file and measuring says why it cannot.
TEST(FontFilesDeathTest, WithoutAnyInstalledFontNoFamilyHasAFileAndMeasuringSaysSo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const tkv::testing::TempFolder place("tkv-imageocr-nofonts");
    write_file_atomic(place.path() / "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
    const testing::ScopedEnv config("FONTCONFIG_FILE", (place.path() / "fonts.conf").string());
    const testing::ScopedEnv windir("WINDIR", place.path().string());
    const testing::ScopedEnv data("XDG_DATA_HOME", place.path().string());
    const testing::ScopedEnv home("HOME", place.path().string());
    EXPECT_EXIT(
        {
            bool right = font_path("Arial").empty() && font_path("Times New Roman", true, false).empty();
            try {
                measure_font("A", 10);
                right = false;
            } catch (const EngineError& error) {
                right = right && std::string(error.what()) == "No scalable font is installed.";
            }
            std::exit(right ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(FontFiles, WithoutWindirTheSystemFontFoldersHoldTheWindowsFilesAndTheWorkingFolderDoesNot) {
    // A Windows file installed in a nested user font folder is found by its name before
    // fontconfig's substitute; a "C:/Windows/Fonts" below the working folder is no
    // Windows folder on this system, so fontconfig answers for Courier New.
    const tkv::testing::TempFolder place("tkv-imageocr-fonts");
    const std::string sans = testing::font_file("Liberation Sans");
    fs::create_directories(place.path() / "data/fonts/vendor/core");
    fs::copy_file(sans, place.path() / "data/fonts/vendor/core/arial.ttf");
    fs::create_directories(place.path() / "work/C:/Windows/Fonts");
    fs::copy_file(sans, place.path() / "work/C:/Windows/Fonts/courbi.ttf");
    const fs::path before = fs::current_path();
    fs::current_path(place.path() / "work");
    const testing::ScopedEnv windir("WINDIR", "");  // as good as unset
    const testing::ScopedEnv data("XDG_DATA_HOME", (place.path() / "data").string());
    const std::string arial = font_path("Folder family");
    const std::string mono = font_path("Courier New", true, true);
    fs::current_path(before);
    EXPECT_EQ(arial, (place.path() / "data/fonts/vendor/core/arial.ttf").string());
    EXPECT_EQ(mono, testing::font_file("Courier New:style=Bold Italic"));
}

}  // namespace
}  // namespace tkv::imageocr
