/*
 * Pins the UTF-8 text helpers: counting, repairing, cutting, trimming, splitting and escaping.
 * Inputs mix one- to four-byte characters, so a helper that treats bytes as characters gives a
 * visibly wrong result.
 */
#include "support/base/text.hpp"

#include <gtest/gtest.h>

#include "support/base/markup_escape.hpp"

namespace tkv::text {
namespace {

TEST(Text, LengthsCountCodePointsAndUtf16Units) {
    struct Case {
        std::string input;
        std::size_t code_points, utf16;
    };
    // The emoji is one code point but two UTF-16 units, so "a😀b" counts 3 and 4.
    const Case cases[] = {
        {"", 0, 0}, {"abc", 3, 3}, {"žluťoučký", 9, 9}, {"漢字", 2, 2}, {"a😀b", 3, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(length(c.input), c.code_points) << c.input;
        EXPECT_EQ(utf16_length(c.input), c.utf16) << c.input;
    }
}

TEST(Text, InvalidSequencesBecomeReplacementCharacters) {
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // \xFF escape.
    EXPECT_EQ(sanitize_utf8("a\xFF"
                            "b"),
              "a\uFFFD"
              "b");
    EXPECT_EQ(sanitize_utf8("\xED\xA0\x80"), "\uFFFD");  // an encoded lone surrogate
    EXPECT_EQ(sanitize_utf8("ok \uFFFD"), "ok \uFFFD");
    EXPECT_FALSE(is_valid_utf8("\xC3"));
    EXPECT_TRUE(is_valid_utf8("čeština 😀"));
}

TEST(Text, CutsNeverSplitACodePoint) {
    EXPECT_EQ(take("😀😀😀", 2), "😀😀");
    EXPECT_EQ(substr("příliš", 2, 3), "íli");
    // The emoji takes four bytes, so the whole text needs 2 + 4 = 6; with 5 it is dropped
    // entirely.
    EXPECT_EQ(fit_bytes("ab😀", 5), "ab");
    EXPECT_EQ(fit_bytes("ab😀", 6), "ab😀");
    EXPECT_EQ(fit_bytes("čč", 3), "č");
}

TEST(Text, TrimAndCaseAreUnicodeAware) {
    EXPECT_EQ(trim("\u00A0\u2003 text\u3000\n"), "text");
    EXPECT_EQ(trim("\u200B"), "\u200B");  // zero-width space is not white space
    // Upper-casing can lengthen the text: one "ß" becomes "SS".
    EXPECT_EQ(to_upper("straße"), "STRASSE");
    EXPECT_EQ(to_lower("ŽLUŤOUČKÝ"), "žluťoučký");
    EXPECT_EQ(collapse_spaces("  a \t\n b\u00A0 c "), "a b c");
}

TEST(Text, WordCharactersCoverEveryScript) {
    for (char32_t cp : {U'a', U'Z', U'5', U'_', U'ř', U'漢', U'٣', U'²'})
        EXPECT_TRUE(is_word(cp)) << static_cast<unsigned>(cp);
    for (char32_t cp : {U'-', U' ', U'.', U'😀', U'/'}) EXPECT_FALSE(is_word(cp)) << static_cast<unsigned>(cp);
}

TEST(Text, LinesSplitOnEveryLineEnd) {
    // "\r\n" counts as one line end, and the final "\n" adds no empty line.
    EXPECT_EQ(split_lines("a\r\nb\rc\nd\n"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(split_lines("\n\nx"), (std::vector<std::string>{"", "", "x"}));
    EXPECT_EQ(split("a,,b", ","), (std::vector<std::string>{"a", "", "b"}));
}

TEST(Text, XmlSafeDropsForbiddenCharacters) {
    // Tab and newline are control characters that XML allows, so they stay while \x01, \x0B and
    // U+FFFE go.
    EXPECT_EQ(xml_safe("a\x01\x0B"
                       "b\tc\n\uFFFE"),
              "ab\tc\n");
    EXPECT_EQ(html_escape("<a href=\"x\">&'"), "&lt;a href=&quot;x&quot;&gt;&amp;&#x27;");
}

TEST(Text, MarkupEscapeWritesOnlyTheQuotesItIsAskedFor) {
    struct Case {
        EscapedQuotes quotes;
        bool nbsp;
        std::string expected;
    };
    const std::string input = "<a \"b\" 'c'>&\xC2\xA0";
    const Case cases[] = {
        {EscapedQuotes::none, false, "&lt;a \"b\" 'c'&gt;&amp;\xC2\xA0"},
        {EscapedQuotes::double_only, false, "&lt;a &quot;b&quot; 'c'&gt;&amp;\xC2\xA0"},
        {EscapedQuotes::both, false, "&lt;a &quot;b&quot; &#x27;c&#x27;&gt;&amp;\xC2\xA0"},
        {EscapedQuotes::none, true, "&lt;a \"b\" 'c'&gt;&amp;&nbsp;"},
    };
    for (const auto& c : cases) {
        // The output starts filled to show that escaping appends and does not overwrite.
        std::string out = "kept";
        append_escaped(out, input, c.quotes, c.nbsp);
        EXPECT_EQ(out, "kept" + c.expected);
    }
    // A lone lead byte of U+00A0 is not a no-break space.
    std::string lone;
    // U+00A0 is the two bytes C2 A0; the check for the second must not read past the end of the
    // input.
    append_escaped(lone, "\xC2", EscapedQuotes::none, true);
    EXPECT_EQ(lone, "\xC2");
}

}  // namespace
}  // namespace tkv::text
