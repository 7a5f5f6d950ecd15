/*
 * Checks how OCR input pictures are picked and labelled. Small files are laid out in a scratch
 * folder, the collector gets roots and explicit paths, and the result is compared as names
 * relative to that folder, in order. The suffix and label checks work on bare names and touch no
 * disk.
 */
#include "export/ocr/ocr_images.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "support/image/magick.hpp"

namespace tkv::ocr {
namespace {

using tkv::testing::ScratchFolder;
namespace fs = std::filesystem;

// Parents come first because std::ofstream creates no directories, and a failed open would go
// unnoticed here.
void touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

// fs::relative normalises its result, so "./z.tiff" would read the same as "z.tiff"; a duplicate
// shows up as an extra entry, not as an odd spelling.
std::vector<std::string> names_relative_to(const fs::path& base, const std::vector<fs::path>& paths) {
    std::vector<std::string> names;
    for (const auto& p : paths) names.push_back(fs::relative(p, base).string());
    return names;
}

TEST(CollectImagePaths, ExplicitFilesFirstThenRootsSortedEachImageOnce) {
    ScratchFolder folder;
    const auto images = folder / "assets/images";
    for (const char* name : {"b.png", "A.JPG", "c.txt", "sub/d.webp", "Sub2/e.GIF", "noext", "z.tiff"})
        touch(images / name);
    touch(folder / "loose.dat");
    touch(folder / "explicit.bmp");
    // Of the explicit paths, c.txt (suffix), gone.png (absent), the folder and the second spelling
    // of z.tiff fall away. Under the root, order ignores case: bytewise, "Sub2" would sort before
    // "b.png". loose.dat is named directly as a root and is taken despite its suffix.
    const auto collected = collect_image_paths({images, folder / "missing", folder / "loose.dat"},
                                               {images / "z.tiff", folder / "explicit.bmp", images / "c.txt",
                                                folder / "gone.png", images, images / "./z.tiff"});
    EXPECT_EQ(names_relative_to(folder.path(), collected),
              (std::vector<std::string>{"assets/images/z.tiff", "explicit.bmp", "assets/images/A.JPG",
                                        "assets/images/b.png", "assets/images/sub/d.webp",
                                        "assets/images/Sub2/e.GIF", "loose.dat"}));
    EXPECT_TRUE(collect_image_paths({}, {}).empty());
}

TEST(CollectImagePaths, NamesThatDifferOnlyInCaseAreDifferentImages) {
    ScratchFolder folder;
    touch(folder / "img/Photo.png");
    touch(folder / "img/photo.png");
    // The explicit photo.png leads and is skipped when the root yields it again, leaving
    // Photo.png. This needs a case-sensitive file system; elsewhere both touches hit one file.
    const auto collected = collect_image_paths({folder / "img"}, {folder / "img/photo.png"});
    EXPECT_EQ(names_relative_to(folder.path(), collected),
              (std::vector<std::string>{"img/photo.png", "img/Photo.png"}));
}

TEST(SupportedImageSuffix, IsTheLowerCasedLastSuffix) {
    for (const char* name : {"a.png", "a.JPEG", "a.b.Tif", "x.webp", "y.bmp", "z.gif", "t.tiff", "j.jpg"})
        EXPECT_TRUE(has_supported_image_suffix(name)) << name;
    // ".png" fails because a leading dot starts a name, not a suffix, as in std::filesystem.
    for (const char* name : {"a.png.txt", "png", ".png", "a.svg", "a.avif"})
        EXPECT_FALSE(has_supported_image_suffix(name)) << name;
}

TEST(DisplayImageName, ShortLabelsForSections) {
    struct Case {
        const char* path;
        const char* label;
    };
    // Image numbers are written with at least three digits: 0012 becomes 012, 7 becomes 007, 1234
    // stays. "imagery" has no number after "image" and is left whole.
    for (const auto& c : std::vector<Case>{{"x/image_0012_abcdef1234.png", "image_012"},
                                           {"Image-7.jpg", "image_007"},
                                           {"image_1234.png", "image_1234"},
                                           {"IMAGE_0001_ff.png", "image_001"},
                                           {"my-image_0.png", "image_000"},
                                           {"photo_2024_x.png", "photo"},
                                           {"scan.png", "scan"},
                                           {"imagery.png", "imagery"},
                                           {"archive.tar.gz", "archive.tar"}})
        EXPECT_EQ(display_image_name(c.path), c.label) << c.path;
}

}  // namespace
}  // namespace tkv::ocr
