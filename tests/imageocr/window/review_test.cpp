// The review without a window: editor values, undo, splitting, canvas arithmetic and jobs.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "imageocr/window/canvas_geometry.hpp"
#include "imageocr/window/job_runner.hpp"
#include "imageocr/window/region_row.hpp"
#include "imageocr/window/review.hpp"
#include "imageocr/window/text_file.hpp"
#include "support/base/errors.hpp"

namespace tkv::imageocr {
namespace {

// Parses a literal as the program's own JSON, so a case can leave out keys such as font, size or
// confidence and show how a region without them is treated.
OCRRegion region_of(const char* json) {
    return OCRRegion::from_json(parse_json(json));
}

// The box runs from x 0 to 100, so a split position used with it reads as a percentage of the
// width. No words are given, so splitting has to work from the text alone.
OCRRegion typed_region(const std::string& text) {
    OCRRegion region = OCRRegion::make(RegionKind::text, whole_box(0, 0, 100, 9));
    region.set_text(text);
    return region;
}

// The regions go in through replace_regions, which takes one undo step, and that state is then
// marked as saved. A test therefore starts at undo depth 1 with a clean review, and a depth of 2
// or a dirty flag comes from the step it checks.
Review review_with(std::vector<OCRRegion> regions, int width = 1000, int height = 800) {
    Review review;
    review.open(std::make_shared<const image::Image>(width, height, image::Bands::rgb, 255), "page.png");
    review.replace_regions(std::move(regions));
    review.mark_saved();
    return review;
}

// Edges off the tenths make rounding visible: the width 110.06 - 10.04 = 100.02 shows as 100.0 and
// the height 50.26 - 20 = 30.26 as 30.3. The confidence 60 is that of the weaker word and lies
// under the 75 from which text counts as certain.
const char* kRecognised = R"({"kind": "text", "box": [10.04, 20, 110.06, 50.26], "text": "two words",
  "words": [{"text": "two", "box": [10.04, 20, 50, 50.26], "confidence": 60},
            {"text": "words", "box": [60, 20, 110.06, 50.26], "confidence": 90}],
  "font": "Arial", "size": 15.5, "bold": false, "italic": false, "confidence": 60})";

TEST(RegionEditor, ShowsTheBoxRoundedAndKeepsWordsForAnUntouchedApply) {
    Review review = review_with({region_of(kRecognised)});
    review.set_selected(0);
    const EditorFields shown = fields_of(review.selected_region());
    EXPECT_EQ(shown.x, "10.0");
    // An edge written as the integer 20 shows without decimals, while 10.04 is rounded and keeps
    // its ".0".
    EXPECT_EQ(shown.y, "20");
    EXPECT_EQ(shown.w, "100.0");
    EXPECT_EQ(shown.h, "30.3");
    EXPECT_EQ(shown.size, "15.5");
    ASSERT_TRUE(review.apply(shown));
    const OCRRegion& applied = review.selected_region();
    // The box becomes what the editor showed: 10.0 + 100.0 = 110.0 and 20 + 30.3 = 50.3. The right
    // edge moves by 0.06, which is within the tolerance for an unchanged box, so the words below
    // survive.
    EXPECT_EQ(applied.fields["box"], parse_json("[10.0, 20.0, 110.0, 50.3]"));
    EXPECT_TRUE(applied.has_words());
    // Applying counts as a person's review of the region: the confidence rises from 60 to 100 and
    // needs_review is written as false, though the literal had no such key.
    EXPECT_EQ(applied.fields["confidence"], 100);
    EXPECT_EQ(applied.fields["needs_review"], false);
    EXPECT_EQ(review.undo_depth(), 2u);  // the recognition and this first review
    EXPECT_TRUE(review.dirty());
    // Applying again changes nothing and takes no further undo step.
    ASSERT_TRUE(review.apply(fields_of(review.selected_region())));
    EXPECT_EQ(review.undo_depth(), 2u);
}

