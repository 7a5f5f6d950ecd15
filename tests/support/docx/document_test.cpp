/*
 * Builds Word documents through Document and checks them at three depths: the saved package
 * against an OOXML schema validator, the text and fonts of a PDF that LibreOffice makes from it,
 * and the raw XML of single parts. One shared builder puts a wide range of constructs into one
 * document for the validation and conversion test, while the other tests each build a small
 * document of their own. XML checks go through docx_part, either on a saved file or straight on
 * to_bytes(), and mostly compare strings or child element order. Helpers come from docx_testing,
 * so the tests that make pictures, validate or convert need those outside tools installed.
 */
#include "support/docx/document.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <pugixml.hpp>
#include <regex>

#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/base/text.hpp"
#include "support/docx/docx_testing.hpp"

namespace tkv::docx {
namespace {

namespace fs = std::filesystem;
using testing::docx_part;
using testing::DocxTempFolder;

// A parse failure is recorded but does not end the test. The caller then walks an empty or partial
// tree, where pugixml answers lookups with null nodes and zero values instead of crashing. The
// first 200 characters of the input go into the failure message.
pugi::xml_document parse(const std::string& xml) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str())) << xml.substr(0, 200);
    return doc;
}

// Direct children only, in document order and with repeats kept, so comparing the result with a
// list checks order, missing elements and duplicates at once. A null node gives an empty list.
std::vector<std::string> child_names(pugi::xml_node node) {
    std::vector<std::string> names;
    for (pugi::xml_node child : node.children()) names.emplace_back(child.name());
    return names;
}

// The extension of the name picks the image format, so "a.png" and "b.jpg" come out as different
// bytes. The default size has a 2:1 ratio, which the size checks in these tests rely on.
Picture test_picture(const DocxTempFolder& folder, const std::string& name,
                     const std::string& size = "40x20") {
    const fs::path path = folder.path() / name;
    testing::make_image({"-size", size, "xc:#3366cc", path.string()});
    return read_picture_file(path);
}

