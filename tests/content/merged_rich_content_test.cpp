// Merging each screen's rich content into the record of the whole capture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/merged_rich_content.hpp"

namespace tkv::content {
namespace {

// The id doubles as text_fallback, so a block that has not been joined says which one it is.
// turn_index is null, which leaves the placing of new blocks to the capture direction unless a
// test sets a turn.
Json block(const std::string& id, const std::string& html = "", Json images = Json::array()) {
    return Json{{"message_id", id},
                {"capture_scope", "viewport"},
                {"turn_index", nullptr},
                {"role", "assistant"},
                {"block_type", "chat_message"},
                {"meaningful_image_count", images.size()},
                {"math_count", 0},
                {"mathml_count", 0},
                {"math_visual_count", 0},
                {"images", images},
                {"html", html},
                {"html_truncated", false},
                {"text_fallback", id}};
}

// The direction travels inside the record, where the merge reads it to choose the end at which new
// blocks go, so an upward test passes "up" with each screen.
RichContent screen(std::vector<Json> blocks, const std::string& direction = "down",
                   const std::string& mode = "chat") {
    Json list = Json::array();
    for (auto& b : blocks) list.push_back(std::move(b));
    return RichContent{Json{{"status", "ok"},
                            {"mode", mode},
                            {"capture_scope", "viewport"},
                            {"blocks", list},
                            {"capture_direction", direction}}};
}

std::vector<std::string> ids(const MergedRichContent& merged) {
    std::vector<std::string> result;
    for (const auto& b : merged.record().blocks()) result.push_back(b.message_id());
    return result;
}

// src and resolved_src are the same text, so the source key that identifies the image equals src,
// whatever image_key says.
Json image(const std::string& src, const std::string& key) {
    return Json{{"src", src},           {"resolved_src", src},   {"alt", ""},        {"title", ""},
                {"natural_width", 100}, {"natural_height", 100}, {"image_key", key}, {"placement", "inline"}};
}

// Marks the place of an image in the HTML and names it by image_key. Merged HTML is compared as
// text, so the attribute order here must be the one in which the merge writes the span.
std::string marker(const std::string& node_key, const std::string& image_key) {
    return "<span data-tkv-docx-image-key=\"" + image_key +
           "\" data-tkv-docx-image-alt=\"\" data-tkv-node-key=\"" + node_key + "\"></span>";
}

TEST(MergeRichContent, TakesTheFirstScreenWholeIntoAFreshRecord) {
    MergedRichContent merged;
    merge_rich_docx_content(merged, screen({block("x"), block("y")}));
    const auto& record = merged.record().value;
    EXPECT_EQ(record["status"], "ok");
    EXPECT_EQ(record["mode"], "chat");
    EXPECT_EQ(record["capture_scope"], "viewport");
    EXPECT_EQ(record["capture_direction"], "down");
    EXPECT_EQ(record["last_added_count"], 2);
    EXPECT_EQ(record["block_count"], 2);
    EXPECT_EQ(ids(merged), (std::vector<std::string>{"x", "y"}));
}

// Downward, y is known and only z is appended. Upward, a and c are new and go in front as a group
// in their screen order: c lands before x although it stood below it on the screen, because no
// block here has a turn.
TEST(MergeRichContent, AppendsNewBlocksDownwardAndPutsThemInFrontUpward) {
    MergedRichContent down;
    down.merge(screen({block("x"), block("y")}));
    down.merge(screen({block("y"), block("z")}));
    EXPECT_EQ(ids(down), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(down.last_added_count(), 1);

    MergedRichContent up;
    up.merge(screen({block("x"), block("y")}, "up"));
    up.merge(screen({block("a"), block("x"), block("c")}, "up"));
    EXPECT_EQ(ids(up), (std::vector<std::string>{"a", "c", "x", "y"}));
    EXPECT_EQ(up.last_added_count(), 2);
}

// Both blocks have the key of message m, so the second joins the first. Their node keys 0.0 and
// 0.1 differ, so both paragraphs stay, and the text is rebuilt from the joined HTML instead of
// keeping the fallback "m".
TEST(MergeRichContent, JoinsTwoBlocksOfOneScreenWithTheSameKey) {
    MergedRichContent merged;
    merged.merge(screen({block("m", "<p data-tkv-node-key=\"0.0\">one</p>"),
                         block("m", "<p data-tkv-node-key=\"0.1\">two</p>")}));
    ASSERT_EQ(merged.block_count(), 1u);
    const auto only = merged.record().blocks()[0];
    EXPECT_EQ(only.html(), "<p data-tkv-node-key=\"0.0\">one</p><p data-tkv-node-key=\"0.1\">two</p>");
    EXPECT_EQ(only.text_fallback(), "one\ntwo");
}

// The trimmed id wins when there is one. Otherwise the key is made of the role and type in lower
// case, the text's length and the text itself, with white space folded first: "a  b\nc" has 6
// characters but counts as 5, those of "a b c".
TEST(RichBlockKey, UsesTheMessageIdElseRoleTypeAndText) {
    EXPECT_EQ(rich_docx_block_key(Json{{"message_id", " 42 "}}), "message_id:42");
    EXPECT_EQ(rich_docx_block_key(Json{{"message_id", nullptr},
                                       {"role", " User "},
                                       {"block_type", "Chat_Message"},
                                       {"text_fallback", "a  b\nc"}}),
              "fallback:user|chat_message|5|a b c");
    // Missing role and type leave empty parts. The text is cut to 500 characters while the length
    // still says 600, so long texts with the same beginning but different lengths keep different
    // keys.
    const auto long_key = rich_docx_block_key(Json{{"text_fallback", std::string(600, 'q')}});
    EXPECT_EQ(long_key, "fallback:||600|" + std::string(500, 'q'));
}

// Images are matched by source, not by key. b is known, so its marker at node 0.2 keeps
// block_image_2. c arrives as block_image_2, which b already holds, so it becomes block_image_3
// and its marker at 0.3 is rewritten; with the old key that marker would point to b.
TEST(MergeRichContent, AddsImagesOfLaterScreensWithUniqueKeysAndMovesTheirMarkers) {
    MergedRichContent merged;
    merged.merge(screen({block("m", marker("0.1", "block_image_1") + marker("0.2", "block_image_2"),
                               Json::array({image("a", "block_image_1"), image("b", "block_image_2")}))}));
    // The next screen numbered its own images from 1: b is 1 there, c is 2.
    merged.merge(screen({block("m", marker("0.2", "block_image_1") + marker("0.3", "block_image_2"),
                               Json::array({image("b", "block_image_1"), image("c", "block_image_2")}))}));
    const auto joined = merged.record().blocks()[0];
    ASSERT_EQ(joined.images().size(), 3u);
    EXPECT_EQ(joined.images()[2].source_key(), "c");
    EXPECT_EQ(joined.images()[2].image_key(), "block_image_3");
    EXPECT_EQ(joined.value["meaningful_image_count"], 3);
    EXPECT_EQ(merged.last_added_image_count(), 1);
    EXPECT_EQ(joined.html(), marker("0.1", "block_image_1") + marker("0.2", "block_image_2") +
                                 marker("0.3", "block_image_3"));
}

TEST(MergeRichContent, NeverGivesTwoImagesOfABlockTheSameKey) {
    // A restored block whose keys have a gap: counting its images would hand
    // out block_image_3 a second time.
    Json saved = block("m", marker("0.1", "block_image_1") + marker("0.3", "block_image_3"),
                       Json::array({image("a", "block_image_1"), image("c", "block_image_3")}));
    // The saved blocks are in place before any screen is merged, so the next key has to come from
    // the keys they hold: 1 and 3 are taken, d gets 4, and the gap at 2 is not filled.
    MergedRichContent merged(
        RichContent{Json{{"status", "ok"}, {"mode", "chat"}, {"blocks", Json::array({saved})}}});
    merged.merge(
        screen({block("m", marker("0.4", "block_image_1"), Json::array({image("d", "block_image_1")}))}));
    const auto joined = merged.record().blocks()[0];
    ASSERT_EQ(joined.images().size(), 3u);
    EXPECT_EQ(joined.images()[2].image_key(), "block_image_4");
    EXPECT_NE(joined.html().find(marker("0.4", "block_image_4")), std::string::npos) << joined.html();
}

TEST(MergeRichContent, MovesMarkersOfABlockThatHadNoImageCountYet) {
    // The count is added while the block's images are being read: the record must
    // not be read through a reference that the new key invalidated.
    Json first = block("m", marker("0.1", "block_image_1"), Json::array({image("a", "block_image_1")}));
    // block() writes the count itself, so it is erased here to make the merge add it.
    first.erase("meaningful_image_count");
    MergedRichContent merged;
    merged.merge(screen({first}));
    merged.merge(
        screen({block("m", marker("0.2", "block_image_1"), Json::array({image("b", "block_image_1")}))}));
    const auto joined = merged.record().blocks()[0];
    ASSERT_EQ(joined.images().size(), 2u);
    EXPECT_EQ(joined.value["meaningful_image_count"], 2);
    EXPECT_EQ(joined.html(), marker("0.1", "block_image_1") + marker("0.2", "block_image_2"));
}

TEST(MergeRichContent, NeverAddsAnImageWithoutSourceOrAKnownOne) {
    MergedRichContent merged;
    merged.merge(screen({block("m", "", Json::array({image("a", "block_image_1")}))}));
    // With src and resolved_src both empty there is no source to match by, and an unused key alone
    // does not make an image new. Image a is left out as well: its source is known, even though it
    // arrives as block_image_9.
    Json nameless = image("", "block_image_7");
    merged.merge(screen({block("m", "", Json::array({nameless, image("a", "block_image_9")}))}));
    EXPECT_EQ(merged.record().blocks()[0].images().size(), 1u);
    EXPECT_EQ(merged.last_added_image_count(), 0);
}

// Chat outranks document in either order, while "empty" gives way to document and does not replace
// it. The block lists are empty too, so the mode is merged even when a screen brings no block.
TEST(MergeRichContent, KeepsChatOnceReachedAndTakesTheFirstOtherMode) {
    struct Case {
        const char* before;
        const char* screen_mode;
        const char* after;
    };
    for (const auto& c : {Case{"empty", "document", "document"}, Case{"document", "chat", "chat"},
                          Case{"chat", "document", "chat"}, Case{"document", "empty", "document"}}) {
        MergedRichContent merged(
            RichContent{Json{{"status", "ok"}, {"mode", c.before}, {"blocks", Json::array()}}});
        merged.merge(screen({}, "down", c.screen_mode));
        EXPECT_EQ(merged.record().mode(), c.after) << c.before << " + " << c.screen_mode;
    }
}

TEST(MergeRichContent, LeavesTheRecordAloneForAScreenWithoutABlockList) {
    MergedRichContent merged;
    merged.merge(screen({block("x")}));
    // blocks is a string here, and the next record is no object at all. Neither merge may touch
    // the counters: last_added_count still says 1, from x, where a well-formed screen that adds
    // nothing sets it to 0.
    RichContent broken{Json{{"status", "ok"}, {"mode", "document"}, {"blocks", "none"}}};
    merged.merge(broken);
    merged.merge(RichContent{Json("not a record")});
    EXPECT_EQ(merged.last_added_count(), 1);
    EXPECT_EQ(merged.record().value["block_count"], 1);
    EXPECT_EQ(merged.record().mode(), "chat");
}

TEST(MergeRichContent, MatchesMessagesOfAResumedPageByTextNotByNumber) {
    // The first run saw two messages without ids; its record was saved.
    const std::string first_text = "The first message talks about numbered passages and nothing else at all.";
    const std::string second_text =
        "The second message is about something entirely different from the first.";
    // The text goes into the HTML with its start and end offsets and also replaces the id as
    // text_fallback, because messages of a resumed page are matched by their text.
    auto saved_block = [](const std::string& id, const std::string& text) {
        Json b =
            block(id,
                  "<p data-tkv-node-key=\"0.0\"><span data-tkv-node-key=\"0.0.0\" data-tkv-text-start=\"0\" "
                  "data-tkv-text-end=\"" +
                      std::to_string(text.size()) + "\">" + text + "</span></p>");
        b["text_fallback"] = text;
        return b;
    };
    MergedRichContent first_run;
    first_run.merge(screen({saved_block("dom:old:1", first_text), saved_block("dom:old:2", second_text)}));
    const Json saved = first_run.record().value;

    // The resumed page numbers its nodes from 1 again: "dom:new:1" is now the
    // second message, which must join the saved second message, not the first.
    MergedRichContent resumed{RichContent{saved}};
    resumed.merge(
        screen({saved_block("dom:new:1", second_text),
                saved_block("dom:new:2", "A third message that only the resumed run has seen so far.")}));
    // The matched message keeps its saved id dom:old:2, so dom:new:1 does not appear. Only the
    // third message is new, and it goes last.
    EXPECT_EQ(ids(resumed), (std::vector<std::string>{"dom:old:1", "dom:old:2", "dom:new:2"}));
    EXPECT_EQ(resumed.last_added_count(), 1);
    EXPECT_EQ(resumed.record().blocks()[1].text_fallback(), second_text);
    // Later screens of the same page keep finding the matched message by its new number.
    resumed.merge(screen({saved_block("dom:new:1", second_text)}));
    EXPECT_EQ(resumed.last_added_count(), 0);
}

// Turns without ids in which every user turn says the same: a resumed page's
// message is matched only at the resume point and in order, never to a like
// message further back.
TEST(MergeRichContent, MatchesAResumedPageOnlyAtTheResumePointInOrder) {
    // The ids differ between the two runs and turn_index stays null, so role, text and order are
    // all that is left to match by.
    auto turn = [](const std::string& id, const std::string& role, const std::string& text) {
        Json b = block(id);
        b["role"] = role;
        b["text_fallback"] = text;
        return b;
    };
    const std::string answer = "Answer number %d, long enough to be told apart from every other answer here.";
    auto answer_text = [&answer](int n) {
        return answer.substr(0, answer.find("%d")) + std::to_string(n) + answer.substr(answer.find("%d") + 2);
    };
    struct Case {
        const char* name;
        const char* direction;
        std::vector<Json> saved;
        std::vector<Json> resumed;
        std::vector<std::string> expected;
    };
    // First case: the saved record ends with answer 2, and the new "Continue." equals saved turns
    // 1 and 3 but not that last one, so both new turns are appended. Second: answer 1 and
    // "Continue." are the last two saved turns in order, so only dom:b:3 is new. Third: dom:b:3
    // meets the first saved turn, and the two turns above it go in front.
    const std::vector<Case> cases = {
        {"down, a new user turn after the last saved answer",
         "down",
         {turn("dom:a:1", "user", "Continue."), turn("dom:a:2", "assistant", answer_text(1)),
          turn("dom:a:3", "user", "Continue."), turn("dom:a:4", "assistant", answer_text(2))},
         {turn("dom:b:1", "user", "Continue."), turn("dom:b:2", "assistant", answer_text(3))},
         {"dom:a:1", "dom:a:2", "dom:a:3", "dom:a:4", "dom:b:1", "dom:b:2"}},
        {"down, the screen starts with the last saved turns",
         "down",
         {turn("dom:a:1", "user", "Continue."), turn("dom:a:2", "assistant", answer_text(1)),
          turn("dom:a:3", "user", "Continue.")},
         {turn("dom:b:1", "assistant", answer_text(1)), turn("dom:b:2", "user", "Continue."),
          turn("dom:b:3", "assistant", answer_text(2))},
         {"dom:a:1", "dom:a:2", "dom:a:3", "dom:b:3"}},
        {"up, the screen ends with the first saved turns",
         "up",
         {turn("dom:a:1", "user", "Continue."), turn("dom:a:2", "assistant", answer_text(5))},
         {turn("dom:b:1", "user", "Continue."), turn("dom:b:2", "assistant", answer_text(4)),
          turn("dom:b:3", "user", "Continue.")},
         {"dom:b:1", "dom:b:2", "dom:a:1", "dom:a:2"}},
    };
    for (const auto& c : cases) {
        MergedRichContent first_run;
        first_run.merge(screen(c.saved, c.direction));
        MergedRichContent resumed{RichContent{first_run.record().value}};
        resumed.merge(screen(c.resumed, c.direction));
        EXPECT_EQ(ids(resumed), c.expected) << c.name;
    }
}

// A message that first shows above a known one on a later screen goes by its turn.
TEST(MergeRichContent, PlacesANewBlockByItsTurn) {
    auto at_turn = [](const std::string& id, int turn) {
        Json b = block(id);
        b["turn_index"] = turn;
        return b;
    };
    for (const std::string direction : {"down", "up"}) {
        MergedRichContent merged;
        merged.merge(screen({at_turn("t3", 3), at_turn("t4", 4)}, direction));
        // t1 goes before t3, t5 after t4, and t2 between t1 and t3 although it follows t5 on its
        // screen. The turn outranks the direction, so both directions end in the same order.
        merged.merge(screen({at_turn("t1", 1), at_turn("t5", 5), at_turn("t2", 2)}, direction));
        EXPECT_EQ(ids(merged), (std::vector<std::string>{"t1", "t2", "t3", "t4", "t5"})) << direction;
    }
}

TEST(MergeRichContent, RecomputesTextAndFormulaCountsFromTheJoinedHtml) {
    // The rendered text "x2" has lost the power sign, so the formula's text has to come from
    // data-tkv-math-tex, which says x^2.
    const std::string math =
        "<span class=\"tkv-math\" data-tkv-math=\"1\" data-tkv-math-tex=\"x^2\" "
        "data-tkv-math-rendering=\"katex\" data-tkv-node-key=\"0.0.1\"><span>x2</span></span>";
    MergedRichContent merged;
    merged.merge(screen({block("m", "<p data-tkv-node-key=\"0.0\">Area " + math + "</p>")}));
    merged.merge(
        screen({block("m",
                      "<table data-tkv-node-key=\"0.1\"><tbody data-tkv-node-key=\"0.1.0\"><tr "
                      "data-tkv-node-key=\"0.1.0.0\"><td data-tkv-node-key=\"0.1.0.0.0\">12</td><td "
                      "data-tkv-node-key=\"0.1.0.0.1\"></td><td data-tkv-node-key=\"0.1.0.0.2\">34</td>"
                      "</tr></tbody></table><p data-tkv-node-key=\"0.2\">a<br data-tkv-node-key=\"0.2.1\">b"
                      "</p>")}));
    // Cells are parted by tabs and the empty middle cell keeps its place, hence two tabs between
    // 12 and 34; the br starts a new line, as each paragraph does. The formula counts must come
    // from the HTML, since block() set them all to 0.
    const auto joined = merged.record().blocks()[0];
    EXPECT_EQ(joined.text_fallback(), "Area x^2\n12\t\t34\na\nb");
    EXPECT_EQ(joined.math_count(), 1);
    EXPECT_EQ(joined.math_visual_count(), 1);
    EXPECT_EQ(joined.mathml_count(), 0);
}

}  // namespace
}  // namespace tkv::content