TEST(RegionEditor, AMeasuredSizeShowsToOneDecimalAndKeepsItsValueUntilEdited) {
    OCRRegion stored = region_of(kRecognised);
    stored.set("size", 17.273239544735163);
    EditorFields fields = fields_of(stored);
    EXPECT_EQ(fields.size, "17.3");  // what the narrow entry can show
    // The entry still reads 17.3, just as the stored value is shown, so the stored value wins.
    // Parsing the entry here would shorten the measured size on an Apply that edited something
    // else.
    EXPECT_EQ(applied_region(stored, fields, 1000, 800).fields["size"], 17.273239544735163);
    fields.size = "18";
    EXPECT_EQ(applied_region(stored, fields, 1000, 800).fields["size"], 18.0);
}

TEST(RegionEditor, DropsWordsOnlyWhenTextOrBoxReallyChanged) {
    struct Case {
        std::string w, text;
        bool keeps_words;
    };
    // The stored width is 100. Typing 100.1 moves the right edge by 0.1 and keeps the words, 100.3
    // moves it by 0.3 and drops them, so the tolerance lies between the two. One changed letter
    // drops them even with the box untouched.
    for (const Case& c : std::vector<Case>{
             {"100.1", "two words", true}, {"100.3", "two words", false}, {"100", "two wordz", false}}) {
        OCRRegion stored = region_of(kRecognised);
        // Whole-number edges keep display rounding out of this test, so the typed width alone
        // makes the difference.
        stored.set("box", parse_json("[10, 20, 110, 50]"));
        EditorFields fields = fields_of(stored);
        EXPECT_EQ(fields.w, "100");
        fields.w = c.w;
        fields.text = c.text;
        EXPECT_EQ(applied_region(stored, fields, 1000, 800).has_words(), c.keeps_words)
            << c.w << " " << c.text;
    }
}

