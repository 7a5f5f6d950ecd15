/*
 * Checks two writers of Word archives: one lays out selected content blocks under headings, the
 * other writes metadata, capture settings, page statistics and plain text. Small tests first pin
 * down the steps of the block writer, namely selection, headings, colours, and the cleaning and
 * cutting of text. The document tests then save to a temporary folder, validate the file and
 * compare its complete list of body lines, so an added, lost or reordered paragraph fails them.
 */
#include <gtest/gtest.h>

#include "export/word/basic_docx.hpp"
#include "export/word/docx_text.hpp"
#include "export/word/structured_docx.hpp"
#include "support/base/files.hpp"
#include "support/docx/docx_testing.hpp"
#include "word_test_support.hpp"

namespace tkv::word {
namespace {

namespace fs = std::filesystem;
using tkv::testing::docx_part;
using tkv::testing::DocxTempFolder;

// Builds a block whose recorded length matches its text. text_preview keeps its default, and tests
// that need one set it afterwards.
ContentBlock content_block(std::string type, std::optional<std::string> role, std::string text) {
    ContentBlock block;
    block.block_type = std::move(type);
    block.role = std::move(role);
    // The length is in bytes, and it must be taken before the text is moved away below.
    block.text_length = static_cast<long long>(text.size());
    block.full_text = std::move(text);
    return block;
}

// Turns a selection into numbered headings, counted from 1, so that one comparison shows which
// blocks were chosen and in what order.
std::vector<std::string> headings(const std::vector<ContentBlock>& blocks) {
    std::vector<std::string> out;
    int i = 0;
    for (const auto& block : blocks) out.push_back(structured_block_heading(block, ++i));
    return out;
}

TEST(StructuredDocx, SelectionPrefersChatThenSectionsThenTheDocument) {
    ContentBlocksRecord record;
    // Chat messages win outright: the article is left out although it comes first.
    record.blocks = {content_block("article", {}, "a"), content_block("chat_message", "user", "q"),
                     content_block("chat_message", "assistant", "r")};
    EXPECT_EQ(headings(select_structured_blocks(record)),
              (std::vector<std::string>{"1. User message", "2. Assistant response"}));
    // Without chat messages the sections are taken and the block for the whole document is
    // dropped, so numbering runs 1 to 3 over the other blocks.
    record.blocks = {content_block("heading", {}, ""), content_block("document", {}, "page"),
                     content_block("markdown_block", {}, "m"), content_block("article", {}, "a")};
    // The heading block has no full text, so its title comes from the preview, with the tab and
    // spaces reduced to one space.
    record.blocks[0].text_preview = "Intro\t  title";
    EXPECT_EQ(headings(select_structured_blocks(record)),
              (std::vector<std::string>{"1. Intro title", "2. Markdown block", "3. Article block"}));
    // Only the page's own block: it is written, so the fall-back keeps the text.
    record.blocks = {content_block("document", {}, "the page text")};
    EXPECT_EQ(headings(select_structured_blocks(record)), (std::vector<std::string>{"1. Document block"}));
}

TEST(StructuredDocx, RoleNamesHeadingsAndColours) {
    // Headings match the role by its exact case: "user" gives "User message" in the test above,
    // while "USER" falls through to the general form that names the role.
    EXPECT_EQ(structured_block_heading(content_block("chat_message", "USER", ""), 3),
              "3. Chat message - USER");
    EXPECT_EQ(structured_block_heading(content_block("chat_message", {}, ""), 1), "1. Chat message");
    ContentBlock heading = content_block("heading", {}, "");
    EXPECT_EQ(structured_block_heading(heading, 1), "1. Heading");
    // A heading is cut to 120 characters, not counting its number.
    heading.text_preview = std::string(130, 'h');
    EXPECT_EQ(structured_block_heading(heading, 1), "1. " + std::string(120, 'h'));
    // Colours ignore case, unlike the headings: "USER" gets the same fill that the document test
    // below finds for "user".
    EXPECT_EQ(role_fill_color("USER"), "EAF2F8");
    EXPECT_EQ(role_fill_color("assistant"), "EAF7EA");
    EXPECT_EQ(role_fill_color(std::nullopt), "F3F4F6");
    // An unfamiliar spelling is shown unchanged. Without a role, the block type is used with its
    // underscore replaced and its words capitalised.
    EXPECT_EQ(display_role_name("USER", "chat_message"), "USER");
    EXPECT_EQ(display_role_name("user", "chat_message"), "User");
    EXPECT_EQ(display_role_name(std::nullopt, "markdown_block"), "Markdown Block");
}

TEST(StructuredDocx, TextLinesAreNormalisedAndCut) {
    EXPECT_EQ(normalize_docx_text(""), (std::vector<std::string>{""}));
    // Lines holding only spaces, tabs or no-break spaces count as empty, and a run of empty lines
    // shrinks to one: the three between a and b become a single "".
    EXPECT_EQ(normalize_docx_text("a\r\n\r\n \t\r\n\u00a0\r\nb  "), (std::vector<std::string>{"a", "", "b"}));
    // The same holds at both ends, where one empty line is kept rather than trimmed away.
    EXPECT_EQ(normalize_docx_text("\n\nx\n\n"), (std::vector<std::string>{"", "x", ""}));
    // This cleaner trims the ends of the whole text, but indentation within it shrinks to one
    // space, as before c.
    EXPECT_EQ(clean_structured_text("  a \t b\r\n   c  "), "a b\n c");

    // Text is cut every 2800 characters. 2801 leaves a second piece of 1, and 5600 gives exactly
    // two pieces with no empty third.
    for (const auto& [length, pieces] : std::vector<std::pair<std::size_t, std::vector<std::size_t>>>{
             {2800, {2800}}, {2801, {2800, 1}}, {5600, {2800, 2800}}}) {
        docx::Document document;
        add_styled_content_block(document, "user", "chat_message", std::string(length, 'x'));
        const auto lines = testing::describe_body(docx_part(document.to_bytes(), "word/document.xml"));
        // The extra line is the role label that precedes the text. Each size below includes 7
        // characters for the "Normal:" prefix.
        ASSERT_EQ(lines.size(), pieces.size() + 1) << length;
        for (std::size_t i = 0; i < pieces.size(); ++i) EXPECT_EQ(lines[i + 1].size(), 7 + pieces[i]);
    }
    docx::Document limit;
    // The same cutting with an explicit limit: 25 characters at 10 each give 10, 10 and 5.
    add_large_text_to_docx(limit, std::string(25, 'y'), 10);
    EXPECT_EQ(testing::describe_body(docx_part(limit.to_bytes(), "word/document.xml")),
              (std::vector<std::string>{"Normal:" + std::string(10, 'y'), "Normal:" + std::string(10, 'y'),
                                        "Normal:yyyyy"}));
}

TEST(StructuredDocx, DocumentValidatesWithCardsAndPlaceholders) {
    DocxTempFolder folder;
    StructuredDocxRequest request;
    // Nothing in the test creates the folder "x", so saving has to.
    request.output_path = folder.path() / "x" / "Archive.docx";
    request.created_at = "2026-12-29T06:00:00";
    request.source_url = "https://example.test/";
    request.final_url = "https://example.test/final";
    // XML 1.0 does not allow the control character, so it is missing from the expected text. The
    // length still counts it: 13 + 4 line breaks + 7 + 1 + 9 = 34.
    ContentBlock user = content_block("chat_message", "user", "Question line\n\n\n\nsecond \x02paragraph");
    user.full_text_truncated = true;
    ContentBlock other = content_block("chat_message", {}, "");
    // With no full text, the preview is written as the block's content.
    other.text_preview = "preview text...";
    // The length line is still written, with nothing after its label.
    other.text_length.reset();  // a record that gave no length
    request.content_blocks.blocks = {user, other};
    save_structured_docx_archive(request);
    EXPECT_VALID_DOCX(request.output_path);
    const std::string bytes = read_file(request.output_path);
    const auto lines = testing::describe_body(docx_part(bytes, "word/document.xml"));
    // The four line breaks in the question show as a single empty paragraph, and the truncated
    // flag adds the note above the text. The second block has no role, so its label comes from its
    // type.
    const std::vector<std::string> expected = {
        "Title:Kestrune Web Archive",
        "Normal:Structured web archive generated by Kestrune Web Archive.",
        "Heading1:Archive Information",
        "Normal:Created at: 2026-12-29T06:00:00",
        "Normal:Source URL: https://example.test/",
        "Normal:Final captured URL: https://example.test/final",
        "Normal:App version: 2.1",
        "Heading1:Contents",
        "Normal:1. 1. User message \u2014 chat_message / user",
        "Normal:2. 2. Chat message \u2014 chat_message",
        "Normal:\n",
        "Heading1:Archived Content",
        "Heading2:1. User message",
        "Normal:User",
        "Normal:Block type: chat_message   Text length: 34",
        "Normal:Note: This block was truncated by the internal safety limit.",
        "Normal:User",
        "Normal:Question line",
        "Normal:",
        "Normal:second paragraph",
        "Normal:",
        "Heading2:2. Chat message",
        "Normal:Chat Message",
        "Normal:Block type: chat_message   Text length: ",
        "Normal:Chat Message",
        "Normal:preview text...",
        "Normal:",
        "Normal:",
        "Normal:Generated by Kestrune Web Archive \u2014 2.1"};
    EXPECT_EQ(lines, expected);
    // Title, author and description are stored in a separate part of the package, so the body
    // lines above cannot show them.
    const std::string core = docx_part(bytes, "docProps/core.xml");
    EXPECT_NE(core.find("<dc:title>Kestrune Web Archive</dc:title>"), std::string::npos);
    EXPECT_NE(core.find("<dc:creator>Kestrune Web Archive</dc:creator>"), std::string::npos);
    EXPECT_NE(core.find("<dc:description>Kestrune Web Archive 2.1</dc:description>"), std::string::npos);
    EXPECT_NE(docx_part(bytes, "word/document.xml").find("w:fill=\"EAF2F8\""), std::string::npos);

    // The second save reuses the request and replaces the file at the same path. With no blocks,
    // the document says so in two different sentences instead of leaving sections blank.
    request.content_blocks.blocks.clear();
    save_structured_docx_archive(request);
    const auto empty = testing::describe_body(docx_part(read_file(request.output_path), "word/document.xml"));
    EXPECT_NE(
        std::find(empty.begin(), empty.end(), "Normal:No suitable structured content blocks were detected."),
        empty.end());
    EXPECT_NE(std::find(empty.begin(), empty.end(), "Normal:No structured content available."), empty.end());
}

TEST(BasicDocx, DocumentValidatesWithSettingsStatisticsAndText) {
    DocxTempFolder folder;
    BasicDocxRequest request;
    request.output_path = folder.path() / "_technical" / "base_archive_basic.docx";
    request.title = "Stránka";
    request.created_at = "2026-12-29T06:00:00";
    // Settings are printed in the order given here, and neither the zero nor the empty object is
    // left out.
    request.capture_settings = Json{{"requested_scroll_strategy", "auto"},
                                    {"page_profile", {{"title", "Čeština"}}},
                                    {"max_pages", 0},
                                    {"empty", Json::object()}};
    // Only three statistics are set; the others are expected to print as 0. The images appear as
    // loaded out of total, 12/15.
    request.final_info.scrollHeight = 5000;
    request.final_info.imageCount = 15;
    request.final_info.loadedImageCount = 12;
    // Unlike the block cleaner, this path keeps the indentation and removes just the trailing
    // spaces. Runs of empty lines shrink to one, and the control character is dropped.
    request.text_content = "\n\n  indented line  \n\n\nlast\x07";
    save_docx_archive(request);
    EXPECT_VALID_DOCX(request.output_path);
    const auto lines = testing::describe_body(docx_part(read_file(request.output_path), "word/document.xml"));
    // The settings fill one paragraph with line breaks inside it, and accented letters appear as
    // themselves rather than as escapes. Unset addresses keep their labels with nothing after
    // them.
    const std::vector<std::string> expected = {"Title:Stránka",
                                               "Heading1:Archive Metadata",
                                               "Normal:App ID: TKV",
                                               "Normal:App name: Kestrune Web Archive",
                                               "Normal:App version: 2.1",
                                               "Normal:Build type: ",
                                               "Normal:Primary mode: Professional Web Archive",
                                               "Normal:Capture mode: visual_scroll_pdf",
                                               "Normal:Created at: 2026-12-29T06:00:00",
                                               "Normal:Source URL: ",
                                               "Normal:Final captured URL: ",
                                               "Heading1:Capture Settings",
                                               "Normal:{\n  \"requested_scroll_strategy\": \"auto\",\n  "
                                               "\"page_profile\": {\n    \"title\": \"Čeština\"\n  },\n"
                                               "  \"max_pages\": 0,\n  \"empty\": {}\n}",
                                               "Heading1:Final Page Statistics",
                                               "Normal:scrollTop: 0",
                                               "Normal:scrollHeight: 5000",
                                               "Normal:clientHeight: 0",
                                               "Normal:maxScrollTop: 0",
                                               "Normal:bodyTextLength: 0",
                                               "Normal:images loaded: 12/15",
                                               "Normal:\n",
                                               "Heading1:Captured Text",
                                               "Normal:",
                                               "Normal:  indented line",
                                               "Normal:",
                                               "Normal:last",
                                               "Normal:",
                                               "Normal:Generated by Kestrune Web Archive \u2014 2.1"};
    EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace tkv::word
