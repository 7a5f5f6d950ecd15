/*
 * Checks the way from an asset pointer in an exported conversation to a file on disk. The pointer
 * is reduced to an identifier, the identifier picks a ZIP member, and a numbered name is built for
 * the copy. The last test runs selection and naming through a real ZIP in a temporary folder and
 * compares the copied bytes too.
 */
#include <gtest/gtest.h>

#include "chatgpt/assets.hpp"
#include "chatgpt/export_fixture.hpp"
#include "chatgpt/text_rules.hpp"

namespace tkv::chatgpt {
namespace {

TEST(AssetIdFromPointer, KeepsWhatFollowsTheFirstScheme) {
    EXPECT_EQ(asset_id_from_pointer("file-service://file-AbC12"), "file-AbC12");
    EXPECT_EQ(asset_id_from_pointer("  file-AbC12 \n"), "file-AbC12");
    EXPECT_EQ(asset_id_from_pointer("a://b://c"), "b://c");
    EXPECT_EQ(asset_id_from_pointer(""), "");
}

TEST(FindZipMember, PrefersImagesThenDepthThenName) {
    using Names = std::vector<std::string>;
    const struct {
        Names names;
        std::string id, preferred;
        // An image in a subfolder beats a text file at the top, so type outranks depth; a matching
        // preferred name outranks depth too and ignores case. No value means no match, as for a
        // folder entry, another letter case in the identifier, or an empty identifier.
        std::optional<std::string> expected;
    } cases[] = {
        {{"file-AbC12-photo.jpeg", "gen/file-AbC12.webp", "file-AbC12-notes.txt"},
         "file-AbC12",
         "",
         "file-AbC12-photo.jpeg"},
        {{"file-AbC12-notes.txt", "sub/file-AbC12.png"}, "file-AbC12", "", "sub/file-AbC12.png"},
        {{"file-10.png", "file-1.png"}, "file-1", "", "file-1.png"},
        // A longer identifier that merely starts with the one asked for is another asset.
        {{"file-10.png"}, "file-1", "", std::nullopt},
        {{"file-AbC12/", "FILE-ABC12.png"}, "file-AbC12", "", std::nullopt},
        {{"x/file-9-photo.jpg", "file-9-other.png"}, "file-9", "Photo.JPG", "x/file-9-photo.jpg"},
        {{"x/file-9-photo.jpg", "file-9-other.png"}, "file-9", "missing.png", "file-9-other.png"},
        {{"conversations.json"}, "conversations", "", std::nullopt},
        {{"a.png"}, "", "", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(find_zip_member_by_asset_id(c.names, c.id, c.preferred), c.expected)
            << c.id << " " << c.preferred;
}

TEST(UniqueAssetName, NumbersAndCleansNames) {
    EXPECT_EQ(unique_asset_name("file", "Report Q1.pdf", 7), "file_007_Report Q1.pdf");
    EXPECT_EQ(unique_asset_name("file", "archive.tar.gz", 12), "file_012_archive.tar.gz");
    // The name loses its leading dot and then has no extension, so the fallback given as last
    // argument is added.
    EXPECT_EQ(unique_asset_name("file", ".env", 3, ".txt"), "file_003_env.txt");
    // Nothing usable is left of the question marks, so the prefix stands in as the stem.
    EXPECT_EQ(unique_asset_name("image", "???", 4, ".png"), "image_004_image.png");
    // Three digits are the least width, not a limit.
    EXPECT_EQ(unique_asset_name("file", "x.pdf", 1000), "file_1000_x.pdf");
    EXPECT_EQ(unique_asset_name("file", "noext", 1), "file_001_noext.bin");
    // Separators in an extension never reach the file system.
    EXPECT_EQ(unique_asset_name("file", "a.p:d?f", 1), "file_001_a.p_d_f");
    // Nothing of a name from the ZIP can lead out of the assets folder.
    for (const char* hostile : {"../../etc/passwd", "..", "a/../../b.png", "C:\\x\\..\\y.txt", "/abs/z"})
        EXPECT_EQ(unique_asset_name("file", hostile, 1).find_first_of("/\\"), std::string::npos) << hostile;
    EXPECT_EQ(unique_asset_name("file", "..", 2), "file_002_file.bin");
    std::string wide;
    // Three bytes a turn make 360, since the limit counts bytes, not characters.
    for (int i = 0; i < 120; ++i) wide += "\xE6\x97\xA5";
    const std::string name = unique_asset_name("file", wide + "." + std::string(40, 'e'), 1);
    EXPECT_LE(name.size(), kMaxNameBytes);
    // Shortening has to spare the front, where the number keeps names apart.
    EXPECT_EQ(name.rfind("file_001_", 0), 0u);
}

TEST(ExtractAsset, CopiesTheMemberIntoItsSubFolder) {
    testing::TempFolder tmp;
    const auto zip_path = tmp.path() / "e.zip";
    testing::write_zip(zip_path, {{"conversations.json", "[]"},
                                  {"folder/file-XY.pdf", "pdf bytes"},
                                  {"file-ZZ", "raw"},
                                  {"file-PH-photo.JPG", "jpeg bytes"}});
    const ExportZip zip(zip_path);
    const auto names = zip.names();
    AssetRequest pdf{"file-XY", "", "files", 1, "", std::nullopt, std::nullopt};
    const auto asset = extract_asset(zip, names, tmp.path(), pdf);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->output_rel_path, "assets/files/file_001_file-XY.pdf");
    // The request names no file, so the member's own base name is shown.
    EXPECT_EQ(asset->display_name, "file-XY.pdf");
    EXPECT_EQ(asset->source_name, "folder/file-XY.pdf");
    EXPECT_EQ(asset->mime_type, "application/pdf");
    EXPECT_EQ(testing::slurp(tmp.path() / asset->output_rel_path), "pdf bytes");

    AssetRequest raw{"file-ZZ", "", "files", 2, "", std::nullopt, std::nullopt};
    EXPECT_EQ(extract_asset(zip, names, tmp.path(), raw)->mime_type, "application/octet-stream");
    AssetRequest photo{"file-PH", "photo.JPG", "images", 3, "", 640, 480};
    const auto image = extract_asset(zip, names, tmp.path(), photo);
    // The name comes from the request, without the identifier that starts the member's name; the
    // upper-case extension is kept and still recognised as JPEG.
    EXPECT_EQ(image->output_rel_path, "assets/images/image_003_photo.JPG");
    EXPECT_EQ(image->mime_type, "image/jpeg");
    // These bytes are no real JPEG, so the width can only come from the request.
    EXPECT_EQ(image->width, 640);
    AssetRequest missing{"file-NONE", "x.png", "images", 4, "", std::nullopt, std::nullopt};
    // An unknown identifier gives an empty result, and no file is left behind.
    EXPECT_FALSE(extract_asset(zip, names, tmp.path(), missing));
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / "assets/images/image_004_x.png"));
}

}  // namespace
}  // namespace tkv::chatgpt
