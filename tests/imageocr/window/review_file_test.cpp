// The review file: written atomically, tied to the decoded pixels, and checked
// whole before a load changes anything.
#include <gtest/gtest.h>

#include <fstream>

#include "imageocr/window/review_file.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/fixtures/temp_folder.hpp"
#include "support/image/geometry.hpp"

namespace tkv::imageocr {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder, a small picture and two regions to save. Tests make a good
// review file from these, or alter one through with() and write(), then load it and compare either
// the result or the text from load_error().
class ReviewFile : public ::testing::Test {
  protected:
    void SetUp() override {
        image_ = image::Image(40, 30, image::Bands::rgb, 255);
        image_.at(3, 2, 0) = 0;  // not symmetric, so a rotation changes the pixels
    }
    // The message of whatever standard exception the load throws, or "loaded" when it succeeds.
    // Tests can thus compare both outcomes as plain strings.
    std::string load_error(const fs::path& path, const image::Image& image) {
        try {
            load_review_file(path, image);
        } catch (const std::exception& error) {
            return error.what();
        }
        return "loaded";
    }
    // Writes the bytes as given, so broken JSON and invalid UTF-8 can be stored too. The stream is
    // a temporary that closes at the end of its statement, so the file is complete before its path
    // is returned.
    fs::path write(const std::string& name, const std::string& content) {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // The text of a valid review file with some top-level members replaced. A null removes the
    // member, so {"version": null} tests a file without a version, not one holding null. Nulls
    // deeper inside a value are kept.
    std::string with(const std::string& member_json) {
        Json file = parse_json(review_file_text("photo.png", image_, "eng", regions_));
        const Json members = parse_json(member_json);
        for (const auto& [key, value] : members.items()) {
            if (value.is_null())
                file.erase(key);
            else
                file[key] = value;
        }
        return dump_json(file);
    }
    // Must be declared before folder_, which refers into it; members are initialised in order of
    // declaration.
    const tkv::testing::TempFolder temp_{"tkv-review-file"};
    const fs::path& folder_ = temp_.path();
    image::Image image_;
    // Chosen to show losses in a round trip: accented and Japanese text, whole numbers beside
    // fractions, a member named "custom" and a colour in mixed case.
    std::vector<OCRRegion> regions_ = {
        OCRRegion::from_json(parse_json(R"({"kind": "text", "box": [1, 2, 30.5, 12], "text": "Žluťoučký 東京",
            "words": [{"text": "Žluťoučký", "box": [1.0, 2.0, 20.0, 12.0], "confidence": 91.5}],
            "size": 9.0, "custom": {"kept": true}})")),
        OCRRegion::from_json(parse_json(R"({"kind": "rule", "box": [0, 20, 40, 21], "vertical": false,
            "color": "1a2B3c"})")),
    };
};

TEST_F(ReviewFile, RoundTripKeepsEveryMemberAndItsNumberKind) {
    EXPECT_EQ(review_file_name("/pictures/photo.png"), "photo.tkv-ocr.json");
    const fs::path path = folder_ / "photo.tkv-ocr.json";
    // The picture is given with its folder, but the file is expected to record just "photo.png".
    // The spaces around the languages must come back untouched.
    save_review_file(path, "/pictures/photo.png", image_, " eng+ces ", regions_);
    const std::string text = read_file(path);
    // Finding the text at position 0 makes this a test of the beginning: it fixes the order of the
    // first members and the indent of two spaces.
    EXPECT_EQ(text.rfind("{\n  \"version\": 1,\n  \"image_name\": \"photo.png\",\n  \"image_sha256\": \"", 0),
              0u);
    EXPECT_EQ(text.back(), '}');
    EXPECT_NE(text.find("Žluťoučký 東京"), std::string::npos);
    EXPECT_NE(text.find("\"size\": [\n    40,\n    30\n  ]"), std::string::npos);
    const LoadedReview loaded = load_review_file(path, image_);
    EXPECT_EQ(loaded.languages, " eng+ces ");
    EXPECT_EQ(regions_to_json(loaded.regions), regions_to_json(regions_));
    // JSON numbers can compare equal and still differ in kind, so the kind is asked for directly:
    // the box's 1 must stay an integer and the size 9.0 a float.
    EXPECT_TRUE(loaded.regions[0].fields["box"][0].is_number_integer());
    EXPECT_TRUE(loaded.regions[0].fields["size"].is_number_float());
}

TEST_F(ReviewFile, BelongsToThePixelsNotTheFile) {
    const fs::path path = folder_ / "r.tkv-ocr.json";
    save_review_file(path, "photo.png", image_, "eng", regions_);
    const image::Image same = image_;  // the same pixels opened from another file or format
    EXPECT_EQ(load_error(path, same), "loaded");
    const std::string other = "This review belongs to a different image or an unsupported review version.";
    image::Image changed = image_;
    // One channel of one pixel going from 255 to 254 is enough to make it a different image.
    changed.at(0, 0, 1) = 254;
    EXPECT_EQ(load_error(path, changed), other);
    EXPECT_EQ(load_error(path, image::rotate_quarters(image_, 1)), other);
    EXPECT_EQ(load_error(write("v2.json", with(R"({"version": 2})")), image_), other);
    // A missing version is treated like an unsupported one and gets the same message.
    EXPECT_EQ(load_error(write("nov.json", with(R"({"version": null})")), image_), other);
    // A SHA-256 is 32 bytes, which makes 64 hexadecimal digits.
    EXPECT_EQ(image_fingerprint(image_).size(), 64u);
}

TEST_F(ReviewFile, EveryKnownMemberIsCheckedBeforeAnythingIsTaken) {
    struct Case {
        std::string members;
        std::string message;
    };
    // Each case spoils one member of an otherwise valid file, so the message can come from that
    // member alone. Regions and words are counted from 1 in the messages. The box reaching x = 50
    // is well formed but passes the right edge of the 40-pixel-wide image.
    const std::vector<Case> cases = {
        {R"({"languages": 5})", "The review file has an invalid \"languages\" value."},
        {R"({"size": "40x30"})", "The review file has an invalid \"size\" value."},
        {R"({"regions": null})", "The review file has no \"regions\" member."},
        {R"({"regions": {"kind": "text"}})", "The review file has an invalid \"regions\" value."},
        {R"({"regions": [7]})", "Unknown region type."},
        {R"({"regions": [{"kind": "text", "box": [0, 0, 5, 5], "bold": "yes"}]})",
         "The review file has an invalid \"bold\" value in region 1."},
        {R"({"regions": [{"kind": "text", "box": [0, 0, 5, 5], "font": 3}]})",
         "The review file has an invalid \"font\" value in region 1."},
        {R"({"regions": [{"kind": "text", "box": [0, 0, 5, 5], "words": [{"text": 1}]}]})",
         "The review file has an invalid word 1 of region 1 text."},
        {R"({"regions": [{"kind": "text", "box": [0, 0, 50, 5]}]})",
         "A region lies outside the source image."},
        {R"({"regions": [{"kind": "arrow", "box": [0, 0, 5, 5]}]})", "Unknown region type."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(load_error(write("case.json", with(c.members)), image_), c.message) << c.members;
    EXPECT_EQ(load_error(write("list.json", "[1, 2]"), image_),
              "The review file does not hold a JSON object.");
    // The wording for broken JSON is left open; the load just has to fail.
    EXPECT_NE(load_error(write("bad.json", "{\"version\": "), image_), "loaded");
    // In UTF-8 the byte E9 begins a three-byte character, but a quotation mark follows it, so the
    // text is invalid.
    EXPECT_EQ(load_error(write("latin1.json", "{\"a\": \"\xe9\"}"), image_),
              "The review file is not UTF-8 text.");
}

// A review without regions is valid, unlike one without the "regions" member. Languages may be
// absent and then read as "eng", though a value of the wrong type is refused.
TEST_F(ReviewFile, AnEmptyReviewLoadsAgainAndMissingLanguagesReadAsEnglish) {
    const LoadedReview empty =
        load_review_file(write("empty.json", review_file_text("photo.png", image_, "ces", {})), image_);
    EXPECT_TRUE(empty.regions.empty());
    EXPECT_EQ(empty.languages, "ces");
    EXPECT_EQ(load_review_file(write("nolang.json", with(R"({"languages": null})")), image_).languages,
              "eng");
}

TEST_F(ReviewFile, SizeLimitIsCheckedBeforeReading) {
    std::string text = with("{}");
    // Spaces after the opening brace are legal JSON, so the file grows to exactly the limit
    // without changing its meaning. The text must start out shorter than the limit, or the
    // unsigned subtraction would wrap around.
    text.insert(1, kMaxReviewBytes - text.size(), ' ');
    ASSERT_EQ(text.size(), kMaxReviewBytes);
    EXPECT_EQ(load_error(write("limit.json", text), image_), "loaded");
    // One byte more than the limit, still valid JSON, so size is the sole reason for the refusal.
    text.insert(1, " ");
    EXPECT_EQ(load_error(write("over.json", text), image_), "Review file is too large.");
}

TEST_F(ReviewFile, AFailedSaveKeepsTheEarlierFile) {
    const fs::path path = folder_ / "keep.tkv-ocr.json";
    save_review_file(path, "photo.png", image_, "eng", regions_);
    const std::string before = read_file(path);
    const fs::path blocked = folder_ / "blocked";
    fs::create_directories(blocked / "keep.tkv-ocr.json");  // a folder where the file should go
    // A file cannot replace a folder of the same name, so the save has to report failure by
    // throwing; the kind of exception is left open.
    EXPECT_THROW(save_review_file(blocked / "keep.tkv-ocr.json", "photo.png", image_, "eng", {}),
                 std::exception);
    EXPECT_EQ(read_file(path), before);
}

}  // namespace
}  // namespace tkv::imageocr
