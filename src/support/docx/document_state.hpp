#pragma once
// The inside of a Document: its parts as XML trees, its relationships and counters.
// Only the docx folder's sources include this header.
#include <map>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "support/docx/document.hpp"

namespace tkv::docx {

/// One relationship from a part to another part.
struct Relationship {
    std::string id;
    std::string type;
    std::string target;
    bool external = false;  // the target is an address outside the package
};

/// One XML part of the package with its own relationships.
struct XmlPart {
    std::string name;          // "word/document.xml"
    std::string content_type;  // for [Content_Types].xml
    pugi::xml_document xml;
    std::vector<Relationship> relationships;
    int next_relationship = 1;

    /// Adds a relationship and returns its id.
    std::string relate(std::string type, std::string target, bool external = false);
};

/// One stored picture file.
struct MediaFile {
    std::string name;  // "media/image1.png", relative to word/
    std::string bytes;
};

struct DocumentState {
    DocumentState();

    XmlPart document;
    XmlPart styles;
    XmlPart numbering;
    XmlPart settings;
    std::vector<std::unique_ptr<XmlPart>> stories;  // headers and footers
    pugi::xml_node body;
    pugi::xml_node final_section;  // the body's last child, w:sectPr

    PageSetup page;
    XmlPart* header = nullptr;
    XmlPart* footer = nullptr;
    CoreProperties core;

    std::vector<MediaFile> media;
    std::unordered_map<std::string, std::size_t> media_by_hash;
    // Relationship id of each media file per part, so a picture is related once per part.
    std::map<std::pair<const XmlPart*, std::size_t>, std::string> media_relationships;
    int next_drawing_id = 1;
    int next_num_id = 3;
    std::unordered_map<std::string, std::string> style_ids;  // lower-cased name or id -> id
    std::unordered_map<pugi::xml_node_struct*, std::vector<pugi::xml_node>> table_rows;

    /// The part whose tree holds `node`.
    XmlPart& part_of(pugi::xml_node node);
    /// The relationship id of a picture in `part`, storing the bytes once per document.
    std::string picture_relationship(XmlPart& part, const Picture& picture);
    std::string style_id(std::string_view name) const;
    /// Writes the section properties of the current page set-up into `sect_pr` (emptied first).
    void write_section(pugi::xml_node sect_pr) const;
    /// Makes the package consistent before it is written (every cell ends with a paragraph).
    void finish();
    std::string package();
};

/// Parses `fragment` (with the document's namespace prefixes) and appends its
/// elements to `parent`, before `before` when given. Throws EngineError.
void append_fragment(pugi::xml_node parent, std::string_view fragment, pugi::xml_node before = {});

}  // namespace tkv::docx
