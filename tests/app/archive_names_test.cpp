/*
 * Pins how the names of an archive are formed from stamp, host and title. The tests go from one
 * cleaned title, through the names composed from it, to folders really made inside a temporary
 * folder, and end with the format of the stamp itself. Stamps are passed in as fixed text, so
 * whole names can be compared; only the last test reads the clock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "app/archive_names.hpp"
#include "app/capture_progress.hpp"
#include "support/base/text.hpp"
#include "support/fixtures/temp_folder.hpp"

namespace tkv::app {
namespace {
namespace fs = std::filesystem;

TEST(SafeFilename, KeepsWordsOfEveryScriptAndReplacesTheRest) {
    struct Case {
        const char* input;
        std::size_t max_len;
        const char* expected;
    };
    // Each inner blank becomes one underscore, while a run of other refused characters shares one:
    // "a / b" gets three, the seven signs between a and b in the fourth row only one. max_len
    // counts characters, not bytes: three letters of "čřžýáíé" are six bytes. "archive" replaces a
    // title that is empty or blank, but "///" still gives "_".
    const Case cases[] = {
        {"Příliš žluťoučký kůň", 80, "Příliš_žluťoučký_kůň"},
        {"  padded title\t", 80, "padded_title"},
        {"a / b", 80, "a___b"},
        {"a//\\\\:*?b", 80, "a_b"},
        {"../../etc/passwd", 80, ".._.._etc_passwd"},
        {"..", 80, ".."},
        {"日本語のタイトル｜ニュース", 80, "日本語のタイトル_ニュース"},
        {"Chat 🚀🔥 log", 80, "Chat___log"},
        {"ok-name.v2", 80, "ok-name.v2"},
        {"tab\there", 80, "tab_here"},
        {"", 80, "archive"},
        {"   ", 80, "archive"},
        {"///", 80, "_"},
        {"abcdefghij", 4, "abcd"},
        {"čřžýáíé", 3, "čřž"},
        {"x\0y", 80, "x"},
    };
    for (const auto& c : cases) EXPECT_EQ(safe_filename(c.input, c.max_len), c.expected) << c.input;
    // As a plain C string the table's last input ends at the NUL and arrives as "x". The explicit
    // length of 3 carries the NUL into the function, which replaces it.
    EXPECT_EQ(safe_filename(std::string_view("x\0y", 3), 80), "x_y");
}

TEST(ArchiveNames, FolderAndBaseNameFollowStampHostAndTitle) {
    const ArchiveNames names =
        build_archive_names("/out", "https://www.Example.org:8443/a?b", "Hello, World!", "20261229_071500");
    // The host is in lower case and without its port. The comma and the blank after "Hello" each
    // become an underscore, hence the two in a row.
    EXPECT_EQ(names.folder_name, "20261229_071500_www.example.org_Hello__World_");
    EXPECT_EQ(names.base_name, "Kestrune_TKV_www.example.org_Hello__World__20261229_071500");
    EXPECT_EQ(names.session_dir, fs::path("/out/20261229_071500_www.example.org_Hello__World_"));
    EXPECT_EQ(names.capture_progress_path(),
              names.session_dir / "_technical" / (names.base_name + "_capture_progress.json"));
    EXPECT_EQ(names.release_notes_path().filename(), "TKV_RELEASE_NOTES_2.1_.txt");
    EXPECT_EQ(names.visual_pages_dir(), names.session_dir / "visual_pages");
    // A local file has no host.
    EXPECT_EQ(build_archive_names("/out", "file:///home/u/page.html", "", "20261229_071500", 3).folder_name,
              "20261229_071500_archive_archive_3");
}

TEST(ArchiveNames, EveryNameFitsTheFileSystemInAnyScript) {
    // The characters take from one to four bytes in UTF-8, so a limit counted in characters would
    // fail here: the fourth title has 400 characters but 1600 bytes. In the last one, four-byte
    // and one-byte characters alternate, so a cut at a fixed byte can fall inside a character.
    const std::vector<std::string> titles = {
        std::string(400, 'A'),
        text::join(std::vector<std::string>(120, "Žluťoučký"), " "),
        text::join(std::vector<std::string>(200, "漢字"), ""),
        text::join(std::vector<std::string>(200, "𠜎𠜱"), ""),  // four bytes each
        text::join(std::vector<std::string>(100, "🙂a"), ""),
    };
    const std::string long_host =
        "https://" + std::string(70, 'h') + "." + std::string(60, 'x') + ".example/";
    for (const auto& title : titles) {
        for (const std::string& url : {std::string("https://example.org/"), long_host}) {
            // 99999 adds a five-digit ending to the folder name, which must fit within the limit
            // as well.
            const ArchiveNames names = build_archive_names("/out", url, title, "20261229_071500", 99999);
            EXPECT_LE(names.folder_name.size(), kMaxNameBytes);
            EXPECT_LE(names.technical_file(kLongestTechnicalSuffix).filename().string().size(),
                      kMaxNameBytes);
            // Fails if the shortening cuts a character in two.
            EXPECT_TRUE(text::is_valid_utf8(names.base_name));
            // The stamp stands at the end, so room must come from the parts before it.
            EXPECT_TRUE(names.base_name.ends_with("_20261229_071500"));
        }
    }
    // Every suffix that the progress records use fits in the reserved room.
    for (const std::string_view suffix :
         {kProgressSuffix, kSnapshotSuffix, kImageSourcesProgressSuffix, kRichContentProgressSuffix})
        EXPECT_LE(suffix.size(), kLongestTechnicalSuffix.size());
}

TEST(ArchiveNames, NoTitleLeavesTheOutputFolder) {
    testing::TempFolder tmp;
    for (const char* title : {"..", "../../..", "/etc", "a/../../b", "~", "-rf"}) {
        const ArchiveNames names =
            create_archive_folder(tmp.path() / "out", "https://../", title, "20261229_071500");
        // A separator that survived in the title would put the folder deeper than "out", and its
        // parent would differ.
        EXPECT_EQ(names.session_dir.parent_path(), tmp.path() / "out") << title;
        EXPECT_TRUE(fs::is_directory(names.technical_dir()));
        EXPECT_TRUE(fs::is_directory(names.visual_pages_dir()));
    }
}

TEST(ArchiveNames, RunsInTheSameSecondGetTheirOwnFolders) {
    testing::TempFolder tmp;
    // All eight slots exist before the first thread starts, so each thread writes to its own
    // element and nothing is reallocated under it.
    std::vector<ArchiveNames> made(8);
    std::vector<std::thread> runs;
    for (auto& slot : made)
        runs.emplace_back([&] {
            slot = create_archive_folder(tmp.path(), "https://example.org", "Same", "20261229_071500");
        });
    for (auto& t : runs) t.join();
    std::set<fs::path> folders;
    for (const auto& names : made) folders.insert(names.session_dir);
    // A set drops duplicates, so equal sizes mean that no two runs share a folder.
    EXPECT_EQ(folders.size(), made.size());
    EXPECT_TRUE(folders.contains(tmp.path() / "20261229_071500_example.org_Same"));
    // The first run to make its folder gets the plain name. Eight distinct folders with "_8" as
    // the last ending fit a numbering from "_2" without gaps.
    EXPECT_TRUE(folders.contains(tmp.path() / "20261229_071500_example.org_Same_8"));
}

TEST(CaptureStamp, UsesTheLocalClockToTheSecond) {
    const auto when = std::chrono::system_clock::now();
    const std::string stamp = format_capture_stamp(when);
    // Eight digits of date, the underscore and six of time make 15. It is an ASSERT because the
    // next line indexes the string.
    ASSERT_EQ(stamp.size(), 15u);
    EXPECT_EQ(stamp[8], '_');
    // Uses the same instant as the stamp, so a second that ticks over during the test cannot make
    // the two differ.
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    ::localtime_r(&t, &local);
    char expected[32];
    std::strftime(expected, sizeof expected, "%Y%m%d_%H%M%S", &local);
    EXPECT_EQ(stamp, expected);
}

}  // namespace
}  // namespace tkv::app
