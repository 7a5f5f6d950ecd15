// Joining one block's fragments from several screens.
#include <gtest/gtest.h>

#include <string>

#include "content/merged_fragment.hpp"
#include "support/base/errors.hpp"

namespace tkv::content {
namespace {

// `current` joined into a fragment parsed from `previous`, as HTML.
std::string joined(const std::string& previous, const std::string& current) {
    MergedFragment fragment(previous);
    fragment.merge(std::string_view(current));
    return fragment.html();
}

std::string span(const std::string& key, std::size_t start, std::size_t end, const std::string& text) {
    return "<span data-tkv-node-key=\"" + key + "\" data-tkv-text-start=\"" + std::to_string(start) +
           "\" data-tkv-text-end=\"" + std::to_string(end) + "\">" + text + "</span>";
}

std::string paragraph(const std::string& key, const std::string& inner) {
    return "<p data-tkv-node-key=\"" + key + "\">" + inner + "</p>";
}

// 200 characters whose position can be read off each one.
std::string numbered_text(std::size_t from, std::size_t to) {
    std::string text;
    for (auto i = from; i < to; ++i) text += static_cast<char>('a' + i % 26);
    return text;
}

struct SpanCase {
    const char* name;
    std::size_t a, b, c, d;  // earlier span [a, b), later span [c, d)
    std::string expected_text;
    std::size_t expected_start, expected_end;
};

TEST(MergedFragment, JoinsOneTextNodeSeenOnTwoScreensByItsOffsets) {
    const SpanCase cases[] = {
        {"overlap downward", 0, 120, 80, 200, numbered_text(0, 200), 0, 200},
        {"gap", 0, 120, 130, 200, numbered_text(0, 120) + "\n" + numbered_text(130, 200), 0, 200},
        {"later inside earlier", 0, 120, 20, 100, numbered_text(0, 120), 0, 120},
        {"overlap upward", 60, 150, 0, 90, numbered_text(0, 150), 0, 150},
        {"same start", 0, 120, 0, 150, numbered_text(0, 150), 0, 150},
    };
    for (const auto& c : cases) {
        const auto result = joined(paragraph("0.1", span("0.1.0", c.a, c.b, numbered_text(c.a, c.b))),
                                   paragraph("0.1", span("0.1.0", c.c, c.d, numbered_text(c.c, c.d))));
        EXPECT_EQ(result, paragraph("0.1", span("0.1.0", c.expected_start, c.expected_end, c.expected_text)))
            << c.name;
    }
}

TEST(MergedFragment, CutsTheOverlapInUtf16UnitsSoAstralCharactersSurvive) {
    // "😀" is two UTF-16 units: "x😀y😀z" spans units 0..7.
    const auto result =
        joined(paragraph("0", span("0.0", 0, 4, "x😀y")), paragraph("0", span("0.0", 1, 7, "😀y😀z")));
    EXPECT_EQ(result, paragraph("0", span("0.0", 0, 7, "x😀y😀z")));
}

TEST(MergedFragment, PutsNewNodesAtTheirPathsAndUnnumberedOnesLast) {
    const auto previous =
        paragraph("0.6", "six") + paragraph("0.8", "eight") +
        "<p data-tkv-node-key=\"attachment:a.png\"><span data-tkv-docx-image-key=\"block_image_1\" "
        "data-tkv-docx-image-alt=\"\"></span></p>";
    const auto current = paragraph("0.10", "ten") + paragraph("0.7", "seven") + paragraph("0.9", "nine");
    EXPECT_EQ(joined(previous, current),
              paragraph("0.6", "six") + paragraph("0.7", "seven") + paragraph("0.8", "eight") +
                  paragraph("0.9", "nine") + paragraph("0.10", "ten") +
                  "<p data-tkv-node-key=\"attachment:a.png\"><span data-tkv-docx-image-key=\"block_image_1\" "
                  "data-tkv-docx-image-alt=\"\"></span></p>");
}

TEST(MergedFragment, KeepsTheFirstCopyOfAFormula) {
    const auto marker = [](const std::string& content) {
        return "<span class=\"tkv-math\" data-tkv-math=\"1\" data-tkv-node-key=\"0.2\">" + content +
               "</span>";
    };
    EXPECT_EQ(joined(marker("x^2"), marker("other")), marker("x^2"));
}

TEST(MergedFragment, KeepsBothPiecesWhenAKeyChangedKindOrText) {
    // A span on one screen, an element without offsets under the same key on the next.
    const auto element = paragraph("0.3", span("0.3.0", 0, 5, "after"));
    const auto as_span = span("0.3", 0, 6, "before");
    EXPECT_EQ(joined(as_span, element), as_span + element);
    EXPECT_EQ(joined(element, as_span), element + as_span);
    // The page recycled the node: the same range now holds other words.
    EXPECT_EQ(joined(span("0.4", 0, 10, "first line"), span("0.4", 5, 15, "XXXXXsecon")),
              span("0.4", 0, 10, "first line") + span("0.4", 5, 15, "XXXXXsecon"));
    // Another tag under the same path is another node.
    EXPECT_EQ(joined(paragraph("0.5", "para"), "<li data-tkv-node-key=\"0.5\">item</li>"),
              paragraph("0.5", "para") + "<li data-tkv-node-key=\"0.5\">item</li>");
}

// A row of a virtualised list: its path and the page node it came from.
std::string row(const std::string& key, const std::string& id, const std::string& text) {
    return "<p data-tkv-node-key=\"" + key + "\" data-tkv-node-id=\"" + id + "\">" + text + "</p>";
}

TEST(MergedFragment, JoinsRowsByTheirPageNodeAndPlacesNewOnesInPageOrder) {
    struct Case {
        const char* name;
        std::string previous, current, expected;
    };
    const Case cases[] = {
        // The rows above were removed: row 3 moved to path 0.0, and 0.1 now holds row 4.
        {"recycled paths downward",
         row("0.0", "t:1", "one") + row("0.1", "t:2", "two") + row("0.2", "t:3", "three"),
         row("0.0", "t:3", "three") + row("0.1", "t:4", "four"),
         row("0.0", "t:1", "one") + row("0.1", "t:2", "two") + row("0.2", "t:3", "three") +
             row("0.1", "t:4", "four")},
        // Capturing upwards, the new row comes before the first one already joined.
        {"recycled paths upward", row("0.0", "t:3", "three") + row("0.1", "t:4", "four"),
         row("0.0", "t:2", "two") + row("0.1", "t:3", "three"),
         row("0.0", "t:2", "two") + row("0.0", "t:3", "three") + row("0.1", "t:4", "four")},
        // Another page load (a resumed capture) numbers its nodes anew: the path decides.
        {"other page load", row("0.0", "a:1", "one"), row("0.0", "b:9", "one"), row("0.0", "a:1", "one")},
    };
    for (const auto& c : cases) EXPECT_EQ(joined(c.previous, c.current), c.expected) << c.name;
}

// A row that also says where it showed in the scrolled content.
std::string shown_row(const std::string& key, const std::string& id, int top, const std::string& text) {
    return "<p data-tkv-node-key=\"" + key + "\" data-tkv-node-id=\"" + id + "\" data-tkv-node-top=\"" +
           std::to_string(top) + "\">" + text + "</p>";
}

// A screen that shares nothing with the others (its edges fell in padding) of
// a list whose paths were reused: its rows go where they showed, not by path.
TEST(MergedFragment, PlacesAScreenThatNothingAnchorsByWhereItShowed) {
    const std::string known = shown_row("0.0", "t:1", 0, "one") + shown_row("0.1", "t:2", 100, "two") +
                              shown_row("0.2", "t:5", 400, "five");
    struct Case {
        const char* name;
        std::string current, expected;
    };
    const Case cases[] = {
        {"between known rows", shown_row("0.0", "t:3", 200, "three") + shown_row("0.1", "t:4", 300, "four"),
         shown_row("0.0", "t:1", 0, "one") + shown_row("0.1", "t:2", 100, "two") +
             shown_row("0.0", "t:3", 200, "three") + shown_row("0.1", "t:4", 300, "four") +
             shown_row("0.2", "t:5", 400, "five")},
        {"below every known row", shown_row("0.0", "t:6", 500, "six"),
         known + shown_row("0.0", "t:6", 500, "six")},
        {"above every known row", shown_row("0.1", "t:0", -100, "zero"),
         shown_row("0.1", "t:0", -100, "zero") + known},
    };
    for (const auto& c : cases) EXPECT_EQ(joined(known, c.current), c.expected) << c.name;
}

// A copy of a white-space text node, which the clone takes on every screen
// when it has no box of its own, wherever it lies.
std::string blank(const std::string& key, const std::string& id) {
    return "<span data-tkv-node-key=\"" + key + "\" data-tkv-node-id=\"" + id +
           "\" data-tkv-text-start=\"0\" data-tkv-text-end=\"1\"> </span>";
}

TEST(MergedFragment, PlacesAScreenThatSharesOnlyWhiteSpaceByWhatShowedOnIt) {
    struct Case {
        const char* name;
        std::string previous, current, expected;
    };
    const Case cases[] = {
        // The body's leading white space is all that a screen in a gap shares.
        {"leading white space, downward",
         blank("0.0", "t:1") + row("0.1", "t:2", "one") + row("0.2", "t:3", "two"),
         blank("0.0", "t:1") + row("0.3", "t:4", "three"),
         blank("0.0", "t:1") + row("0.1", "t:2", "one") + row("0.2", "t:3", "two") +
             row("0.3", "t:4", "three")},
        // Trailing white space far below the screen is no place to put it before.
        {"trailing white space, upward", row("0.3", "t:1", "three") + blank("0.4", "t:2"),
         row("0.1", "t:3", "one") + blank("0.4", "t:2"),
         row("0.1", "t:3", "one") + row("0.3", "t:1", "three") + blank("0.4", "t:2")},
        // White space at a line wrap between two words that showed stays between them.
        {"white space before a shown word, upward", blank("0.2", "t:1") + row("0.3", "t:2", "italic"),
         row("0.1", "t:3", "bold") + blank("0.2", "t:1") + row("0.3", "t:2", "italic"),
         row("0.1", "t:3", "bold") + blank("0.2", "t:1") + row("0.3", "t:2", "italic")},
        {"white space after a shown word, downward", row("0.1", "t:1", "bold") + blank("0.2", "t:2"),
         row("0.1", "t:1", "bold") + blank("0.2", "t:2") + row("0.3", "t:3", "italic"),
         row("0.1", "t:1", "bold") + blank("0.2", "t:2") + row("0.3", "t:3", "italic")},
    };
    for (const auto& c : cases) EXPECT_EQ(joined(c.previous, c.current), c.expected) << c.name;
}

TEST(MergedFragment, KeepsOneMarkerInAnAttachmentSeenTwice) {
    const std::string attachment =
        "<p data-tkv-node-key=\"attachment:https://x/a.png\"><span data-tkv-docx-image-key=\"block_image_2\" "
        "data-tkv-docx-image-alt=\"chart\"></span></p>";
    EXPECT_EQ(joined(paragraph("0.1", "text") + attachment, attachment),
              paragraph("0.1", "text") + attachment);
}

TEST(MergedFragment, DropsBareTextOfTheLaterFragmentAndKeepsNestedOrder) {
    const auto previous = "<div data-tkv-node-key=\"0.1\">" + paragraph("0.1.2", "b") + "</div>";
    const auto current = "stray<div data-tkv-node-key=\"0.1\">" + paragraph("0.1.0", "a") + "</div>";
    EXPECT_EQ(joined(previous, current), "<div data-tkv-node-key=\"0.1\">" + paragraph("0.1.0", "a") +
                                             paragraph("0.1.2", "b") + "</div>");
}

TEST(MergedFragment, JoinsScreenAfterScreenLikeJoiningTheTextsAgain) {
    // A document of 60 paragraphs, each of two text nodes, seen on screens of 8
    // paragraphs that overlap by one, upward and then downward: the kept tree
    // must give what joining the serialised texts from scratch gives, also
    // where a root element holds them.
    auto screen = [](int first) {
        std::string html;
        for (int p = first; p < first + 8 && p < 60; ++p) {
            const auto key = "0." + std::to_string(p);
            html += paragraph(key, span(key + ".0", 0, 6, "p" + std::to_string(p % 10) + "text") +
                                       "<b data-tkv-node-key=\"" + key + ".1\">" +
                                       span(key + ".1.0", 0, 4, "bold") + "</b>");
        }
        return html;
    };
    MergedFragment kept(screen(30));
    std::string rejoined = screen(30);
    for (int first : {23, 16, 9, 2, 0, 37, 44, 51, 58}) {
        kept.merge(screen(first));
        rejoined = joined(rejoined, screen(first));
    }
    EXPECT_EQ(kept.html(), rejoined);
    std::string expected;
    for (int p = 0; p < 60; ++p) expected += screen(p).substr(0, screen(p).find("</p>") + 4);
    EXPECT_EQ(kept.html(), expected);

    // Downward screens inside the document's root element, read after every
    // join, each cutting its last paragraph's first text in two: a paragraph
    // that a later screen completes is serialised again.
    const std::string open = "<article data-tkv-node-key=\"0\" class=\"post\">";
    auto cut_screen = [&](int first) {
        std::string html;
        for (int p = first; p < first + 8 && p < 60; ++p) {
            const auto key = "0." + std::to_string(p);
            const auto text = "p" + std::to_string(p % 10) + "text";
            const bool head = p == first + 7 && p < 59;
            const bool tail = p == first && p > 0;
            const auto cut = head   ? span(key + ".0", 0, 3, text.substr(0, 3))
                             : tail ? span(key + ".0", 3, 6, text.substr(3))
                                    : span(key + ".0", 0, 6, text);
            html += paragraph(key, cut + "<b data-tkv-node-key=\"" + key + ".1\">" +
                                       span(key + ".1.0", 0, 4, "bold") + "</b>");
        }
        return open + html + "</article>";
    };
    MergedFragment wrapped(cut_screen(0));
    for (int first = 7; first < 60; first += 7) {
        EXPECT_EQ(wrapped.html(), wrapped.root().inner_html()) << "before the screen from " << first;
        wrapped.merge(cut_screen(first));
    }
    EXPECT_EQ(wrapped.html(), open + expected + "</article>");
}

TEST(MergedFragment, RefusesFragmentsNestedDeeperThanTheParserAllows) {
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "<div>";
    EXPECT_THROW(MergedFragment{deep}, DepthError);
    MergedFragment shallow("<p data-tkv-node-key=\"0\">x</p>");
    EXPECT_THROW(shallow.merge(std::string_view(deep)), DepthError);
}

}  // namespace
}  // namespace tkv::content
