/*
 * Keeps the children of WordprocessingML elements in schema order and makes text written into the
 * tree XML-safe. Each order function supplies a table of names, and a name's index in it is its
 * rank. The child functions look for an element by name and, when they need a new one, let
 * insert_at_rank place it in front of the first sibling of higher rank. The set_attr overloads
 * clean single attribute values, while make_tree_xml_safe cleans a whole subtree.
 */
#include "support/docx/xml_order.hpp"

#include <string>

#include "support/base/text.hpp"

namespace tkv::docx::detail {

// A table must match its parent element, because the same name can rank differently elsewhere:
// w:spacing is at index 21 here and at 19 in run_property_order. The table is static, so it
// outlives the call.
ElementOrder paragraph_property_order() {
    static constexpr std::string_view order[] = {"w:pStyle",
                                                 "w:keepNext",
                                                 "w:keepLines",
                                                 "w:pageBreakBefore",
                                                 "w:framePr",
                                                 "w:widowControl",
                                                 "w:numPr",
                                                 "w:suppressLineNumbers",
                                                 "w:pBdr",
                                                 "w:shd",
                                                 "w:tabs",
                                                 "w:suppressAutoHyphens",
                                                 "w:kinsoku",
                                                 "w:wordWrap",
                                                 "w:overflowPunct",
                                                 "w:topLinePunct",
                                                 "w:autoSpaceDE",
                                                 "w:autoSpaceDN",
                                                 "w:bidi",
                                                 "w:adjustRightInd",
                                                 "w:snapToGrid",
                                                 "w:spacing",
                                                 "w:ind",
                                                 "w:contextualSpacing",
                                                 "w:mirrorIndents",
                                                 "w:suppressOverlap",
                                                 "w:jc",
                                                 "w:textDirection",
                                                 "w:textAlignment",
                                                 "w:textboxTightWrap",
                                                 "w:outlineLvl",
                                                 "w:divId",
                                                 "w:cnfStyle",
                                                 "w:rPr",
                                                 "w:sectPr",
                                                 "w:pPrChange"};
    return order;
}

// The position in this list decides where a run setter's element lands: w:color (18) goes ahead of
// w:sz (23), and w:sz ahead of w:u (26), whichever setter ran first.
ElementOrder run_property_order() {
    static constexpr std::string_view order[] = {"w:rStyle",
                                                 "w:rFonts",
                                                 "w:b",
                                                 "w:bCs",
                                                 "w:i",
                                                 "w:iCs",
                                                 "w:caps",
                                                 "w:smallCaps",
                                                 "w:strike",
                                                 "w:dstrike",
                                                 "w:outline",
                                                 "w:shadow",
                                                 "w:emboss",
                                                 "w:imprint",
                                                 "w:noProof",
                                                 "w:snapToGrid",
                                                 "w:vanish",
                                                 "w:webHidden",
                                                 "w:color",
                                                 "w:spacing",
                                                 "w:w",
                                                 "w:kern",
                                                 "w:position",
                                                 "w:sz",
                                                 "w:szCs",
                                                 "w:highlight",
                                                 "w:u",
                                                 "w:effect",
                                                 "w:bdr",
                                                 "w:shd",
                                                 "w:fitText",
                                                 "w:vertAlign",
                                                 "w:rtl",
                                                 "w:cs",
                                                 "w:em",
                                                 "w:lang",
                                                 "w:eastAsianLayout",
                                                 "w:specVanish",
                                                 "w:oMath"};
    return order;
}

// Moving an entry changes where new elements land but does not reorder those already in a tree.
// With this table w:tcW precedes w:gridSpan, and w:tcBorders precedes w:shd.
ElementOrder cell_property_order() {
    static constexpr std::string_view order[] = {
        "w:cnfStyle", "w:tcW",   "w:gridSpan",      "w:hMerge",    "w:vMerge", "w:tcBorders", "w:shd",
        "w:noWrap",   "w:tcMar", "w:textDirection", "w:tcFitText", "w:vAlign", "w:hideMark"};
    return order;
}

// Here w:cantSplit (6), w:trHeight (7) and w:tblHeader (8) follow one another, so a new w:trHeight
// goes between the other two.
ElementOrder row_property_order() {
    static constexpr std::string_view order[] = {
        "w:cnfStyle",  "w:divId",    "w:gridBefore", "w:gridAfter",      "w:wBefore", "w:wAfter",
        "w:cantSplit", "w:trHeight", "w:tblHeader",  "w:tblCellSpacing", "w:jc",      "w:hidden"};
    return order;
}

// Ranks the children of a border container. The last two names keep an existing w:between or w:bar
// behind the four sides when a side is added.
ElementOrder border_order() {
    static constexpr std::string_view order[] = {"w:top",   "w:left",    "w:bottom",
                                                 "w:right", "w:between", "w:bar"};
    return order;
}

// Puts w:pPr (16) directly ahead of w:rPr (17), so a style that already has run properties still
// gets its paragraph properties in front of them.
ElementOrder style_order() {
    static constexpr std::string_view order[] = {"w:name",          "w:aliases",
                                                 "w:basedOn",       "w:next",
                                                 "w:link",          "w:autoRedefine",
                                                 "w:hidden",        "w:uiPriority",
                                                 "w:semiHidden",    "w:unhideWhenUsed",
                                                 "w:qFormat",       "w:locked",
                                                 "w:personal",      "w:personalCompose",
                                                 "w:personalReply", "w:rsid",
                                                 "w:pPr",           "w:rPr",
                                                 "w:tblPr",         "w:trPr",
                                                 "w:tcPr",          "w:tblStylePr"};
    return order;
}

namespace {
// Finds the index by a linear search. An unlisted name gets the table's size, which is above every
// listed rank: 6 for border_order, whose entries run from 0 to 5.
std::size_t rank(std::string_view name, ElementOrder order) {
    std::size_t i = 0;
    for (const auto& entry : order) {
        if (entry == name) return i;
        ++i;
    }
    return order.size();  // unknown names go last
}

// With w:pStyle (0) and w:jc (26) present, a new w:spacing (21) passes the first and goes in front
// of the second. A listed name also goes in front of unlisted children, while an unlisted name
// finds nothing higher and is appended. The result is in order only if the existing children
// already were, since none of them is moved.
pugi::xml_node insert_at_rank(pugi::xml_node parent, std::string_view name, ElementOrder order) {
    const std::size_t wanted = rank(name, order);
    // The copy supplies the terminating null that pugixml's name arguments need and a string_view
    // does not promise.
    const std::string element(name);
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        // Text and comment nodes are passed over: they have no place in the table and must not
        // count as unlisted elements.
        if (child.type() == pugi::node_element && rank(child.name(), order) > wanted)
            return parent.insert_child_before(element.c_str(), child);
    }
    return parent.append_child(element.c_str());
}
}  // namespace

