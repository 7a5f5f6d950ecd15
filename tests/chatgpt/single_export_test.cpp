// The window's export of one conversation: its folder and the OCR of its pictures.
#include "chatgpt/single_export.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/base/files.hpp"
#include "support/base/json.hpp"
#include "support/fixtures/temp_folder.hpp"

namespace tkv::chatgpt {
namespace {

namespace fs = std::filesystem;

// Characters outside the allowed set turn into "_" one for one, runs of spaces shrink to one, and
// the end is cleaned last. So the "!" of "Hello, World!" becomes "_" and then goes, while the one
// made from the comma stays.
TEST(SingleExportFolder, TitlesBecomeSafeNames) {
    // The length cases meet at 90 characters: 95 letters lose five, while 89 letters plus " c" are
    // cut to 90, which leaves a space at the end that is then cleaned away, giving 89.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Hello, World!", "Hello_ World"},
        {"Report: Q3 / Q4?", "Report_ Q3 _ Q4"},
        {"a\tb", "a_b"},
        {"Plán   cesty (2024) [final] {x}", "Plán cesty (2024) [final] {x}"},
        {"...__", "conversation"},
        {"   ", "conversation"},
        {std::string(95, 'a'), std::string(90, 'a')},
        {std::string(89, 'b') + " c", std::string(89, 'b')},
        {"emoji 😀 here", "emoji _ here"},
        // Every letter and number Unicode knows: superscripts, fractions, Roman and Arabic-Indic numerals.
        {"x² + y³ ≤ ½ Ⅻ ٣", "x² _ y³ _ ½ Ⅻ ٣"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(safe_output_name(in), out) << in;
}

TEST(SingleExportFolder, NamesFollowTheTitleRule) {
    // With both names empty the number stands in, padded to three digits: 7 gives 007, while 1234
    // keeps its four.
    EXPECT_EQ(single_export_folder_name("", "", 7, "20240102-030405"),
              "chatgpt_zip_20240102-030405_conversation_007");
    EXPECT_EQ(single_export_folder_name("", "", 1234, "S"), "chatgpt_zip_S_conversation_1234");
    EXPECT_EQ(single_export_folder_name("My: title", "List", 1, "S"), "chatgpt_zip_S_My_ title");
    // "..." is not empty, so the number is not used, but it cleans to nothing and the plain
    // fallback word is left.
    EXPECT_EQ(single_export_folder_name("", "...", 1, "S"), "chatgpt_zip_S_conversation");
}

TEST(SingleExportFolder, ANewRunNeverSharesAFolderAndLongNamesFit) {
    const testing::TempFolder temp("tkv-zip-folder");
    const fs::path& parent = temp.path();
    const fs::path first = create_single_export_folder(parent / "deeper", "chatgpt_zip_S_Trip");
    // This file marks the first folder, so the read below shows that the second run left its
    // content alone.
    write_file_atomic(first / "Archive.md", "first run");
    const fs::path second = create_single_export_folder(parent / "deeper", "chatgpt_zip_S_Trip");
    EXPECT_EQ(first.filename(), "chatgpt_zip_S_Trip");
    EXPECT_EQ(second.filename(), "chatgpt_zip_S_Trip_2");
    EXPECT_EQ(read_file(first / "Archive.md"), "first run");
    // 90 CJK characters are 270 bytes: more than one folder name may hold.
    std::string cjk;
    // Each of these characters takes three bytes in UTF-8, and 90 of them pass the title's
    // character limit uncut, so only a limit in bytes can shorten this name.
    for (int i = 0; i < 90; ++i) cjk += "漢";
    const fs::path wide =
        create_single_export_folder(parent, single_export_folder_name(cjk, "", 1, "20240102-030405"));
    EXPECT_TRUE(fs::is_directory(wide));
    // 251 leaves four bytes below the usual 255-byte limit for a file name, room for an ending
    // such as "_2".
    EXPECT_LE(wide.filename().string().size(), 251u);
}

TEST(SingleExportOcr, SkipsTheWordDocumentsPngCopies) {
    const testing::TempFolder temp("tkv-zip-ocr");
    const fs::path& images = temp.path();
    // The upper-case name shows that the ".docx.png" ending is matched without regard to case.
    for (const char* name : {"a.webp", "a.docx.png", "b.png", "c.DOCX.PNG", "notes.txt"})
        write_file_atomic(images / name, "x");
    std::vector<std::string> names;
    for (const auto& path : ocr_image_files(images)) names.push_back(path.filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"a.webp", "b.png"}));
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(ocr_image_files(images / "missing").empty());
}

}  // namespace
}  // namespace tkv::chatgpt
