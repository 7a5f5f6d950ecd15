// The rich-content script in real Chromium, screen by screen, merged as a
// scroll capture merges it. Fixture pages number their passages, so one
// comparison finds what was lost, repeated or reordered.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/archive_cancelled.hpp"
#include "content/merged_rich_content.hpp"
#include "content/rich_content_collect.hpp"
#include "page_fixture.hpp"
#include "support/base/errors.hpp"
#include "support/browser/bridge_connection.hpp"

namespace tkv::content::testing {
namespace {

// Google Test cases that build HTML pages, collect them through the browser and check the
// resulting record. Some tests merge overlapping screens with capture_all; others call
// collect_rich_docx_content directly, where a clip means one screen and an empty optional the
// whole document. The article page and its checks share the passage count and the same choice of
// table, code or paragraph, so they have to change together. Later tests cover active content,
// very deep and very long pages, and interruptions, which reach the collection through a hook on
// the session shared by the fixture.
constexpr int kPassages = 40;
constexpr long long kStep = 450;  // screens of 600 px overlap by 150 px

// This is passage_html with the tags taken out, character for character. The colon right after the
// first number keeps passage 1 from matching inside passages 10 to 19.
std::string passage_text(int i) {
    return "Passage " + std::to_string(i) + ": Příliš žluťoučký kůň úpěl ďábelské ódy, 中文段落" +
           std::to_string(i) + " 😀 bold " + std::to_string(i) + " italic " + std::to_string(i) +
           " and more words so that the paragraph wraps across several lines of the page; passage " +
           std::to_string(i) + " ends here.";
}

std::string passage_html(int i) {
    const auto n = std::to_string(i);
    return "<p>Passage " + n + ": Příliš žluťoučký kůň úpěl ďábelské ódy, 中文段落" + n + " 😀 <b>bold " + n +
           "</b> <i>italic " + n +
           "</i> and more words so that the paragraph wraps across several lines of the page; passage " + n +
           " ends here.</p>";
}

// An article whose paragraphs, tables and code blocks cross the screen edges,
// inside a form (as some sites wrap their pages), with html and body at 100%.
std::string article_page() {
    std::string html =
        "<!doctype html><html><head><meta charset=\"utf-8\"><style>html,body{height:100%;margin:0}"
        "body{font:18px/1.5 sans-serif;width:620px;padding:0 20px}pre{white-space:pre}</style></head>"
        "<body><form action=\"/nowhere\"><div class=\"content\">";
    for (int i = 1; i <= kPassages; ++i) {
        const auto n = std::to_string(i);
        // Divisibility by 5 is tested first, so 35 becomes a table and the code blocks are 7, 14,
        // 21 and 28. The checks below branch in the same order.
        if (i % 5 == 0) {
            // The empty middle cell has to show up in the text as two tabs in a row.
            html += "<table><tr><td>Row " + n + " cell A</td><td></td><td>Row " + n +
                    " cell C</td></tr><tr><td>12</td><td>34</td><td>56</td></tr></table>";
        } else if (i % 7 == 0) {
            // The second line is indented by four spaces, so a collection that squeezes white
            // space inside code fails the check.
            html += "<pre><code>code " + n + " line one\n    code " + n + " line two\ncode " + n +
                    " line three</code></pre>";
        } else {
            html += passage_html(i);
        }
    }
    // The input's value exists only in an attribute, while the option labels are real text nodes,
    // so the two could leak into the text in different ways.
    html +=
        "<input name=\"q\" value=\"typed\"><button>Send</button><select name=\"s\" size=\"2\">"
        "<option>Choice one</option><option>Choice two</option></select></div></form></body></html>";
    return html;
}

void expect_every_passage_once_in_order(const std::string& text) {
    const auto flat = collapsed(text);
    // Offset of the last paragraph found. A lost paragraph leaves it as it was, so one loss does
    // not make the following ones look out of order. Tables and code blocks are counted but do not
    // move it.
    std::size_t last = 0;
    for (int i = 1; i <= kPassages; ++i) {
        const auto n = std::to_string(i);
        if (i % 5 == 0) {
            // Tables and code are sought in the raw text because their tabs, line ends and
            // indentation are part of what is checked; paragraphs are sought in the collapsed
            // text, where line wrapping does not matter.
            EXPECT_EQ(occurrences(text, "Row " + n + " cell A\t\tRow " + n + " cell C\n"), 1u)
                << "table " << n;
        } else if (i % 7 == 0) {
            EXPECT_EQ(occurrences(text, "    code " + n + " line two\n"), 1u) << "code " << n;
        } else {
            const auto expected = passage_text(i);
            EXPECT_EQ(occurrences(flat, expected), 1u) << "passage " << n;
            const auto at = flat.find(expected);
            if (at != std::string::npos) {
                EXPECT_GE(at, last) << "passage " << n << " is out of order";
                last = at;
            }
        }
    }
    // Each of the 40 / 5 = 8 tables ends with this same row, so the merge must not take equal rows
    // of different tables for repeats of one row.
    EXPECT_EQ(occurrences(text, "12\t34\t56"), kPassages / 5u);
    EXPECT_EQ(occurrences(text, "typed"), 0u);
    EXPECT_EQ(occurrences(text, "Choice"), 0u);
}

// The form's controls are gone from a block's HTML; its text stays.
void expect_no_controls(const std::string& html) {
    // The last entry is a label, not a tag: it catches an option whose tag was removed while its
    // words stayed behind.
    for (const char* control : {"<input", "<button", "<select", "<option", "Choice one"})
        EXPECT_EQ(html.find(control), std::string::npos) << control;
    // Without this, an empty block would pass the checks above.
    EXPECT_NE(html.find("Passage 1:"), std::string::npos);
}

class RichContentPage : public PageTest {};

TEST_F(RichContentPage, ArticleCapturedDownwardKeepsEveryPassageOnceInOrder) {
    auto page = open("/article", article_page());
    MergedRichContent merged;
    capture_all(page, merged, 0, kStep, "down");
    const auto& record = merged.record();
    EXPECT_EQ(record.mode(), "document");
    EXPECT_EQ(record.value["capture_scope"], "viewport");
    // An assertion that stops the test, because the next line reads block 0.
    ASSERT_EQ(record.block_count(), 1u);
    const auto block = record.blocks()[0];
    EXPECT_EQ(block.message_id(), "document");
    EXPECT_EQ(block.role(), "");
    EXPECT_EQ(block.value["turn_index"], nullptr);
    expect_every_passage_once_in_order(block.text_fallback());
    expect_no_controls(block.html());
}

TEST_F(RichContentPage, ArticleCapturedUpwardGivesTheSameText) {
    auto page = open("/article-up", article_page());
    MergedRichContent down;
    capture_all(page, down, 0, kStep, "down");
    MergedRichContent up;
    // This pass starts at the bottom, so its screens need not begin at the offsets of the downward
    // pass. Equal texts then show that the result does not depend on where the screens cut the
    // page.
    capture_all(page, up, max_scroll(page), kStep, "up");
    expect_every_passage_once_in_order(up.record().blocks()[0].text_fallback());
    EXPECT_EQ(up.record().blocks()[0].text_fallback(), down.record().blocks()[0].text_fallback());
}

TEST_F(RichContentPage, ResumedArticleGivesTheSameContentAsAnUnbrokenRun) {
    auto page = open("/article-resume", article_page());
    MergedRichContent unbroken;
    capture_all(page, unbroken, 0, kStep, "down");

    MergedRichContent first_run;
    long long position = 0;
    // Captures the screens at 0, 450, 900 and 1350 and leaves position at 1800, one step past the
    // last one.
    for (int screen = 0; screen < 4; ++screen, position += kStep) {
        scroll_to(page, position);
        capture_screen(page, first_run, "down");
    }
    // Going through JSON text means the resumed merge can use only what the saved record holds,
    // not state kept in the first merge object.
    const Json saved = parse_json(dump_json(first_run.record().value));
    reload(page, "/article-resume");
    MergedRichContent resumed{RichContent{saved}};
    // Starts at 1800 - 450 = 1350, the last screen already captured, so the saved record and the
    // reloaded page have a whole screen in common to join on.
    capture_all(page, resumed, position - kStep, kStep, "down");
    EXPECT_EQ(resumed.record().blocks()[0].text_fallback(), unbroken.record().blocks()[0].text_fallback());
}

TEST_F(RichContentPage, FullScopeCopiesTheWholeDocumentWithCodeAsRenderedTextAndNoControls) {
    auto page = open("/article-full", article_page());
    std::vector<std::string> lines;
    const auto record = collect_rich_docx_content(page, std::nullopt, Log::to_vector(lines));
    EXPECT_EQ(record.value["capture_scope"], "full");
    ASSERT_EQ(record.block_count(), 1u);
    const auto block = record.blocks()[0];
    // The whole-document copy has an empty message id, unlike the merged screens, whose block is
    // called "document".
    EXPECT_EQ(block.message_id(), "");
    // Passage 7 is the first code block of the article. The inner code tag is gone, yet the line
    // breaks and the indentation stay.
    EXPECT_NE(block.html().find("<pre>code 7 line one\n    code 7 line two\ncode 7 line three</pre>"),
              std::string::npos);
    EXPECT_NE(block.text_fallback().find("12\t34\t56"), std::string::npos);
    expect_no_controls(block.html());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "[INFO] Rich DOCX content collected: mode=document, blocks=1");
}

TEST_F(RichContentPage, SeveralTopLevelArticlesAreCollectedFromMain) {
    auto page = open("/articles",
                     "<html><body><main><h1>Digest</h1><article><p>First story text.</p></article>"
                     "<article><p>Second story text.</p></article></main></body></html>");
    // Taking just the first article as the root would lose both the heading, which lies outside
    // the articles, and the second story.
    const auto record = collect_rich_docx_content(page, std::nullopt, Log());
    const auto text = record.blocks()[0].text_fallback();
    EXPECT_NE(text.find("Digest"), std::string::npos);
    EXPECT_NE(text.find("First story text."), std::string::npos);
    EXPECT_NE(text.find("Second story text."), std::string::npos);
}

TEST_F(RichContentPage, NoActiveContentSurvivesEvenInAForgedMarker) {
    // The span already carries the data-tkv-math attributes when the page loads, so the elements
    // under it must be cleaned like any others.
    auto page =
        open("/active",
             "<html><body><article><p onclick=\"steal()\">Safe text <a href=\" JavaScript:steal()\">link</a>"
             "</p><iframe src=\"/frame\"></iframe><object data=\"x.swf\"></object><embed src=\"y\">"
             "<span data-tkv-math=\"1\" data-tkv-math-tex=\"x\"><script>steal()</script>"
             "<img src=\"x.png\" onerror=\"steal()\"><a href=\"javascript:steal()\">m</a></span>"
             "</article></body></html>");
    // Runs once without a clip and once with one, since both kinds of collection must drop the
    // same things.
    for (const auto& clip :
         {std::optional<browser::Clip>{}, std::optional<browser::Clip>{browser::Clip{0, 0, 800, 600}}}) {
        const auto html = collect_rich_docx_content(page, clip, Log()).blocks()[0].html();
        EXPECT_NE(html.find("Safe text"), std::string::npos);
        // The script, both handlers and both link addresses contain "steal", so that one word
        // finds a remnant of them wherever it ends up. The frame, object and embed do not, and are
        // sought by tag.
        for (const char* active : {"<script", "<iframe", "<object", "<embed", "onclick", "onerror", "steal"})
            EXPECT_EQ(html.find(active), std::string::npos) << active << " in " << html;
    }
}

// A browser ignores tabs and line breaks inside an address, blanks and control
// characters around it and the case of its scheme. A link may not open a document
// made of its own text; elsewhere a data: address is only words.
TEST_F(RichContentPage, ActiveAddressesGoHoweverTheyAreSpelledAndOthersStay) {
    struct Case {
        const char* tag;
        const char* attribute;
        const char* value;  // a JavaScript string literal's content
        // Whether the attribute is still on the copied element; the element itself must stay in
        // either case.
        bool kept;
    };
    const Case cases[] = {
        {"a", "href", "java\\tscript:steal(1)", false},
        {"a", "href", " JAVASCRIPT:steal(2)", false},
        {"a", "href", "\\u0001javascript:steal(3)", false},
        {"a", "href", "vbscript:steal(4)", false},
        {"a", "href", "data:text/html,<b>steal(5)</b>", false},
        {"a", "title", "\\njavascript:steal(6)", false},
        {"a", "href", "/guide/javascript:basics-7", true},
        {"a", "href", "https://example.test/page-8", true},
        {"a", "title", "data:text/html,a note that names an address", true},
    };
    std::string build;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Each value is unescaped twice: java\\tscript in C++ is java\tscript in the page's script
        // and a real tab in the attribute. Values stand between single quotes, so they may not
        // contain one. The braces give each case its own e.
        build += "{ const e = document.createElement('" + std::string(cases[i].tag) + "'); e.id = 'case-" +
                 std::to_string(i) + "'; e.setAttribute('" + cases[i].attribute + "', '" + cases[i].value +
                 "'); e.textContent = 'case " + std::to_string(i) + "'; p.appendChild(e); }";
    }
    auto page = open("/schemes",
                     "<html><body><article><p id=\"p\">Links: </p></article><script>const p = "
                     "document.getElementById('p');" +
                         build + "</script></body></html>");
    const auto html = collect_rich_docx_content(page, std::nullopt, Log()).blocks()[0].html();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string id = "id=\"case-" + std::to_string(i) + "\"";
        const auto at = html.find(id);
        ASSERT_NE(at, std::string::npos) << id << " in " << html;
        // Cuts from the id to the next '>', which works because the id is set before the tested
        // attribute and so precedes it in the markup. A '>' inside the data: value may end the cut
        // early, but only after the attribute's name.
        const std::string element = html.substr(at, html.find('>', at) - at);
        EXPECT_EQ(element.find(std::string(" ") + cases[i].attribute + "=") != std::string::npos,
                  cases[i].kept)
            << cases[i].value << ": " << element;
    }
    EXPECT_EQ(html.find("steal"), std::string::npos) << html;
}

