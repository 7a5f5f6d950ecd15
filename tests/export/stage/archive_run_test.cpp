// Whole runs through run_capture against a loopback page, over a table of output
// selections and both modes; every file the stage wrote is read back.
#include <gtest/gtest.h>

#include <fstream>

#include "capture/run_capture.hpp"
#include "customer_run.hpp"
#include "export/analysis/markdown_render.hpp"
#include "support/base/files.hpp"
#include "support/base/regex.hpp"
#include "support/base/text.hpp"
#include "support/fixtures/loopback_server.hpp"
#include "support/fixtures/temp_folder.hpp"

namespace tkv::stage {
namespace {
namespace fs = std::filesystem;

// The length is given because the data contains zero bytes, and a string built from the pointer
// alone would end at the first of them. It must be changed together with the data.
const std::string kRedPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\xf0\x00\x00\x00\x78\x08\x02"
    "\x00"
    "\x00\x00\x43\xd4\xe8\x70\x00\x00\x00\xfa\x49\x44\x41\x54\x78\xda\xed\xd2\x01\x09\x00\x00\x0c\xc3\xb0\x29"
    "\x99"
    "\x7f\x29\x97\x75\x1b\xe7\x04\xa2\xa0\x34\xd3\xc2\x1b\x91\x00\x43\x83\xa1\xc1\xd0\x60\x68\x0c\x0d\x86\x06"
    "\x43"
    "\x83\xa1\xc1\xd0\x18\x1a\x0c\x0d\x86\x06\x43\x83\xa1\x31\x34\x18\x1a\x0c\x0d\x86\x06\x43\x63\x68\x30\x34"
    "\x18"
    "\x1a\x0c\x0d\x86\xc6\xd0\x60\x68\x30\x34\x18\x1a\x0c\x8d\xa1\xc1\xd0\x60\x68\x30\x34\x18\x1a\x43\x83\xa1"
    "\xc1"
    "\xd0\x60\x68\x0c\x0d\x86\x06\x43\x83\xa1\xc1\xd0\x18\x1a\x0c\x0d\x86\x06\x43\x83\xa1\x31\x34\x18\x1a\x0c"
    "\x0d"
    "\x86\x06\x43\x63\x68\x30\x34\x18\x1a\x0c\x0d\x86\xc6\xd0\x60\x68\x30\x34\x18\x1a\x0c\x8d\xa1\xc1\xd0\x60"
    "\x68"
    "\x30\x34\x18\x1a\x43\x83\xa1\xc1\xd0\x60\x68\x30\x34\x86\x06\x43\x83\xa1\xc1\xd0\x18\x1a\x0c\x0d\x86\x06"
    "\x43"
    "\x83\xa1\x31\x34\x18\x1a\x0c\x0d\x86\x06\x43\x63\x68\x30\x34\x18\x1a\x0c\x0d\x86\xc6\xd0\x60\x68\x30\x34"
    "\x18"
    "\x1a\x0c\x8d\xa1\xc1\xd0\x60\x68\x30\x34\x18\x1a\x43\x83\xa1\xc1\xd0\x60\x68\x30\x34\x86\x06\x43\x83\xa1"
    "\xc1"
    "\xd0\x18\x5a\x05\x0c\x0d\x86\x06\x43\x83\xa1\x31\x34\x18\x1a\x6e\x59\x96\x78\x48\xaf\x1d\x76\x2e\xb1\x00"
    "\x00"
    "\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    307);

// A short article whose text tries to become markup in the Markdown files.
const char* kArticle =
    R"(<!doctype html><html><head><meta charset="utf-8"><title>Notes &lt;one&gt; &amp; two</title>
<style>body{font:16px sans-serif;margin:20px} p{margin:0 0 14px}</style></head><body>
<h1>Field notes 1</h1>
<p>Paragraph 2 with <b>bold</b> text.</p>
<p>&lt;img src=x onerror=alert(1)&gt; paragraph 3</p>
<h2>Section 4](#evil)</h2>
<pre>def five():
        return 5
```
</pre>
<img src="/red.png" alt="Red square" width="240" height="120">
<p>[Link 6](javascript:alert(6)) and [link 7](
data:text/html,x) in paragraph 6.</p>
<p>Paragraph 6 ends the page.</p>
</body></html>)";

std::string read_text(const fs::path& path) {
    return read_file(path);
}

// One row of the table. The options are in the order PDF, Word, HTML, Markdown, OCR, and a row
// that names no strategy runs with "auto". Mode and strategy are spellings that the parsing
// functions must accept, because the test dereferences their results unchecked.
struct RunCase {
    const char* name;
    OutputOptions options;
    const char* mode;
    const char* strategy = "auto";
};

class ArchiveRun : public ::testing::TestWithParam<RunCase> {};

// Collects the double-quoted href and src values in the order they appear and undoes the two
// escapes that would keep a value from matching a file name, those of the ampersand and the
// apostrophe.
std::vector<std::string> link_targets(const std::string& html) {
    std::vector<std::string> out;
    const Regex attribute(R"re((?:href|src)="([^"]*)")re");
    for (const auto& match : attribute.find_all(html))
        out.push_back(text::replace_all(text::replace_all(match.str(1), "&amp;", "&"), "&#x27;", "'"));
    return out;
}

// Checks two things in turn: that each contents entry points to an anchor present in the same
// text, and that no tag from the captured page survives rendering as HTML.
void expect_markdown_links_resolve(const std::string& md) {
    // The contents entries: "N. [label](#anchor) — `type`".
    const Regex toc_link(R"re((?m)^\d+\. \[.*\]\(#([^)]+)\) \x{2014} `)re");
    // Counted so that a text without any contents entry fails instead of passing a loop that never
    // ran.
    int links = 0;
    // The pattern wants a dash and a backtick right after the target, so a heading such as
    // "Section 4](#evil)" inside a label is not taken for the entry's own link.
    for (const auto& match : toc_link.find_all(md)) {
        EXPECT_NE(md.find("<a id=\"" + match.str(1) + "\"></a>"), std::string::npos) << match.str(1);
        ++links;
    }
    EXPECT_GT(links, 0);
    // As a Markdown reader renders it: no tag of the page's text is live, whether it
    // stood in prose or in a fenced code passage; our own anchors are the only raw HTML.
    for (const std::string& tag : analysis::testing::raw_tags(analysis::testing::render_markdown(md)))
        EXPECT_TRUE(Regex(R"(^</?a( id="[^"]*")?>$)").full_match(tag)) << tag;
}

// Each row makes a full capture of the same article, then compares the session folder, the
// settings, the contents of the written files and the log with what the row selected.
TEST_P(ArchiveRun, WritesTheSelectedArchive) {
    const RunCase& c = GetParam();
    testing::LoopbackServer server;
    server.page("/article", kArticle);
    server.page("/red.png", kRedPng, "image/png");
    testing::TempFolder temp("tkv-stage");
    capture::CaptureOptions o;
    o.request.url = server.url("/article");
    // Output and browser profile get separate folders under the temporary one, so rows share
    // neither files nor browser state.
    o.request.output_root = temp.path() / "out";
    o.request.profile_dir = temp.path() / "profile";
    o.request.outputs = c.options;
    o.request.output_mode = *output_mode_from_text(c.mode);
    o.request.cover_page = false;
    o.request.scroll_strategy = *scroll_strategy_from_text(c.strategy);
    std::vector<std::string> lines;
    // The log is kept in lines because several outcomes, such as which Word export ran, are
    // checked by its messages at the end.
    const auto result = capture::run_capture(o, Log::to_vector(lines));
    const fs::path dir = result.session_dir;
    const bool advanced = std::string(c.mode) == "advanced";
    const OutputOptions& sel = c.options;

    // Root files: exactly the selected formats, plus the settings and the analysis.
    EXPECT_EQ(fs::exists(dir / "Archive.pdf"), sel.pdf);
    EXPECT_EQ(fs::exists(dir / "Archive.html"), sel.html);
    EXPECT_EQ(fs::exists(dir / "Archive.docx"), sel.docx);
    EXPECT_EQ(fs::exists(dir / "Archive.md"), sel.markdown);
    EXPECT_EQ(fs::exists(dir / "Archive_OCR.txt"), sel.ocr);
    EXPECT_EQ(fs::exists(dir / "Archived_Content.html"), sel.html);
    // Three of the outputs need the stored images. A PDF-only run must not leave the folder
    // behind, nor would one with Markdown alone.
    EXPECT_EQ(fs::exists(dir / "assets" / "images"), sel.html || sel.docx || sel.ocr);
    EXPECT_GT(file_size_bytes(dir / "Archive_Analysis.txt"), 0u);
    // The guard is needed because a directory iterator throws when its folder does not exist, as
    // in the PDF-only row. A count of 1 also shows that several screens of one page do not store
    // the picture again.
    if (sel.html || sel.docx || sel.ocr) {  // the one content image, stored once
        const auto stored =
            std::distance(fs::directory_iterator(dir / "assets" / "images"), fs::directory_iterator());
        EXPECT_EQ(stored, 1);
    }
    EXPECT_EQ(fs::exists(dir / "_technical"), advanced);

    const Json settings = read_json_file(dir / "Archive_Settings.json");
    // The settings file must repeat the selection in the same JSON form that to_json gives, so a
    // new output option is compared here without a change to the test.
    EXPECT_EQ(settings["output_options"], to_json(sel));
    EXPECT_EQ(settings["capture_limit"], 0);
    EXPECT_EQ(settings["capture_scope"], "entire_content");
    EXPECT_EQ(settings["screen_captures"], result.pages);
    EXPECT_EQ(settings["capture_direction"], "down");
    const bool full_document = std::string(c.strategy) == "full_document";
    // The strategy shows in the reason: a full-document capture names itself, while the scrolling
    // rows must have reached the end of the page rather than stopped early.
    EXPECT_EQ(settings["stop_reason"], full_document ? "full_document" : "end_of_content");

    if (sel.markdown) {
        const std::string md = read_text(dir / "Archive.md");
        // The title's entities are decoded first and then escaped for Markdown: the angle brackets
        // get backslashes, while the ampersand stays as it is.
        EXPECT_TRUE(md.starts_with("# Notes \\<one\\> & two\n")) << md.substr(0, 80);
        // The captured text, kept whole: a full-document capture's single collection
        // and a scroll capture's screens alike, never the headings alone.
        EXPECT_NE(md.find("Paragraph 6 ends the page."), std::string::npos);
        // The page shows this tag as text. The backslashes keep it text in Markdown, where a bare
        // tag would be live HTML.
        EXPECT_NE(md.find("\\<img src=x onerror=alert(1)\\> paragraph 3"), std::string::npos);
        // The code is fenced, keeping its indentation and its own backticks.
        EXPECT_NE(md.find("\n````\ndef five():\n        return 5\n```\n````\n"), std::string::npos) << md;
        // With both brackets escaped, the passage reads as plain text and cannot become a link to
        // the javascript: address behind it.
        EXPECT_NE(md.find("\\[Link 6\\](javascript:alert(6))"), std::string::npos);
        expect_markdown_links_resolve(md);
    }
    if (sel.html) {
        const std::string index = read_text(dir / "Archive.html");
        EXPECT_EQ(index.find("<script"), std::string::npos);
        const auto targets = link_targets(index);
        // The page must have at least three targets, or the loop below could pass with little or
        // nothing to look at.
        EXPECT_GE(targets.size(), 3u);
        // Targets are resolved against the session folder, so a link that still points at the
        // loopback server names no file and fails.
        for (const auto& target : targets) EXPECT_TRUE(fs::exists(dir / path_from_utf8(target))) << target;
        // Customer runs have no _technical folder, so a mention of it in the index would be a dead
        // link; advanced runs must mention it.
        EXPECT_EQ(index.find("_technical/") != std::string::npos, advanced);
    }
    if (advanced) {
        // Finds a technical file by the end of its name, so the test need not know how the name
        // starts. When nothing matches it returns an empty path, for which fs::exists is false;
        // the checks on the basic files below rely on that.
        const auto technical = [&](const std::string& suffix) {
            for (const auto& entry : fs::directory_iterator(dir / "_technical"))
                if (entry.path().filename().string().ends_with(suffix)) return entry.path();
            return fs::path();
        };
        const Json manifest = read_json_file(technical("_manifest.json"));
        // The number of top-level fields is fixed here, so adding or removing one in the manifest
        // means changing this line too.
        EXPECT_EQ(manifest.size(), 24u);
        EXPECT_EQ(manifest["visual_page_count"], result.pages);
        EXPECT_EQ(manifest["capture_settings"]["output_options"], to_json(sel));
        // The entry stays in the manifest when HTML is not selected, but as null.
        EXPECT_EQ(manifest["files"]["offline_html_content"].is_null(), !sel.html);
        EXPECT_EQ(manifest["file_sizes"]["screenshots_count"], result.pages);
        EXPECT_EQ(manifest["content_analysis"]["status"], "created");
        const Json blocks = read_json_file(technical("_content_blocks.json"));
        EXPECT_GE(json_int(blocks, "block_count"), 1);
        const std::string summary = read_text(technical("_archive_summary.txt"));
        EXPECT_NE(summary.find("\n- manifest: not created\n"), std::string::npos);
        EXPECT_TRUE(
            read_text(technical("_capture_log.txt")).starts_with("Kestrune Web Archive - Capture Log\n"));
        // The basic forms follow the selection like the files in the root: the HTML-only row must
        // have neither of them.
        EXPECT_EQ(fs::exists(technical("_archive_basic.md")), sel.markdown);
        EXPECT_EQ(fs::exists(technical("_archive_basic.docx")), sel.docx);
        EXPECT_NE(read_text(technical("_raw.txt")).find("Paragraph 6"), std::string::npos);
        // The chapter files keep the page's links text as Archive.md does.
        const std::string chapters = read_text(technical("_chapters_full.md"));
        EXPECT_NE(chapters.find("\\[Link 6\\](javascript:alert(6))"), std::string::npos) << chapters;
        // The pattern finds a closing bracket without a backslash before it: it would match "[Link
        // 6](javascript:" but not "\[Link 6\](javascript:".
        EXPECT_FALSE(Regex("[^\\\\]\\]\\(javascript:").search(chapters)) << chapters;
    }
    // Compares whole lines, so a message with anything added at its end does not count.
    const auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("[CHECK] Archive output integrity:"));
    std::vector<std::string> warned;
    for (const auto& line : lines)
        if (line.starts_with("  [WARN]")) warned.push_back(line);
    // The two leading spaces pick out the warnings listed under the integrity check. Other
    // warnings start at the margin and are not gathered, such as the one about missing progressive
    // blocks, which some rows expect.
    EXPECT_EQ(warned, std::vector<std::string>{});
    EXPECT_TRUE(has("  STATUS: ok"));
    EXPECT_TRUE(has("[DONE] Archive saved:"));
    EXPECT_EQ(has("[INFO] Customer DOCX created using rich DOM formatting."), sel.docx);
    // Without content collected during the capture, the stage reads the final page once.
    EXPECT_EQ(has("[WARN] No progressive rich DOCX blocks available; collecting from final page state."),
              !sel.needs_content());
    // The blocks of screens collected while scrolling are announced as progressive; a
    // single collection of the whole page (full-document capture, or none during the
    // capture) is not, although its blocks come from the same rich content.
    const bool progressive = sel.needs_content() && !full_document;
    // Matched by its beginning because the number of blocks follows. Counting, rather than
    // searching, also catches a run that announces its blocks twice.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.starts_with(
                                    "[INFO] Structured content built from progressive chat capture: blocks=");
                            }),
              progressive ? 1 : 0);
}