TEST(RegionEditor, RefusalsNameTheProblemAndChangeNothing) {
    // An edit spoils one entry of an otherwise valid set, so the message can come from that entry
    // alone.
    struct Case {
        std::function<void(EditorFields&)> edit;
        std::string message;
    };
    // A zero width is reported as a box outside the image. "nan" converts to a number, so it gets
    // past the conversion that stops "left" and is refused by the coordinate check instead.
    const std::vector<Case> cases = {
        {[](EditorFields& f) { f.w = "0"; }, "A region lies outside the source image."},
        {[](EditorFields& f) { f.x = "left"; }, "could not convert string to float: 'left'"},
        {[](EditorFields& f) { f.size = "2"; }, "Text size must be between 3 and 300 image pixels."},
        {[](EditorFields& f) { f.x = "nan"; }, "Invalid region coordinates."},
        {[](EditorFields& f) { f.text = std::string("bell\x07"); },
         "Text contains an unsupported control character."},
    };
    for (const auto& c : cases) {
        Review review = review_with({region_of(kRecognised)});
        review.set_selected(0);
        EditorFields fields = fields_of(review.selected_region());
        c.edit(fields);
        const Json before = review.selected_region().fields;
        // The message is compared as well as the type, hence a catch block. ADD_FAILURE does not
        // leave the test, so the state checks below still run for an edit that was wrongly
        // accepted.
        try {
            review.apply(fields);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const UserError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
        EXPECT_EQ(review.selected_region().fields, before);
        // Still the single step from review_with. Validation has to come before the history is
        // touched, or a refused Apply would leave an undo step that changes nothing.
        EXPECT_EQ(review.undo_depth(), 1u);
        EXPECT_FALSE(review.dirty());
    }
}

TEST(RegionEditor, TextThatNeedsReviewMustBeTypedAndIsThenCertain) {
    Review review = review_with(
        {region_of(R"({"kind": "text", "box": [0, 0, 50, 20], "text": "", "words": [], "confidence": 0,
                       "needs_review": true})")});
    review.set_selected(0);
    EditorFields fields = fields_of(review.selected_region());
    // Blanks do not count as typed text for a region that needs review.
    fields.text = "  ";
    EXPECT_THROW(review.apply(fields), UserError);
    fields.text = "x1";
    ASSERT_TRUE(review.apply(fields));
    EXPECT_FALSE(review.selected_region().needs_review());
    EXPECT_FALSE(is_uncertain(review.selected_region()));
    // region_row takes a zero-based index and prints a number that starts at 1.
    EXPECT_EQ(region_row(0, review.selected_region()), "1. x1");
}

TEST(RegionEditor, AnUntouchedRegionAtTheImageEdgeIsNotRefusedForRounding) {
    // 10.06 shows as 10.1 and the width 989.94 as 989.9: 10.1 + 989.9 lies past 1000.
    OCRRegion stored = region_of(R"({"kind": "image", "box": [10.06, 0, 1000, 10.04]})");
    // The stored bottom, 10.04, itself lies beyond the image height of 10, and the applied box
    // must still end at 10 or above.
    const OCRRegion applied = applied_region(stored, fields_of(stored), 1000, 10);
    EXPECT_LE(applied.box().x1, 1000);
    EXPECT_LE(applied.box().y1, 10);
    // A typed box past the edge is still refused.
    EditorFields typed = fields_of(stored);
    // 10.1 + 990 ends at 1000.1. The width no longer matches what was shown, so it is taken as
    // typed and gets no allowance for rounding.
    typed.w = "990";
    EXPECT_THROW(applied_region(stored, typed, 1000, 10), UserError);
}

TEST(RegionEditor, PictureRegionsTakeOnlyTheBoxAndTypingCountsAsPending) {
    OCRRegion picture =
        region_of(R"({"kind": "image", "box": [1, 2, 30, 40], "auto_reason": "Display equation"})");
    EditorFields fields = fields_of(picture);
    // Fields just filled from a region must compare as unedited, otherwise merely selecting it
    // would count as unsaved work.
    EXPECT_FALSE(has_pending_edits(picture, fields));
    fields.text = "typed into a picture";
    fields.font = "Cambria";
    // For a picture the text and font entries are ignored, so leftovers in them neither count as
    // pending nor reach the region.
    EXPECT_FALSE(has_pending_edits(picture, fields));
    // Comparing the whole field set also shows that no text, font, confidence or needs_review key
    // was added.
    EXPECT_EQ(applied_region(picture, fields, 100, 100).fields, parse_json(R"({"kind": "image",
        "box": [1.0, 2.0, 30.0, 40.0], "auto_reason": "Display equation"})"));
    fields.x = "2";
    EXPECT_TRUE(has_pending_edits(picture, fields));
    OCRRegion text = region_of(kRecognised);
    EditorFields edited = fields_of(text);
    edited.bold = true;
    EXPECT_TRUE(has_pending_edits(text, edited));
}

TEST(ReviewHistory, KeepsTheNewest25StepsAndUndoRestoresThem) {
    Review review = review_with({});
    review.open(std::make_shared<const image::Image>(100, 100, image::Bands::rgb, 255), "a.png");
    // 26 additions are one more than the history holds. The state before the first addition falls
    // out, so 25 undos end at one region and the empty page can no longer be reached.
    for (int i = 1; i <= 26; ++i) review.add_text_region(whole_box(i, 0, i + 10, 10));
    EXPECT_EQ(review.undo_depth(), 25u);
    for (int i = 0; i < 25; ++i) ASSERT_TRUE(review.undo());
    ASSERT_EQ(review.regions().size(), 1u);  // as after the first change
    // With the history used up, undo reports false and leaves the regions alone.
    EXPECT_FALSE(review.undo());
    EXPECT_EQ(review.regions().size(), 1u);
}

TEST(ReviewHistory, DeleteAndReplaceAreOneStepEach) {
    Review review = review_with({region_of(R"({"kind": "rule", "box": [0, 0, 10, 2]})"),
                                 region_of(R"({"kind": "image", "box": [0, 5, 10, 9]})"),
                                 region_of(R"({"kind": "text", "box": [0, 10, 10, 20], "text": "c"})")});
    review.set_selected(1);
    ASSERT_TRUE(review.delete_selected());
    EXPECT_EQ(review.regions().size(), 2u);
    // Neither deleting nor undoing leaves a selection. A selected index carried across such a
    // change could name a different region.
    EXPECT_FALSE(review.selected());
    ASSERT_TRUE(review.undo());
    EXPECT_EQ(review.regions()[1].fields["kind"], "image");
    EXPECT_FALSE(review.selected());
    // Two regions take the place of one, so the text "c" moves from index 2 to 3. A single undo
    // takes both of them back.
    review.replace_region_at(1, {region_of(R"({"kind": "text", "box": [0, 5, 4, 9], "text": "a"})"),
                                 region_of(R"({"kind": "text", "box": [5, 5, 10, 9], "text": "b"})")});
    ASSERT_EQ(review.regions().size(), 4u);
    EXPECT_EQ(review.regions()[2].text(), "b");
    EXPECT_EQ(review.regions()[3].text(), "c");
    ASSERT_TRUE(review.undo());
    EXPECT_EQ(review.regions().size(), 3u);
    const std::size_t added = review.add_text_region(whole_box(1, 1, 9, 9));
    // The new region goes to the end, its index is returned, and it becomes the selection.
    EXPECT_EQ(added, 3u);
    // Box numbers from whole_box compare equal to plain integers, and a new text region starts
    // certain, with confidence 100 and no words.
    EXPECT_EQ(review.selected_region().fields, parse_json(R"({"kind": "text", "box": [1, 1, 9, 9], "text": "",
        "font": "Arial", "size": 15, "bold": false, "italic": false, "confidence": 100})"));
}

TEST(TextSplit, CutsBetweenWordsOrAtTheNearestSpace) {
    const OCRRegion words =
        region_of(R"({"kind": "text", "box": [10, 5, 90, 20], "text": "one two", "bold": true,
        "words": [{"text": "one", "box": [10, 5, 60, 20], "confidence": 80},
                  {"text": "two", "box": [70, 5, 90, 20], "confidence": 80}]})");
    // The word centres are (10 + 60) / 2 = 35 and (70 + 90) / 2 = 80, and 65 falls between them.
    // The parts get the boxes of their own words, so the left one ends at 60 rather than at the
    // cut.
    auto parts = split_text_region(words, 65);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->first.fields["box"], parse_json("[10, 5, 60, 20]"));
    EXPECT_EQ(parts->first.text(), "one");
    EXPECT_EQ(parts->second.fields["box"], parse_json("[70, 5, 90, 20]"));
    EXPECT_TRUE(parts->second.bold());
    EXPECT_FALSE(split_text_region(words, 35));  // the first centre is not left of 35

    // Without words the position is mapped onto the text: 11 characters over a width of 110 put x
    // 50 at character 5, the space. That space goes to neither part, and the two boxes meet at 50.
    const OCRRegion typed = region_of(R"({"kind": "text", "box": [0, 0, 110, 20], "text": "Hello world"})");
    parts = split_text_region(typed, 50);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->first.text(), "Hello");
    EXPECT_EQ(parts->first.fields["box"], parse_json("[0, 0, 50.0, 20]"));
    EXPECT_EQ(parts->second.text(), "world");
    EXPECT_EQ(parts->second.fields["box"], parse_json("[50.0, 0, 110, 20]"));

    struct Case {
        const char* text;
        double x;  // over a box 0..100
        const char* left;
    };
    // The target is the character count times x / 100, with halves rounded to even. The direction
    // matters: in "a bc defgh" the spaces are at 1 and 4, so 2 picks the first where 3 would pick
    // the second; in "ab cd e" they are at 2 and 5, and 4 picks the second.
    for (const Case& c : std::vector<Case>{{"a b c", 40, "a"},  // target 2, spaces at 1 and 3: the smaller
                                           {"a bc defgh", 25, "a"},   // 2.5 rounds to 2
                                           {"ab cd e", 50, "ab cd"},  // 3.5 rounds to 4
                                           {"é ü", 10, "é"}}) {       // characters, not bytes
        auto cut = split_text_region(typed_region(c.text), c.x);
        ASSERT_TRUE(cut) << c.text;
        EXPECT_EQ(cut->first.text(), c.left) << c.text;
    }
    // None of these has a space to cut at: a tab or a line break does not count as one, and the
    // space of " leading" would leave an empty left part.
    for (const char* text : {"word", "tab\tseparated", "line\nbreak", " leading"})
        EXPECT_FALSE(split_text_region(typed_region(text), 50)) << text;
    EXPECT_FALSE(split_text_region(region_of(R"({"kind": "image", "box": [0, 0, 9, 9]})"), 4));
}

