/*
 * Checks how HTML fragments become Word paragraphs, lists and tables. The rendering tests go
 * through one helper that renders into a fresh document and hands back the body as short text
 * lines, the raw XML and the log. The table of cases compares structure through the lines; the
 * tests after it read the XML for formatting that the lines do not show, the log for warnings, and
 * the exception thrown for excessive nesting.
 */
#include "export/word/html_blocks.hpp"

#include <gtest/gtest.h>

#include "export/word/inline_content.hpp"
#include "support/base/errors.hpp"
#include "support/docx/docx_testing.hpp"
#include "word_test_support.hpp"

namespace tkv::word {
namespace {

using tkv::testing::docx_part;

// One rendering seen three ways. A paragraph's line is its style, a colon and its text. A table is
// a single line with "|" between cells and "/" between rows, where "a(2)" spans two columns and
// "^" continues the cell above.
struct Rendered {
    std::vector<std::string> lines;
    std::string xml;
    std::vector<std::string> log;
};

// A null math selects the real equation writer; a test passes its own to force a failure. The
// context holds pointers to the locals here, so everything must be read from the document before
// returning.
Rendered render(const std::string& fragment, bool force_italic = false, const WordMath* math = nullptr) {
    Rendered out;
    const WordMath real = testing::real_math(out.log);
    docx::Document document;
    BlockImagePaths images;
    BlockImageKeys keys;
    // The equation writer and the renderer share out.log, so a test that counts log entries sees
    // the messages of both.
    const RenderContext context{&document, force_italic,        &images,
                                &keys,     math ? math : &real, Log::to_vector(out.log)};
    render_html_fragment(fragment, context);
    out.xml = docx_part(document.to_bytes(), "word/document.xml");
    out.lines = testing::describe_body(out.xml);
    return out;
}

// The name becomes part of the test's name, so GoogleTest requires it to be unique and made of
// letters, digits and underscores.
struct FragmentCase {
    const char* name;
    const char* html;
    std::vector<std::string> expected;
};

class FragmentRendering : public ::testing::TestWithParam<FragmentCase> {};

TEST_P(FragmentRendering, GivesTheExpectedParagraphs) {
    EXPECT_EQ(render(GetParam().html).lines, GetParam().expected) << GetParam().html;
}

// Some results need tracing. A short row is padded: two cells above three give "a|b|/c|d|e". With
// crossing spans, b holds column 2 in both rows, so c, which asks for two columns, gets only
// column 1 and d lands in column 3. Text after a nested list becomes a Normal paragraph, because
// adding it to the item's own paragraph would put it before the nested items. A container with
// only inline content gives one paragraph, while a block child or display math splits it into
// several.
INSTANTIATE_TEST_SUITE_P(
    Blocks, FragmentRendering,
    ::testing::Values(
        FragmentCase{"empty", "", {}},
        FragmentCase{"white_space_and_comment", "  \n <!-- hidden note -->  ", {}},
        FragmentCase{"top_level_text_and_inline_stay_apart", "one <b>two</b>", {"Normal:one ", "Normal:two"}},
        FragmentCase{"empty_paragraphs_go", "<p> </p><p><br></p><p><img src=\"x.png\"></p>", {}},
        FragmentCase{"headings_cap_at_three", "<h5>Five</h5><h2></h2>", {"Heading3:Five", "Heading2:"}},
        FragmentCase{
            "skipped_elements", "<script>x()</script><button>b</button><svg><text>z</text></svg>", {}},
        FragmentCase{"form_keeps_its_text",
                     "<form><p>a</p><p>b</p></form><form>y</form>",
                     {"Normal:a", "Normal:b", "Normal:y"}},
        FragmentCase{"marker_without_picture_keeps_paragraph",
                     "<span data-tkv-docx-image-key=\"k9\"></span>",
                     {"Normal:"}},
        FragmentCase{
            "quotation_blocks_on_own_lines", "<blockquote><p>a</p>\n<p>b</p></blockquote>", {"Normal:a\nb"}},
        FragmentCase{"nested_lists_flatten",
                     "<ul><li>a<ul><li>b</li></ul></li><li>c</li></ul>",
                     {"ListBullet:a", "ListBullet:b", "ListBullet:c"}},
        FragmentCase{"ordered_inside_bullet",
                     "<ul><li>a<ol><li>n</li></ol></li></ul>",
                     {"ListBullet:a", "ListNumber:n"}},
        FragmentCase{"text_after_nested_list_stays_after_it",
                     "<ul><li><p>a</p><ol><li>n</li></ol>\n<p>after</p><b>b</b></li><li>c</li></ul>",
                     {"ListBullet:a", "ListNumber:n", "Normal:after\nb", "ListBullet:c"}},
        FragmentCase{"blocks_in_item_on_own_lines",
                     "<ul><li>\n  <p>a</p><p>b</p></li><li> <b>c</b></li></ul>",
                     {"ListBullet:a\nb", "ListBullet:c"}},
        FragmentCase{"pre_in_item_keeps_lines",
                     "<ol><li>run:<pre>l1\n  l2\n</pre>done</li></ol>",
                     {"ListNumber:run:\nl1\n  l2\ndone"}},
        FragmentCase{"short_row_padded",
                     "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td><td>e</td></tr></table>",
                     {"TABLE:a|b|/c|d|e", "Normal:"}},
        FragmentCase{"table_without_cells", "<table><tr></tr></table><table></table>", {}},
        FragmentCase{"nested_table_rows_stay_inside",
                     "<table><tr><td>x<table><tr><td>n1</td><td>n2</td></tr><tr><td>n3</td></tr></table></td>"
                     "<td>y</td></tr></table>",
                     {"TABLE:x\nn1\tn2\nn3|y", "Normal:"}},
        FragmentCase{"column_span_keeps_later_values",
                     "<table><tr><td "
                     "colspan=\"2\">a</td><td>b</td></tr><tr><td>c</td><td>d</td><td>e</td></tr></table>",
                     {"TABLE:a(2)|b/c|d|e", "Normal:"}},
        FragmentCase{
            "row_span_keeps_later_values",
            "<table><thead><tr><th rowspan=\"2\">a</th><th>b</th></tr></thead><tbody><tr><td>c</td></tr>"
            "</tbody></table>",
            {"TABLE:a|b/^|c", "Normal:"}},
        FragmentCase{"crossing_spans_shorten_the_later_one",
                     "<table><tr><td>a</td><td rowspan=2>b</td></tr><tr><td colspan=2>c</td><td>d</td></tr>"
                     "</table>",
                     {"TABLE:a|b|/c|^|d", "Normal:"}},
        FragmentCase{
            "code_block_trimmed", "<pre>\n\n   first\n     inner\n\n</pre>", {"Normal:first\n     inner"}},
        FragmentCase{"collapsed_container", "<div>text<span> s</span></div>", {"Normal:text s"}},
        FragmentCase{"opened_container",
                     "<div>text <p>p</p><span>s</span></div>",
                     {"Normal:text ", "Normal:p", "Normal:s"}},
        FragmentCase{
            "collapsed_header_separates_blocks", "<header><p>a</p><p>b</p></header>", {"Normal:a\nb"}},
        FragmentCase{"display_math_opens_container",
                     "<div>t1<span data-tkv-math=\"1\" "
                     "data-tkv-math-display=\"block\"><math><mi>x</mi></math></span>t2"
                     "</div>",
                     {"Normal:t1", "Normal:[display math]", "Normal:t2"}},
        FragmentCase{"inline_math_collapses_container",
                     "<div>t1 <span data-tkv-math=\"1\" "
                     "data-tkv-math-display=\"inline\"><math><mi>x</mi></math></span>"
                     " t2</div>",
                     {"Normal:t1  t2[math]"}},
        FragmentCase{"horizontal_rule", "<hr>", {"Normal:"}}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// Here the formatting element is itself the top-level node, so its own bold, italic or monospace
// must reach the run, not just that of its descendants.
TEST(WordBlocks, TopLevelFormattingElementsKeepTheirFormatting) {
    const Rendered out = render("<b>bold</b><i>it</i><code>mono</code>");
    EXPECT_EQ(out.lines, (std::vector<std::string>{"Normal:bold", "Normal:it", "Normal:mono"}));
    // Bold and italic are both written out, the unused one with the value 0, so the run does not
    // take that setting from its style.
    EXPECT_NE(out.xml.find("<w:b/><w:i w:val=\"0\"/></w:rPr><w:t>bold</w:t>"), std::string::npos) << out.xml;
    EXPECT_NE(out.xml.find("<w:b w:val=\"0\"/><w:i/></w:rPr><w:t>it</w:t>"), std::string::npos);
    EXPECT_NE(out.xml.find("w:ascii=\"Consolas\""), std::string::npos);
}

// The text lines flatten both forms to "102 H2O", so the raising and lowering can only be seen in
// the XML.
TEST(WordBlocks, SuperscriptAndSubscriptAreRaisedAndLowered) {
    const Rendered out = render("<p>10<sup>2</sup> H<sub>2</sub>O</p>");
    EXPECT_EQ(out.lines, (std::vector<std::string>{"Normal:102 H2O"}));
    EXPECT_NE(out.xml.find("<w:vertAlign w:val=\"superscript\"/></w:rPr><w:t>2</w:t>"), std::string::npos);
    EXPECT_NE(out.xml.find("<w:vertAlign w:val=\"subscript\"/></w:rPr><w:t>2</w:t>"), std::string::npos);
}

// Word counts list paragraphs together when they share a numId. x and y must share one, and z
// needs another or it would continue the first list.
TEST(WordBlocks, EachOrderedListCountsFromItsOwnStart) {
    const Rendered out = render("<ol><li>x</li><li>y</li></ol><p>between</p><ol start=\"3\"><li>z</li></ol>");
    pugi::xml_document doc;
    doc.load_string(out.xml.c_str());
    std::vector<int> ids;
    for (pugi::xml_node p : doc.child("w:document").child("w:body").children("w:p")) {
        pugi::xml_node num = p.child("w:pPr").child("w:numPr");
        // The paragraph between the lists has no numbering and is skipped, which leaves three ids
        // for three items.
        if (num) ids.push_back(num.child("w:numId").attribute("w:val").as_int());
    }
    // This must stop the test on a mismatch, since the lines below index into the vector.
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_NE(ids[1], ids[2]);
}

// The true argument forces italics. Heading text stays upright, but an em inside it is still
// italic. Bold needs both a th and the first row: h1 qualifies, d1 is a td, and h2 stands in the
// second row.
TEST(WordBlocks, UserBlocksAreItalicExceptHeadingsAndHeaderCellsAreBoldInTheFirstRowOnly) {
    const Rendered out = render(
        "<h1>Head "
        "<em>em</em></h1><p>body</p><table><tr><th>h1</th><td>d1</td></tr><tr><th>h2</th></tr></table>",
        true);
    EXPECT_NE(out.xml.find("<w:b w:val=\"0\"/><w:i w:val=\"0\"/></w:rPr><w:t xml:space=\"preserve\">Head "),
              std::string::npos)
        << out.xml;
    EXPECT_NE(out.xml.find("<w:b w:val=\"0\"/><w:i/></w:rPr><w:t>em</w:t>"), std::string::npos);
    EXPECT_NE(out.xml.find("<w:b w:val=\"0\"/><w:i/></w:rPr><w:t>body</w:t>"), std::string::npos);
    EXPECT_NE(out.xml.find("<w:b/><w:i/></w:rPr><w:t>h1</w:t>"), std::string::npos);
    EXPECT_NE(out.xml.find("<w:b w:val=\"0\"/><w:i/></w:rPr><w:t>d1</w:t>"), std::string::npos);
    EXPECT_NE(out.xml.find("<w:b w:val=\"0\"/><w:i/></w:rPr><w:t>h2</w:t>"), std::string::npos);
}

TEST(WordBlocks, InlineWhiteSpaceIsCleanedPerTextNode) {
    // The no-break space and the tab each become a plain space, and a line break with its
    // indentation shrinks to one.
    EXPECT_EQ(clean_inline_text("a\u00a0b\tc\n  d"), "a b c d");
    // White space alone leaves one space rather than nothing, so that words on either side stay
    // apart.
    EXPECT_EQ(clean_inline_text("\n    "), " ");
    // Each text node is cleaned without regard to its neighbours, so the space ending "word " and
    // the one starting " bold" both survive.
    const Rendered out = render("<p>word <b> bold</b><br><b>x<br>y</b></p>");
    EXPECT_EQ(out.lines, (std::vector<std::string>{"Normal:word  bold\nx\ny"}));
}

TEST(WordBlocks, CellsBeyondWordsLastColumnGoIntoItAndAreNoted) {
    std::string row, expected = "TABLE:";
    for (int i = 1; i <= 70; ++i) {
        const std::string cell = "c" + std::to_string(i);
        row += "<td>" + cell + "</td>";
        // Cells 1 to 62 are followed by "|" and cells 63 to 69 by "+", so column 63 holds the
        // eight texts c63 to c70 and none is lost.
        expected += cell + (i < 63 ? "|" : i < 70 ? "+" : "");
    }
    // The second row is padded to the same 63 columns: one separator between its two cells and 61
    // after them.
    expected += "/r2a|r2b" + std::string(61, '|');
    const Rendered out = render("<table><tr>" + row + "</tr><tr><td>r2a</td><td>r2b</td></tr></table>");
    ASSERT_EQ(out.lines.size(), 3u);
    EXPECT_EQ(out.lines[0], expected);
    EXPECT_EQ(out.lines[1].rfind("Normal:Note: this table is wider than Word allows", 0), 0u) << out.lines[1];
    // Seven cells are surplus, but the row is logged once.
    ASSERT_EQ(out.log.size(), 1u);
    EXPECT_EQ(out.log[0].rfind("[WARN] A table row has more cells than the 63 columns", 0), 0u) << out.log[0];
}

TEST(WordBlocks, ATableThatWordCannotTakeCostsOnlyItsLayout) {
    // The equation writer refuses with an ordinary error: nothing in the table may
    // take the rest of the document with it.
    WordMath refusing;
    // The equation sits in the second cell, so the failure comes after the table's first cell.
    refusing.append_equation = [](docx::Paragraph&, html::Node) {
        throw std::runtime_error("equation not representable");
    };
    const Rendered out = render(
        "<p>before</p><table><tr><td>a1</td><td>x <span data-tkv-math=\"1\" data-tkv-math-display=\"inline\">"
        "<math><mi>y</mi></math></span></td></tr><tr><td>b1</td><td> b2 </td></tr></table><p>after</p>",
        false, &refusing);
    // No table line remains. Each row is one paragraph with its trimmed cells joined by " | ", the
    // equation is reduced to its text y, and the paragraphs around the table are intact.
    EXPECT_EQ(out.lines, (std::vector<std::string>{"Normal:before", "Normal:a1 | x y", "Normal:b1 | b2",
                                                   "Normal:", "Normal:after"}));
    ASSERT_EQ(out.log.size(), 1u);
    EXPECT_NE(out.log[0].find("written as paragraphs: equation not representable"), std::string::npos)
        << out.log[0];
}

TEST(WordBlocks, DeepNestingRendersAndTooDeepNestingIsRefused) {
    std::string deep;
    // The tags are never closed, so the parser nests them 900 deep. The wrappers add no paragraphs
    // of their own: the result is one line.
    for (int i = 0; i < 900; ++i) deep += i % 2 ? "<div>" : "<span>";
    deep += "core";
    EXPECT_EQ(render(deep).lines, (std::vector<std::string>{"Normal:core"}));
    std::string too_deep;
    for (int i = 0; i < 5000; ++i) too_deep += "<div>";
    // Excessive depth reaches the caller as a DepthError and is not turned into a logged fallback
    // like the failing table above.
    EXPECT_THROW(render(too_deep + "x"), DepthError);
}

}  // namespace
}  // namespace tkv::word
