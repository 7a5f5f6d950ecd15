// Formulas as sites carry them, through a whole run: typeset by KaTeX and by
// MathJax 3, MathML hidden beside the picture that shows it, and pictures whose
// alt text is the TeX. Each formula stands in a numbered sentence, so one look at
// a sentence's paragraph finds a formula lost, repeated or flattened.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "customer_run.hpp"
#include "support/base/regex.hpp"
#include "support/base/text.hpp"
#include "support/docx/docx_testing.hpp"
#include "support/fixtures/loopback_server.hpp"
#include "support/platform/process.hpp"

namespace tkv::stage {
namespace {
namespace fs = std::filesystem;

// Each row serves three checks: formula_page puts tex into the page, Archive.md must hold it
// unchanged between dollar signs, and omml must occur in the Word paragraph of its sentence. The
// row's index plus one is the number in that sentence.
struct Formula {
    const char* tex;
    const char* omml;  // a piece of the native equation that only a faithful conversion writes
};

// Layout inside tokens, stacked relations, triple dots, accents in text, a matrix.
const Formula kInline[] = {
    {"x^2+y^2=z^2", "<m:sSup>"},
    {"\\overset{x=y}{\\sqrt{ab}}", "<m:limUpp><m:e><m:rad>"},
    {"a\\stackrel{?}{=}b", "<m:limUpp>"},
    {"\\dddot x", "<m:limUpp>"},
    {"\\text{Gr\u00f6\u00dfe}=\\text{caf\u00e9}", ">Gr\u00f6\u00dfe</m:t>"},
    {"\\begin{pmatrix}1&2\\\\3&4\\end{pmatrix}", "<m:m>"},
    {"\\frac{n!}{k!(n-k)!}", "<m:f>"},
};
// A numbered equation and an aligned pair.
const char* kDisplay[] = {"E=mc^2 \\tag{1.1}", "\\begin{aligned}a&=b+c\\\\d&=e\\end{aligned}"};

// It holds no character that HTML would escape, so formula_page puts it into the alt attribute as
// it is and the test searches descr for the same spelling.
const char* const kUnread = "\\notamacro{q}";

// The kind decides how TeX reaches the page: katex and encyclopedia fill placeholders by script,
// mathjax leaves delimited text for the library to find, and alt_text carries it in static images.
enum class PageKind { katex, mathjax, encyclopedia, alt_text };

// Quotes text as a JavaScript string literal. Backslashes are doubled because JavaScript would
// otherwise swallow them: a single one in \dddot x would leave dddot x. Line breaks pass through
// unchanged, so a formula must stay on one line.
std::string js_string(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Sentences "Formula N: <formula> end N." and, for the typesetters, display
// formulas between "Display N" paragraphs; prose with dollar signs around them.
std::string formula_page(PageKind kind) {
    std::string head = "<!doctype html><html><head><meta charset=\"utf-8\"><title>Formulas</title>";
    std::string body = "<p>Prices: $5 and $6 stay text.</p>";
    std::string script;
    // The number n, counted from 1, ties a sentence to its placeholder id and its picture's file
    // name, so the picture loop in the test has to count the same way.
    for (std::size_t i = 0; i < std::size(kInline); ++i) {
        const std::string n = std::to_string(i + 1), tex = kInline[i].tex;
        std::string formula;
        if (kind == PageKind::katex || kind == PageKind::encyclopedia) {
            formula = "<span id=\"f" + n + "\"></span>";
        } else if (kind == PageKind::mathjax) {
            // Escaping keeps the & of the matrix row 1&2 from being read as the start of an HTML
            // entity. The parser undoes it, so MathJax sees the plain TeX.
            formula = "\\(" + text::html_escape(tex) + "\\)";
        } else {
            formula = "<img src=\"/pictures/f" + n + ".svg\" class=\"tex\" alt=\"" + text::html_escape(tex) +
                      "\" width=\"40\" height=\"14\">";
        }
        body += "<p>Formula " + n + ": " + formula + " end " + n + ".</p>";
        if (kind == PageKind::katex) {
            // The calls are gathered here and placed after the article, because getElementById
            // finds a placeholder only once the parser has passed it.
            script += "katex.render(" + js_string(tex) + ", document.getElementById('f" + n + "'));\n";
        } else if (kind == PageKind::encyclopedia) {
            script +=
                "encyclopedia(" + js_string(tex) + ", document.getElementById('f" + n + "'), " + n + ");\n";
        }
    }
    if (kind == PageKind::alt_text) {
        // TeX that KaTeX cannot read: the page's picture stays, with the TeX as its alt text.
        body += "<p>Unread: <img src=\"/pictures/f1.svg\" class=\"tex\" alt=\"" + std::string(kUnread) +
                "\" width=\"40\" height=\"14\"> end.</p>";
    }
    // The test derives its expected display counts from the same two kinds, so a change here has
    // to be made there as well.
    if (kind == PageKind::katex || kind == PageKind::mathjax) {
        for (std::size_t i = 0; i < std::size(kDisplay); ++i) {
            const std::string n = std::to_string(i + 1);
            body += "<p>Display " + n + " follows.</p>";
            if (kind == PageKind::katex) {
                body += "<div id=\"d" + n + "\"></div>";
                script += "katex.render(" + js_string(kDisplay[i]) + ", document.getElementById('d" + n +
                          "'), {displayMode: true});\n";
            } else {
                body += "<p>$$" + text::html_escape(kDisplay[i]) + "$$</p>";
            }
        }
        body += "<p>Display end.</p>";
    }
    if (kind == PageKind::katex || kind == PageKind::encyclopedia) {
        head +=
            "<link rel=\"stylesheet\" href=\"/katex/katex.min.css\"><script "
            "src=\"/katex/katex.min.js\"></script>";
    } else if (kind == PageKind::mathjax) {
        // The configuration comes first because MathJax reads window.MathJax while it starts up.
        head +=
            "<script>window.MathJax = {tex: {tags: 'ams'}};</script>"
            "<script src=\"/mathjax/tex-chtml.js\"></script>";
    }
    // The encyclopedia form: MathML with its TeX, hidden, beside the picture that shows it.
    const std::string encyclopedia = R"(<script>
function encyclopedia(tex, place, n) {
  const holder = document.createElement("span");
  holder.innerHTML = katex.renderToString(tex, {output: "mathml"});
  const math = holder.querySelector("math");
  math.setAttribute("alttext", tex);
  const hidden = document.createElement("span");
  hidden.className = "mwe-math-mathml-inline";
  hidden.style.display = "none";
  hidden.appendChild(math);
  const picture = document.createElement("img");
  picture.src = "/pictures/f" + n + ".svg";
  picture.alt = tex;
  picture.setAttribute("aria-hidden", "true");
  picture.className = "mwe-math-fallback-image-inline";
  place.className = "mwe-math-element";
  place.append(hidden, picture);
}
</script>)";
    // The function has to be defined before the script at the end of the body calls it, once for
    // each formula.
    if (kind == PageKind::encyclopedia) head += encyclopedia;
    return head + "</head><body style=\"font:16px serif;margin:20px\"><article>" + body +
           "</article><script>" + script + "</script></body></html>";
}

// Binary mode matters for the docx, which is a zip archive. A file that cannot be opened gives an
// empty string, so a missing Archive.md shows up as failed searches.
std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The XML of the document's paragraph that holds `text`; empty when none does.
std::string paragraph_with(const std::string& document, const std::string& text) {
    const auto at = document.find(text);
    if (at == std::string::npos) return {};
    // A paragraph opens either bare or with attributes, so both spellings are sought backwards
    // from the text. The bracket or space after w:p keeps w:pPr from matching.
    auto begin = document.rfind("<w:p>", at);
    const auto begin_props = document.rfind("<w:p ", at);
    // The later start is the nearer one: with a bare tag at 100, one with attributes at 300 and
    // the text at 350, begin becomes 300.
    if (begin == std::string::npos || (begin_props != std::string::npos && begin_props > begin))
        begin = begin_props;
    const auto end = document.find("</w:p>", at);
    return document.substr(begin, end - begin);
}

// Counts without overlap, moving on by the length of the piece: "aa" occurs twice in "aaaa". The
// piece must not be empty, or the search would never advance.
std::size_t occurrences(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
    return n;
}

// Pandoc reads the Markdown from standard input and, with --mathjax, leaves each formula as TeX
// inside a span of class math. Without pandoc the test is marked failed and goes on with an empty
// string.
std::string pandoc_html(const std::string& markdown) {
    const auto pandoc = platform::find_program("pandoc");
    if (!pandoc) {
        ADD_FAILURE() << "pandoc is not installed (Debian package pandoc)";
        return {};
    }
    platform::ProcessOptions options;
    options.stdin_data = markdown;
    const auto result = platform::run_process(
        {pandoc->string(), "-f", "markdown+tex_math_dollars", "-t", "html", "--mathjax"}, options);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return result.out;
}

// The name becomes the end of the test's name, so GoogleTest requires it to be unique and made of
// letters and digits.
struct PageCase {
    const char* name;
    PageKind kind;
};

class ArchiveFormulas : public ::testing::TestWithParam<PageCase> {};

// One run is judged three times: by the XML of the Word document, by the text of Archive.md, and
// by what pandoc makes of that text.
TEST_P(ArchiveFormulas, EachFormulaIsFoundOnceNativeWhereItConvertsAndDelimitedInMarkdown) {
    const PageKind kind = GetParam().kind;
    testing::LoopbackServer server;
    server.folder("/katex/", fs::path(TKV_SOURCE_DIR) / "node_modules" / "katex" / "dist");
    server.folder("/mathjax/", fs::path(TKV_SOURCE_DIR) / "node_modules" / "mathjax" / "es5");
    for (std::size_t i = 0; i < std::size(kInline); ++i) {
        server.page("/pictures/f" + std::to_string(i + 1) + ".svg",
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"14\"><rect width=\"40\" "
                    "height=\"14\" fill=\"#246\"/></svg>",
                    "image/svg+xml");
    }
    server.page("/formulas", formula_page(kind));
    // The five flags stand for PDF, Word, HTML, Markdown and OCR, so this run writes Word and
    // Markdown. The returned object owns the temporary folder and has to live until the last file
    // is read.
    const auto run = run_customer(server.url("/formulas"), OutputOptions{false, true, false, true, false});
    const auto& result = run->result;
    for (const auto& line : run->lines)
        EXPECT_FALSE(line.starts_with("[WARN] Rich DOCX export failed")) << line;

    const fs::path docx = result.session_dir / "Archive.docx";
    // Comparing with an empty list, rather than asking for its size, prints the errors when there
    // are some.
    EXPECT_EQ(testing::ooxml_errors(docx), std::vector<std::string>{});
    const std::string document = testing::docx_part(read_text(docx), "word/document.xml");
    const std::string md = read_text(result.session_dir / "Archive.md");
    for (std::size_t i = 0; i < std::size(kInline); ++i) {
        const std::string n = std::to_string(i + 1);
        const std::string paragraph = paragraph_with(document, "Formula " + n + ":");
        // No equation here means the formula was lost or flattened; two mean that the hidden
        // MathML and its picture were both converted. For the same reason the sentence may hold no
        // drawing.
        EXPECT_EQ(occurrences(paragraph, "<m:oMath>"), 1u) << n << ": " << paragraph;
        EXPECT_EQ(occurrences(paragraph, "<w:drawing>"), 0u) << n;
        EXPECT_NE(paragraph.find(kInline[i].omml), std::string::npos) << n << ": " << paragraph;
        // The whole sentence is matched, so the TeX must be free of Markdown escapes and its
        // neighbours must be in place: "Formula 1: $x^2+y^2=z^2$ end 1."
        EXPECT_NE(md.find("Formula " + n + ": $" + kInline[i].tex + "$ end " + n + "."), std::string::npos)
            << n << ":\n"
            << md;
    }
    if (kind == PageKind::alt_text) {
        const std::string unread = paragraph_with(document, "Unread:");
        // Here the expectation turns round: Word keeps the picture with the TeX as its
        // description, while Markdown still writes the TeX between dollar signs.
        EXPECT_EQ(occurrences(unread, "<w:drawing>"), 1u) << unread;
        EXPECT_NE(unread.find("descr=\"" + std::string(kUnread) + "\""), std::string::npos) << unread;
        EXPECT_NE(md.find("Unread: $" + std::string(kUnread) + "$ end."), std::string::npos) << md;
    }
    // No page picture is placed a second time.
    const std::size_t pictures = kind == PageKind::katex      ? std::size(kDisplay)
                                 : kind == PageKind::alt_text ? 1u
                                                              : 0u;
    // The KaTeX page has two, one for each display formula, since its numbered sentences were
    // shown to hold none. The alt-text page has the one unread picture.
    EXPECT_EQ(occurrences(document, "<w:drawing>"), pictures);
    // The dollar signs of prose are escaped so that a Markdown reader does not take them for the
    // delimiters of a formula.
    EXPECT_NE(md.find("Prices: \\$5 and \\$6 stay text."), std::string::npos) << md;

    // A math-aware reader finds the same formulas, each once, and no other.
    const std::string html = text::replace_all(pandoc_html(md), "\n", " ");
    // The comparison adds 1 for the alt-text page, whose unread formula is delimited too: 7 + 1 =
    // 8 there, 7 elsewhere. A price misread as a formula would raise the count.
    EXPECT_EQ(occurrences(html, "<span class=\"math inline\">"),
              std::size(kInline) + (kind == PageKind::alt_text))
        << html;
    for (const Formula& formula : kInline) {
        EXPECT_EQ(occurrences(html, "\\(" + text::html_escape(formula.tex, false) + "\\)"), 1u)
            << formula.tex;
    }
    const bool displays = kind == PageKind::katex || kind == PageKind::mathjax;
    EXPECT_EQ(occurrences(html, "<span class=\"math display\">"), displays ? std::size(kDisplay) : 0u)
        << html;
    if (displays) {
        for (const char* tex : kDisplay) {
            // The spaces inside the brackets were line breaks: Archive.md sets a display formula
            // on lines of its own, and the breaks in pandoc's output were replaced by spaces
            // above.
            EXPECT_EQ(occurrences(html, "\\[ " + text::html_escape(tex, false) + " \\]"), 1u) << tex << html;
        }
    }
    if (kind == PageKind::mathjax) {
        // The numbered equation is native, its number at the right of it.
        const auto numbered = document.find("(1.1)");
        // This has to stop the test: with npos, the backward search below would start at the
        // document's end and accept any display equation.
        ASSERT_NE(numbered, std::string::npos);
        EXPECT_NE(document.rfind("<m:oMathPara>", numbered), std::string::npos);
        EXPECT_EQ(document.find("[MathML source:"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, ArchiveFormulas,
                         ::testing::Values(PageCase{"KaTeX", PageKind::katex},
                                           PageCase{"MathJax", PageKind::mathjax},
                                           PageCase{"Encyclopedia", PageKind::encyclopedia},
                                           PageCase{"AltText", PageKind::alt_text}),
                         [](const ::testing::TestParamInfo<PageCase>& page) {
                             return std::string(page.param.name);
                         });

}  // namespace
}  // namespace tkv::stage
