/*
 * Feeds MathML markup through a parse, convert and serialise chain and compares the Office Math
 * XML with expected strings. Those strings are built from small nesting helpers: the run helpers
 * make the leaves, and the wrappers put delimiters, argument elements or limits around them.
 * Comparison is by text, so attribute order, run boundaries and self-closed elements all count in
 * the table tests. Input that cannot be expressed has to end in an UnsupportedMath exception,
 * whose message is checked too. The tests share no state.
 */
#include <gtest/gtest.h>

#include "math/mathml_to_omml.hpp"
#include "support/html/html.hpp"

namespace tkv::math {
namespace {

// Only the first top-level node is converted, so a case with several siblings has to wrap them, as
// the mrow rows do. An UnsupportedMath thrown on the way passes straight through to the caller,
// which the refusal and nesting tests depend on.
std::string convert(std::string_view mathml) {
    const html::Document doc = html::Document::parse(mathml);
    return to_xml(convert_mathml(doc.root().first_child()));
}

// Runs as the conversion writes them: m:rPr (when any), the font, the text.
std::string run(std::string_view props, std::string_view text) {
    // The text is inserted as given, with no escaping, so callers pass it already escaped. The
    // last row of the constructs table does this by writing the ampersand and the less-than sign
    // as entities.
    std::string out = "<m:r>";
    // Empty props leave out m:rPr altogether instead of writing an empty element. The
    // sans-serif-bold row needs exactly that form.
    if (!props.empty()) out += "<m:rPr>" + std::string(props) + "</m:rPr>";
    return out + "<w:rPr><w:rFonts w:ascii=\"Cambria Math\" w:hAnsi=\"Cambria Math\"/></w:rPr><m:t " +
           "xml:space=\"preserve\">" + std::string(text) + "</m:t></m:r>";
}
// The form a one-character mi takes when no variant applies. Characters are counted, not bytes:
// the four-byte 𝑥 is expected here, while sin is expected in the upright form.
std::string ri(std::string_view t) {
    return run("<m:sty m:val=\"i\"/>", t);
}
// The form for operators, numbers, mtext and longer identifiers that have no variant. One call
// stands for one run, so rn("dx") claims that two neighbouring upright identifiers were merged,
// while rn("d") + rn("2") claims that an identifier and a number were not.
std::string rn(std::string_view t) {
    return run("<m:nor/>", t);
}
// Upright but still math, unlike the m:nor form. The tables use it for the separators that mfenced
// puts between its children.
std::string rp(std::string_view t) {
    return run("<m:sty m:val=\"p\"/>", t);
}
// An empty open or close still writes its element with an empty value. That matters because Office
// Math falls back to a parenthesis when the element is absent, so dropping it would draw a
// delimiter the formula does not have. An empty inner gives the self-closed m:e.
std::string d(std::string_view open, std::string_view close, std::string_view inner) {
    return "<m:d><m:dPr><m:begChr m:val=\"" + std::string(open) + "\"/><m:endChr m:val=\"" +
           std::string(close) + "\"/><m:grow m:val=\"1\"/></m:dPr><m:e" +
           (inner.empty() ? "/>" : ">" + std::string(inner) + "</m:e>") + "</m:d>";
}
// Unlike d, this never self-closes: an empty argument would give an open and close pair. Rows that
// expect an empty cell therefore spell out the self-closed m:e by hand.
std::string e(std::string_view inner) {
    return "<m:e>" + std::string(inner) + "</m:e>";
}

// The expected side is a std::string because the helpers build it at run time. The markup stays a
// literal and doubles as the label of a failing row.
struct Case {
    const char* mathml;
    std::string omml;
};

// A parenthesis becomes a delimiter through fence="true"; without it the same character stays a
// plain run. An opening fence whose partner lacks the attribute still starts m:d, with an empty
// end character and the closing parenthesis kept inside as content. In mfenced the last separator
// repeats and spaces in the list are skipped: ", ;" over a, b, c, d gives a , b ; c ; d.
TEST(MathmlToOmml, ConstructsConvertToTheirOfficeMath) {
    // A short columnalign list repeats its last entry: "left right" over three columns gives left,
    // right, right, and the two-cell row is padded to three. The value justify falls back to
    // center. An inner mathvariant wins over one inherited from mstyle, and an empty one counts as
    // absent. U+23DE over a base is an accent with accent="true" and an upper limit without it.
    const Case cases[] = {
        {"<annotation>x</annotation>", ""},
        {"<math></math>", ""},
        {"<math><mi>x</mi></math>", ri("x")},
        {"<mi>sin</mi>", rn("sin")},
        {"<mi>𝑥</mi>", ri("𝑥")},
        {"<mrow><mi mathvariant=\"normal\">d</mi><mi mathvariant=\"normal\">x</mi></mrow>", rn("dx")},
        {"<mstyle mathvariant=\"normal\"><mi>l</mi><mi>n</mi></mstyle>", rn("ln")},
        {"<mrow><mi mathvariant=\"normal\">d</mi><mn>2</mn></mrow>", rn("d") + rn("2")},
        {"<mrow><mo fence=\"true\">(</mo><mi>a</mi><mo>+</mo><mi>b</mi><mo fence=\"true\">)</mo></mrow>",
         d("(", ")", ri("a") + rn("+") + ri("b"))},
        {"<mrow><mo>(</mo><mi>a</mi><mo>)</mo></mrow>", rn("(") + ri("a") + rn(")")},
        {"<mrow><mo fence=\"true\">[</mo><mo fence=\"true\">]</mo></mrow>", d("[", "]", "")},
        {"<mrow><mo fence=\"true\">{</mo><mi>a</mi><mo>)</mo></mrow>", d("{", "", ri("a") + rn(")"))},
        {"<mrow><mo fence=\"true\">.</mo><mi>a</mi></mrow>", rn(".") + ri("a")},
        {"<ms>abc</ms>", rn("\"abc\"")},
        {"<ms lquote=\"«\" rquote=\"»\">q</ms>", rn("«q»")},
        {"<mtext> a b </mtext>", rn(" a b ")},
        {"<mspace width=\"-0.1667em\"></mspace>", ""},
        {"<mspace width=\"0px\"></mspace>", ""},
        {"<mspace width=\"0.1667em\"></mspace>", rn("\u2009")},
        {"<mspace width=\"0pt\"></mspace>", rn("\u2009")},
        {"<mspace></mspace>", rn("\u2009")},
        {"<mfrac><mi>a</mi><mi>b</mi></mfrac>", "<m:f><m:fPr><m:type m:val=\"bar\"/></m:fPr><m:num>" +
                                                    ri("a") + "</m:num><m:den>" + ri("b") + "</m:den></m:f>"},
        {"<mfrac bevelled=\"true\" linethickness=\"thin\"><mi>a</mi><mi>b</mi></mfrac>",
         "<m:f><m:fPr><m:type m:val=\"skw\"/></m:fPr><m:num>" + ri("a") + "</m:num><m:den>" + ri("b") +
             "</m:den></m:f>"},
        {"<msup><mi>x</mi><mn>2</mn></msup>",
         "<m:sSup>" + e(ri("x")) + "<m:sup>" + rn("2") + "</m:sup></m:sSup>"},
        {"<msub><mi>a</mi><mi>i</mi></msub>",
         "<m:sSub>" + e(ri("a")) + "<m:sub>" + ri("i") + "</m:sub></m:sSub>"},
        {"<msubsup><mi>a</mi><mi>i</mi><mn>2</mn></msubsup>", "<m:sSubSup>" + e(ri("a")) + "<m:sub>" +
                                                                  ri("i") + "</m:sub><m:sup>" + rn("2") +
                                                                  "</m:sup></m:sSubSup>"},
        {"<mroot><mi>x</mi><mn>3</mn></mroot>", "<m:rad><m:radPr><m:degHide m:val=\"0\"/></m:radPr><m:deg>" +
                                                    rn("3") + "</m:deg>" + e(ri("x")) + "</m:rad>"},
        {"<msqrt><mi>x</mi><mi>y</mi></msqrt>",
         "<m:rad><m:radPr><m:degHide m:val=\"1\"/></m:radPr><m:deg/>" + e(ri("x") + ri("y")) + "</m:rad>"},
        {"<mfenced separators=\", ;\"><mi>a</mi><mi>b</mi><mi>c</mi><mi>d</mi></mfenced>",
         d("(", ")", ri("a") + rp(",") + ri("b") + rp(";") + ri("c") + rp(";") + ri("d"))},
        {"<mfenced separators=\"\" open=\"\"><mi>a</mi><mi>b</mi></mfenced>", d("", ")", ri("a") + ri("b"))},
        {"<mover><mi>x</mi><mo>^</mo></mover>",
         "<m:acc><m:accPr><m:chr m:val=\"\u0302\"/></m:accPr>" + e(ri("x")) + "</m:acc>"},
        {"<mover><mi>x</mi><mo>→</mo></mover>",
         "<m:acc><m:accPr><m:chr m:val=\"\u20D7\"/></m:accPr>" + e(ri("x")) + "</m:acc>"},
        {"<mover><mi>x</mi><mo>¯</mo></mover>",
         "<m:bar><m:barPr><m:pos m:val=\"top\"/></m:barPr>" + e(ri("x")) + "</m:bar>"},
        {"<mover accent=\"true\"><mi>x</mi><mo>\u23DE</mo></mover>",
         "<m:acc><m:accPr><m:chr m:val=\"\u23DE\"/></m:accPr>" + e(ri("x")) + "</m:acc>"},
        {"<mover><mi>x</mi><mo>\u23DE</mo></mover>",
         "<m:limUpp>" + e(ri("x")) + "<m:lim>" + rn("\u23DE") + "</m:lim></m:limUpp>"},
        {"<munder><mi>x</mi><mi>_</mi></munder>",
         "<m:bar><m:barPr><m:pos m:val=\"bot\"/></m:barPr>" + e(ri("x")) + "</m:bar>"},
        {"<munder><mi>lim</mi><mi>n</mi></munder>",
         "<m:limLow>" + e(rn("lim")) + "<m:lim>" + ri("n") + "</m:lim></m:limLow>"},
        {"<munderover><mo>∑</mo><mi>i</mi><mi>n</mi></munderover>",
         "<m:limUpp><m:e><m:limLow>" + e(rn("∑")) + "<m:lim>" + ri("i") + "</m:lim></m:limLow></m:e><m:lim>" +
             ri("n") + "</m:lim></m:limUpp>"},
        {"<mtable columnalign=\"left "
         "right\"><mtr><mtd><mi>a</mi></mtd><mtd><mi>b</mi></mtd></mtr><mtr><mtd></mtd>"
         "<mtd></mtd><mtd><mi>c</mi></mtd></mtr></mtable>",
         "<m:m><m:mPr><m:mcs>"
         "<m:mc><m:mcPr><m:count m:val=\"1\"/><m:mcJc m:val=\"left\"/></m:mcPr></m:mc>"
         "<m:mc><m:mcPr><m:count m:val=\"1\"/><m:mcJc m:val=\"right\"/></m:mcPr></m:mc>"
         "<m:mc><m:mcPr><m:count m:val=\"1\"/><m:mcJc m:val=\"right\"/></m:mcPr></m:mc>"
         "</m:mcs></m:mPr><m:mr>" +
             e(ri("a")) + e(ri("b")) + "<m:e/></m:mr><m:mr><m:e/><m:e/>" + e(ri("c")) + "</m:mr></m:m>"},
        {"<mtable columnalign=\"justify\"><mtr><mtd><mi>a</mi></mtd></mtr></mtable>",
         "<m:m><m:mPr><m:mcs><m:mc><m:mcPr><m:count m:val=\"1\"/><m:mcJc m:val=\"center\"/></m:mcPr></m:mc>"
         "</m:mcs></m:mPr><m:mr>" +
             e(ri("a")) + "</m:mr></m:m>"},
        {"<menclose notation=\"box\"><mi>x</mi></menclose>",
         "<m:borderBox><m:borderBoxPr><m:hideTop m:val=\"0\"/><m:hideBot m:val=\"0\"/><m:hideLeft "
         "m:val=\"0\"/>"
         "<m:hideRight m:val=\"0\"/></m:borderBoxPr>" +
             e(ri("x")) + "</m:borderBox>"},
        {"<menclose notation=\"updiagonalstrike\"><mi>x</mi></menclose>",
         "<m:borderBox><m:borderBoxPr><m:hideTop m:val=\"1\"/><m:hideBot m:val=\"1\"/><m:hideLeft "
         "m:val=\"1\"/>"
         "<m:hideRight m:val=\"1\"/><m:strikeBLTR m:val=\"1\"/></m:borderBoxPr>" +
             e(ri("x")) + "</m:borderBox>"},
        {"<menclose notation=\" top  bottom\"><mi>x</mi></menclose>",
         "<m:borderBox><m:borderBoxPr><m:hideTop m:val=\"0\"/><m:hideBot m:val=\"0\"/><m:hideLeft "
         "m:val=\"1\"/>"
         "<m:hideRight m:val=\"1\"/></m:borderBoxPr>" +
             e(ri("x")) + "</m:borderBox>"},
        {"<mphantom><mi>x</mi></mphantom>",
         "<m:phant><m:phantPr><m:show m:val=\"0\"/></m:phantPr>" + e(ri("x")) + "</m:phant>"},
        {"<mtd><mi>x</mi><mn>1</mn></mtd>", ri("x") + rn("1")},
        {"<math><semantics><mrow><mi>x</mi></mrow><annotation encoding=\"application/x-tex\">x</annotation>"
         "</semantics></math>",
         ri("x")},
        {"<mstyle mathvariant=\"bold\"><mn>2</mn><mi mathvariant=\"italic\">y</mi></mstyle>",
         run("<m:sty m:val=\"b\"/>", "2") + ri("y")},
        {"<mfrac mathvariant=\"double-struck\"><mi>R</mi><mn>1</mn></mfrac>",
         "<m:f><m:fPr><m:type m:val=\"bar\"/></m:fPr><m:num>" +
             run("<m:scr m:val=\"double-struck\"/><m:sty m:val=\"p\"/>", "R") + "</m:num><m:den>" +
             run("<m:scr m:val=\"double-struck\"/><m:sty m:val=\"p\"/>", "1") + "</m:den></m:f>"},
        {"<mi mathvariant=\"bold-fraktur\">g</mi>",
         run("<m:scr m:val=\"fraktur\"/><m:sty m:val=\"b\"/>", "g")},
        {"<mi mathvariant=\"sans-serif-bold\">v</mi>", run("", "v")},
        {"<mi mathvariant=\"\">ab</mi>", rn("ab")},
        {"<mtext mathvariant=\"bold\">T</mtext>", run("<m:sty m:val=\"b\"/>", "T")},
        {"<mi>a&amp;&lt;</mi>", rn("a&amp;&lt;")},
    };
    for (const auto& c : cases) EXPECT_EQ(convert(c.mathml), c.omml) << c.mathml;
}

// Any zero line thickness means no bar: a binomial must not read as a division.
TEST(MathmlToOmml, ZeroLineThicknessInAnyUnitDrawsNoBar) {
    // Zero is recognised by its number, whatever the sign, unit, surrounding spaces or missing
    // leading digit: "+.0mm" and " 0.000ex " count as much as "0".
    for (const char* thickness : {"0", "0px", "0pt", "0em", "0.0em", " 0.000ex ", "-0", "+.0mm", "0%"}) {
        EXPECT_NE(
            convert(std::string("<mfrac linethickness=\"") + thickness + "\"><mi>n</mi><mi>k</mi></mfrac>")
                .find("<m:type m:val=\"noBar\"/>"),
            std::string::npos)
            << thickness;
    }
    // These keep the bar. "0.1em" starts with a zero but is not one, "0x" has a suffix that is no
    // unit, and an empty value behaves like the default thickness.
    for (const char* thickness : {"thin", "0.1em", "1px", "0x", ""}) {
        EXPECT_NE(
            convert(std::string("<mfrac linethickness=\"") + thickness + "\"><mi>n</mi><mi>k</mi></mfrac>")
                .find("<m:type m:val=\"bar\"/>"),
            std::string::npos)
            << thickness;
    }
}

// Both arguments are finished XML, not plain text, so a whole radical can serve as the base.
std::string lim_upp(std::string_view base, std::string_view over) {
    return "<m:limUpp>" + e(base) + "<m:lim>" + std::string(over) + "</m:lim></m:limUpp>";
}

// KaTeX's MathML as it writes these formulas: layout inside token elements, and
// accented letters of text as a letter under a spacing accent.
TEST(MathmlToOmml, TypesetterShapesKeepTheirStructureAndText) {
    // A token element that wraps layout leaves no trace: the mi and mo around an mover vanish and
    // only their content is converted. In text, a letter and its accent are composed and joined to
    // their neighbours, so Gr, o with U+00A8 and ße become the single run Größe. Over an mi the
    // same U+00A8 stays an m:acc with the combining U+0308, because there it belongs to the
    // variable and not to the spelling.
    const Case cases[] = {
        // \overset{a}{b}
        {"<mrow><mi><mover><mo><mi>b</mi></mo><mi>a</mi></mover></mi></mrow>", lim_upp(ri("b"), ri("a"))},
        // \overset{x=y}{\sqrt{ab}}
        {"<mrow><mi><mover><mo><msqrt><mrow><mi>a</mi><mi>b</mi></mrow></msqrt></mo><mrow><mi>x</mi><mo>=</"
         "mo>"
         "<mi>y</mi></mrow></mover></mi></mrow>",
         lim_upp(
             "<m:rad><m:radPr><m:degHide m:val=\"1\"/></m:radPr><m:deg/>" + e(ri("a") + ri("b")) + "</m:rad>",
             ri("x") + rn("=") + ri("y"))},
        // a\stackrel{?}{=}b
        {"<mrow><mi>a</mi><mo><mover><mo><mo>=</mo></mo><mo stretchy=\"false\">?</mo></mover></mo><mi>b</mi>"
         "</mrow>",
         ri("a") + lim_upp(rn("="), rn("?")) + ri("b")},
        // \dddot x
        {"<mrow><mi><mover><mo><mi>x</mi></mo><mpadded voffset=\"-0.1ex\"><mstyle "
         "scriptlevel=\"0\"><mtext>..."
         "</mtext></mstyle></mpadded></mover></mi></mrow>",
         lim_upp(ri("x"), rn("..."))},
        // \text{Größe}=\text{café}, and a dotless i under its accent
        {"<mrow><mrow><mtext>Gr</mtext><mover accent=\"true\"><mtext>o</mtext><mo>\u00A8</mo></mover><mtext>"
         "\u00DFe</mtext></mrow><mo>=</mo><mrow><mtext>caf</mtext><mover accent=\"true\"><mtext>e</mtext><mo>"
         "\u02CA</mo></mover></mrow></mrow>",
         rn("Gr\u00F6\u00DFe") + rn("=") + rn("caf\u00E9")},
        {"<mrow><mover accent=\"true\"><mtext>\u0131</mtext><mo>\u02C6</mo></mover></mrow>", rn("\u00EE")},
        {"<mtext>e\u0301</mtext>", rn("\u00E9")},
        // An accent over a variable stays a math accent.
        {"<mrow><mover accent=\"true\"><mi>x</mi><mo>\u00A8</mo></mover></mrow>",
         "<m:acc><m:accPr><m:chr m:val=\"\u0308\"/></m:accPr>" + e(ri("x")) + "</m:acc>"},
    };
    for (const auto& c : cases) EXPECT_EQ(convert(c.mathml), c.omml) << c.mathml;
}

// A numbered equation keeps its number, at the right in a column of its own.
TEST(MathmlToOmml, LabelledRowsKeepTheirNumberAtTheRight) {
    const std::string column_center =
        "<m:mc><m:mcPr><m:count m:val=\"1\"/><m:mcJc m:val=\"center\"/></m:mcPr></m:mc>";
    const std::string column_right =
        "<m:mc><m:mcPr><m:count m:val=\"1\"/><m:mcJc m:val=\"right\"/></m:mcPr></m:mc>";
    // The label comes first in mlabeledtr but is expected in the last cell, behind a separate run
    // of two em spaces. The unlabelled second row gets an empty cell in that column, so both rows
    // have two cells and match the two column definitions.
    EXPECT_EQ(convert("<mtable><mlabeledtr><mtd><mtext>(1.1)</mtext></mtd><mtd><mi>E</mi><mo>=</mo>"
                      "<mi>m</mi></mtd></mlabeledtr><mtr><mtd><mi>c</mi></mtd></mtr></mtable>"),
              "<m:m><m:mPr><m:mcs>" + column_center + column_right + "</m:mcs></m:mPr><m:mr>" +
                  e(ri("E") + rn("=") + ri("m")) + e(rn("\u2003\u2003") + rn("(1.1)")) + "</m:mr><m:mr>" +
                  e(ri("c")) + "<m:e/></m:mr></m:m>");
}

// A refusal deep inside rejects the whole formula, as the merror in a superscript shows, so no
// partial result is returned. One unknown word is enough too: "box roundedbox" is refused although
// box alone converts.
TEST(MathmlToOmml, RefusesWhatItCannotExpress) {
    const std::pair<const char*, const char*> cases[] = {
        {"<semantics><annotation>x</annotation></semantics>", "MathML has no presentation branch"},
        {"<msub><mi>x</mi></msub>", "Incomplete script"},
        {"<msubsup><mi>x</mi><mi>y</mi></msubsup>", "Incomplete script"},
        {"<mover><mi>x</mi></mover>", "Incomplete limit"},
        {"<munderover><mi>x</mi><mi>y</mi></munderover>", "Incomplete limit"},
        {"<mtable></mtable>", "Unsupported equation table"},
        {"<mtable><mlabeledtr></mlabeledtr></mtable>", "Unsupported equation table"},
        {"<mtable><mlabeledtr><mi>1</mi><mtd></mtd></mlabeledtr></mtable>", "Unsupported equation cell"},
        {"<mi><span>x</span></mi>", "Unsupported MathML element: span"},
        {"<mtable><mtr><mi>x</mi></mtr></mtable>", "Unsupported equation cell"},
        {"<menclose><mi>x</mi></menclose>", "Unsupported enclosure"},
        {"<menclose notation=\"box roundedbox\"><mi>x</mi></menclose>", "Unsupported enclosure"},
        {"<menclose notation=\" \"><mi>x</mi></menclose>", "Unsupported enclosure"},
        {"<mfrac><mi>a</mi><mi>b</mi><mi>c</mi></mfrac>", "Unsupported MathML element: mfrac"},
        {"<mroot><mi>a</mi></mroot>", "Unsupported MathML element: mroot"},
        {"<mtr><mtd></mtd></mtr>", "Unsupported MathML element: mtr"},
        {"<math><mrow><mi>x</mi><span>y</span></mrow></math>", "Unsupported MathML element: span"},
        {"<mmultiscripts><mi>x</mi></mmultiscripts>", "Unsupported MathML element: mmultiscripts"},
        {"<math><msup><mi>x</mi><merror>e</merror></msup></math>", "Unsupported MathML element: merror"},
    };
    for (const auto& [mathml, message] : cases) {
        try {
            convert(mathml);
            // Reached only when convert returned normally. Without it, a row that stopped throwing
            // would pass unnoticed.
            ADD_FAILURE() << mathml << " was converted";
        } catch (const UnsupportedMath& error) {
            // Compares the characters, not the two pointers. An exception of another type is not
            // caught here and fails the test.
            EXPECT_STREQ(error.what(), message) << mathml;
        }
    }
}

// The two inputs sit on either side of the limit, with kMaxMathDepth + 1 and kMaxMathDepth - 1
// nested mrow elements; a count of exactly kMaxMathDepth is not covered.
TEST(MathmlToOmml, DeepNestingIsRefusedNotACrash) {
    std::string deep;
    // The mrow elements are left open on purpose: each one then lands inside the one before, and
    // the parser closes them all at the end of math. Closing them here would give siblings instead
    // of depth.
    for (std::size_t i = 0; i < kMaxMathDepth + 1; ++i) deep += "<mrow><mi>x</mi>";
    EXPECT_THROW(convert("<math>" + deep + "</math>"), UnsupportedMath);
    std::string ok;
    for (std::size_t i = 0; i < kMaxMathDepth - 1; ++i) ok += "<mrow><mi>x</mi>";
    EXPECT_FALSE(convert("<math>" + ok + "</math>").empty());
}

}  // namespace
}  // namespace tkv::math
