/*
 * Checks the full-chapters Markdown at three levels: which content blocks are chosen, the exact
 * text built from them, and the HTML that a renderer makes of that text. facts_with supplies the
 * input of the document tests, and kHead repeats its values, so the two must change together.
 * Tests that judge HTML pass the built Markdown to render_markdown, which runs an external program
 * and records a failure where that is not installed. The last test compares the saved file with
 * what the builder returns for the same facts.
 */
#include "export/analysis/full_chapters.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "markdown_render.hpp"
#include "support/base/files.hpp"
#include "support/fixtures/temp_folder.hpp"

namespace tkv::analysis {
namespace {
namespace fs = std::filesystem;
using testing::link_targets;
using testing::raw_tags;
using testing::render_markdown;

// The list is taken by value so that it can be moved under the `blocks` key, where the selection
// looks for it. Title, addresses and time are fixed because they reappear word for word in kHead.
ChapterFacts facts_with(Json blocks) {
    ChapterFacts facts;
    facts.title = "Talk";
    facts.source_url = "https://example.org/c/1";
    facts.final_url = "https://example.org/c/1#end";
    facts.created_at = "2026-12-29T07:00:00";
    facts.content_blocks = Json{{"blocks", std::move(blocks)}};
    return facts;
}

// `index` is a mark for the selection test to tell which blocks came back. There is no text or
// role, so the result suits only tests that do not judge a chapter's content.
Json typed(const char* type, int index) {
    return Json{{"block_type", type}, {"index", index}};
}

// The rows follow the order of preference. One chat message is enough to displace headings and
// articles (row one keeps 2 and 4); without chat, headings, articles and Markdown blocks are taken
// together and the document block 2 is left out; document blocks count only when neither group is
// present.
TEST(FullChapters, SelectsChatThenStructureThenDocumentBlocks) {
    struct Case {
        Json blocks;
        // Expected `index` values in page order; an empty list means that nothing was selected.
        std::vector<int> chosen;
    };
    const Case cases[] = {
        {Json::array(
             {typed("heading", 1), typed("chat_message", 2), typed("article", 3), typed("chat_message", 4)}),
         {2, 4}},
        {Json::array(
             {typed("markdown_block", 1), typed("document", 2), typed("heading", 3), typed("article", 4)}),
         {1, 3, 4}},
        {Json::array({typed("document", 1), typed("block", 2), typed("document", 3)}), {1, 3}},
        {Json::array({typed("other", 1)}), {}},
        {Json::array(), {}},
        {"not a list", {}},
    };
    for (const Case& c : cases) {
        std::vector<int> chosen;
        for (const Json& block : select_blocks_for_full_chapters(Json{{"blocks", c.blocks}}))
            chosen.push_back(block["index"].get<int>());
        EXPECT_EQ(chosen, c.chosen) << c.blocks.dump();
    }
    // A `blocks` value that is no list just selects nothing, as the last row shows, but a list
    // holding a non-object entry is refused as a whole, even with a valid heading before it.
    EXPECT_THROW(select_blocks_for_full_chapters(Json{{"blocks", Json::array({typed("heading", 1), 7})}}),
                 std::invalid_argument);
}

// Runs up to the blank line under the contents heading, so a test can append either the no-blocks
// line or the first numbered entry. The Build type line ends in a blank that must stay.
const char* const kHead =
    "# Talk \u2014 Full Chapters\n"
    "\n"
    "## Archive Metadata\n"
    "\n"
    "- App name: Kestrune Web Archive\n"
    "- App version: 2.1\n"
    "- Build type: \n"
    "- Primary mode: Professional Web Archive\n"
    "- Created at: 2026-12-29T07:00:00\n"
    "- Source URL: https://example.org/c/1\n"
    "- Final URL: https://example.org/c/1#end\n"
    "\n"
    "## Export Notes\n"
    "\n"
    "- This file contains full text from detected structured content blocks.\n"
    "- For ChatGPT-like pages, chat message blocks are preferred.\n"
    "- Very large blocks may be truncated to the internal safety limit stored in content_blocks.json.\n"
    "\n"
    "## Table of Contents\n"
    "\n";

// Two roads lead to the same text: a block of an unsuitable type, and content without any `blocks`
// key. Neither may leave an empty chapter section behind.
TEST(FullChapters, NothingSuitableGivesTheHeadAndTheNoBlocksLine) {
    const std::string expected =
        std::string(kHead) + "_No suitable structured content blocks were detected._\n";
    EXPECT_EQ(build_full_chapters_markdown(facts_with(Json::array({typed("other", 1)}))), expected);
    ChapterFacts facts = facts_with(Json::array());
    // Replaces the whole object, so the key is absent rather than holding an empty list.
    facts.content_blocks = Json::object();
    EXPECT_EQ(build_full_chapters_markdown(facts), expected);
}

// Each message shows another state of the data: complete text, text marked as truncated, a preview
// only, and neither text nor role. The heading is dropped before numbering, so the first message
// is chapter 1 although it is second in the list.
TEST(FullChapters, ChatPageGivesNumberedChaptersWithTheirWholeText) {
    const ChapterFacts facts = facts_with(Json::array({
        {{"block_type", "heading"}, {"text_preview", "Not chosen"}},
        {{"block_type", "chat_message"},
         {"role", "user"},
         {"text_length", 9},
         {"full_text_truncated", false},
         {"full_text", "  Question\r\n\r\nwith\t\ttabs  \r\n"}},
        {{"block_type", "chat_message"},
         {"role", "assistant"},
         {"text_length", 60000},
         {"full_text_truncated", true},
         {"full_text", "def f():\n    return  1"}},
        {{"block_type", "chat_message"}, {"role", "user"}, {"text_preview", "only a preview"}},
        {{"block_type", "chat_message"}, {"role", ""}},
    }));
    // Anchors are the numbered title in lower case with other characters folded to single hyphens;
    // the number keeps messages 1 and 3 apart, which share a title. The first text loses its outer
    // blanks and carriage returns and its two tabs become one blank, while the second keeps its
    // four-blank indentation. Lengths are the stored values, and missing ones print as None.
    const std::string expected =
        std::string(kHead) +
        "1. [Chat message \u2014 user](#1-chat-message-user) \u2014 `chat_message / user`\n"
        "2. [Chat message \u2014 assistant](#2-chat-message-assistant) \u2014 "
        "`chat_message / assistant`\n"
        "3. [Chat message \u2014 user](#3-chat-message-user) \u2014 `chat_message / user`\n"
        "4. [Chat message](#4-chat-message) \u2014 `chat_message`\n"
        "\n"
        "## Full Chapter Text\n"
        "\n"
        "### 1. Chat message \u2014 user\n"
        "\n"
        "<a id=\"1-chat-message-user\"></a>\n"
        "\n"
        "- Block type: `chat_message`\n"
        "- Role: `user`\n"
        "- Text length: `9`\n"
        "- Text truncated: `False`\n"
        "\n"
        "Question\n"
        "\n"
        "with tabs\n"
        "\n"
        "---\n"
        "\n"
        "### 2. Chat message \u2014 assistant\n"
        "\n"
        "<a id=\"2-chat-message-assistant\"></a>\n"
        "\n"
        "- Block type: `chat_message`\n"
        "- Role: `assistant`\n"
        "- Text length: `60000`\n"
        "- Text truncated: `True`\n"
        "\n"
        "def f():\n"
        "    return 1\n"
        "\n"
        "---\n"
        "\n"
        "### 3. Chat message \u2014 user\n"
        "\n"
        "<a id=\"3-chat-message-user\"></a>\n"
        "\n"
        "- Block type: `chat_message`\n"
        "- Role: `user`\n"
        "- Text length: `None`\n"
        "- Text truncated: `None`\n"
        "\n"
        "only a preview\n"
        "\n"
        "---\n"
        "\n"
        "### 4. Chat message\n"
        "\n"
        "<a id=\"4-chat-message\"></a>\n"
        "\n"
        "- Block type: `chat_message`\n"
        "- Role: ``\n"
        "- Text length: `None`\n"
        "- Text truncated: `None`\n"
        "\n"
        "_No text content detected for this block._\n"
        "\n"
        "---\n";
    EXPECT_EQ(build_full_chapters_markdown(facts), expected);
}

// With no chat or article block, the document block is the last choice. The title comes from the
// preview and the body from the full text.
TEST(FullChapters, AnOrdinaryPageKeepsItsDocumentText) {
    const ChapterFacts facts = facts_with(Json::array({{{"block_type", "document"},
                                                        {"role", nullptr},
                                                        {"text_preview", "Welcome"},
                                                        {"full_text", "Welcome\n\nSecond paragraph."}}}));
    const std::string markdown = build_full_chapters_markdown(facts);
    // A null role leaves only the block type in the code span.
    EXPECT_NE(markdown.find("1. [Welcome](#1-welcome) \u2014 `document`\n"), std::string::npos) << markdown;
    EXPECT_TRUE(markdown.ends_with("\nWelcome\n\nSecond paragraph.\n\n---\n")) << markdown;
}

// The title tries to close its own link and open a code span; the text tries to leave a code
// block, add a script and claim the anchor of chapter 2. The check is made on rendered HTML,
// because only there does it show what became live.
TEST(FullChapters, HostilePageTextStaysInertAndCodeKeepsItsIndentation) {
    const ChapterFacts facts = facts_with(Json::array({
        {{"block_type", "article"},
         {"text_preview", "Title](#1-x) `[z"},
         {"full_text",
          "Intro\n```\n<script>alert(1)</script>\n  ~~~\n<a id=\"2-other\"></a>\n</p><img src=x "
          "onerror=alert(1)>\n\n    indented()\n<!-- hidden -->"}},
        {{"block_type", "heading"}, {"text_preview", "Other"}, {"full_text", "fine"}},
    }));
    const std::string html = render_markdown(build_full_chapters_markdown(facts));
    for (const std::string& tag : raw_tags(html)) {
        if (tag == "</a>") continue;
        EXPECT_TRUE(tag.starts_with("<a id=\"")) << "live HTML from the page: " << tag << "\n" << html;
    }
    // The prefix check above would also accept an anchor written by the page, so the count
    // matters: `2-other` from the text would make three.
    EXPECT_EQ(Regex("<a id=").find_all(html).size(), 2u) << html;
    const std::vector<std::string> links = link_targets(html);
    ASSERT_EQ(links.size(), 2u) << html;
    // The runs `](#` and `) [` with its backtick each become one hyphen, giving title-1-x-z after
    // the chapter number. The anchor checked below must match, or the contents entry leads
    // nowhere.
    EXPECT_EQ(links[0], "#1-title-1-x-z");
    EXPECT_EQ(links[1], "#2-other");
    EXPECT_NE(html.find("<a id=\"1-title-1-x-z\"></a>"), std::string::npos);
    EXPECT_NE(html.find("<pre><code>indented()\n</code></pre>"), std::string::npos) << html;
    // One heading and one rule per chapter: a fence left open by the first text would swallow
    // those of the second.
    EXPECT_EQ(Regex("<h3>").find_all(html).size(), 2u) << html;
    EXPECT_EQ(Regex("<hr />").find_all(html).size(), 2u) << html;
}

// Both the title and the text carry links. The harmless https one is included because the rule
// does not depend on the scheme.
TEST(FullChapters, LinksInThePageTextNeverBecomeLinks) {
    const ChapterFacts facts = facts_with(Json::array({
        {{"block_type", "article"},
         {"text_preview", "[t](javascript:alert(0)) title"},
         {"full_text", std::string(testing::kHostileLinks) + "\n[fine](https://example.org/ok)"}},
    }));
    const std::string html = render_markdown(build_full_chapters_markdown(facts));
    // This looks for three schemes only; the loop below covers every other target.
    EXPECT_EQ(testing::active_addresses(html), std::vector<std::string>{}) << html;
    // Page text is text: no address in it becomes a link, whatever its scheme; only
    // the contents' own links to the chapters remain.
    for (const std::string& target : link_targets(html)) EXPECT_TRUE(target.starts_with("#")) << target;
    // The brackets must be readable as typed, which shows that the link was neutralised and not
    // deleted.
    EXPECT_NE(html.find("[fine](https://example.org/ok)"), std::string::npos) << html;
    EXPECT_NE(html.find("alert(10)"), std::string::npos) << html;  // the text itself stays visible
}

// The `_technical` folder does not exist beforehand, so saving has to create it. A block without
// text is enough, since only equality with the builder's result is checked.
TEST(FullChapters, SaveCreatesTheFolderAndWritesTheText) {
    const tkv::testing::TempFolder temp("tkv-analysis");
    const fs::path dir = temp.path();
    const ChapterFacts facts = facts_with(Json::array({typed("chat_message", 1)}));
    const fs::path path = save_full_chapters_markdown(dir / "_technical" / "x_chapters_full.md", facts);
    EXPECT_EQ(read_file(path), build_full_chapters_markdown(facts));
}

}  // namespace
}  // namespace tkv::analysis