// Every construct the system's documents use, in one document that must validate and convert.
void build_all_constructs(Document& document, const DocxTempFolder& folder) {
    // Styles are changed before any text is added, and the expectations on the PDF look at text
    // and fonts only, so these values can change as long as the document still validates.
    document.page_setup().top = Length::inches(0.7);
    document.style_run("Normal").set_font("Segoe UI");
    document.style_run("Normal").set_size(10.5);
    document.style_run("Heading 1").set_color("1F4E79");
    document.style_paragraph("Normal").set_space_after(Length::pt(0));
    document.style_paragraph("Normal").set_widow_control(false);
    auto& core = document.core_properties();
    core.title = "Constructs";
    core.creator = "Tester";
    core.subject = "Subject";
    core.description = "All constructs";

    document.add_heading("Title text", 0);
    // Level 0 is the title and 1 to 9 are the headings, the whole range add_heading accepts;
    // ErrorsLeaveTheDocumentUnchanged shows that 10 is refused.
    for (int level = 1; level <= 9; ++level) document.add_heading("Heading " + std::to_string(level), level);
    Paragraph runs = document.add_paragraph();
    runs.add_run("bold ").format().set_bold(true);
    runs.add_run("notbold ").format().set_bold(false);
    runs.add_run("italic ").format().set_italic(true);
    runs.add_run("under ").format().set_underline(true);
    runs.add_run("strike ").format().set_strike(true);
    Run code = runs.add_run("code ");
    code.format().set_font("Consolas");
    code.format().set_size(9.5);
    // Written with a leading # and in lower case here, without # and in upper case for the heading
    // style above, so both spellings have to give valid XML.
    runs.add_run("blue ").format().set_color("#1f4e79");
    runs.add_run("10");
    runs.add_run("2").format().set_vertical_position(VerticalPosition::superscript);
    runs.add_run(" H");
    runs.add_run("2").format().set_vertical_position(VerticalPosition::subscript);
    runs.add_run("O lowered").format().set_position_half_points(-4);
    runs.add_run(" wide").format().set_character_scale(150);
    runs.add_run(" tab\there\nbreak");
    // East Asian text in the body font, bold and in a heading: it must find a font that has it.
    Paragraph east_asian = document.add_paragraph("中文内容 日本語のテキスト 한국어 ");
    east_asian.add_run("粗体太字").format().set_bold(true);
    document.add_heading("标题 見出し", 1);

    const int first = document.new_list(ListKind::number);
    for (const char* item : {"alpha item", "beta item"})
        document.add_paragraph(item, "List Number").format().set_numbering(first, 0);
    // A second list in the same style must count from 1 again. The PDF check looks for "1. gamma
    // item"; if both lists shared one counter it would read "3. gamma item".
    const int second = document.new_list(ListKind::number);
    document.add_paragraph("gamma item", "List Number").format().set_numbering(second, 0);
    document.add_paragraph("bullet item", "List Bullet");
    document.add_paragraph("quoted", "Quote");
    document.add_paragraph("int main() {}", "Code");
    document.add_paragraph("caption", "Caption");

    Paragraph formatted = document.add_paragraph("formatted");
    auto f = formatted.format();
    f.set_shading("F3F4F6");
    f.set_border(BorderSide::bottom, Border{"single", 6, 8, "B7C9E2"});
    f.set_indent_left(Length::inches(0.18));
    f.set_indent_right(Length::inches(0.08));
    f.set_indent_first_line(Length::pt(-12));
    f.set_space_before(Length::pt(4));
    f.set_space_after(Length::pt(8));
    f.set_alignment(Alignment::center);
    f.set_keep_lines(true);
    f.set_keep_with_next(true);
    // A default Border is set after the bottom one, so the top side is added to a border group
    // that already exists.
    f.set_border(BorderSide::top, Border{});

    Paragraph framed = document.add_paragraph();
    framed.format().set_frame(Frame{4535, 449, 1463, 2525});
    // Twips are twentieths of a point, so 584 is an exact line height of 29.2 pt. The 33
    // half-points below are a 16.5 pt font, a size that whole points could not express.
    framed.format().set_line_spacing(Length::twips(584), LineRule::exact);
    framed.add_run("framed text").format().set_size_half_points(33);

    Table table = document.add_table(3);
    for (int r = 0; r < 3; ++r) table.add_row();
    table.set_header_row(0);
    table.cell(0, 0).first_paragraph().add_run("head").format().set_bold(true);
    // The arguments are row, column, row count and column count. This joins (0,1) and (0,2); the
    // later merge(1, 0, 2, 1) joins (1,0) and (2,0). The text is then written through the covered
    // positions (0,2) and (2,0) on purpose: it must land in the merged cell and show up in the
    // PDF.
    table.merge(0, 1, 1, 2);
    table.cell(0, 2).first_paragraph().add_run("spans two");
    table.merge(1, 0, 2, 1);
    table.cell(2, 0).first_paragraph().add_run("spans rows");
    table.cell(1, 1).set_shading("EAF2F8");
    table.cell(1, 1).set_vertical_alignment(CellAlignment::center);
    Table nested = table.cell(2, 2).add_table(2);
    nested.add_row();
    nested.cell(0, 1).first_paragraph().add_run("nested");

    Paragraph pictures = document.add_paragraph();
    // This one picture is placed three times, twice in the body and once in the header, which is
    // what the media count in the calling test depends on.
    const Picture png = test_picture(folder, "a.png");
    Drawing drawing = pictures.add_run().add_picture(png, Length::inches(1));
    drawing.set_name("Equation " + std::to_string(drawing.id()));
    drawing.set_description("x^2");
    // Width and height are both given here, so the 2:1 picture is drawn square; the other calls
    // pass only a width.
    pictures.add_run().add_picture(test_picture(folder, "b.jpg"), Length::inches(0.5), Length::inches(0.5));
    pictures.add_run().add_picture(png, Length::inches(0.3));

    Paragraph math = document.add_paragraph("inline ");
    // The fragment uses the m: prefix without declaring it, so append_xml has to accept the
    // prefixes the document itself declares.
    math.append_xml(
        "<m:oMath><m:sSup><m:e><m:r><m:t>x</m:t></m:r></m:e><m:sup><m:r><m:t>2</m:t></m:r></m:sup>"
        "</m:sSup></m:oMath>");
    Paragraph display = document.add_paragraph();
    display.append_xml(
        "<m:oMathPara><m:oMathParaPr><m:jc m:val=\"center\"/></m:oMathParaPr><m:oMath><m:f><m:num>"
        "<m:r><m:t>a</m:t></m:r></m:num><m:den><m:r><m:t>b</m:t></m:r></m:den></m:f></m:oMath>"
        "</m:oMathPara>");
    document.body().append_xml("<w:p><w:r><w:t>raw paragraph</w:t></w:r></w:p>");

    document.header().add_paragraph("page header");
    document.footer().add_paragraph("page footer");
    document.header().add_paragraph().add_run().add_picture(png, Length::inches(0.2));
    PageSetup landscape;
    landscape.orientation = Orientation::landscape;
    // Content added from here on comes after the section change, so the text and the page break
    // below belong to the landscape part.
    document.start_section(landscape);
    document.add_paragraph("landscape section");
    document.add_page_break();
    document.add_paragraph("after break");
}

