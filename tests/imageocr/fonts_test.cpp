// Font lookups are memoised for the life of the process, so this program sets its
// Windows font folder before the first lookup and runs apart from the others.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <vector>

#include "imageocr/fonts.hpp"
#include "page_fixture.hpp"
#include "support/base/files.hpp"
#include "support/base/text.hpp"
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

// Puts a stand-in fc-match (or none) first on PATH for one test.
class FakeFcMatch {
  public:
    explicit FakeFcMatch(const std::string& script) : old_(std::getenv("PATH")) {
        folder_ = windows_folder() / "bin";
        fs::create_directories(folder_);
        if (!script.empty()) {
            write_file_atomic(folder_ / "fc-match", "#!/bin/sh\n" + script + "\n");
            fs::permissions(folder_ / "fc-match", fs::perms::owner_all);
        }
        ::setenv("PATH", (script.empty() ? folder_.string() : folder_.string() + ":" + old_).c_str(), 1);
    }
    ~FakeFcMatch() {
        ::setenv("PATH", old_.c_str(), 1);
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    fs::path log() const { return folder_ / "calls"; }

  private:
    std::string old_;
    fs::path folder_;
};

std::size_t lines_of(const fs::path& file) {
    if (!fs::exists(file)) return 0;
    const std::string text = read_file(file);
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(FontFiles, TheMemoKeepsTheSixtyFourMostRecentLookups) {
    const std::string real = testing::font_file("Liberation Sans");
    FakeFcMatch fake("echo \"$3\" >> '" + (windows_folder() / "bin" / "calls").string() + "'; printf %s '" +
                     real + "'");
    for (int i = 1; i <= 65; ++i) EXPECT_EQ(font_path("Memo family " + std::to_string(i)), real);
    EXPECT_EQ(lines_of(fake.log()), 65u);
    font_path("Memo family 65");  // still held
    EXPECT_EQ(lines_of(fake.log()), 65u);
    font_path("Memo family 1");  // pushed out by the 65th
    EXPECT_EQ(lines_of(fake.log()), 66u);
}

std::size_t lines_equal_to(const fs::path& file, const std::string& wanted) {
    if (!fs::exists(file)) return 0;
    const auto lines = text::split_lines(read_file(file));
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), wanted));
}

TEST_F(FontFiles, ConcurrentCallersOfOneFontShareItsLookupWhileOtherFontsGoAhead) {
    const std::string real = testing::font_file("Liberation Sans");
    const fs::path calls = windows_folder() / "bin" / "calls";
    // Both names use Arial's row; the bold lookup lasts long enough for every thread to ask while it runs.
    FakeFcMatch fake("echo \"$3\" >> '" + calls.string() +
                     "'; case \"$3\" in *Bold) sleep 2 ;; esac; printf %s '" + real + "'");
    std::vector<std::future<std::string>> slow;
    for (int i = 0; i < 12; ++i)
        slow.push_back(std::async(std::launch::async, [] { return font_path("Slow family", true, false); }));
    EXPECT_EQ(font_path("Quick family"), real);
    // Another font was served while the slow lookup was still running.
    EXPECT_EQ(slow.front().wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    for (auto& answer : slow) EXPECT_EQ(answer.get(), real);
    EXPECT_EQ(lines_equal_to(calls, "Arial:style=Bold"), 1u);
    EXPECT_EQ(lines_equal_to(calls, "Arial:style=Regular"), 1u);
}

TEST_F(FontFiles, WithoutAnyFontFileMeasuringStillWorks) {
    FakeFcMatch none("");
    EXPECT_EQ(font_path("Absent family"), "");
    const TextSize a = measure_font("A", 10, "Absent family");
    EXPECT_GT(a.advance, 0);
    EXPECT_GT(a.ink_height, 0);
}

TEST_F(FontFiles, WithoutWindirTheSystemFontFoldersHoldTheWindowsFilesAndTheWorkingFolderDoesNot) {
    // Without fontconfig's program a Windows file installed in a nested user font folder
    // is still found by its name; a "C:/Windows/Fonts" below the working folder is no
    // Windows folder on this system.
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
    FakeFcMatch none("");
    const std::string arial = font_path("Folder family");
    const std::string mono = font_path("Courier New", true, true);
    fs::current_path(before);
    EXPECT_EQ(arial, (place.path() / "data/fonts/vendor/core/arial.ttf").string());
    EXPECT_EQ(mono, "");
}

}  // namespace
}  // namespace tkv::imageocr
