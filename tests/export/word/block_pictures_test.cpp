/*
 * Checks how pictures are measured, located and embedded in a Word document. The fixture builds an
 * archive folder inside a temporary folder, so a test can place files both inside and outside the
 * archive root. The tests follow a picture's path: a stored reference is resolved below the root,
 * a map joins image keys to files, and insertion records the keys it has handled, so that the
 * append step writes just the remaining pictures.
 */
#include "export/word/block_pictures.hpp"

#include <gtest/gtest.h>

#include "support/base/files.hpp"
#include "support/docx/docx_testing.hpp"
#include "word_test_support.hpp"

namespace tkv::word {
namespace {

namespace fs = std::filesystem;
using tkv::testing::docx_part;
using tkv::testing::DocxTempFolder;
using tkv::testing::make_image;

class WordPictures : public ::testing::Test {
  protected:
    void SetUp() override {
        // The root is a subfolder, which leaves folder.path() itself outside the archive for the
        // files that must not resolve.
        root = folder.path() / "archive";
        images = root / "assets" / "images";
        fs::create_directories(images);
    }
    fs::path picture(const std::string& name, const std::string& size) {
        // ImageMagick picks the output format from the extension in the name, so "q.JPG" becomes a
        // real JPEG.
        make_image({"-size", size, "xc:#336699", (images / name).string()});
        return images / name;
    }
    DocxTempFolder folder;
    fs::path root, images;
};

TEST_F(WordPictures, WidthFollowsPixelsWithinLimits) {
    // Widths count 96 pixels to the inch and are held between 0.65 and 6.05. 62 pixels would be
    // 0.646 and are raised to 0.65; 581 would be 6.052 and are cut to 6.05; 400 pass unchanged.
    const struct {
        const char* size;
        double inches;
    } cases[] = {
        {"62x10", 0.65}, {"96x10", 1.0}, {"400x10", 400.0 / 96.0}, {"581x10", 6.05}, {"2000x10", 6.05}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(picture_width_inches(picture(std::string(c.size) + ".png", c.size)), c.inches)
            << c.size;
    // A file whose size cannot be read gets the upper limit, not an error.
    write_file_atomic(images / "junk.png", "not a picture");
    EXPECT_DOUBLE_EQ(picture_width_inches(images / "junk.png"), 6.05);
}

TEST_F(WordPictures, StoredReferencesResolveOnlyInsideTheArchive) {
    picture("a b.png", "4x4");
    write_file_atomic(folder.path() / "outside.png", "x");
    // The expected path is canonical, so the comparison holds even where the temporary directory
    // is reached through a symbolic link.
    const fs::path expected = fs::weakly_canonical(images / "a b.png");
    // The first four spellings name one file: percent-encoded, with backslashes, with a leading
    // slash taken from the archive root, and with a ".." that stays inside. Both climbing
    // references point at outside.png, which exists, so they fail for their location and not for a
    // missing file.
    const struct {
        const char* href;
        bool found;
    } cases[] = {{"assets/images/a%20b.png", true},
                 {"assets\\images\\a b.png", true},
                 {"/assets/images/a b.png", true},
                 {"assets/images/../images/a b.png", true},
                 {"../outside.png", false},
                 {"assets/../../outside.png", false},
                 {"", false},
                 {"assets/images", false},
                 {"assets/images/missing.png", false}};
    for (const auto& c : cases) {
        const auto found = resolved_asset_path(root, c.href);
        EXPECT_EQ(found.has_value(), c.found) << c.href;
        // EXPECT_EQ does not stop the test, so this keeps an empty result from being dereferenced
        // after a mismatch.
        if (found && c.found) {
            EXPECT_EQ(*found, expected) << c.href;
        }
    }
    // The link lies inside the archive and its target outside, so a check of the path's text alone
    // would accept it.
    fs::create_symlink(folder.path() / "outside.png", images / "link.png");
    EXPECT_FALSE(resolved_asset_path(root, "assets/images/link.png").has_value());
}

TEST_F(WordPictures, MapFindsFilesBySourceThenResolvedSource) {
    picture("one.png", "4x4");
    picture("two.png", "4x4");
    const Json assets = {
        {"image_mapping",
         {{"https://x/one.png", "assets/images/one.png"}, {"two.png", "assets/images/two.png"}}}};
    // Of five entries two survive. The first is found through resolved_src; the second has a
    // resolved_src that the mapping lacks and is found through src. The blank key, the unmapped
    // source and the plain string are dropped without an error.
    const RichBlock block{Json{{"images", Json::array({
                                              {{"image_key", "block_image_1"},
                                               {"resolved_src", "https://x/one.png"},
                                               {"alt", " Alt "},
                                               {"natural_width", 4.9}},
                                              {{"image_key", "block_image_2"},
                                               {"resolved_src", "https://x/nomap"},
                                               {"src", "two.png"},
                                               {"title", "T"}},
                                              {{"image_key", "  "}, {"src", "two.png"}},
                                              {{"image_key", "block_image_4"}, {"src", "unknown.png"}},
                                              "not a record",
                                          })}}};
    const BlockImagePaths paths = build_block_image_paths(block, assets, root);
    ASSERT_EQ(paths.entries.size(), 2u);
    EXPECT_EQ(paths.entries[0].first, "block_image_1");
    EXPECT_EQ(paths.entries[0].second.alt, "Alt");
    // The fraction is cut off, not rounded: 4.9 gives 4.
    EXPECT_EQ(paths.entries[0].second.natural_width, 4);
    EXPECT_EQ(paths.entries[1].second.path.filename(), "two.png");
    // A width that is not a number throws, unlike the unusable entries above, which are skipped.
    const RichBlock bad{
        Json{{"images", Json::array({{{"image_key", "k"}, {"src", "two.png"}, {"natural_width", "wide"}}})}}};
    EXPECT_THROW(build_block_image_paths(bad, assets, root), std::invalid_argument);
}

TEST_F(WordPictures, InsertsConvertsNotesAndAppendsTheUnplaced) {
    picture("p.png", "192x96");
    picture("q.JPG", "96x96");
    make_image({"-size", "20x10", "xc:none", "-fill", "red", "-draw", "rectangle 0,0 9,9",
                (images / "w.webp").string()});
    write_file_atomic(images / "s.svg",
                      "<svg xmlns='http://www.w3.org/2000/svg' width='48' height='24'><rect width='24' "
                      "height='24'/></svg>");
    // The file exists under a valid path, so the failure comes when embedding it, not when looking
    // it up.
    write_file_atomic(images / "broken.png", "broken bytes");
    docx::Document document;
    BlockImagePaths paths;
    // The map is filled by hand with the file name as key. Only the SVG has an empty alt and a
    // title, to show which text becomes its caption.
    for (const char* name : {"p.png", "q.JPG", "w.webp", "s.svg", "broken.png"})
        paths.entries.push_back({name, BlockPicture{fs::weakly_canonical(images / name),
                                                    name == std::string("s.svg") ? "" : "alt",
                                                    name == std::string("s.svg") ? "svg title" : "", 0, 0}});
    BlockImageKeys keys;
    const RenderContext context{&document, false, &paths, &keys, nullptr, Log()};
    docx::Paragraph paragraph = document.add_paragraph();
    EXPECT_TRUE(add_picture_to_paragraph(paragraph, "p.png", context));
    EXPECT_TRUE(add_picture_to_paragraph(paragraph, "p.png", context))
        << "a marker that occurs twice inserts twice";
    // Both calls return false with different effects: the broken file leaves a note in the
    // paragraph and counts as handled, the unknown key does neither.
    EXPECT_FALSE(add_picture_to_paragraph(paragraph, "broken.png", context));
    EXPECT_FALSE(add_picture_to_paragraph(paragraph, "no such key", context));
    EXPECT_EQ(add_unplaced_block_images(context), 3);  // q, w, s; broken was handled already
    EXPECT_EQ(keys.handled.size(), 5u);
    EXPECT_EQ(keys.embedded, (std::set<std::string>{"p.png", "q.JPG", "w.webp", "s.svg"}));

    const fs::path out = folder.path() / "pictures.docx";
    document.save(out);
    EXPECT_VALID_DOCX(out);
    const std::string bytes = read_file(out);
    const auto lines = testing::describe_body(docx_part(bytes, "word/document.xml"));
    // Pictures placed in a paragraph get no caption, while each appended one is followed by its
    // alt text, or by its title when alt is empty.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Normal:[picture][picture][Image could not be embedded: broken.png]",
                                        "Normal:[picture]", "Normal:alt", "Normal:[picture]", "Normal:alt",
                                        "Normal:[picture]", "Normal:svg title"}));
    // 192 px at 96 per inch is 2 in wide and keeps its aspect: 1 in high.
    EXPECT_NE(docx_part(bytes, "word/document.xml").find("cx=\"1828800\" cy=\"914400\""), std::string::npos);
    // The JPEG goes in as stored; WebP and SVG become PNG with their transparency.
    const auto names = tkv::testing::docx_part_names(bytes);
    // p.png was inserted twice, yet three PNG parts are expected, for p, w and s: both insertions
    // share one stored image.
    int png = 0, jpeg = 0;
    for (const auto& name : names) {
        png += name.ends_with(".png");
        jpeg += name.ends_with(".jpeg");
    }
    EXPECT_EQ(png, 3);
    EXPECT_EQ(jpeg, 1);
    // In a PNG, offset 25 holds the colour type: 8 bytes of signature, 8 of chunk length and name,
    // 8 of width and height, 1 of bit depth.
    EXPECT_EQ(static_cast<unsigned char>(docx_part(bytes, "word/media/image3.png")[25]), 6) << "RGBA kept";
}

}  // namespace
}  // namespace tkv::word