TEST(DocxDocument, EveryConstructValidatesAndConverts) {
    DocxTempFolder folder;
    Document document;
    build_all_constructs(document, folder);
    // Nothing here creates the "sub" folder, so save() has to make missing parent folders itself.
    const fs::path path = folder.path() / "sub" / "constructs.docx";
    document.save(path);
    EXPECT_VALID_DOCX(path);
    // The positioned document promises Word 2007; its constructs must read there too.
    EXPECT_EQ(testing::ooxml_errors(path, "Office2007"), std::vector<std::string>{});
    // One PNG used three times and one JPEG used once make two stored files, not four.
    EXPECT_EQ(document.media_count(), 2u) << "identical picture bytes are stored once";

    const fs::path pdf = testing::docx_to_pdf(path, folder.path() / "pdf");
    // Layout mode pads with blanks by glyph widths, so runs of blanks say nothing here.
    const std::string text = text::collapse_spaces(testing::pdf_text(pdf));
    // A missing glyph would not make the conversion fail, so the font list is checked separately
    // from the text.
    const std::vector<std::string> fonts = testing::pdf_fonts(pdf);
    EXPECT_TRUE(std::any_of(fonts.begin(), fonts.end(),
                            [](const std::string& name) { return name.find("CJK") != std::string::npos; }))
        << "East Asian text was drawn without a font that has its glyphs: "
        << ::testing::PrintToString(fonts);
    // The numbers before the list items are not in the document's text; the converter works them
    // out from the numbering. Finding them therefore checks the list definitions as well as the
    // words.
    for (const char* expected : {"Title text",
                                 "中文内容",
                                 "日本語のテキスト",
                                 "한국어",
                                 "粗体太字",
                                 "标题 見出し",
                                 "Heading 9",
                                 "bold",
                                 "1. alpha item",
                                 "2. beta item",
                                 "1. gamma item",
                                 "framed text",
                                 "spans two",
                                 "spans rows",
                                 "nested",
                                 "raw paragraph",
                                 "page header",
                                 "page footer",
                                 "landscape section",
                                 "after break"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

TEST(DocxDocument, ForbiddenCharactersAreDroppedEverywhere) {
    DocxTempFolder folder;
    Document document;
    // Three control characters and U+FFFE (bytes EF BF BE), none of which XML 1.0 allows. The
    // literals are split because a hex escape takes every hex digit after it: "\x0bc" would be one
    // escape, not 0x0b followed by "c". With the forbidden characters dropped, "abcde" is left.
    const std::string dirty = std::string("a\x01") + "b\x0b" + "c\x1f" + "d\xEF\xBF\xBE" + "e";
    document.core_properties().title = dirty;
    document.add_heading(dirty, 1);
    Paragraph p = document.add_paragraph(dirty);
    Drawing drawing = p.add_run().add_picture(test_picture(folder, "a.png"), Length::inches(1));
    drawing.set_description(dirty);
    drawing.set_name(dirty);
    // Here the forbidden character arrives as a reference inside raw XML, a different way in than
    // the setters above. Only "xy" may remain.
    p.append_xml("<w:r><w:t>x&#1;y</w:t></w:r>");
    const fs::path path = folder.path() / "dirty.docx";
    document.save(path);
    EXPECT_VALID_DOCX(path);
    const std::string bytes = read_file(path);
    const std::string body = docx_part(bytes, "word/document.xml");
    // docx_part gives an empty string for a missing part, which would satisfy these "not found"
    // checks, so the positive checks after them are needed too. The search for "&#" covers a
    // control character that was escaped as a reference instead of dropped.
    EXPECT_EQ(body.find('\x01'), std::string::npos);
    EXPECT_EQ(body.find('\x0b'), std::string::npos);
    EXPECT_EQ(body.find("&#"), std::string::npos);
    EXPECT_NE(body.find("abcde"), std::string::npos);
    EXPECT_NE(body.find("descr=\"abcde\""), std::string::npos);
    EXPECT_NE(body.find("xy"), std::string::npos);
    EXPECT_NE(docx_part(bytes, "docProps/core.xml").find("<dc:title>abcde</dc:title>"), std::string::npos);
}

// WordprocessingML fixes the order of child elements, and a file that breaks it is invalid. The
// setters are called out of that order on purpose, with the style, which must come first, set near
// the end.
TEST(DocxDocument, PropertiesTakeTheirSchemaPlaceWhateverTheCallOrder) {
    Document document;
    Paragraph p = document.add_paragraph();
    auto f = p.format();
    f.set_alignment(Alignment::center);
    f.set_space_after(Length::pt(6));
    f.set_shading("F3F4F6");
    // Bottom before top, while the schema wants w:top first. The later second call for the bottom
    // side must overwrite this element, so w:pBdr ends with exactly two children and the colour
    // D9E2F3.
    f.set_border(BorderSide::bottom, Border{});
    f.set_border(BorderSide::top, Border{});
    f.set_frame(Frame{});
    f.set_keep_lines(true);
    p.set_style("Quote");
    // Formats the paragraph mark, which is stored as w:rPr inside w:pPr and not in a run; this is
    // the last name in the expected list.
    p.mark_format().set_bold(true);
    f.set_border(BorderSide::bottom, Border{"single", 6, 8, "D9E2F3"});  // replaces, never duplicates
    docx::Run run = p.add_run("x");
    run.format().set_position_half_points(-3);
    run.format().set_character_scale(105);
    run.format().set_vertical_position(VerticalPosition::superscript);
    run.format().set_size(9.5);
    run.format().set_color("000000");
    run.format().set_italic(false);
    run.format().set_bold(true);
    run.format().set_font("Arial");
    EXPECT_EQ(child_names(f.element()),
              (std::vector<std::string>{"w:pStyle", "w:keepLines", "w:framePr", "w:pBdr", "w:shd",
                                        "w:spacing", "w:jc", "w:rPr"}));
    EXPECT_EQ(child_names(f.element().child("w:pBdr")), (std::vector<std::string>{"w:top", "w:bottom"}));
    EXPECT_STREQ(f.element().child("w:pBdr").child("w:bottom").attribute("w:color").value(), "D9E2F3");
    EXPECT_EQ(child_names(run.format().element()),
              (std::vector<std::string>{"w:rFonts", "w:b", "w:i", "w:color", "w:w", "w:position", "w:sz",
                                        "w:vertAlign"}));
    // Turning italic off is written out as a value of 0. Leaving the element out would let italic
    // from a style show through.
    EXPECT_STREQ(run.format().element().child("w:i").attribute("w:val").value(), "0");
    // w:sz counts half-points, so 9.5 pt becomes 19.
    EXPECT_STREQ(run.format().element().child("w:sz").attribute("w:val").value(), "19");
    EXPECT_EQ(child_names(p.xml()), (std::vector<std::string>{"w:pPr", "w:r"}));
}

TEST(DocxDocument, ParagraphTextPicturesAndRemoval) {
    DocxTempFolder folder;
    Document document;
    Paragraph p = document.add_paragraph("a\tb\nc");
    p.add_run(" d");
    // The tab and the line break are stored as elements, not characters, and text() has to turn
    // them back and join both runs.
    EXPECT_EQ(p.text(), "a\tb\nc d");
    EXPECT_FALSE(p.contains("w:drawing"));
    Paragraph q = document.add_paragraph();
    q.add_run().add_picture(test_picture(folder, "p.png"), Length::inches(2));
    EXPECT_TRUE(q.contains("w:drawing"));
    q.append_xml("<m:oMath><m:r><m:t>x</m:t></m:r></m:oMath>");
    EXPECT_TRUE(q.contains("m:oMath"));
    // The removed paragraph held the only drawing so far, so no w:drawing may be left in the body.
    // The first paragraph must survive, which the next checks show.
    q.remove();
    const std::string body = docx_part(document.to_bytes(), "word/document.xml");
    EXPECT_EQ(body.find("w:drawing"), std::string::npos);
    EXPECT_NE(body.find("<w:tab/>"), std::string::npos);
    // Without xml:space="preserve" a reader may drop the blank at the start of " d".
    EXPECT_NE(body.find("xml:space=\"preserve\"> d</w:t>"), std::string::npos);
    // The picture's aspect ratio gives the height: 40x20 px at 2 in is 1 in high.
    Paragraph r = document.add_paragraph();
    r.add_run().add_picture(test_picture(folder, "p.png"), Length::inches(2));
    const std::string again = docx_part(document.to_bytes(), "word/document.xml");
    // The extents are in EMU, 914400 to an inch: 2 in gives cx 1828800, and 2 × 20 / 40 = 1 in
    // gives cy 914400. The earlier drawing was removed, so the match can only come from this one.
    EXPECT_NE(again.find("cx=\"1828800\" cy=\"914400\""), std::string::npos);
}

TEST(DocxDocument, ErrorsLeaveTheDocumentUnchanged) {
    Document document;
    EXPECT_THROW(document.add_paragraph("x", "No Such Style"), EngineError);
    // One above the highest heading level. The text "x" of this call and the one before is
    // searched for at the end, to show that neither left a paragraph behind.
    EXPECT_THROW(document.add_heading("x", 10), std::invalid_argument);
    EXPECT_THROW(document.add_paragraph().format().set_shading("red"), std::invalid_argument);
    // The tag is never closed, so the fragment is not well-formed. The paragraph is added before
    // the call that throws; what must not get in is the rejected content.
    EXPECT_THROW(document.add_paragraph().append_xml("<w:r>"), EngineError);
    Table table = document.add_table(3);
    table.add_row();
    table.add_row();
    // Joins (0,0) and (0,1) in a table of two rows and three columns. The next merge wants (0,1)
    // and (1,1) and fails because (0,1) is already taken; the one after wants columns 2 and 3 of
    // row 1, and column 3 does not exist.
    table.merge(0, 0, 1, 2);
    EXPECT_THROW(table.merge(0, 1, 2, 1), std::invalid_argument);
    EXPECT_THROW(table.merge(1, 2, 1, 2), std::invalid_argument);
    // Rows count from 0, so with two rows the index 2 is the first one outside.
    EXPECT_THROW(table.cell(2, 0), std::out_of_range);
    // Both positions of a merged area must give the same underlying cell.
    EXPECT_EQ(table.cell(0, 1).xml(), table.cell(0, 0).xml());
    const std::string body = docx_part(document.to_bytes(), "word/document.xml");
    EXPECT_EQ(body.find("No Such Style"), std::string::npos);
    EXPECT_EQ(body.find("<w:t>x</w:t>"), std::string::npos);
}

TEST(DocxDocument, SeparateListsEachCountFromTheirOwnStart) {
    Document document;
    const int a = document.new_list(ListKind::number);
    const int b = document.new_list(ListKind::number, 5);
    EXPECT_NE(a, b);
    const std::string numbering = docx_part(document.to_bytes(), "word/numbering.xml");
    auto doc = parse(numbering);
    int overrides = 0;
    for (pugi::xml_node num : doc.child("w:numbering").children("w:num")) {
        const int id = num.attribute("w:numId").as_int();
        // The numbering part may hold entries for other lists, so only the two made here are
        // compared.
        if (id != a && id != b) continue;
        ++overrides;
        // A missing override reads as 0, which is neither 1 nor 5, so it fails here as well.
        EXPECT_EQ(num.child("w:lvlOverride").child("w:startOverride").attribute("w:val").as_int(),
                  id == a ? 1 : 5);
    }
    // Without this count the test would pass if the loop found neither list.
    EXPECT_EQ(overrides, 2);
}

}  // namespace
}  // namespace tkv::docx
