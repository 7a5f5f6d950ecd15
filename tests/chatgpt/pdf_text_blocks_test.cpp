/*
 * Checks the steps that prepare message text for the PDF: cleaning, cutting long text into pieces,
 * escaping markup and telling prose from fenced code. The font test at the end changes environment
 * variables to see which fonts are picked. Each function is called by itself on short strings, so
 * no PDF is written here.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "chatgpt/pdf_text_blocks.hpp"

namespace tkv::chatgpt {
namespace {

TEST(CleanPdfText, NormalisesBreaksAndDropsControls) {
    // The CRLF becomes a line feed and is then trimmed from the front, the lone CR becomes a line
    // feed, the bell character goes, and the tab stays.
    EXPECT_EQ(clean_pdf_text("\r\nA\rB\x07\tC  "), "A\nB\tC");
    EXPECT_EQ(clean_pdf_text(" \x01\x02 "), "");
}

TEST(SplitLong, CutsAtBreaksThenBlanksAboveTheThreshold) {
    using V = std::vector<std::string>;
    // 4300 characters is the longest prose piece: one more gives a second piece holding just that
    // character.
    const std::string exact(4300, 'a');
    EXPECT_EQ(split_long(exact), V{exact});
    EXPECT_EQ(split_long(exact + "b"), (V{exact, "b"}));
    // The line feed at 2000 comes too early to be used, so the cut falls on the blank at 3000,
    // which belongs to neither piece.
    std::string text(5000, 'x');
    text[2000] = '\n';
    text[3000] = ' ';
    const auto pieces = split_long(text);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], text.substr(0, 3000));
    // The earliest usable break is at 2365, which is 55 percent of 4300. Moved one place forward
    // to 2364 it is ignored, and the text is cut hard at 4300.
    std::string at_threshold(5000, 'y');
    at_threshold[2365] = '\n';
    EXPECT_EQ(split_long(at_threshold)[0].size(), 2365u);
    at_threshold[2365] = 'y';
    at_threshold[2364] = '\n';
    EXPECT_EQ(split_long(at_threshold)[0].size(), 4300u);
    EXPECT_TRUE(split_long("").empty());
}

TEST(SplitLong, CodeKeepsTheIndentationOfEveryPiece) {
    std::string code;
    for (int i = 0; i < 200; ++i) code += "    line " + std::to_string(i) + " of the code block\n";
    const auto pieces = split_long(code, kCodePieceLimit, true);
    // Without a second piece the loop below would prove nothing about cutting. Each piece has to
    // start at a line start with its four blanks.
    ASSERT_GT(pieces.size(), 1u);
    for (const std::string& piece : pieces) EXPECT_EQ(piece.rfind("    line ", 0), 0u) << piece.substr(0, 20);
}

TEST(ParagraphText, EscapesMarkup) {
    // The input is plain text, so an "&amp;" in it is escaped again. The break tag must come out
    // unescaped, so it cannot be put in before the escaping.
    EXPECT_EQ(paragraph_text("a<b & 'c'\n&amp;"), "a&lt;b &amp; &#x27;c&#x27;<br/>&amp;amp;");
}

TEST(PdfTextBlocks, SeparatesProseAndFencedCode) {
    const auto blocks = pdf_text_blocks("Intro line\n\n```python\nprint(1)\n```\n\nOutro");
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_FALSE(blocks[0].code);
    EXPECT_EQ(blocks[0].text, "Intro line");
    EXPECT_TRUE(blocks[1].code);
    // Code keeps its final line feed, whereas the prose around it is trimmed.
    EXPECT_EQ(blocks[1].text, "print(1)\n");
    EXPECT_EQ(blocks[2].text, "Outro");
    // A single word right after the fence is taken as a language tag.
    EXPECT_EQ(pdf_text_blocks("```word\nnext\n```")[0].text, "next\n");
    EXPECT_EQ(pdf_text_blocks("```\n    indented\n```")[0].text, "    indented\n");
    EXPECT_TRUE(pdf_text_blocks("```").empty());
    // A fence that is never closed does not start a code block: the text stays prose, with the
    // fence and the language tag still in it.
    const auto unclosed = pdf_text_blocks("```js\nopen");
    ASSERT_EQ(unclosed.size(), 1u);
    EXPECT_FALSE(unclosed[0].code);
    EXPECT_EQ(unclosed[0].text, "```js\nopen");
}

TEST(RegisterUnicodeFont, FallsBackStepByStep) {
    // The variables are set for one call and removed again, so no choice carries over to later
    // tests.
    const auto with = [](const char* regular, const char* bold) {
        setenv("KESTRUNE_PDF_FONT", regular, 1);
        setenv("KESTRUNE_PDF_BOLD_FONT", bold, 1);
        PdfFontPair pair = register_unicode_font();
        unsetenv("KESTRUNE_PDF_FONT");
        unsetenv("KESTRUNE_PDF_BOLD_FONT");
        return pair;
    };
    // Empty variables count as unset, so the system font is found; the names under which the fonts
    // are registered do not depend on the family.
    const auto system = with("", "");
    EXPECT_EQ(system.regular_name, "KestrunePDF");
    EXPECT_EQ(system.bold_name, "KestrunePDF-Bold");
    EXPECT_EQ(system.regular.family, "DejaVu Sans");
    EXPECT_EQ(system.bold.weight, 700);
    const auto chosen = with("/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf", "");
    EXPECT_EQ(chosen.regular.family, "Liberation Serif");
    // A file that is no font is passed over for the next candidate.
    const auto not_a_font = with("/etc/hostname", "");
    EXPECT_EQ(not_a_font.regular.family, "DejaVu Sans");
}

}  // namespace
}  // namespace tkv::chatgpt