TEST(CanvasGeometry, ScalesRoundToEvenAndClampToTheImage) {
    EXPECT_DOUBLE_EQ(zoom_factor("75%"), 0.75);
    // Percent signs are dropped from both ends before the number is read.
    EXPECT_DOUBLE_EQ(zoom_factor("%150%"), 1.5);
    struct Case {
        int width, height;
        double s;
        long long w, h;
    };
    // Halves go to the even neighbour: 250.5 becomes 250 and 251.5 becomes 252. A 1 x 1 image
    // scales to 0 x 0, so no minimum of one pixel is applied here and a caller has to expect an
    // empty size.
    for (const Case& c :
         std::vector<Case>{{1001, 1002, 0.25, 250, 250}, {1006, 4, 0.25, 252, 1}, {1, 1, 0.25, 0, 0}}) {
        const ScaledSize size = scaled_size(c.width, c.height, c.s);
        EXPECT_EQ(size.width, c.w) << c.width;
        EXPECT_EQ(size.height, c.h) << c.height;
    }
    EXPECT_DOUBLE_EQ(image_point(300, 0, 1.5, 1000, 10).x, 200);
    // 300 / 0.25 = 1200 lies inside a width of 5000, but is held at 700 on the narrower image
    // below. In the same way 90 / 0.25 = 360 is held at the height of 10.
    EXPECT_DOUBLE_EQ(image_point(300, 0, 0.25, 5000, 10).x, 1200);
    EXPECT_DOUBLE_EQ(image_point(300, 90, 0.25, 700, 10).x, 700);
    // The wheel reports 120 a notch, and a positive delta scrolls towards negative units. Half a
    // notch gives 0 in both directions, as the division truncates towards zero.
    EXPECT_DOUBLE_EQ(image_point(300, 90, 0.25, 700, 10).y, 10);
    for (const auto& [delta, units] :
         std::vector<std::pair<int, int>>{{120, -1}, {-360, 3}, {60, 0}, {-60, 0}})
        EXPECT_EQ(wheel_units(delta), units) << delta;
}

