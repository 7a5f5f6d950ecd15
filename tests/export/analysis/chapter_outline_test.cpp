/*
 * Tests the chapter outline from its text helpers up to the saved files. Anchors, titles and text
 * cleaning are checked on their own first. Then build_toc_and_chapters turns a ChapterFacts value
 * into a Markdown string and a JSON table of contents that describe the same blocks. Two tests
 * also render the Markdown to HTML, because whether links meet their targets and page text stays
 * plain text shows only after rendering. The save test compares the files with a second build from
 * the same facts, so the build has to give the same result each time.
 */
#include "export/analysis/chapter_outline.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "export/analysis/chapter_text.hpp"
#include "export/markdown_text.hpp"
#include "markdown_render.hpp"
#include "model/content_blocks.hpp"
#include "support/base/files.hpp"
#include "support/base/text.hpp"
#include "support/fixtures/temp_folder.hpp"

namespace tkv::analysis {
namespace {
namespace fs = std::filesystem;
using testing::link_targets;
using testing::raw_tags;
using testing::render_markdown;

// Builds facts with fixed metadata around the given blocks. The block record has no by_type or
// by_role, so a test that expects them in the table of contents must add them first.
ChapterFacts facts_with(Json blocks) {
    ChapterFacts facts;
    facts.title = "Notes";
    facts.source_url = "https://example.org/start";
    facts.final_url = "https://example.org/end";
    facts.created_at = "2026-12-29T07:00:00";
    facts.content_blocks = Json{{"status", "ok"}, {"blocks", std::move(blocks)}};
    return facts;
}

// The opening of the Markdown for the facts from facts_with, up to where the list of blocks
// begins. Its title, time and addresses repeat the values set there, so both must change together.
const char* const kHead =
    "# Notes \u2014 Chapters / Table of Contents\n"
    "\n"
    "## Archive Metadata\n"
    "\n"
    "- App name: Kestrune Web Archive\n"
    "- App version: 2.1\n"
    "- Build type: \n"
    "- Primary mode: Professional Web Archive\n"
    "- Created at: 2026-12-29T07:00:00\n"
    "- Source URL: https://example.org/start\n"
    "- Final URL: https://example.org/end\n"
    "\n"
    "## Table of Contents\n"
    "\n";

TEST(ChapterText, MakesAnchorsFromKeptCharactersOnly) {
    struct Case {
        std::string text, anchor;
    };
    // Text is lowercased, runs of characters that are not kept become one hyphen, and outer
    // hyphens go. Lowercasing "İ" gives an i and a combining dot; the dot is not kept, hence
    // "i-stanbul". Greek and Cyrillic leave nothing, so the fallback is used. The cut is at 80
    // characters, not bytes, and comes after the trimming: 79 letters and a hyphen may therefore
    // end in that hyphen.
    const Case cases[] = {
        {"Chat message \u2014 user", "chat-message-user"},
        {"  Příliš   ŽLUŤOUČKÝ kůň!  ", "příliš-žluťoučký-kůň"},
        {"àß×_x", "x"},
        {"÷ÿ ſ", "÷ÿ-ſ"},
        {"İstanbul", "i-stanbul"},
        {"Ελληνικά Кириллица", "fallback"},
        {"---", "fallback"},
        {std::string(79, 'a') + " " + std::string(40, 'b'), std::string(79, 'a') + "-"},
        {"č" + std::string(100, 'c'), "č" + std::string(79, 'c')},
    };
    for (const Case& c : cases) EXPECT_EQ(make_anchor(c.text, "fallback"), c.anchor) << c.text;
}

TEST(ChapterText, TitlesByBlockType) {
    struct Case {
        Json block;
        std::string title;
    };
    const std::string long_preview(130, 'h');
    // A chat message is titled by its role and ignores its preview; the role is added with its
    // blanks, and null adds nothing. Other blocks use the cleaned preview, cut to 120 characters,
    // and fall back to a name for their type when it is blank. A type without a special name is
    // used as it is, and a missing type gives "block". The last case shows that a title may still
    // hold a line break.
    const Case cases[] = {
        {{{"block_type", "chat_message"}, {"role", "assistant"}, {"text_preview", "ignored"}},
         "Chat message \u2014 assistant"},
        {{{"block_type", "chat_message"}, {"role", nullptr}}, "Chat message"},
        {{{"block_type", "chat_message"}, {"role", " x "}}, "Chat message \u2014  x "},
        {{{"block_type", "heading"}, {"text_preview", " \t\r\n "}}, "Heading"},
        {{{"block_type", "heading"}, {"text_preview", long_preview}}, long_preview.substr(0, 120)},
        {{{"block_type", "article"}}, "Article block"},
        {{{"block_type", "markdown_block"}, {"text_preview", ""}}, "Markdown block"},
        {{{"block_type", "document"}}, "document"},
        {{{"text_preview", nullptr}}, "block"},
        {{{"block_type", "document"}, {"text_preview", "Intro\r\n\tsecond   line"}}, "Intro\n\tsecond line"},
    };
    for (const Case& c : cases) EXPECT_EQ(block_title(c.block), c.title) << c.block.dump();
    // A block that is not an object throws instead of getting the fallback title.
    EXPECT_THROW(block_title(Json("text")), std::invalid_argument);
}

TEST(ChapterText, CleaningKeepsLinesAndIndentation) {
    // Blanks at both ends of the text go, which removes the first line's indentation, but later
    // lines keep theirs because it can carry meaning in code. Runs inside a line shrink to one
    // space. Each lone carriage return counts as a line break, so two of them leave an empty line.
    EXPECT_EQ(exporting::clean_block_text("\r\n  def f():\r\n      return  1\t\t+ 2\r\rend  \n"),
              "def f():\n      return 1 + 2\n\nend");
    EXPECT_EQ(clean_value(nullptr), "");
    // Zero and false are cleaned to empty text just like null, so the result cannot tell a stored
    // 0 from an absent value.
    EXPECT_EQ(clean_value(0), "");
    EXPECT_EQ(clean_value(false), "");
    EXPECT_EQ(clean_value(12), "12");
}

TEST(ChapterOutline, NoBlocksGivesTheNoBlockOutlineAndAnEmptyToc) {
    ChapterFacts facts = facts_with(Json::array());
    // Replaces the whole record, so it has no status either. The "ok" expected in the table of
    // contents therefore does not come from the block record. A blocks value that is not a list
    // counts as no blocks.
    facts.content_blocks = Json{{"blocks", "not a list"}};
    const ChapterOutline outline = build_toc_and_chapters(facts);
    EXPECT_EQ(outline.markdown,
              std::string(kHead) + "_No structured content blocks were detected._\n\n## Structured Blocks\n");
    // The counts are 0 but by_type and by_role are null, since nothing was stored to copy and they
    // are not counted here.
    EXPECT_EQ(
        outline.toc,
        (Json{{"status", "ok"},
              {"title", "Notes"},
              {"source_url", "https://example.org/start"},
              {"final_url", "https://example.org/end"},
              {"created_at", "2026-12-29T07:00:00"},
              {"app_name", "Kestrune Web Archive"},
              {"app_version", "2.1"},
              {"block_count", 0},
              {"toc_count", 0},
              {"by_type", nullptr},
              {"by_role", nullptr},
              {"items", Json::array()},
              {"notes", Json::array({"This is a structured outline generated from detected DOM blocks."})}}));
}

TEST(ChapterOutline, ListsEveryBlockWithItsFactsAndPreview) {
    ChapterFacts facts = facts_with(Json::array({
        {{"block_type", "heading"},
         {"role", nullptr},
         {"text_length", 11},
         {"text_preview", "Intro\r\n\tpart   two"},
         {"top", 120}},
        {{"block_type", "document"}, {"role", "reader"}, {"text_length", 4}, {"text_preview", "Body"}},
    }));
    // An empty title makes the application name stand in, in both the Markdown heading and the
    // table of contents.
    facts.title = "";
    facts.content_blocks["by_type"] = {{"heading", 1}, {"document", 1}};
    const ChapterOutline outline = build_toc_and_chapters(facts);
    // The line break in the first title becomes a space in the link and in the heading, since both
    // must stay on one line, while the fenced preview keeps it. The null role is left out of the
    // list entry but shown as empty code in the details. The second block has no top, which prints
    // as None.
    const std::string expected_tail =
        "1. [Intro \tpart two](#intro-part-two) \u2014 `heading`\n"
        "2. [Body](#body) \u2014 `document / reader`\n"
        "\n"
        "## Structured Blocks\n"
        "\n"
        "### 1. Intro \tpart two\n"
        "\n"
        "<a id=\"intro-part-two\"></a>\n"
        "\n"
        "- Block type: `heading`\n"
        "- Role: ``\n"
        "- Text length: `11`\n"
        "- Vertical position: `120`\n"
        "\n"
        "Preview:\n"
        "\n"
        "```text\n"
        "Intro\n"
        "\tpart two\n"
        "```\n"
        "\n"
        "### 2. Body\n"
        "\n"
        "<a id=\"body\"></a>\n"
        "\n"
        "- Block type: `document`\n"
        "- Role: `reader`\n"
        "- Text length: `4`\n"
        "- Vertical position: `None`\n"
        "\n"
        "Preview:\n"
        "\n"
        "```text\n"
        "Body\n"
        "```\n";
    EXPECT_TRUE(outline.markdown.starts_with("# Kestrune Web Archive \u2014 Chapters"));
    EXPECT_TRUE(outline.markdown.ends_with(expected_tail)) << outline.markdown;
    EXPECT_EQ(outline.toc["title"], "Kestrune Web Archive");
    EXPECT_EQ(outline.toc["by_type"], (Json{{"heading", 1}, {"document", 1}}));
    // The item's title is the cleaned text with its line break, while its preview is the stored
    // text unchanged, with the carriage return and the three spaces.
    EXPECT_EQ(outline.toc["items"][0], (Json{{"index", 1},
                                             {"anchor", "intro-part-two"},
                                             {"title", "Intro\n\tpart two"},
                                             {"block_type", "heading"},
                                             {"role", nullptr},
                                             {"text_length", 11},
                                             {"top", 120},
                                             {"preview", "Intro\r\n\tpart   two"}}));
    // A block without a vertical position reads as null here.
    EXPECT_EQ(outline.toc["items"][1]["top"], nullptr);
}

TEST(ChapterOutline, RepeatedAnchorsGetNumberedSoEachLinkHasOneTarget) {
    // The second user message gets "-2". The heading would make "chat-message-user-2" by itself,
    // which is now taken, so it is numbered again and becomes "chat-message-user-2-2". A numbered
    // anchor must therefore be checked against those already used, not just against equal titles.
    // The Greek title keeps no characters and falls back to the block's position, counted from 1.
    const ChapterFacts facts = facts_with(Json::array({
        {{"block_type", "chat_message"}, {"role", "user"}},
        {{"block_type", "chat_message"}, {"role", "user"}},
        {{"block_type", "chat_message"}},
        {{"block_type", "heading"}, {"text_preview", "Chat message user 2"}},
        {{"block_type", "article"}, {"text_preview", "Ωμέγα"}},
    }));
    const ChapterOutline outline = build_toc_and_chapters(facts);
    std::vector<std::string> anchors;
    for (const Json& item : outline.toc["items"]) anchors.push_back(item["anchor"].get<std::string>());
    EXPECT_EQ(anchors, (std::vector<std::string>{"chat-message-user", "chat-message-user-2", "chat-message",
                                                 "chat-message-user-2-2", "block-5"}));
    EXPECT_NE(outline.markdown.find("3. [Chat message](#chat-message) \u2014 `chat_message`\n"),
              std::string::npos);
    // Rendering shows that the link list, in order, matches the anchors and that each has a target
    // in the page.
    const std::string html = render_markdown(outline.markdown);
    std::vector<std::string> expected_links;
    for (const std::string& anchor : anchors) {
        expected_links.push_back("#" + anchor);
        EXPECT_NE(html.find("<a id=\"" + anchor + "\"></a>"), std::string::npos) << anchor;
    }
    EXPECT_EQ(link_targets(html), expected_links);
}

TEST(ChapterOutline, HostilePageTextStaysInert) {
    // Puts markup into each place where page text is written: titles that become link text and
    // headings, a role inside a code span, and a preview inside a fence. The last preview holds
    // fences of three and four backticks and one of tildes, so a fixed fence of three would be
    // closed early by the text itself.
    const ChapterFacts facts = facts_with(Json::array({
        {{"block_type", "heading"},
         {"text_preview", "x](https://evil.example) [y `z <img src=x onerror=alert(1)>"}},
        {{"block_type", "chat_message"}, {"role", "user` <b>bold</b> ``"}, {"text_preview", "hi"}},
        {{"block_type", "heading"}, {"text_preview", "[t](javascript:alert(1)) [u]( DATA:text/html,x)"}},
        {{"block_type", "article"},
         {"text_preview",
          "before\n```\n<script>alert(1)</script>\n````\n~~~\n    indented code\n<!-- c -->"}},
    }));
    const ChapterOutline outline = build_toc_and_chapters(facts);
    const std::string html = render_markdown(outline.markdown);
    std::vector<std::string> ids;
    // The outline writes anchor tags of its own, so those are the only raw tags expected. A tag
    // that came through from a preview, title or role stops the test.
    for (const std::string& tag : raw_tags(html)) {
        if (tag == "</a>") continue;
        ASSERT_TRUE(tag.starts_with("<a id=\"")) << "live HTML from the page: " << tag << "\n" << html;
    }
    EXPECT_EQ(testing::active_addresses(html), std::vector<std::string>{}) << html;
    const std::vector<std::string> links = link_targets(html);
    // One link for each of the four blocks. Link syntax in a title that was still active would
    // raise the count or break an outline link.
    ASSERT_EQ(links.size(), 4u) << html;
    for (const std::string& link : links) {
        EXPECT_TRUE(link.starts_with("#")) << link;
        EXPECT_NE(html.find("<a id=\"" + link.substr(1) + "\">"), std::string::npos) << link;
    }
    // The shorter and longer fences and the indented line come out as literal text, which shows
    // that the code block was still open at that point.
    EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;\n````\n~~~\n    indented code\n"),
              std::string::npos)
        << html;
    // One third-level heading per block: a preview that left its fence open would swallow the
    // headings after it.
    EXPECT_EQ(Regex("<h3>").find_all(html).size(), 4u) << html;
}

// Builds the blocks as typed records and stores them through to_json, so the key names written by
// the model must match those the outline reads. The other tests write these keys by hand and would
// not notice a rename in the model.
TEST(ChapterOutline, ReadsTheStoredFormOfCollectedAndRichContentBlocks) {
    ContentBlock page_block;
    page_block.block_type = "chat_message";
    page_block.role = "user";
    page_block.text_length = 5;
    page_block.text_preview = "Hello";
    // The first number is the distance from the top, which the outline reports as the vertical
    // position.
    page_block.position = BlockPosition{340, 0, 800, 40};
    page_block.index = 1;
    ContentBlock rich_block;
    rich_block.block_type = "chat_message";
    rich_block.text_length = 3;
    rich_block.text_preview = "Hi!";
    rich_block.index = 2;
    ContentBlocksRecord record;
    record.blocks = {page_block, rich_block};
    record.block_count = 2;
    record.by_type = {{"chat_message", 2}};
    ChapterFacts facts = facts_with(Json::array());
    facts.content_blocks = to_json(record);
    const ChapterOutline outline = build_toc_and_chapters(facts);
    EXPECT_EQ(outline.toc["items"][0]["top"], 340);
    EXPECT_EQ(outline.toc["items"][0]["role"], "user");
    // The second block was given no position and no role. Both reach the outline as null, not as 0
    // or an empty string.
    EXPECT_EQ(outline.toc["items"][1]["top"], nullptr);
    EXPECT_EQ(outline.toc["items"][1]["role"], nullptr);
    EXPECT_EQ(outline.toc["by_type"], (Json{{"chat_message", 2}}));
    EXPECT_NE(outline.markdown.find("- Vertical position: `340`\n"), std::string::npos);
    EXPECT_NE(outline.markdown.find("2. [Chat message](#chat-message) \u2014 `chat_message`\n"),
              std::string::npos);
    EXPECT_NE(outline.markdown.find("- Vertical position: `None`\n"), std::string::npos);
}

TEST(ChapterOutline, ABlockThatIsNotARecordIsRefused) {
    // A number among the blocks throws, whereas a blocks value that is not a list at all is
    // treated as empty.
    EXPECT_THROW(build_toc_and_chapters(facts_with(Json::array({1}))), std::invalid_argument);
}

TEST(ChapterOutline, SaveWritesBothFilesIntoNewFolders) {
    const tkv::testing::TempFolder temp("tkv-analysis");
    const fs::path dir = temp.path();
    const ChapterFacts facts = facts_with(Json::array({{{"block_type", "heading"}, {"text_preview", "Á"}}}));
    // The "_technical" folder does not exist yet, so saving has to create it. The pair comes back
    // in the order of the arguments, table of contents first.
    const auto [toc, chapters] =
        save_chapters_and_toc(dir / "_technical" / "x_toc.json", dir / "_technical" / "x_chapters.md", facts);
    const ChapterOutline outline = build_toc_and_chapters(facts);
    EXPECT_EQ(read_file(toc), dump_json(outline.toc));
    // The JSON file ends at the closing brace, without a line feed, and the next check shows that
    // letters such as "Á" are written unescaped.
    EXPECT_EQ(read_file(toc).back(), '}');
    EXPECT_NE(read_file(toc).find("\"title\": \"Á\""), std::string::npos);
    EXPECT_EQ(read_file(chapters), outline.markdown);
}

}  // namespace
}  // namespace tkv::analysis
