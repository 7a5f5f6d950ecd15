/*
 * Builds paragraphs, tables and cells straight into the document's pugixml tree through small
 * handles that share one DocumentState. New blocks go in ahead of an optional marker node, or at
 * the end of the parent when there is none. Each table's rows are also listed in the shared
 * table_rows map, keyed by the table's node pointer, and lookups by row index go through that list
 * rather than the tree. A row therefore has to come from add_row before cell, merge or
 * set_header_row can reach it. All widths are written in twips.
 */
#include <algorithm>
#include <stdexcept>
#include <string>

#include "support/docx/document_state.hpp"
#include "support/docx/xml_order.hpp"

namespace tkv::docx {

using detail::set_attr;

namespace {
// A null `before` means the end of the parent. The body passes its final section node here, which
// has to stay the last child.
pugi::xml_node append_element(pugi::xml_node parent, pugi::xml_node before, const char* name) {
    return before ? parent.insert_child_before(name, before) : parent.append_child(name);
}

// Whole-number division drops the remainder: 9000 twips over 7 columns gives 1285 each, 8995
// together. Zero columns gives 0 instead of dividing by zero.
std::int64_t column_twips(Length width, std::size_t columns) {
    return columns == 0 ? 0 : width.to_twips() / static_cast<std::int64_t>(columns);
}
}  // namespace

Paragraph Blocks::add_paragraph(std::string_view text, std::string_view style_name) {
    // Resolve the style first, so an unknown style leaves nothing behind.
    const std::string style = style_name.empty() ? std::string() : state_->style_id(style_name);
    Paragraph paragraph(state_, append_element(parent_, before_, "w:p"));
    // A paragraph without a style element already counts as Normal, so that id is not written.
    if (!style.empty() && style != "Normal") paragraph.format().set_style_id(style);
    if (!text.empty()) paragraph.add_run(text);
    return paragraph;
}

Paragraph Blocks::add_heading(std::string_view text, int level) {
    // Checked before the name is put together, so a level such as 12 is reported as a bad argument
    // and not as an unknown style "Heading 12".
    if (level < 0 || level > 9) throw std::invalid_argument("A heading level lies between 0 and 9.");
    return add_paragraph(text, level == 0 ? std::string("Title") : "Heading " + std::to_string(level));
}

Paragraph Blocks::add_page_break() {
    Paragraph paragraph = add_paragraph();
    paragraph.add_run().add_page_break();
    return paragraph;
}

Table Blocks::add_table(std::size_t columns, std::optional<Length> width, std::string_view style_name) {
    if (columns == 0) throw std::invalid_argument("A table needs at least one column.");
    const std::string style = style_name.empty() ? std::string() : state_->style_id(style_name);
    Length total = width ? *width : state_->page.usable_width();
    if (!width && std::string_view(parent_.name()) == "w:tc") {
        // A nested table fills its cell, less the cell's default side margins.
        constexpr std::int64_t kCellMarginsTwips = 2 * 108;
        // A cell of 2000 twips leaves 2000 - 216 = 1784 for the nested table. A cell of 300 would
        // leave 84, and a missing width reads as 0, so both end at the floor of 144. After a merge
        // the cell holds the merged width, so a table nested then fills the whole area.
        const std::int64_t cell = parent_.child("w:tcPr").child("w:tcW").attribute("w:w").as_llong();
        total = Length::twips(std::max<std::int64_t>(cell - kCellMarginsTwips, 144));
    }
    pugi::xml_node table = append_element(parent_, before_, "w:tbl");
    // The schema fixes the order of the children of w:tblPr: style, width, layout, look. Anything
    // added here has to keep to it.
    pugi::xml_node props = table.append_child("w:tblPr");
    if (!style.empty()) set_attr(props.append_child("w:tblStyle"), "w:val", style);
    pugi::xml_node table_width = props.append_child("w:tblW");
    // Multiplies the rounded column width back up, so the table width equals the sum of the grid
    // columns written below and not the slightly larger `total`.
    set_attr(table_width, "w:w", column_twips(total, columns) * static_cast<std::int64_t>(columns));
    set_attr(table_width, "w:type", "dxa");
    set_attr(props.append_child("w:tblLayout"), "w:type", "fixed");
    pugi::xml_node look = props.append_child("w:tblLook");
    // The hexadecimal form alone, which Word 2007 reads too.
    set_attr(look, "w:val", "04A0");
    pugi::xml_node grid = table.append_child("w:tblGrid");
    for (std::size_t i = 0; i < columns; ++i)
        set_attr(grid.append_child("w:gridCol"), "w:w", column_twips(total, columns));
    // Indexing the map creates the empty row list. The key is the node's pointer, so each copy of
    // the Table handle sees the same rows.
    state_->table_rows[table.internal_object()];
    return Table(state_, table, columns, total);
}

void Blocks::append_xml(std::string_view fragment) {
    append_fragment(parent_, fragment, before_);
}

Paragraph Cell::first_paragraph() {
    pugi::xml_node p = parent_.child("w:p");
    if (!p) p = parent_.append_child("w:p");
    return Paragraph(state_, p);
}

void Cell::set_shading(std::string_view fill) {
    pugi::xml_node props = detail::first_child_named(parent_, "w:tcPr");
    pugi::xml_node shd = detail::replace_ordered_child(props, "w:shd", detail::cell_property_order());
    // The pattern "clear" draws nothing over the background, so the cell shows the plain fill
    // colour.
    set_attr(shd, "w:val", "clear");
    set_attr(shd, "w:color", "auto");
    auto color = normalize_color(fill);
    if (!color) throw std::invalid_argument("Not a colour of six hexadecimal digits: " + std::string(fill));
    set_attr(shd, "w:fill", *color);
}

void Cell::set_vertical_alignment(CellAlignment value) {
    pugi::xml_node props = detail::first_child_named(parent_, "w:tcPr");
    set_attr(detail::replace_ordered_child(props, "w:vAlign", detail::cell_property_order()), "w:val",
             value == CellAlignment::top      ? "top"
             : value == CellAlignment::center ? "center"
                                              : "bottom");
}

Table::Table(DocumentState* state, pugi::xml_node table, std::size_t columns, Length)
    : state_(state), table_(table), columns_(columns) {}

namespace {
// Width of one grid column in twips, or 0 when the grid has no such column.
std::int64_t grid_width(pugi::xml_node table, std::size_t column) {
    std::size_t i = 0;
    for (pugi::xml_node col : table.child("w:tblGrid").children("w:gridCol"))
        if (i++ == column) return col.attribute("w:w").as_llong();
    return 0;
}

// A missing, unreadable or zero span counts as 1, so the walk in cell_at moves on by at least one
// column per cell.
std::size_t span_of(pugi::xml_node cell) {
    const auto span = cell.child("w:tcPr").child("w:gridSpan").attribute("w:val").as_ullong(1);
    return span == 0 ? 1 : static_cast<std::size_t>(span);
}

// A w:vMerge without a value means "continue", the form merge() writes for the rows below the
// first. A cell without the element belongs to no vertical merge.
bool continues_above(pugi::xml_node cell) {
    pugi::xml_node merge = cell.child("w:tcPr").child("w:vMerge");
    return merge && std::string_view(merge.attribute("w:val").as_string("continue")) == "continue";
}

// The w:tc of `row` whose grid area starts at or covers `column`, with its first column.
std::pair<pugi::xml_node, std::size_t> cell_at(pugi::xml_node row, std::size_t column) {
    // Cell position and grid column differ once a row has spans. With spans 1, 2, 1, column 2
    // falls in the second cell (1 + 2 > 2), which is returned with start 1. A column past the last
    // cell gives a null node.
    std::size_t start = 0;
    for (pugi::xml_node cell : row.children("w:tc")) {
        const std::size_t span = span_of(cell);
        if (column < start + span) return {cell, start};
        start += span;
    }
    return {pugi::xml_node(), 0};
}
}  // namespace

std::size_t Table::add_row() {
    auto& rows = state_->table_rows[table_.internal_object()];
    pugi::xml_node row = table_.append_child("w:tr");
    for (std::size_t i = 0; i < columns_; ++i) {
        pugi::xml_node cell = row.append_child("w:tc");
        pugi::xml_node width = cell.append_child("w:tcPr").append_child("w:tcW");
        set_attr(width, "w:w", grid_width(table_, i));
        set_attr(width, "w:type", "dxa");
        // Word needs a paragraph in each cell, even an empty one.
        cell.append_child("w:p");
    }
    rows.push_back(row);
    return rows.size() - 1;
}

std::size_t Table::row_count() const {
    auto found = state_->table_rows.find(table_.internal_object());
    return found == state_->table_rows.end() ? 0 : found->second.size();
}

// Reads the row list, not the tree, so access by index needs no walk over the siblings. An unknown
// table and a row past the end both throw.
pugi::xml_node Table::row_node(std::size_t row) const {
    auto found = state_->table_rows.find(table_.internal_object());
    if (found == state_->table_rows.end() || row >= found->second.size())
        throw std::out_of_range("The table has no row " + std::to_string(row) + ".");
    return found->second[row];
}

Cell Table::cell(std::size_t row, std::size_t column) {
    if (column >= columns_)
        throw std::out_of_range("The table has no column " + std::to_string(column) + ".");
    // Two steps lead to the top-left corner: cell_at goes left to the cell covering the column,
    // then the loop climbs while the cell continues the one above. With rows 1-2 and columns 1-2
    // merged, cell(2, 2) finds start 1 in row 2, climbs to row 1 and stops at its "restart" cell.
    auto [node, start] = cell_at(row_node(row), column);
    while (node && continues_above(node) && row > 0) {
        --row;
        node = cell_at(row_node(row), start).first;
    }
    if (!node) throw std::out_of_range("The table has no cell there.");
    return Cell(state_, node);
}

void Table::merge(std::size_t row, std::size_t column, std::size_t row_span, std::size_t column_span) {
    if (row_span == 0 || column_span == 0 || column + column_span > columns_ || row + row_span > row_count())
        throw std::invalid_argument("A merged area must lie inside the table.");
    // A single cell needs no span or merge marks.
    if (row_span == 1 && column_span == 1) return;
    // Check first, so a refused merge changes nothing.
    for (std::size_t r = row; r < row + row_span; ++r) {
        for (std::size_t c = column; c < column + column_span; ++c) {
            auto [node, start] = cell_at(row_node(r), c);
            // Each grid position must still have a plain cell of its own. `start != c` catches a
            // column covered by a wider cell, the span test catches the wide cell itself, and
            // w:vMerge catches any part of a vertical merge. An area once merged can thus not be
            // merged again or enlarged.
            if (!node || start != c || span_of(node) != 1 || node.child("w:tcPr").child("w:vMerge"))
                throw std::invalid_argument("A merged area must not cross another one.");
        }
    }
    std::int64_t width = 0;
    for (std::size_t c = column; c < column + column_span; ++c) width += grid_width(table_, c);
    for (std::size_t r = row; r < row + row_span; ++r) {
        pugi::xml_node first = cell_at(row_node(r), column).first;
        // Each pass removes the neighbour directly to the right, so a span of 3 takes two cells
        // out. Their content goes with them, and handles to them end here.
        for (std::size_t k = 1; k < column_span; ++k) first.parent().remove_child(first.next_sibling("w:tc"));
        pugi::xml_node props = detail::first_child_named(first, "w:tcPr");
        set_attr(detail::ordered_child(props, "w:tcW", detail::cell_property_order()), "w:w", width);
        if (column_span > 1)
            set_attr(detail::replace_ordered_child(props, "w:gridSpan", detail::cell_property_order()),
                     "w:val", static_cast<long long>(column_span));
        // Cells below the first row stay in the tree, since each row must still fill the grid.
        // Only the top one gets "restart"; the others keep the bare element, which continues_above
        // relies on.
        if (row_span > 1) {
            pugi::xml_node merge =
                detail::replace_ordered_child(props, "w:vMerge", detail::cell_property_order());
            if (r == row) set_attr(merge, "w:val", "restart");
        }
    }
}

void Table::remove() {
    // The row list must go with the table: pugixml may reuse a freed node's address, and a later
    // table under the same key would then start with rows that no longer exist.
    state_->table_rows.erase(table_.internal_object());
    table_.parent().remove_child(table_);
}

void Table::set_header_row(std::size_t row) {
    // Row properties have to stand ahead of the cells in w:tr. The bare w:tblHeader counts as on,
    // and Word repeats header rows only as an unbroken run from the first row.
    pugi::xml_node props = detail::first_child_named(row_node(row), "w:trPr");
    detail::ordered_child(props, "w:tblHeader", detail::row_property_order());
}

}  // namespace tkv::docx