TEST(CanvasGeometry, HitsTheSmallestRegionWithinTwoPixels) {
    const std::vector<OCRRegion> regions = {
        region_of(R"({"kind": "text", "box": [0, 0, 100, 40]})"),
        region_of(R"({"kind": "rule", "box": [10, 20, 90, 22]})"),
        region_of(R"({"kind": "image", "box": [200, 0, 220, 20]})"),
        region_of(R"({"kind": "image", "box": [200, 0, 220, 20]})"),
    };
    // Both regions contain the point. The rule covers 80 x 2 = 160 square pixels and the text
    // 4000, so the rule stays selectable although the text surrounds it.
    EXPECT_EQ(hit_region(regions, {50, 21}), 1u);  // the thin rule inside the text wins
    EXPECT_EQ(hit_region(regions, {50, 5}), 0u);
    EXPECT_EQ(hit_region(regions, {222, 10}), 2u);  // 2 pixels outside still hits; the earlier of equals
    EXPECT_FALSE(hit_region(regions, {222.5, 10}));
}

TEST(CanvasGeometry, DraggedBoxesRoundOutwardsAndSmallOnesAreDropped) {
    EXPECT_FALSE(drag_box({10, 0}, {12, 9}, 100, 100));
    // This drag runs backwards and is also just 2 wide before rounding. Its edges go outwards to
    // 10 and 13 first, and a width of 3 is enough, so the size is judged on the rounded box.
    const auto box = drag_box({12.5, 9}, {10.5, 0}, 100, 100);
    ASSERT_TRUE(box);
    EXPECT_EQ(box_to_json(*box), parse_json("[10, 0, 13, 9]"));
    EXPECT_FALSE(drag_box({5, 5}, {5, 5}, 100, 100));
}