TEST_F(RichContentPage, APageNestedTooDeeplyEndsInAnErrorNotACrash) {
    // Built by script (the HTML parser flattens deep markup) and kept out of
    // layout, which Chromium itself cannot do at this depth.
    auto page = open(
        "/deep",
        "<html><body><p>top</p><div id=\"deep\" style=\"content-visibility:hidden\"></div><script>"
        "let node = document.getElementById('deep');"
        "for (let i = 0; i < 100000; i++) { const d = document.createElement('div'); node.appendChild(d); "
        "node = d; } node.textContent = 'bottom';</script></body></html>");
    // The same page fails in two ways: with a clip the collection throws, while without one it
    // returns a record with status "error", no blocks and the reason, and logs a warning.
    try {
        collect_rich_docx_content(page, browser::Clip{0, 0, 800, 600}, Log());
        ADD_FAILURE() << "a screen of the deep page was collected";
    } catch (const EngineError& error) {
        // rfind with position 0 can match only at the start, so this tests the prefix.
        EXPECT_EQ(std::string(error.what()).rfind("Could not collect the captured screen content: ", 0), 0u);
        EXPECT_NE(std::string(error.what()).find("nested more than"), std::string::npos) << error.what();
    }
    std::vector<std::string> lines;
    const auto record = collect_rich_docx_content(page, std::nullopt, Log::to_vector(lines));
    EXPECT_EQ(record.status(), "error");
    EXPECT_EQ(record.block_count(), 0u);
    EXPECT_NE(json_string(record.value, "reason").find("nested more than"), std::string::npos);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("[WARN] Could not collect rich DOCX content: ", 0), 0u);
    // The page must still answer after both failures.
    EXPECT_EQ(page.evaluate("() => 1 + 1"), 2);
}

