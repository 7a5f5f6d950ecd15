/*
 * Owns the state of one document and hands out the handles that fill it. Body, header and footer
 * are Blocks over different XML roots that share this state, and content is written into the tree
 * as calls are made. Sections are therefore closed in reading order: start_section ends what was
 * added so far, and the page set-up then applies to what follows. The package is put together only
 * in to_bytes.
 */
#include "support/docx/document.hpp"

#include <string>

#include "support/base/files.hpp"
#include "support/docx/document_state.hpp"
#include "support/docx/xml_order.hpp"

namespace tkv::docx {

Document::Document() : state_(std::make_unique<DocumentState>()) {}
// Defined here because the header only declares DocumentState, and unique_ptr needs the complete
// type to delete it.
Document::~Document() = default;
// Handles point at the heap state, so they survive a move of the Document. The moved-from object
// holds a null state and may only be assigned to or destroyed.
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

Blocks Document::body() {
    // The section properties must remain the last child of the body, so new blocks are inserted
    // before them.
    return Blocks(state_.get(), state_->body, state_->final_section);
}

// The reference stays the same across start_section, which assigns the next set-up into this
// object; later edits through it then change the new section.
PageSetup& Document::page_setup() {
    return state_->page;
}
const PageSetup& Document::page_setup() const {
    return state_->page;
}

void Document::start_section(const PageSetup& next) {
    // Word keeps a section's properties in the last paragraph of that section.
    Paragraph closing = body().add_paragraph();
    pugi::xml_node sect_pr =
        detail::ordered_child(closing.format().element(), "w:sectPr", detail::paragraph_property_order());
    // Has to run before the page set-up is replaced, or the section just ended would take on the
    // size and margins of the next.
    state_->write_section(sect_pr);
    state_->page = next;
}

namespace {
Blocks story(DocumentState& state, bool is_header) {
    XmlPart*& slot = is_header ? state.header : state.footer;
    if (!slot) {
        const std::string kind = is_header ? "header" : "footer";
        auto part = std::make_unique<XmlPart>();
        // Headers and footers share one counter, so a first header is header1.xml and a footer
        // made after it is footer2.xml.
        part->name = "word/" + kind + std::to_string(state.stories.size() + 1) + ".xml";
        part->content_type =
            "application/vnd.openxmlformats-officedocument.wordprocessingml." + kind + "+xml";
        pugi::xml_node root = part->xml.append_child(is_header ? "w:hdr" : "w:ftr");
        // Copies the namespace declarations of the main document's root, so the same prefixes work
        // in this part.
        for (pugi::xml_attribute attr : state.document.xml.first_child().attributes())
            root.append_attribute(attr.name()) = attr.value();
        // Targets are relative to the word folder: cutting five characters turns
        // "word/header1.xml" into "header1.xml".
        state.document.relate("http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + kind,
                              part->name.substr(5));
        // The raw pointer stays good after the move, since only ownership passes to the list and
        // the part keeps its address.
        slot = part.get();
        state.stories.push_back(std::move(part));
    }
    pugi::xml_node root = slot->xml.first_child();
    return Blocks(&state, root);
}
}  // namespace

Blocks Document::header() {
    return story(*state_, true);
}
Blocks Document::footer() {
    return story(*state_, false);
}

CoreProperties& Document::core_properties() {
    return state_->core;
}

std::string Document::style_id(std::string_view style_name) const {
    return state_->style_id(style_name);
}

namespace {
// Matches on the id, not the display name, and gives a null node when the style sheet has no such
// entry.
pugi::xml_node style_node(DocumentState& state, std::string_view style_name) {
    const std::string id = state.style_id(style_name);
    for (pugi::xml_node style : state.styles.xml.child("w:styles").children("w:style"))
        if (id == style.attribute("w:styleId").value()) return style;
    return {};
}
}  // namespace

ParagraphProperties Document::style_paragraph(std::string_view style_name) {
    return ParagraphProperties(style_node(*state_, style_name));
}

RunProperties Document::style_run(std::string_view style_name) {
    return RunProperties(style_node(*state_, style_name));
}

int Document::new_list(ListKind kind, int start) {
    const int id = state_->next_num_id++;
    // Each list gets its own w:num with a start override; lists sharing one would count on from
    // each other. Only level 0 is overridden, and a negative start becomes 0.
    pugi::xml_node num = state_->numbering.xml.child("w:numbering").append_child("w:num");
    detail::set_attr(num, "w:numId", id);
    detail::set_attr(num.append_child("w:abstractNumId"), "w:val", kind == ListKind::bullet ? 0 : 1);
    pugi::xml_node level = num.append_child("w:lvlOverride");
    detail::set_attr(level, "w:ilvl", 0LL);
    detail::set_attr(level.append_child("w:startOverride"), "w:val", start < 0 ? 0 : start);
    return id;
}

std::size_t Document::media_count() const {
    return state_->media.size();
}

std::string Document::to_bytes() {
    return state_->package();
}

void Document::save(const std::filesystem::path& path) {
    // The whole package is built before the file is touched, so a failure while building leaves an
    // existing file as it was.
    write_file_atomic(path, to_bytes());
}

}  // namespace tkv::docx