TEST(CanvasGeometry, TheReplaceQuestionLooksAtTheBoxAsPreservingGrowsIt) {
    // Growth is a chain: the drag ends at 50 and meets the picture from 40 to 80, which meets the
    // one from 75 to 120. That box reaches the typed text at 110, but text does not stretch it, so
    // it stops at 120.
    const std::vector<OCRRegion> regions = {
        region_of(R"({"kind": "image", "box": [40, 0, 80, 20]})"),
        region_of(R"({"kind": "image", "box": [75, 0, 120, 20]})"),
        region_of(R"({"kind": "text", "box": [110, 0, 200, 20], "text": "typed"})"),
        region_of(R"({"kind": "text", "box": [130, 30, 200, 50], "text": "read", "words": [
            {"text": "read", "box": [130, 30, 200, 50], "confidence": 90}]})"),
    };
    const Box dragged = whole_box(0, 0, 50, 20);
    EXPECT_TRUE(edited_text_under(regions, dragged).empty());
    const Box grown = grown_preserve_box(regions, dragged);
    EXPECT_EQ(box_to_json(grown), parse_json("[0, 0, 120, 20]"));
    // Looking at the box as dragged would have missed the typed text, and it would have been
    // replaced without a question. The last region starts at y 30, below the grown box.
    EXPECT_EQ(edited_text_under(regions, grown), std::vector<std::size_t>{2});
}

TEST(RegionRows, LabelsAndUncertaintyColours) {
    struct Case {
        const char* json;
        std::string row;
        bool orange;
    };
    // Text is cut to 45 characters after the number. Confidence colours text alone: the picture at
    // 10 and the rule at 3 stay plain, while text turns orange below 75, so 74.9 does and 75 does
    // not.
    const std::vector<Case> cases = {
        {R"({"kind": "text", "box": [0,0,1,1], "text": "123456789012345678901234567890123456789012345678901234567890"})",
         "1. 123456789012345678901234567890123456789012345", false},
        {R"({"kind": "image", "box": [0,0,1,1], "text": "", "auto_reason": "Uncertain OCR", "confidence": 10})",
         "1. Uncertain OCR", false},
        {R"({"kind": "image", "box": [0,0,1,1]})", "1. Preserved image", false},
        {R"({"kind": "rule", "box": [0,0,1,1], "confidence": 3})", "1. Rule", false},
        {R"({"kind": "text", "box": [0,0,1,1], "needs_review": true, "confidence": 0})",
         "1. Text needs review", true},
        {R"({"kind": "text", "box": [0,0,1,1], "confidence": 74.9})", "1. New text", true},
        {R"({"kind": "text", "box": [0,0,1,1], "confidence": 75})", "1. New text", false},
    };
    for (const auto& c : cases) {
        const OCRRegion region = region_of(c.json);
        EXPECT_EQ(region_row(0, region), c.row) << c.json;
        EXPECT_EQ(row_is_uncertain(region), c.orange) << c.json;
    }
    // The indexes reach into the table above: 5 is the text at 74.9 and 1 is the picture labelled
    // "Uncertain OCR". Reordering the cases changes what these lines check.
    EXPECT_EQ(region_outline(region_of(cases[5].json), false).colour, "#d98200");
    EXPECT_EQ(region_outline(region_of(cases[5].json), true).width, 2);
    EXPECT_EQ(region_outline(region_of(cases[1].json), false).colour, "#138952");
    EXPECT_EQ(region_outline(region_of(R"({"kind": "rule", "box": [0, 0, 1, 1]})"), false).colour, "#5586a4");
}