TEST_F(RichContentPage, AScreenOfALongPageCopiesOnlyWhatLiesNearTheClip) {
    // Rows of 37 px, one per line of the markup: the white space between rows far
    // from the screen must not be copied, or every screen grows with the page.
    constexpr int kRows = 3000;
    std::string html =
        "<!doctype html><html><head><style>body{margin:0}.r{height:37px}</style></head><body>\n";
    for (int i = 1; i <= kRows; ++i) html += "<div class=\"r\">Row " + std::to_string(i) + "</div>\n";
    auto page = open("/long-rows", html + "</body></html>");
    // Scrolls to 55500 px. Row i spans (i - 1) * 37 to i * 37, so row 1501 is at the top and about
    // 17 rows are in view. Row 1505 is among them; row 1400 ends 3700 px above the screen.
    scroll_to(page, 1500 * 37);
    const auto record = collect_rich_docx_content(page, browser::Clip{0, 0, 800, 600}, Log());
    ASSERT_EQ(record.block_count(), 1u);
    const auto copied = record.blocks()[0].html();
    EXPECT_NE(copied.find(">Row 1505<"), std::string::npos);
    EXPECT_EQ(copied.find(">Row 1400<"), std::string::npos);
    // Bounds the number of keyed nodes in the copy: well above the rows in view, far below the
    // 3000 rows of the page.
    EXPECT_LT(occurrences(copied, "data-tkv-node-key"), 100u);
}

