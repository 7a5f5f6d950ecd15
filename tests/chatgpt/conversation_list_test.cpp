/*
 * Builds small export ZIPs in a temporary folder and checks what list_conversations makes of them,
 * then feeds JSON text straight to for_each_conversation. The fixture writes the ZIP and turns a
 * thrown exception into its text, so good and broken exports are checked through the same entry
 * point. The stream tests need no ZIP: they collect what the callback receives and compare it with
 * the expected elements.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "chatgpt/conversation_list.hpp"
#include "chatgpt/conversation_stream.hpp"
#include "chatgpt/export_fixture.hpp"
#include "chatgpt/export_zip.hpp"
#include "support/base/errors.hpp"

namespace tkv::chatgpt {
namespace {

using testing::node;

// Pins the time zone to UTC before each test, because the expected row texts are formatted times:
// 1700000000 must read 2023-11-14 22:13:20 on every machine.
class ConversationList : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
    }
    std::filesystem::path zip_with(const std::string& conversations_json) {
        // The path is the same on each call, so a later call replaces the ZIP of an earlier one
        // within a test.
        const auto zip = tmp_.path() / "export.zip";
        testing::write_zip(zip, {{"conversations.json", conversations_json}});
        return zip;
    }
    // A call that does not throw yields "no error", so the comparison in the test fails with
    // readable text.
    std::string error_of(const std::filesystem::path& zip) {
        try {
            list_conversations(zip);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no error";
    }
    testing::TempFolder tmp_;
};

TEST_F(ConversationList, BuildsOneRowPerConversation) {
    // Of the seven nodes, "root" has a null message and "empty" an empty one, which leaves 5
    // messages in total. Taking away the system message and the hidden one leaves 3 visible: q, a1
    // and a2.
    const Json conversations = Json::array({
        {{"title", "First"},
         {"conversation_id", "c-1"},
         {"create_time", 1700000000},
         {"update_time", "1700000060"},
         {"mapping",
          {{"root", {{"message", nullptr}}},
           {"empty", {{"message", Json::object()}}},
           {"sys", node("root", "system", {"s"})},
           {"q", node("sys", "user", {"q"})},
           {"hidden",
            node("q", "user", {"h"}, {{"metadata", {{"is_visually_hidden_from_conversation", true}}}})},
           {"a1", node("q", "assistant", {"one"})},
           {"a2", node("q", "assistant", {"two"})}}},
         {"current_node", "a2"}},
        {{"conversation_id", ""}, {"id", "id-2"}, {"create_time", 0}},
        {{"title", ""}, {"create_time", "soon"}},
    });
    const auto rows = list_conversations(zip_with(conversations.dump()));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].index, 0u);
    EXPECT_EQ(rows[0].id, "c-1");
    EXPECT_EQ(rows[0].create_time_text, "2023-11-14 22:13:20");
    // The update time is given as a string of digits and is still read as a number, 60 seconds
    // after the creation time.
    EXPECT_EQ(rows[0].update_time_text, "2023-11-14 22:14:20");
    EXPECT_EQ(rows[0].message_count_total, 5u);
    EXPECT_EQ(rows[0].message_count_visible, 3u);  // both answers count: every branch
    // An empty conversation_id counts as missing, so "id" is used instead.
    EXPECT_EQ(rows[1].id, "id-2");
    // The substitute title counts from 1, while the index counts from 0.
    EXPECT_EQ(rows[1].title, "Conversation 2");
    // Zero is kept as the value but has no text, so it is not shown as a date in 1970.
    EXPECT_EQ(rows[1].create_time, 0);
    EXPECT_EQ(rows[1].create_time_text, "");
    EXPECT_EQ(rows[2].title, "Conversation 3");
    EXPECT_EQ(rows[2].id, "");
    EXPECT_EQ(rows[2].create_time_text, "");
    EXPECT_TRUE(rows[2].update_time.is_null());
    EXPECT_TRUE(list_conversations(zip_with("[]")).empty());
    // An empty object is accepted as an export without conversations; an object with keys is an
    // error, as the table in the next test shows.
    EXPECT_TRUE(list_conversations(zip_with("{}")).empty());
}

TEST_F(ConversationList, ReportsEveryBrokenExportClearly) {
    // rfind with position 0 matches at the start only, so this asks whether the message begins
    // with "The file ".
    EXPECT_EQ(error_of(tmp_.path() / "missing.zip").rfind("The file ", 0), 0u);
    const auto nested = tmp_.path() / "nested.zip";
    // The list must lie at the top of the ZIP; one inside a folder is not picked up.
    testing::write_zip(nested, {{"export/", ""}, {"export/conversations.json", "[]"}});
    EXPECT_EQ(error_of(nested), kNoConversationsMessage);

    // A ZIP cut in half has lost its directory.
    const auto good = zip_with(Json::array({{{"title", "x"}}}).dump() + std::string(4000, ' '));
    const std::string bytes = testing::slurp(good);
    const auto cut = tmp_.path() / "cut.zip";
    // The unnamed stream is closed at the end of this statement, so the cut file is complete on
    // disk before error_of opens it.
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    EXPECT_NE(error_of(cut).find("could not be opened as a ZIP archive"), std::string::npos);

    // Lines and columns count from 1. The first text has 11 characters and ends too early, so the
    // error is at column 12; in the second, the x is the 11th character after the line break.
    const struct {
        std::string json;
        std::string expected_part;
    } cases[] = {
        {"[{\"title\": ", "The conversation file is not valid JSON (line 1, column 12)."},
        {"[\n{\"title\": x}]", "The conversation file is not valid JSON (line 2, column 11)."},
        {"[1, 2]", "a conversation is not an object"},
        {"\"text\"", "does not hold a list of conversations"},
        {"{\"a\": 1}", "an object where a list of conversations was expected"},
        {"[{\"mapping\": {\"n\": 5}}]", "a node of the mapping is not an object"},
        {"[{\"mapping\": {\"n\": {\"message\": {\"author\": \"me\"}}}}]",
         "the author of a message is not an object"},
        {std::string(100000, '[') + std::string(100000, ']'), "nested too deeply"},
        {"[\"\xff\"]", "The conversation file is not valid JSON (line 1, column 3)."},
    };
    for (const auto& c : cases) {
        const std::string message = error_of(zip_with(c.json));
        // The text shown on failure is cut to 40 characters because one case is 200,000 brackets
        // long.
        EXPECT_NE(message.find(c.expected_part), std::string::npos)
            << c.json.substr(0, 40) << " gave " << message;
    }
}

TEST(ConversationStream, HandsOverElementsOneAtATime) {
    std::vector<std::string> seen;
    // Of a repeated key the last value wins, so "a" is 2. Arrays and null are handed over as well:
    // refusing elements that are not objects is left to list_conversations.
    std::istringstream in(R"([{"a": 1, "a": 2}, [3], null, {"mapping": {"k1": {}, "k2": {}}}])");
    for_each_conversation(
        in, [&](std::size_t i, const Json& v) { seen.push_back(std::to_string(i) + v.dump()); });
    const std::vector<std::string> expected = {"0{\"a\":2}", "1[3]", "2null",
                                               "3{\"mapping\":{\"k1\":{},\"k2\":{}}}"};
    EXPECT_EQ(seen, expected);
    // A lone surrogate escape becomes U+FFFD; a proper pair stays one character.
    std::istringstream damaged(R"(["a\ud83d b", "\ud83d\ude00", "\udc00\\ud800", "x\ud800\u0041"])");
    // In the raw string the escapes reach the JSON reader unchanged. The third text ends in an
    // escaped backslash followed by plain "ud800", which must not be taken for a surrogate; in the
    // fourth, the escape after the lone surrogate must survive as "A".
    std::vector<std::string> texts;
    for_each_conversation(damaged,
                          [&](std::size_t, const Json& v) { texts.push_back(v.get<std::string>()); });
    // The last literal is split because "A" is a hex digit and would otherwise be read as part of
    // the \xBD escape.
    const std::vector<std::string> repaired = {"a\xEF\xBF\xBD b", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD\\ud800",
                                               "x\xEF\xBF\xBD"
                                               "A"};
    EXPECT_EQ(texts, repaired);
    // Large objects keep their key order and repeated keys once.
    Json big = Json::object();
    // The keys run downwards from key299 to key0, so a reader that sorted them would put key0
    // first.
    for (int i = 0; i < 300; ++i) big["key" + std::to_string(299 - i)] = i;
    std::string text = "[" + big.dump();
    // The text has no closing bracket yet, so its last character is the object's brace and the
    // second "key5" lands inside the object.
    text.insert(text.size() - 1, ",\"key5\":\"last\"");
    text += "]";
    for_each_conversation(std::string_view(text), [&](std::size_t, const Json& v) {
        ASSERT_EQ(v.size(), 300u);
        EXPECT_EQ(v.begin().key(), "key299");
        EXPECT_EQ(v["key5"], "last");
    });
}

}  // namespace
}  // namespace tkv::chatgpt