TEST(TextFile, RegionsReadInRowsLeftToRightWithoutRules) {
    // The tops of the upper row are 0, 2 and 1, so sorting by top alone would read third, first,
    // second. They have to be grouped as one row before x decides.
    const std::vector<OCRRegion> regions = {
        region_of(R"({"kind": "text", "box": [300, 0, 400, 20], "text": "third"})"),
        region_of(R"({"kind": "text", "box": [150, 2, 250, 20], "text": "second"})"),
        region_of(R"({"kind": "rule", "box": [0, 25, 400, 27]})"),
        region_of(R"({"kind": "text", "box": [0, 1, 100, 20], "text": "first\nline"})"),
        region_of(R"({"kind": "text", "box": [0, 40, 100, 60]})"),
        region_of(R"({"kind": "image", "box": [0, 70, 100, 90]})"),
    };
    // The text region without text and the picture add no line, not even an empty one.
    EXPECT_EQ(reading_text(regions), "first\nline\nsecond\nthird\n");
    EXPECT_EQ(text_path_for("/out/scan_OCR.docx"), std::filesystem::path("/out/scan_OCR.txt"));
    // A document name that already ends in .txt gets a second .txt, so the text cannot land on the
    // document's own path.
    EXPECT_EQ(text_path_for("/out/notes.txt"), std::filesystem::path("/out/notes.txt.txt"));
}

// Runs the runner's poll until it handles an event (or five seconds pass).
bool poll_until_handled(JobRunner& jobs, const JobRunner::Handlers& handlers) {
    // The job finishes on its own time, so the poll is repeated with short pauses rather than
    // called once.
    for (int i = 0; i < 500; ++i) {
        if (jobs.poll(handlers)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(JobRunner, OneJobAtATimeAndFailuresAreReportedNotCompleted) {
    JobRunner jobs;
    std::vector<std::string> failures, completion_failures;
    const JobRunner::Handlers handlers{[&](const std::string& e) { failures.push_back(e); },
                                       [&](const std::string& e) { completion_failures.push_back(e); }};
    // The job's thread reads this while the test's thread sets it, so it has to be atomic.
    std::atomic<bool> release{false};
    int completed = 0;
    ASSERT_TRUE(jobs.start<int>(
        [&] {
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return 7;
        },
        [&](int value) { completed += value; }));
    EXPECT_TRUE(jobs.busy());
    // The refused job must run neither its work nor its completion; the value -100 would give the
    // latter away.
    EXPECT_FALSE(jobs.start<int>([] { return 1; }, [&](int) { completed = -100; }));
    // A job that is still running gives poll nothing to handle, and poll returns instead of
    // waiting for it.
    EXPECT_FALSE(jobs.poll(handlers));
    release = true;
    ASSERT_TRUE(poll_until_handled(jobs, handlers));
    EXPECT_EQ(completed, 7);
    EXPECT_FALSE(jobs.busy());

    // An empty message is still a failure, and the completion does not run.
    ASSERT_TRUE(jobs.start<int>([]() -> int { throw UserError(""); }, [&](int) { completed = -1; }));
    ASSERT_TRUE(poll_until_handled(jobs, handlers));
    EXPECT_EQ(failures, std::vector<std::string>{""});
    // Still the 7 of the first job, since the completion would have stored -1.
    EXPECT_EQ(completed, 7);

    // A failing completion leaves the runner idle for the next job.
    ASSERT_TRUE(
        jobs.start<int>([] { return 1; }, [](int) { throw std::runtime_error("broken completion"); }));
    ASSERT_TRUE(poll_until_handled(jobs, handlers));
    // An exception from a completion arrives at the second handler, apart from failures of the
    // work itself.
    EXPECT_EQ(completion_failures, std::vector<std::string>{"broken completion"});
    EXPECT_FALSE(jobs.busy());
    // Being idle is not enough: a further job has to be accepted and run to its end.
    EXPECT_TRUE(jobs.start<int>([] { return 1; }, [](int) {}));
    ASSERT_TRUE(poll_until_handled(jobs, handlers));
}

}  // namespace
}  // namespace tkv::imageocr
