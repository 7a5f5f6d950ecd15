/*
 * Edits paragraphs and runs directly in the document's XML tree through node handles. add_run and
 * add_hyperlink create the w:r element that a Run then fills with text, breaks and pictures.
 * Pictures and links also need a relationship, which is added to the part holding the paragraph,
 * so the same calls work in the body and in a header. Paragraph::text() turns the elements back
 * into plain text.
 */
#include <cmath>
#include <string>

#include "support/base/text.hpp"
#include "support/docx/document_state.hpp"
#include "support/docx/xml_order.hpp"

namespace tkv::docx {

using detail::set_attr;

void Drawing::set_name(std::string_view name) {
    set_attr(doc_pr_, "name", name);
}
void Drawing::set_description(std::string_view description) {
    set_attr(doc_pr_, "descr", description);
}

namespace {
void append_text_element(pugi::xml_node run, std::string_view piece) {
    if (piece.empty()) return;
    pugi::xml_node t = run.append_child("w:t");
    // Word trims spaces at the edges of a w:t unless xml:space is preserve, so a piece such as a
    // word with a trailing space needs it.
    const bool edge_space = piece.front() == ' ' || piece.back() == ' ' || piece.front() == '\t';
    if (edge_space || piece.find("  ") != std::string_view::npos)
        t.append_attribute("xml:space") = "preserve";
    t.text().set(std::string(piece).c_str());
}
}  // namespace

// Tabs and line ends become elements of their own: a, tab, b, newline, c turns into w:t, w:tab,
// w:t, w:br, w:t. Two separators in a row leave no empty w:t between them.
void Run::add_text(std::string_view text) {
    const std::string safe = text::xml_safe(text);
    std::size_t start = 0;
    for (std::size_t i = 0; i < safe.size(); ++i) {
        const char c = safe[i];
        if (c != '\n' && c != '\r' && c != '\t') continue;
        append_text_element(run_, std::string_view(safe).substr(start, i - start));
        run_.append_child(c == '\t' ? "w:tab" : "w:br");
        start = i + 1;
    }
    append_text_element(run_, std::string_view(safe).substr(start));
}

void Run::add_break() {
    run_.append_child("w:br");
}

void Run::add_page_break() {
    set_attr(run_.append_child("w:br"), "w:type", "page");
}

void Run::add_tab() {
    run_.append_child("w:tab");
}

Drawing Run::add_picture(const Picture& picture, Length width, std::optional<Length> height) {
    // The picture must be related from the part that holds this run, because r:embed is looked up
    // in that part's own relationships.
    XmlPart& part = state_->part_of(run_);
    const std::string rel = state_->picture_relationship(part, picture);
    // Drawing ids are counted over the whole document, stories included.
    const int id = state_->next_drawing_id++;
    const std::int64_t cx = std::max<std::int64_t>(1, width.emu);
    std::int64_t cy = 0;
    if (height) {
        cy = std::max<std::int64_t>(1, height->emu);
    } else {
        // The missing height follows the pixel ratio: 800 by 600 pixels at a width of 5486400 EMU
        // gives 5486400 * 0.75 = 4114800. Without a pixel width the picture becomes square.
        const double ratio = picture.pixel_width > 0 ? static_cast<double>(picture.pixel_height) /
                                                           static_cast<double>(picture.pixel_width)
                                                     : 1.0;
        cy = std::max<std::int64_t>(1,
                                    static_cast<std::int64_t>(std::llround(static_cast<double>(cx) * ratio)));
    }
    pugi::xml_node inline_node = run_.append_child("w:drawing").append_child("wp:inline");
    for (const char* side : {"distT", "distB", "distL", "distR"}) set_attr(inline_node, side, "0");
    pugi::xml_node extent = inline_node.append_child("wp:extent");
    set_attr(extent, "cx", cx);
    set_attr(extent, "cy", cy);
    pugi::xml_node effect = inline_node.append_child("wp:effectExtent");
    for (const char* side : {"l", "t", "r", "b"}) set_attr(effect, side, "0");
    pugi::xml_node doc_pr = inline_node.append_child("wp:docPr");
    set_attr(doc_pr, "id", id);
    set_attr(doc_pr, "name", "Picture " + std::to_string(id));
    set_attr(inline_node.append_child("wp:cNvGraphicFramePr").append_child("a:graphicFrameLocks"),
             "noChangeAspect", "1");
    pugi::xml_node data = inline_node.append_child("a:graphic").append_child("a:graphicData");
    set_attr(data, "uri", "http://schemas.openxmlformats.org/drawingml/2006/picture");
    pugi::xml_node pic = data.append_child("pic:pic");
    pugi::xml_node nv = pic.append_child("pic:nvPicPr");
    pugi::xml_node c_nv = nv.append_child("pic:cNvPr");
    set_attr(c_nv, "id", "0");
    set_attr(c_nv, "name",
             "image" + std::to_string(id) + "." + std::string(picture_extension(picture.format)));
    nv.append_child("pic:cNvPicPr");
    pugi::xml_node fill = pic.append_child("pic:blipFill");
    set_attr(fill.append_child("a:blip"), "r:embed", rel);
    fill.append_child("a:stretch").append_child("a:fillRect");
    pugi::xml_node sp = pic.append_child("pic:spPr");
    pugi::xml_node xfrm = sp.append_child("a:xfrm");
    pugi::xml_node off = xfrm.append_child("a:off");
    set_attr(off, "x", "0");
    set_attr(off, "y", "0");
    pugi::xml_node ext = xfrm.append_child("a:ext");
    // Repeats the size from wp:extent. That one reserves space in the line and this one sizes the
    // shape, so they must change together.
    set_attr(ext, "cx", cx);
    set_attr(ext, "cy", cy);
    pugi::xml_node geom = sp.append_child("a:prstGeom");
    set_attr(geom, "prst", "rect");
    geom.append_child("a:avLst");
    return Drawing(doc_pr, id);
}

Run Paragraph::add_run(std::string_view text) {
    Run run(state_, p_.append_child("w:r"));
    if (!text.empty()) run.add_text(text);
    return run;
}

// Each call adds its own external relationship, even for an address already linked. Colour and
// underline are set on the run itself, so no character style is needed.
Run Paragraph::add_hyperlink(std::string_view text, std::string_view url) {
    const std::string id = state_->part_of(p_).relate(
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink", text::xml_safe(url),
        true);
    pugi::xml_node link = p_.append_child("w:hyperlink");
    set_attr(link, "r:id", id);
    Run run(state_, link.append_child("w:r"));
    run.format().set_color("0563C1");
    run.format().set_underline(true);
    run.add_text(text);
    return run;
}

void Paragraph::set_style(std::string_view style_name) {
    format().set_style_id(state_->style_id(style_name));
}

namespace {
void append_run_text(std::string& out, pugi::xml_node run) {
    // A page break is a w:br as well and reads as a newline. Other children, drawings among them,
    // give no text.
    for (pugi::xml_node item : run.children()) {
        const std::string_view name = item.name();
        if (name == "w:t")
            out += item.text().get();
        else if (name == "w:tab")
            out += '\t';
        else if (name == "w:br" || name == "w:cr")
            out += '\n';
    }
}
}  // namespace

std::string Paragraph::text() const {
    std::string out;
    // A link's runs lie inside its w:hyperlink element.
    for (pugi::xml_node child : p_.children()) {
        const std::string_view name = child.name();
        if (name == "w:r") append_run_text(out, child);
        if (name == "w:hyperlink")
            for (pugi::xml_node run : child.children("w:r")) append_run_text(out, run);
    }
    return out;
}

namespace {
struct NameFinder : pugi::xml_tree_walker {
    std::string_view wanted;
    bool found = false;
    bool for_each(pugi::xml_node& node) override {
        if (node.type() == pugi::node_element && wanted == node.name()) found = true;
        // Returning false ends the walk at the first match.
        return !found;
    }
};
}  // namespace

bool Paragraph::contains(std::string_view element_name) const {
    NameFinder finder;
    finder.wanted = element_name;
    // The copy is needed because traverse is not const. Only descendants are visited, so asking
    // for w:p does not match the paragraph itself.
    pugi::xml_node(p_).traverse(finder);
    return finder.found;
}

void Paragraph::append_xml(std::string_view fragment) {
    append_fragment(p_, fragment);
}

// The node is destroyed, so this Paragraph and any Run made from it must not be used afterwards.
// Relationships and media files added through it stay.
void Paragraph::remove() {
    p_.parent().remove_child(p_);
}

Length Paragraph::usable_width() const {
    // This is the page's width even for a paragraph inside a table cell.
    return state_->page.usable_width();
}
Length Paragraph::usable_height() const {
    return state_->page.usable_height();
}

}  // namespace tkv::docx