// What a collection lets out when its browser call is interrupted by `interrupt`.
std::string interrupted_outcome(const browser::Page& page, const std::optional<browser::Clip>& clip,
                                browser::BrowserSession& session, std::function<void()> interrupt) {
    session.set_interrupt(std::move(interrupt));
    // Clears the hook on every way out, by return or by exception; otherwise the interruption
    // would also strike later calls on this session.
    struct Restore {
        browser::BrowserSession& session;
        ~Restore() { session.set_interrupt(nullptr); }
    } restore{session};
    try {
        // Handlers are tried in the order written, so the general one has to stay last for the
        // specific outcomes to keep their names.
        return "record " + collect_rich_docx_content(page, clip, Log()).status();
    } catch (const app::ArchiveCancelled&) {
        return "cancelled";
    } catch (const browser::BrowserClosed&) {
        return "closed";
    } catch (const browser::BrowserTimeout&) {
        return "timeout";
    } catch (const std::exception& error) {
        return std::string("other: ") + error.what();
    }
}

TEST_F(RichContentPage, ACancelOrAClosedBrowserLeavesTheCollectionAsItselfAndATimeOutIsNamed) {
    auto page = open("/interrupted", "<html><body><p>Some text.</p></body></html>");
    const std::optional<browser::Clip> screen = browser::Clip{0, 0, 800, 600};
    // Left empty on purpose: no clip means the whole document.
    const std::optional<browser::Clip> whole;
    struct Case {
        const char* name;
        std::function<void()> interrupt;
        std::string on_screen, on_whole_page;
    };
    const Case cases[] = {
        {"cancel", [] { throw app::ArchiveCancelled(); }, "cancelled", "cancelled"},
        {"closed", [] { throw browser::BrowserClosed("gone"); }, "closed", "closed"},
        // A screen that the browser did not collect in time ends the capture in the
        // collection's own words; without a clip a slow page still leaves a record,
        // and the export goes on.
        {"time-out", [] { throw browser::BrowserTimeout("slow"); },
         "other: Could not collect the captured screen content: slow", "record error"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(interrupted_outcome(page, screen, *session_, c.interrupt), c.on_screen) << c.name;
        EXPECT_EQ(interrupted_outcome(page, whole, *session_, c.interrupt), c.on_whole_page) << c.name;
    }
    // After six interrupted calls on the same page and session, an ordinary collection must still
    // deliver its block.
    EXPECT_EQ(collect_rich_docx_content(page, screen, Log()).block_count(), 1u);
}

}  // namespace
}  // namespace tkv::content::testing