// An existing element is returned where it stands, with its attributes and children, even if it is
// out of order. Use this when several setters share one element.
pugi::xml_node ordered_child(pugi::xml_node parent, std::string_view name, ElementOrder order) {
    const std::string element(name);
    if (pugi::xml_node existing = parent.child(element.c_str())) return existing;
    return insert_at_rank(parent, name, order);
}

// Removes each child of that name, duplicates included, with everything below it, then inserts one
// empty element. Handles to the removed nodes must not be used afterwards. The new element takes
// its place by rank, not the old one's position.
pugi::xml_node replace_ordered_child(pugi::xml_node parent, std::string_view name, ElementOrder order) {
    const std::string element(name);
    while (pugi::xml_node existing = parent.child(element.c_str())) parent.remove_child(existing);
    return insert_at_rank(parent, name, order);
}

// Only a newly created element is put in front; an existing one stays where it is. This suits
// containers that the schema wants first, such as w:pPr in w:p, and needs no order table.
pugi::xml_node first_child_named(pugi::xml_node parent, std::string_view name) {
    const std::string element(name);
    if (pugi::xml_node existing = parent.child(element.c_str())) return existing;
    return parent.prepend_child(element.c_str());
}

// Overwrites an attribute in place, so calling it again never yields a second attribute of the
// same name, which XML forbids. The value goes through xml_safe here, so callers pass raw text.
void set_attr(pugi::xml_node node, std::string_view name, std::string_view value) {
    const std::string key(name);
    pugi::xml_attribute attr = node.attribute(key.c_str());
    if (!attr) attr = node.append_attribute(key.c_str());
    attr.set_value(text::xml_safe(value).c_str());
}

// Passes the decimal text to the string overload, so 240 is stored as "240" and a negative number
// keeps its minus sign.
void set_attr(pugi::xml_node node, std::string_view name, long long value) {
    set_attr(node, name, std::to_string(value));
}

namespace {
// Walks without recursion, so a deep fragment cannot exhaust the stack.
struct SafeWalker : pugi::xml_tree_walker {
    // Changes values only and never adds or removes nodes, so the walk's position stays valid.
    // Comments and processing instructions are left alone.
    bool for_each(pugi::xml_node& node) override {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            node.set_value(text::xml_safe(node.value()).c_str());
        } else if (node.type() == pugi::node_element) {
            for (pugi::xml_attribute attr = node.first_attribute(); attr; attr = attr.next_attribute())
                attr.set_value(text::xml_safe(attr.value()).c_str());
        }
        // Returning false would end the whole traversal, leaving later nodes uncleaned.
        return true;
    }
};
}  // namespace

// In pugixml, traverse hands only the descendants to for_each, so the starting node's own
// attributes are cleaned separately first.
void make_tree_xml_safe(pugi::xml_node node) {
    for (pugi::xml_attribute attr = node.first_attribute(); attr; attr = attr.next_attribute())
        attr.set_value(text::xml_safe(attr.value()).c_str());
    SafeWalker walker;
    node.traverse(walker);
}

}  // namespace tkv::docx::detail
