/*
 * Holds a Word document as a set of XML trees and keeps the references between them consistent.
 * The constructor parses the embedded styles, numbering and settings, creates a body that already
 * has its section properties, and indexes the styles. As content is added, pictures are stored
 * once and related to the part whose tree uses them. finish() writes the current page set-up and
 * adds missing paragraphs, so it has to run after the last edit and before the trees are
 * serialised.
 */
#include "support/docx/document_state.hpp"

#include "support/base/errors.hpp"
#include "support/base/hash.hpp"
#include "support/base/text.hpp"
#include "support/base/time.hpp"
#include "support/docx/xml_order.hpp"

namespace tkv::embedded {
std::string_view docx_styles_xml();
std::string_view docx_numbering_xml();
std::string_view docx_settings_xml();
}  // namespace tkv::embedded

namespace tkv::docx {

namespace {

constexpr std::string_view kMainNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view kRelationshipNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kImageRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";

// The prefixes every story part declares, so raw fragments may use them freely.
void declare_namespaces(pugi::xml_node root) {
    detail::set_attr(root, "xmlns:w", kMainNamespace);
    detail::set_attr(root, "xmlns:r", kRelationshipNamespace);
    detail::set_attr(root, "xmlns:wp",
                     "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
    detail::set_attr(root, "xmlns:a", "http://schemas.openxmlformats.org/drawingml/2006/main");
    detail::set_attr(root, "xmlns:pic", "http://schemas.openxmlformats.org/drawingml/2006/picture");
    detail::set_attr(root, "xmlns:m", "http://schemas.openxmlformats.org/officeDocument/2006/math");
}

void load_template(pugi::xml_document& xml, std::string_view content) {
    const auto result = xml.load_buffer(content.data(), content.size(), pugi::parse_default);
    if (!result) throw EngineError("The built-in Word template could not be read.");
}

}  // namespace

// Ids count up within this part only, from rId1. Equal targets are not merged: relating the same
// address twice gives two entries with different ids.
std::string XmlPart::relate(std::string type, std::string target, bool external) {
    std::string id = "rId" + std::to_string(next_relationship++);
    relationships.push_back({id, std::move(type), std::move(target), external});
    return id;
}

DocumentState::DocumentState() {
    document.name = "word/document.xml";
    document.content_type =
        "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
    styles.name = "word/styles.xml";
    styles.content_type = "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml";
    numbering.name = "word/numbering.xml";
    numbering.content_type = "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml";
    settings.name = "word/settings.xml";
    settings.content_type = "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml";
    load_template(styles.xml, embedded::docx_styles_xml());
    load_template(numbering.xml, embedded::docx_numbering_xml());
    load_template(settings.xml, embedded::docx_settings_xml());

    pugi::xml_node root = document.xml.append_child("w:document");
    declare_namespaces(root);
    body = root.append_child("w:body");
    // The section properties exist from the start and must stay the body's last child, so new
    // content has to be inserted before this node.
    final_section = body.append_child("w:sectPr");

    document.relate("http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles",
                    "styles.xml");
    document.relate("http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering",
                    "numbering.xml");
    document.relate("http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings",
                    "settings.xml");

    // A style with id Heading1 and name "heading 1" is stored under both "heading1" and "heading
    // 1", each leading to Heading1. When two styles share a key, the later one wins.
    for (pugi::xml_node style : styles.xml.child("w:styles").children("w:style")) {
        const std::string id = style.attribute("w:styleId").value();
        style_ids[text::ascii_lower(id)] = id;
        style_ids[text::ascii_lower(style.child("w:name").attribute("w:val").value())] = id;
    }
    core.created = core.modified = utc_iso_time();
}

// Compares the root of the node's tree with the main document and then with each story. Nodes from
// styles, numbering or settings end in the exception.
XmlPart& DocumentState::part_of(pugi::xml_node node) {
    const pugi::xml_node root = node.root();
    if (root == document.xml.root()) return document;
    for (auto& story : stories)
        if (root == story->xml.root()) return *story;
    throw EngineError("A Word element was used outside its document.");
}

// Stores the bytes once per document and relates them once per part. A logo used twice in the body
// and once in a header gives one media file and two relationships.
std::string DocumentState::picture_relationship(XmlPart& part, const Picture& picture) {
    const std::string hash = sha256_hex(picture.bytes);
    auto found = media_by_hash.find(hash);
    std::size_t index = 0;
    if (found == media_by_hash.end()) {
        index = media.size();
        media.push_back(
            {"media/image" + std::to_string(index + 1) + "." + std::string(picture_extension(picture.format)),
             picture.bytes});
        media_by_hash.emplace(hash, index);
    } else {
        index = found->second;
    }
    // The part's address is the key. Stories are held by unique_ptr, so it stays valid when the
    // stories vector grows.
    const auto key = std::make_pair(static_cast<const XmlPart*>(&part), index);
    auto rel = media_relationships.find(key);
    if (rel != media_relationships.end()) return rel->second;
    // Stories live in word/, like the document, so the target is the same relative name.
    std::string id = part.relate(std::string(kImageRelationship), media[index].name);
    media_relationships.emplace(key, id);
    return id;
}

std::string DocumentState::style_id(std::string_view name) const {
    auto found = style_ids.find(text::ascii_lower(name));
    if (found == style_ids.end())
        throw EngineError("The Word template has no style named \"" + std::string(name) + "\".");
    return found->second;
}

// The children are appended in the order the w:sectPr schema demands. Emptying the node first lets
// finish() run again without doubling them.
void DocumentState::write_section(pugi::xml_node sect_pr) const {
    while (sect_pr.first_child()) sect_pr.remove_child(sect_pr.first_child());
    auto reference = [&](const char* element, XmlPart* story) {
        if (!story) return;
        pugi::xml_node node = sect_pr.append_child(element);
        detail::set_attr(node, "w:type", "default");
        // Targets are relative to word/, so those five characters are cut off: word/header1.xml is
        // matched as header1.xml. The story must already be related to the main part.
        for (const auto& rel : document.relationships)
            if (rel.target == story->name.substr(5)) detail::set_attr(node, "r:id", rel.id);
    };
    reference("w:headerReference", header);
    reference("w:footerReference", footer);
    Length width = page.width;
    Length height = page.height;
    const bool landscape = page.orientation == Orientation::landscape;
    // Swaps only when the sizes disagree with the orientation: 11906 by 16838 twips set to
    // landscape is written as 16838 by 11906. These are copies, so page keeps its values.
    if (landscape != (width.emu > height.emu)) std::swap(width, height);
    pugi::xml_node size = sect_pr.append_child("w:pgSz");
    detail::set_attr(size, "w:w", width.to_twips());
    detail::set_attr(size, "w:h", height.to_twips());
    if (landscape) detail::set_attr(size, "w:orient", "landscape");
    pugi::xml_node margins = sect_pr.append_child("w:pgMar");
    detail::set_attr(margins, "w:top", page.top.to_twips());
    detail::set_attr(margins, "w:right", page.right.to_twips());
    detail::set_attr(margins, "w:bottom", page.bottom.to_twips());
    detail::set_attr(margins, "w:left", page.left.to_twips());
    detail::set_attr(margins, "w:header", page.header.to_twips());
    detail::set_attr(margins, "w:footer", page.footer.to_twips());
    detail::set_attr(margins, "w:gutter", 0LL);
    detail::set_attr(sect_pr.append_child("w:cols"), "w:space", 720LL);
    detail::set_attr(sect_pr.append_child("w:docGrid"), "w:linePitch", 360LL);
}

namespace {
// A cell must end with a paragraph; a nested table as its last element needs one after it.
struct CellCloser : pugi::xml_tree_walker {
    // Cells are collected first and changed after the walk, so a tree is not edited while being
    // traversed.
    std::vector<pugi::xml_node> cells;
    bool for_each(pugi::xml_node& node) override {
        if (std::string_view(node.name()) == "w:tc") cells.push_back(node);
        return true;
    }
};
}  // namespace

void DocumentState::finish() {
    write_section(final_section);
    CellCloser closer;
    document.xml.traverse(closer);
    for (auto& story : stories) {
        story->xml.traverse(closer);
        // A header or footer must hold at least one paragraph.
        if (!story->xml.first_child().first_child()) story->xml.first_child().append_child("w:p");
    }
    // A cell holding just its w:tcPr, or ending in a nested table, gets an empty paragraph.
    // Running this twice adds nothing more.
    for (pugi::xml_node cell : closer.cells) {
        pugi::xml_node last = cell.last_child();
        if (!last || std::string_view(last.name()) != "w:p") cell.append_child("w:p");
    }
}

// The fragment is parsed in a scratch document first, so a malformed one throws before parent is
// changed. A fragment without any element is rejected too.
void append_fragment(pugi::xml_node parent, std::string_view fragment, pugi::xml_node before) {
    pugi::xml_document scratch;
    // The extra flag keeps whitespace that is an element's sole content, so a w:t holding one
    // space does not come out empty.
    const auto result = scratch.load_buffer(fragment.data(), fragment.size(),
                                            pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!result)
        throw EngineError("A Word XML fragment is not well formed (" + std::string(result.description()) +
                          ").");
    for (pugi::xml_node node = scratch.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) continue;
        // Every copy goes before the same anchor, which keeps the order: A and B inserted before X
        // give A, B, X.
        pugi::xml_node copy = before ? parent.insert_copy_before(node, before) : parent.append_copy(node);
        detail::make_tree_xml_safe(copy);
    }
}

}  // namespace tkv::docx
