/*
 * Checks how a conversation's node tree becomes a transcript: which nodes are taken and in what
 * order, which messages are shown, and which texts a message part yields. The ordering tests go
 * through ids(), which indexes the mapping and then asks for the node list. Absent values fall
 * back quietly, while nodes, authors, metadata or times of the wrong type raise UserError; the
 * part reader returns nothing instead.
 */
#include <gtest/gtest.h>

#include "chatgpt/branch.hpp"
#include "chatgpt/export_fixture.hpp"
#include "support/base/errors.hpp"

namespace tkv::chatgpt {
namespace {

using testing::node;

std::vector<std::string> ids(const Json& conversation) {
    const MappingIndex mapping(conversation);
    return canonical_node_ids(conversation, mapping);
}

// The walk goes from the current node up through its parents and is returned root first. b1 is the
// later reply by time, 99 against 5, yet b2 is taken, so time plays no part here.
TEST(CanonicalNodeIds, FollowsTheCurrentBranchOnly) {
    Json conv = {{"mapping",
                  {{"root", {{"message", nullptr}}},
                   {"a", node("root", "user", {"q"})},
                   {"b1", node("a", "assistant", {"old"}, {{"create_time", 99}})},
                   {"b2", node("a", "assistant", {"new"}, {{"create_time", 5}})}}},
                 {"current_node", "b2"}};
    EXPECT_EQ(ids(conv), (std::vector<std::string>{"root", "a", "b2"}));
    conv["current_node"] = "b1";
    EXPECT_EQ(ids(conv), (std::vector<std::string>{"root", "a", "b1"}));
}

TEST(CanonicalNodeIds, StopsAtMissingParentsAndCycles) {
    const Json orphan = {{"mapping", {{"x", node("nowhere", "user", {"q"})}}}, {"current_node", "x"}};
    EXPECT_EQ(ids(orphan), (std::vector<std::string>{"x"}));
    // From p the walk reaches q, whose parent p is already taken, so it ends; turned round, that
    // is q, p.
    const Json cycle = {{"mapping", {{"p", node("q", "user", {"1"})}, {"q", node("p", "assistant", {"2"})}}},
                        {"current_node", "p"}};
    EXPECT_EQ(ids(cycle), (std::vector<std::string>{"q", "p"}));
    EXPECT_TRUE(ids(Json::object()).empty());
}

TEST(CanonicalNodeIds, WithoutCurrentNodeOrdersEveryMessageByTime) {
    // none1 is given no time and none2 a 0; both sort before 10 and 20, with none1 first. The root
    // has no message, so it is left out.
    Json conv = {{"mapping",
                  {{"late", node("", "user", {"l"}, {{"create_time", 20}})},
                   {"none1", node("", "user", {"n1"})},
                   {"root", {{"message", nullptr}}},
                   {"early", node("", "user", {"e"}, {{"create_time", 10}})},
                   {"none2", node("", "user", {"n2"}, {{"create_time", 0}})}}}};
    const std::vector<std::string> expected = {"none1", "none2", "early", "late"};
    EXPECT_EQ(ids(conv), expected);
    // A current node that is empty or names nothing in the mapping counts as none at all.
    conv["current_node"] = "";
    EXPECT_EQ(ids(conv), expected);
    conv["current_node"] = "missing";
    EXPECT_EQ(ids(conv), expected);
    // A time given as text is refused, not converted; the current node still names nothing, so the
    // times are read.
    conv["mapping"]["bad"] = node("", "user", {"x"}, {{"create_time", "12"}});
    EXPECT_THROW(ids(conv), UserError);
}

TEST(CanonicalNodeIds, RejectsNodesOfTheWrongShape) {
    const Json conv = {{"mapping", {{"a", "not a node"}}}, {"current_node", "a"}};
    EXPECT_THROW(ids(conv), UserError);
    const Json mapping_list = {{"mapping", Json::array({1})}};
    EXPECT_THROW(ids(mapping_list), UserError);
}

TEST(MessageIsVisible, HidesInternalMessages) {
    // Shared by two tool cases: an image makes a tool message visible, except when its content
    // type is execution_output.
    const Json image_part = {{"content_type", "image_asset_pointer"}, {"asset_pointer", "file-service://f"}};
    const struct {
        // The role is trimmed but compared with its case, so " system " is hidden and "System" is
        // shown.
        Json message;
        // A code message depends on its recipient: python and a canvas call are shown, web.run is
        // not.
        bool visible;
        const char* why;
    } cases[] = {
        {node("", "user", {"hi"})["message"], true, "user"},
        {node("", "system", {"hi"})["message"], false, "system"},
        {node("", " system ", {"hi"})["message"], false, "system with blanks"},
        {node("", "System", {"hi"})["message"], true, "capital System"},
        {node("", "tool", {"text only"})["message"], false, "tool without image"},
        {node("", "tool", Json::array({image_part}))["message"], true, "tool with image"},
        {{{"author", {{"role", "tool"}}},
          {"content", {{"content_type", "execution_output"}, {"parts", Json::array({image_part})}}}},
         false,
         "execution output"},
        {{{"author", {{"role", "assistant"}}}, {"content", {{"content_type", "thoughts"}}}},
         false,
         "thoughts"},
        {node("", "user", {"hi"},
              {{"metadata", {{"is_visually_hidden_from_conversation", true}}}})["message"],
         false, "visually hidden"},
        {node("", "user", {"hi"}, {{"metadata", {{"is_visually_hidden_from_conversation", 0}}}})["message"],
         true, "hidden flag 0"},
        {{{"content", {{"parts", {"x"}}}}}, true, "no author"},
        {{{"author", {{"role", "assistant"}}},
          {"recipient", "python"},
          {"content", {{"content_type", "code"}}}},
         true,
         "code for the analysis tool"},
        {{{"author", {{"role", "assistant"}}},
          {"recipient", "canmore.create_textdoc"},
          {"content", {{"content_type", "code"}}}},
         true,
         "a canvas document"},
        {{{"author", {{"role", "assistant"}}},
          {"recipient", "web.run"},
          {"content", {{"content_type", "code"}}}},
         false,
         "a search call"},
    };
    for (const auto& c : cases) EXPECT_EQ(message_is_visible(c.message), c.visible) << c.why;
    // The second argument lets even a system message through.
    EXPECT_TRUE(message_is_visible(node("", "system", {"x"})["message"], true));
    EXPECT_THROW(message_is_visible(Json{{"author", "bob"}}), UserError);
    EXPECT_THROW(message_is_visible(Json{{"metadata", Json::array({1})}}), UserError);
}

TEST(StringsFromPart, TakesTextsInKeyOrder) {
    using V = std::vector<std::string>;
    // Blank text yields nothing, but text that is kept is not trimmed.
    EXPECT_EQ(strings_from_part(" \n\t "), V{});
    EXPECT_EQ(strings_from_part("  hello "), V{"  hello "});
    // The order is fixed as text, content, caption, whatever order the part lists them in.
    EXPECT_EQ(strings_from_part(Json{{"text", "a"}, {"caption", "b"}, {"content", "c"}}), (V{"a", "c", "b"}));
    EXPECT_EQ(strings_from_part(Json{{"text", ""}, {"caption", "b"}}), V{"b"});
    EXPECT_EQ(strings_from_part(Json(5)), V{});
    EXPECT_EQ(strings_from_part(Json(nullptr)), V{});
    EXPECT_EQ(strings_from_part(Json{{"text", Json::array({"x"})}}), V{});
}

}  // namespace
}  // namespace tkv::chatgpt
