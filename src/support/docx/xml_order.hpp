#pragma once
// Schema order of the property elements. Word and the validator reject a property
// element out of place, so every writer inserts through these helpers.
#include <pugixml.hpp>
#include <span>
#include <string_view>

namespace tkv::docx::detail {

/// Child names of one element kind, in the order the schema requires.
using ElementOrder = std::span<const std::string_view>;

/// `w:pPr`, `w:rPr`, `w:tcPr`, `w:trPr`, `w:pBdr` and `w:style` children in schema order.
ElementOrder paragraph_property_order();
ElementOrder run_property_order();
ElementOrder cell_property_order();
ElementOrder row_property_order();
ElementOrder border_order();
ElementOrder style_order();

/// The child `name` of `parent`, created at its schema place when missing.
pugi::xml_node ordered_child(pugi::xml_node parent, std::string_view name, ElementOrder order);
/// A new child `name` at its schema place; an existing child of that name is replaced.
pugi::xml_node replace_ordered_child(pugi::xml_node parent, std::string_view name, ElementOrder order);
/// The first child `name` of `parent`, created as its first child when missing
/// (the place of `w:pPr` in `w:p`, `w:rPr` in `w:r`, `w:tcPr` in `w:tc` ...).
pugi::xml_node first_child_named(pugi::xml_node parent, std::string_view name);

/// Sets an attribute to an XML-safe copy of `value`.
void set_attr(pugi::xml_node node, std::string_view name, std::string_view value);
void set_attr(pugi::xml_node node, std::string_view name, long long value);

/// Drops the characters XML forbids from every text and attribute below `node`.
void make_tree_xml_safe(pugi::xml_node node);

}  // namespace tkv::docx::detail
