/*
 * Drives append_word_math with marked formula spans and checks which form reaches the Word
 * paragraph: a native equation, source text or an embedded picture. A small helper parses the
 * HTML, adds a paragraph and returns its XML with the log lines, and the checks then search that
 * XML as plain text. Picture tests share one document within a test, so the order of the writes
 * decides the equation numbers they expect. Two tests also save the document and validate the
 * file, which covers rules that a text search cannot see.
 */
#include "math/word_math.hpp"

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <sstream>

#include "math/math_rendering_error.hpp"
#include "support/base/files.hpp"
#include "support/base/hash.hpp"
#include "support/base/text.hpp"
#include "support/docx/docx_testing.hpp"
#include "support/html/html.hpp"

namespace tkv::math {
namespace {

std::string xml_of(const docx::Paragraph& paragraph) {
    // Raw format prints no indentation or line breaks, which lets the tests search for several
    // tags in a row, such as <m:sSup><m:e><m:r>.
    std::ostringstream out;
    paragraph.xml().print(out, "", pugi::format_raw);
    return out.str();
}

// One paragraph per formula; the node is the first element of `html`.
struct Written {
    std::string xml;
    // Holds the lines of this one formula, since each write starts with an empty list.
    std::vector<std::string> log;
};

// Each call adds a new paragraph to the same document, so content and picture numbers build up
// over several calls. The markup must begin with the marked span, because the first child of the
// root is what gets converted. With existing_text the formula shares its paragraph with words,
// which matters for boxed formulas. An exception passes through to the caller after the paragraph
// has already been added.
Written write(docx::Document& doc, std::string_view html, std::string_view existing_text = {}) {
    Written out;
    const html::Document fragment = html::Document::parse(html);
    docx::Paragraph p = doc.add_paragraph(existing_text);
    append_word_math(p, fragment.root().first_child(), Log::to_vector(out.log));
    out.xml = xml_of(p);
    return out;
}

// Counts plain substrings, not elements: oMathPara would also match its closing tag and
// oMathParaPr. Exact counts therefore search for a whole opening tag, while a short fragment suits
// checks for zero.
std::size_t count(const std::string& text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The word block occurs first in the span's attribute and again in the math element; a test below
// relies on that order. The notation has spaces around box, so it must be read as a list of words
// and not compared as a whole.
constexpr std::string_view kBoxed =
    "<span data-tkv-math=\"1\" data-tkv-math-display=\"block\"><math "
    "display=\"block\"><semantics><mrow><menclose "
    "notation=\" box \"><mi>x</mi></menclose></mrow><annotation encoding=\"application/x-tex\">\\boxed{x}"
    "</annotation></semantics></math></span>";

TEST(WordMath, ConvertibleMathmlBecomesOneNativeEquation) {
    docx::Document doc;
    const Written inline_math = write(doc,
                                      "<span data-tkv-math=\"1\" data-tkv-math-display=\"inline\" "
                                      "data-tkv-math-tex=\"x^2\"><math><msup><mi>x"
                                      "</mi><mn>2</mn></msup></math></span>");
    // The closing bracket in the search text keeps <m:oMathPara> from being counted as an
    // equation.
    EXPECT_EQ(count(inline_math.xml, "<m:oMath>"), 1U);
    EXPECT_EQ(count(inline_math.xml, "oMathPara"), 0U);
    EXPECT_EQ(count(inline_math.xml, "x^2"), 0U) << "the TeX source does not appear";
    EXPECT_NE(inline_math.xml.find("<m:sSup><m:e><m:r>"), std::string::npos);

    // This span names its rendering as mathml while the inline one above names none; both must
    // take the native path.
    const Written display = write(
        doc,
        "<span data-tkv-math=\"1\" data-tkv-math-display=\"block\" data-tkv-math-rendering=\"mathml\"><math>"
        "<mi>y</mi></math></span>");
    EXPECT_NE(
        display.xml.find("<m:oMathPara><m:oMathParaPr><m:jc m:val=\"center\"/></m:oMathParaPr><m:oMath>"),
        std::string::npos);
    EXPECT_EQ(count(display.xml, "<w:jc"), 0U) << "the paragraph itself keeps its alignment";
    EXPECT_TRUE(display.log.empty());
}

TEST(WordMath, BoxedDisplayFormulaInAnEmptyParagraphUsesTheParagraphBorder) {
    docx::Document doc;
    const Written boxed = write(doc, kBoxed);
    EXPECT_NE(boxed.xml.find(
                  "<w:pBdr><w:top w:val=\"single\" w:sz=\"4\" w:space=\"4\" w:color=\"auto\"/><w:left "
                  "w:val=\"single\" w:sz=\"4\" w:space=\"4\" w:color=\"auto\"/><w:bottom w:val=\"single\" "
                  "w:sz=\"4\" w:space=\"4\" w:color=\"auto\"/><w:right w:val=\"single\" w:sz=\"4\" "
                  "w:space=\"4\" w:color=\"auto\"/></w:pBdr>"),
              std::string::npos)
        << boxed.xml;
    // The frame must come from one place. With the paragraph border present, a borderBox in the
    // equation would draw a second one.
    EXPECT_EQ(count(boxed.xml, "borderBox"), 0U);

    // A paragraph border would also enclose the word Before, so the box has to stay inside the
    // equation here.
    const Written with_text = write(doc, kBoxed, "Before");
    EXPECT_EQ(count(with_text.xml, "w:pBdr"), 0U);
    EXPECT_EQ(count(with_text.xml, "<m:borderBox>"), 1U);

    // This replaces the first block, which is the span's attribute, and leaves display="block" on
    // the math element. The missing border then shows that the span's attribute decides.
    const std::string inline_box = std::string(kBoxed).replace(kBoxed.find("block"), 5, "inline");
    const Written not_display = write(doc, inline_box);
    EXPECT_EQ(count(not_display.xml, "w:pBdr"), 0U);

    // The border goes before spacing and alignment that the paragraph already has.
    const html::Document fragment = html::Document::parse(kBoxed);
    docx::Paragraph p = doc.add_paragraph();
    // The format is set before the formula is appended, so the border has to be inserted ahead of
    // existing properties. The schema fixes the order of the elements in w:pPr, and a border added
    // at the end would break it.
    p.format().set_alignment(docx::Alignment::center);
    p.format().set_space_after(docx::Length::pt(6));
    append_word_math(p, fragment.root().first_child(), Log());
    const std::string xml = xml_of(p);
    // A missing border gives npos, the largest position, so this comparison fails in that case
    // too.
    EXPECT_LT(xml.find("<w:pBdr>"), xml.find("<w:spacing"));
    EXPECT_LT(xml.find("<w:spacing"), xml.find("<w:jc"));
}

TEST(WordMath, UnconvertibleOrMissingMathmlFallsBackToSourceText) {
    struct Case {
        const char* html;
        // The text as a reader sees it, before XML escaping.
        const char* text;
        bool warns;
    };
    // The source is chosen in steps: the data-tkv-math-tex attribute, then a TeX annotation, then
    // the MathML itself, then a fixed notice. The msub has one child where two are required, so it
    // cannot be converted, and it has no TeX to fall back on. Without a display attribute the
    // delimiters are the inline ones. Spans with no math element fall back without a warning,
    // since no conversion failed.
    const Case cases[] = {
        {"<span data-tkv-math=\"1\" "
         "data-tkv-math-tex=\"x^2\"><math><merror><mi>x</mi></merror></math></span>",
         "\\(x^2\\)", true},
        {"<span data-tkv-math=\"1\" data-tkv-math-display=\"block\" data-tkv-math-tex=\"x^2\"><math><merror>"
         "</merror></math></span>",
         "\\[x^2\\]", true},
        {"<span data-tkv-math=\"1\"><math><semantics><merror></merror><annotation "
         "encoding=\"application/x-latex\">"
         "\\alpha</annotation></semantics></math></span>",
         "\\(\\alpha\\)", true},
        {"<span data-tkv-math=\"1\"><math><msub><mi>x</mi></msub></math></span>",
         "[MathML source: <math><msub><mi>x</mi></msub></math>]", true},
        {"<span data-tkv-math=\"1\"><math><mspace></mspace></math></span>", "\\(\\)", false},
        {"<span data-tkv-math=\"1\" class=\"tkv-math-source\">\\(a\\)</span>", "\\(a\\)", false},
        {"<span data-tkv-math=\"1\"></span>", "[Equation could not be captured]", false},
    };
    for (const auto& c : cases) {
        docx::Document doc;
        const Written w = write(doc, c.html);
        if (std::string_view(c.html).find("mspace") != std::string_view::npos) {
            // A thin space alone still converts: it is an equation, not a fallback.
            EXPECT_EQ(count(w.xml, "<m:oMath>"), 1U);
            continue;
        }
        // Without the bracket the search also matches m:oMathPara, so this rules out both inline
        // and display equations.
        EXPECT_EQ(count(w.xml, "m:oMath"), 0U) << c.html;
        EXPECT_NE(w.xml.find("<w:rFonts w:ascii=\"Consolas\" w:hAnsi=\"Consolas\"/>"), std::string::npos)
            << w.xml;
        // The XML holds the text escaped, so the MathML source <math> has to be looked for as
        // &lt;math&gt;.
        EXPECT_NE(w.xml.find(text::html_escape(c.text, false)), std::string::npos) << w.xml;
        // The size must be asserted, because reading log[0] below is valid only when a line
        // exists.
        ASSERT_EQ(w.log.size(), c.warns ? 1U : 0U) << c.html;
        if (c.warns) {
            EXPECT_TRUE(w.log[0].starts_with("[WARN] Equation kept as source text: ")) << w.log[0];
        }
    }
}

class WordMathPicture : public ::testing::Test {
  protected:
    // The file is 30 by 10 pixels, but the tests declare other sizes in the attributes. The sizes
    // they expect in Word follow from those attributes, not from the pixels of the file.
    void SetUp() override {
        const auto path = folder.path() / "eq.png";
        testing::make_image({"-size", "30x10", "xc:#000000", path.string()});
        png = base64_encode(read_file(path));
        // 6.67 inches of usable width.
        doc.page_setup().width = docx::Length::inches(8.67);
    }

    // The size attributes are passed as raw text so that a test can leave one out or damage it.
    // The Base64 alphabet has no quotes or ampersands, so the picture needs no escaping inside the
    // attribute.
    std::string marker(std::string_view display, std::string_view size, std::string_view extra = {}) const {
        return "<span data-tkv-math=\"1\" data-tkv-math-display=\"" + std::string(display) +
               "\" data-tkv-math-rendering=\"katex\" data-tkv-math-png=\"" + png + "\" " + std::string(size) +
               " " + std::string(extra) + "><span class=\"katex\"></span></span>";
    }

    testing::DocxTempFolder folder;
    // GoogleTest builds a new fixture for each test, so the picture numbering starts again at 1.
    docx::Document doc;
    std::string png;
};

TEST_F(WordMathPicture, DamagedPictureSizesAreRefusedNotConverted) {
    // The texts nan and inf can parse as floating-point numbers, and 1e300 is finite but far
    // outside any integer type. A check that the text is a number is therefore not enough, and
    // converting such values to an integer is undefined in C++.
    for (const char* size : {"data-tkv-math-width=\"nan\" data-tkv-math-height=\"12\"",
                             "data-tkv-math-width=\"48\" data-tkv-math-height=\"inf\"",
                             "data-tkv-math-width=\"48\" data-tkv-math-height=\"12\" "
                             "data-tkv-math-descent=\"1e300\""}) {
        docx::Document fresh;
        EXPECT_THROW(write(fresh, marker("inline", size)), MathRenderingError) << size;
    }
}

TEST_F(WordMathPicture, PicturesFitTheTextWidthAndSitOnTheBaseline) {
    const Written wide = write(doc, marker("inline",
                                           "data-tkv-math-width=\"960\" data-tkv-math-height=\"96\" "
                                           "data-tkv-math-descent=\"9\" data-tkv-math-tex=\"a+b\""));
    // At 96 px to the inch, 960 px is 10 in, which exceeds the usable 6.67 in. The picture shrinks
    // to that width, and 6.67 times 914400 EMU gives 6099048.
    EXPECT_NE(wide.xml.find("<wp:extent cx=\"6099048\""), std::string::npos) << "6.67 in";
    EXPECT_NE(wide.xml.find("descr=\"a+b\""), std::string::npos);
    EXPECT_NE(wide.xml.find("name=\"Equation 1\""), std::string::npos);
    // The descent shrinks with the picture: 9 px times 0.667 is about 6 px, which is 4.5 pt or 9
    // half-points. The negative sign lowers the picture below the baseline.
    EXPECT_NE(wide.xml.find("<w:position w:val=\"-9\"/>"), std::string::npos) << "9 px at scale 0.667";

    const Written narrow = write(doc, marker("inline",
                                             "data-tkv-math-width=\"480\" data-tkv-math-height=\"48\" "
                                             "data-tkv-math-descent=\"9\""));
    // 480 px is 5 in, or 4572000 EMU, and fits without scaling.
    EXPECT_NE(narrow.xml.find("<wp:extent cx=\"4572000\""), std::string::npos) << "5 in, never enlarged";
    // Unscaled, 9 px is 6.75 pt, or 13.5 half-points, which rounds to 14.
    EXPECT_NE(narrow.xml.find("<w:position w:val=\"-14\"/>"), std::string::npos)
        << "13.5 half-points to even";
    // This marker has no TeX, so a general description takes its place.
    EXPECT_NE(narrow.xml.find("descr=\"Mathematical expression\""), std::string::npos);
    EXPECT_NE(narrow.xml.find("name=\"Equation 2\""), std::string::npos);

    const Written flat =
        write(doc, marker("inline", "data-tkv-math-width=\"48\" data-tkv-math-height=\"12\""));
    // A missing descent counts as zero, whereas a damaged one is refused.
    EXPECT_NE(flat.xml.find("<w:position w:val=\"0\"/>"), std::string::npos);

    const Written display = write(doc, marker("block",
                                              "data-tkv-math-width=\"96\" data-tkv-math-height=\"48\" "
                                              "data-tkv-math-descent=\"9\""));
    // A display picture stands in its own paragraph, with no text baseline to line up with.
    EXPECT_EQ(count(display.xml, "w:position"), 0U);
    EXPECT_NE(display.xml.find("<w:keepLines"), std::string::npos);
    // Word counts these in twentieths of a point, so the values are 6 pt before and 8 pt after.
    EXPECT_NE(display.xml.find("<w:spacing w:before=\"120\" w:after=\"160\""), std::string::npos)
        << display.xml;
    EXPECT_NE(display.xml.find("<w:jc w:val=\"center\"/>"), std::string::npos);

    // Adds a native equation with a paragraph border, so the validated file mixes it with the
    // pictures above.
    write(doc, std::string(kBoxed));
    const auto path = folder.path() / "math.docx";
    doc.save(path);
    EXPECT_VALID_DOCX(path);
}

TEST_F(WordMathPicture, MissingOrBrokenPicturesStopTheExport) {
    // Returns the error text, or a fixed phrase when nothing is thrown, so a missing exception
    // shows up as a plain text mismatch. Exceptions of another type are not caught and fail the
    // test.
    const auto message = [&](const std::string& html) {
        try {
            write(doc, html);
        } catch (const MathRenderingError& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    // The span holds usable MathML, yet a katex rendering requires its picture, and the export
    // stops instead of switching to a native equation.
    EXPECT_EQ(
        message("<span data-tkv-math=\"1\" data-tkv-math-rendering=\"katex\"><math><mi>x</mi></math></span>"),
        "An equation image is missing; DOCX export was stopped.");
    EXPECT_TRUE(message(marker("inline", "data-tkv-math-width=\"wide\" data-tkv-math-height=\"1\""))
                    .starts_with("Could not embed an equation image: "));
    // Four Base64 characters decode to at most three bytes, fewer than the PNG signature, so the
    // failure comes from the picture data and not from the sizes.
    EXPECT_TRUE(
        message("<span data-tkv-math=\"1\" data-tkv-math-rendering=\"katex\" data-tkv-math-png=\"AAAA\" "
                "data-tkv-math-width=\"9\" data-tkv-math-height=\"9\"></span>")
            .starts_with("Could not embed an equation image: "));
}

}  // namespace
}  // namespace tkv::math

namespace tkv::math {
namespace {

// Every kind of Office Math the conversion writes must pass the schema.
TEST(WordMath, EveryConvertedConstructValidates) {
    // Each entry becomes the content of one math element. Some are uneven: an opening fence
    // without its partner, and a table with rows of one and two cells.
    const char* constructs[] = {
        "<mi>x</mi><mi>sin</mi><mn>2</mn><mo>+</mo><ms>s</ms><mtext> t </mtext><mspace></mspace>",
        "<mrow><mi mathvariant=\"normal\">d</mi><mi mathvariant=\"normal\">x</mi></mrow>",
        "<mrow><mo fence=\"true\">(</mo><mi>a</mi><mo fence=\"true\">)</mo></mrow>",
        "<mrow><mo fence=\"true\">[</mo><mi>a</mi></mrow>",
        "<mfrac><mi>a</mi><mi>b</mi></mfrac><mfrac linethickness=\"0\"><mi>n</mi><mi>k</mi></mfrac>"
        "<mfrac bevelled=\"true\"><mi>a</mi><mi>b</mi></mfrac>",
        "<msub><mi>a</mi><mi>i</mi></msub><msup><mi>a</mi><mn>2</mn></msup><msubsup><mi>a</mi><mi>i</"
        "mi><mn>2</mn>"
        "</msubsup>",
        "<msqrt><mi>x</mi></msqrt><mroot><mi>x</mi><mn>3</mn></mroot>",
        "<mfenced separators=\",;\"><mi>a</mi><mi>b</mi><mi>c</mi></mfenced>",
        "<mover><mi>x</mi><mo>^</mo></mover><mover><mi>x</mi><mo>¯</mo></mover><munder><mi>x</mi><mo>_</mo>"
        "</munder><munderover><mo>∑</mo><mi>i</mi><mi>n</mi></munderover>",
        "<mtable columnalign=\"left "
        "right\"><mtr><mtd><mi>a</mi></mtd></mtr><mtr><mtd><mi>b</mi></mtd><mtd><mi>c"
        "</mi></mtd></mtr></mtable>",
        "<menclose notation=\"box updiagonalstrike horizontalstrike verticalstrike "
        "downdiagonalstrike\"><mi>x</mi>"
        "</menclose><mphantom><mi>y</mi></mphantom>",
        "<mstyle mathvariant=\"double-struck\"><mi>R</mi></mstyle><mi mathvariant=\"bold-fraktur\">g</mi>"
        "<mi mathvariant=\"bold-italic\">v</mi><mi mathvariant=\"monospace\">m</mi>",
    };
    testing::DocxTempFolder folder;
    docx::Document doc;
    for (const char* construct : constructs) {
        // Block display adds the m:oMathPara wrapper, so each construct is validated both with and
        // without it.
        for (const char* display : {"inline", "block"}) {
            const html::Document fragment =
                html::Document::parse(std::string("<span data-tkv-math=\"1\" data-tkv-math-display=\"") +
                                      display + "\"><math>" + construct + "</math></span>");
            // The text before the formula keeps a boxed construct from turning into a paragraph
            // border, so the equation's own box is what gets validated.
            docx::Paragraph p = doc.add_paragraph("Text ");
            std::vector<std::string> lines;
            append_word_math(p, fragment.root().first_child(), Log::to_vector(lines));
            // An empty log shows that nothing fell back to source text; without this check a
            // fallback could still validate and hide the failure.
            EXPECT_TRUE(lines.empty()) << construct << ": " << ::testing::PrintToString(lines);
        }
    }
    const auto path = folder.path() / "constructs.docx";
    doc.save(path);
    EXPECT_VALID_DOCX(path);
}

}  // namespace
}  // namespace tkv::math