// A chat: each message becomes a section of Archive.md, in order, and a message's
// own Markdown-looking text cannot break the contents or open a fence.
TEST(ArchiveRunChat, MessagesBecomeLinkedSections) {
    testing::LoopbackServer server;
    // The first message contains a Markdown link aimed at a real section anchor, and the code in
    // the second begins with a line of three backticks, so both look like the archive's own
    // markup.
    server.page("/chat", R"(<!doctype html><html><head><meta charset="utf-8"><title>Chat</title></head><body>
<main>
<div data-message-author-role="user" data-message-id="m1"><p>Question 1: what is [x](#2-assistant-response)?</p></div>
<div data-message-author-role="assistant" data-message-id="m2"><p>Answer 2 starts.</p><pre><code>```
    indented line 2
&lt;/pre&gt;&lt;script&gt;alert(2)&lt;/script&gt;</code></pre></div>
<div data-message-author-role="user" data-message-id="m3"><p>Question 3 ends.</p></div>
</main></body></html>)");
    const auto run = run_customer(server.url("/chat"), OutputOptions{false, false, false, true, false});
    const auto& lines = run->lines;
    const auto& result = run->result;
    // The number is part of the compared line: three messages must give three blocks, with neither
    // the paragraph nor the code of the answer split off.
    EXPECT_TRUE(std::find(lines.begin(), lines.end(),
                          "[INFO] Structured content built from progressive chat capture: blocks=3") !=
                lines.end());
    const std::string md = read_text(result.session_dir / "Archive.md");
    // The blank line at the end belongs to the match, so a fourth entry would fail it. Each anchor
    // is the section's title in lower case, without the dot and with hyphens for spaces.
    EXPECT_NE(md.find("## Table of Contents\n\n"
                      "1. [1. User message](#1-user-message) \u2014 `chat_message / user`\n"
                      "2. [2. Assistant response](#2-assistant-response) \u2014 `chat_message / assistant`\n"
                      "3. [3. User message](#3-user-message) \u2014 `chat_message / user`\n\n"),
              std::string::npos)
        << md;
    // A search that finds nothing gives npos, the largest value. A missing first or second message
    // therefore fails one of the two comparisons, and the third message needs the separate check.
    const auto q1 = md.find("Question 1"), a2 = md.find("Answer 2"), q3 = md.find("Question 3");
    EXPECT_LT(q1, a2);
    EXPECT_LT(a2, q3);
    EXPECT_NE(q3, std::string::npos);
    // The fence has four backticks because the code holds a line of three, which would close a
    // shorter one. Inside it the page's escaped tags appear decoded and without backslashes, since
    // fenced text is literal.
    EXPECT_NE(md.find("\n````\n```\n    indented line 2\n</pre><script>alert(2)</script>\n````\n"),
              std::string::npos)
        << md;
    expect_markdown_links_resolve(md);
}

// Typeset formulas need the capture's browser for their Word pictures: the stage
// hands it on, so the rich document is written, and Archive.md keeps the TeX between its delimiters.
TEST(ArchiveRunMath, TypesetFormulasReachWordAndMarkdown) {
    testing::LoopbackServer server;
    server.folder("/katex/", fs::path(TKV_SOURCE_DIR) / "node_modules" / "katex" / "dist");
    // The doubled backslashes are for JavaScript: the raw string passes them on unchanged, and the
    // script's own string literals turn \\frac into \frac.
    server.page("/math", R"(<!doctype html><html><head><meta charset="utf-8"><title>Math</title>
<link rel="stylesheet" href="/katex/katex.min.css"><script src="/katex/katex.min.js"></script></head><body>
<h1>Formulas 1</h1><p>Inline <span id="a"></span> text 2.</p><div id="b"></div><p>After 3.</p>
<script>katex.render("\\frac{a^2}{\\sqrt{b}}", document.getElementById("a"));
katex.render("\\sum_{i=1}^{n} i", document.getElementById("b"), {displayMode: true});</script></body></html>)");
    const auto run = run_customer(server.url("/math"), OutputOptions{false, true, false, true, false});
    const auto& lines = run->lines;
    const auto& result = run->result;
    // The file's existence alone would not tell which export wrote it, so the log has to name the
    // rich one.
    EXPECT_TRUE(std::find(lines.begin(), lines.end(),
                          "[INFO] Customer DOCX created using rich DOM formatting.") != lines.end());
    for (const auto& line : lines) EXPECT_FALSE(line.starts_with("[WARN] Rich DOCX export failed")) << line;
    EXPECT_GT(file_size_bytes(result.session_dir / "Archive.docx"), 0u);
    const std::string md = read_text(result.session_dir / "Archive.md");
    // The inline formula stays within its sentence between single dollar signs, with the TeX as
    // the script gave it.
    EXPECT_NE(md.find("Inline $\\frac{a^2}{\\sqrt{b}}$ text 2."), std::string::npos) << md;
    // A display formula gets double dollar signs on lines of their own. The subscript's underscore
    // is left unescaped, because a backslash there would change the TeX.
    EXPECT_NE(md.find("\n$$\n\\sum_{i=1}^{n} i\n$$\n"), std::string::npos) << md;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Selections, ArchiveRun, ::testing::Values(
    RunCase{"EverythingAdvanced", {true, true, true, true, true}, "advanced"},
    RunCase{"DefaultsCustomer", {true, true, true, true, false}, "customer"},
    RunCase{"PdfOnlyCustomer", {true, false, false, false, false}, "customer"},
    RunCase{"WordAndMarkdownAdvanced", {false, true, false, true, false}, "advanced"},
    RunCase{"HtmlOnlyAdvanced", {false, false, true, false, false}, "advanced"},
    RunCase{"FullDocumentAdvanced", {true, true, true, true, false}, "advanced", "full_document"}),
    [](const ::testing::TestParamInfo<RunCase>& run) { return std::string(run.param.name); });
// clang-format on

}  // namespace
}  // namespace tkv::stage
