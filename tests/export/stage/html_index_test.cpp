// The archive's index page: escaping, lists and their limits, and relative links.
#include <gtest/gtest.h>

#include <fstream>
#include "export/stage/html_index.hpp"
#include "support/fixtures/temp_folder.hpp"

#include "support/base/regex.hpp"

namespace tkv::stage {
namespace {
namespace fs = std::filesystem;

// Counts matches that don't overlap, since each search starts just past the previous match. The
// part must not be empty: an empty one is found at the same position each time, so the loop would
// never end.
int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// Builds the exact markup of one label and value pair. The value goes in unescaped, so a caller
// must pass it as the page should show it, for instance with &amp; already written out.
std::string row(const std::string& label, const std::string& value) {
    return "<div class=\"label\">" + label + "</div><div>" + value + "</div>";
}

// Gives the facts shared by these tests. The paths are only named and no file is created, so what
// the tests see on the page comes from the record and not from the disk. The DOCX entry is present
// but has no path, which differs from an entry that is missing, such as offline_html_content.
HtmlIndexFacts base_facts(const fs::path& dir) {
    HtmlIndexFacts f;
    f.created_at = "2025-01-31T14:05:09";
    f.output_files.set("visual_pdf", dir / "Archive.pdf");
    f.output_files.set("html_archive_index", dir / "Archive.html");
    f.output_files.set("structured_docx_archive", std::nullopt);
    f.output_files.set("ocr_archive", dir / "Archive_OCR.txt");
    f.output_files.set("content_analysis_text", dir / "Archive_Analysis.txt");
    f.output_files.set("content_analysis_json", dir / "Archive_Analysis.json");
    return f;
}

// Sets a few facts and leaves the rest unset, so a single page shows both the escaping and the
// text used for each missing value.
TEST(HtmlIndex, EscapesPageValuesAndFallsBackToDefaults) {
    testing::TempFolder temp("tkv-stage");
    HtmlIndexFacts f = base_facts(temp.path());
    f.title = "A <b>&\"'";
    f.source_url = "https://x.test/?a=1&b=<2>";
    // Only the effective strategy is given. The requested one must then read "not recorded", and a
    // strategy name made up for the test must come through unchanged as the capture type.
    f.capture_settings = {{"effective_scroll_strategy", "custom_thing"}};
    f.final_info = {{"scrollTop", 5}};
    const std::string page = build_html_archive_index(f, temp.path());
    EXPECT_NE(page.find("<title>A &lt;b&gt;&amp;&quot;&#x27; - Kestrune Archive</title>"), std::string::npos);
    EXPECT_NE(page.find("<h1>A &lt;b&gt;&amp;&quot;&#x27;</h1>"), std::string::npos);
    EXPECT_NE(page.find(row("Source URL", "https://x.test/?a=1&amp;b=&lt;2&gt;")), std::string::npos);
    EXPECT_NE(page.find(row("Requested strategy", "not recorded")), std::string::npos);
    EXPECT_NE(page.find(row("Capture type", "custom_thing")), std::string::npos);
    EXPECT_NE(page.find(row("Offline HTML content", "not created")), std::string::npos);
    EXPECT_NE(page.find(row("Web URL style archive", "not applicable")), std::string::npos);
    EXPECT_NE(page.find(row("Estimated reading time", "0 min")), std::string::npos);
    EXPECT_NE(page.find(row("Output mode", "customer")), std::string::npos);
    EXPECT_NE(page.find(row("scrollTop", "5")), std::string::npos);
    // A missing scroll value keeps its row with an empty cell. The image row joins two missing
    // counts around the slash, which leaves just "/".
    EXPECT_NE(page.find(row("scrollHeight", "")), std::string::npos);
    EXPECT_NE(page.find(row("images loaded", "/")), std::string::npos);
    EXPECT_NE(page.find("<p>No visual preview pages are available.</p>"), std::string::npos);
    // OCR off by default: its tile is skipped although the file is listed; analysis is always created.
    EXPECT_NE(
        page.find("<div class=\"output-label\">OCR text</div><div class=\"status-badge skipped-badge\">"),
        std::string::npos);
    EXPECT_NE(
        page.find(
            "<div class=\"output-label\">Analysis</div><div class=\"status-badge created-badge\">Created"
            "</div><a class=\"small-open-link\" href=\"Archive_Analysis.txt\">Open</a>"),
        std::string::npos);
    // The two closing tags directly after the badge are the real check: a link would have to stand
    // between them.
    EXPECT_NE(
        page.find("<div class=\"output-label\">DOCX</div><div class=\"status-badge created-badge\">Created"
                  "</div></div>"),
        std::string::npos);  // no path, no link
    EXPECT_EQ(page.find("Open DOCX Archive"), std::string::npos);
    // Technical list: ocr_archive and the analysis record, nothing excluded.
    EXPECT_NE(
        page.find("<li><strong>ocr_archive</strong>: <a href=\"Archive_OCR.txt\">Archive_OCR.txt</a></li>\n"
                  "<li><strong>content_analysis_json</strong>"),
        std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_TRUE(page.ends_with("</html>\n"));
}

// Tries values at and just past each limit, because an error of one would not show with round
// numbers far from the edge.
TEST(HtmlIndex, ScreenshotListsAndTextPreviewHaveTheirLimits) {
    testing::TempFolder temp("tkv-stage");
    struct Case {
        std::size_t shots;
        int list_items;
        bool more_line;
    };
    for (const Case c : {Case{30, 30, false}, Case{31, 31, true}, Case{3, 3, false}}) {
        HtmlIndexFacts f = base_facts(temp.path());
        // Adding 1000 keeps the numbers at four digits, page_1001 to page_1031, without padding
        // code. The images are never written, so the lists must come from the paths alone.
        for (std::size_t i = 1; i <= c.shots; ++i)
            f.image_paths.push_back(temp.path() / "visual_pages" /
                                    ("page_" + std::to_string(1000 + i) + ".png"));
        const std::string page = build_html_archive_index(f, temp.path());
        EXPECT_EQ(count(page, "<li><a href=\"visual_pages/page_"),
                  std::min<int>(static_cast<int>(c.shots), 30));
        // The text has a fixed "1 more", which fits only the case with 31 screenshots: 31 less the
        // 30 listed. A case with 32 would need another wording here.
        EXPECT_EQ(
            page.find("... and 1 more screenshot files in the visual_pages folder.") != std::string::npos,
            c.more_line);
        // The cards stop at 4 and the list at 30, but the captured row must still give the full
        // number, so with 31 screenshots the page shows 4, 30 and 31.
        EXPECT_EQ(count(page, "class=\"preview-card\""), std::min<int>(static_cast<int>(c.shots), 4));
        EXPECT_NE(page.find(row("Visual pages captured", std::to_string(c.shots))), std::string::npos);
        (void)c.list_items;
    }
    HtmlIndexFacts f = base_facts(temp.path());
    // With its white space the text has 8004 characters, and without it exactly 8000. Finding no
    // notice shows that trimming comes before the limit is applied.
    f.text_content = "  " + std::string(8000, 'a') + "\n ";
    std::string page = build_html_archive_index(f, temp.path());
    EXPECT_NE(page.find("<pre>" + std::string(8000, 'a') + "</pre>"), std::string::npos);
    // This has 8001 characters, one too many. The accented letter is number 8000 and takes two
    // bytes in UTF-8, so a limit counted in bytes would cut it in half. Only the "<" may be
    // dropped.
    f.text_content = std::string(7999, 'a') + "\u00e9<";
    page = build_html_archive_index(f, temp.path());
    EXPECT_NE(page.find("<pre>" + std::string(7999, 'a') +
                        "\u00e9\n\n[Text preview truncated in HTML index.]</pre>"),
              std::string::npos);
}

TEST(HtmlIndex, LinksAreRelativeToThePagesFolder) {
    testing::TempFolder temp("tkv-stage");
    const fs::path dir = temp.path() / "archive";
    EXPECT_EQ(relative_href(dir / "visual_pages/page_0001.png", dir), "visual_pages/page_0001.png");
    EXPECT_EQ(relative_href(temp.path() / "elsewhere/file.txt", dir), "../elsewhere/file.txt");
    EXPECT_EQ(relative_href({}, dir), "");

    HtmlIndexFacts f = base_facts(dir);
    f.title.clear();
    f.output_files.set("offline_html_content", temp.path() / "other" / "Archived_Content.html");
    // The test never creates the archive folder, so the save has to do it; otherwise the page read
    // back below would be empty.
    const fs::path written = save_html_archive_index(dir / "Archive.html", f);
    const std::string page = [&] {
        std::ifstream in(written);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    EXPECT_NE(page.find("<h1>Kestrune Web Archive</h1>"), std::string::npos);
    EXPECT_NE(page.find("href=\"../other/Archived_Content.html\""), std::string::npos);
    const Regex href(R"re(href="([^"]*)")re");
    int links = 0;
    // Goes through every link on the page, since one absolute path or web address would break the
    // index once the folder is moved or opened offline.
    for (const auto& match : href.find_all(page)) {
        EXPECT_FALSE(match.str(1).starts_with("/")) << match.str(1);
        EXPECT_EQ(match.str(1).find("://"), std::string::npos);
        ++links;
    }
    // Guards the loop above, which would pass without checking anything if the pattern matched no
    // link.
    EXPECT_GT(links, 5);
}

}  // namespace
}  // namespace tkv::stage
